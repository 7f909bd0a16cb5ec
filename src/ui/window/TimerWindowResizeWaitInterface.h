// What the resize-wait timer needs of the window it waits for.
#pragma once

#include <cstdint>

class TimerWindowResizeWaitInterface {
public:
    virtual ~TimerWindowResizeWaitInterface() = default;
    virtual void Interface_PositioningComplete() = 0;
    virtual void Interface_GetWindowRect(int64_t& top, int64_t& left, int64_t& width,
                                         int64_t& height) = 0;
};
