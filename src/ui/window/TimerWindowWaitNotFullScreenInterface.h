// What the full-screen wait timer needs of the window it waits for.
#pragma once

class TimerWindowWaitNotFullScreenInterface {
public:
    virtual ~TimerWindowWaitNotFullScreenInterface() = default;
    virtual void Interface_CloseAsFullScreenExited() = 0;
    virtual bool Interface_IsFullScreen() = 0;
};
