// The engine's upkeep timer: each firing runs the observer update step.
#pragma once

#include "fw/Timer.h"

class TimerUpdateObserversTVX : public fw::Timer {
public:
    using fw::Timer::Timer;

protected:
    void Action() override;
};
