// Repeats the launch checks for updates and web notices, each under its own preference, once
// start-up is complete.
#pragma once

#include "fw/Timer.h"

class TimerCheckWebGlobal : public fw::Timer {
public:
    using fw::Timer::Timer;

protected:
    void Action() override;
};
