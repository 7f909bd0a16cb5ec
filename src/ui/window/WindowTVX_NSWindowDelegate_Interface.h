// What the window delegate reports to its window: completed full-screen transitions.
#pragma once

class WindowTVX_NSWindowDelegate_Interface {
public:
    virtual ~WindowTVX_NSWindowDelegate_Interface() = default;
    virtual void Interface_FullScreenExited() = 0;
    virtual void Interface_FullScreenEntered() = 0;
};
