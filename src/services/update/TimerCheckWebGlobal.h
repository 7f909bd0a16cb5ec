// Repeats the launch checks for updates and web notices, each under its own preference, once
// start-up is complete.
#pragma once

#include <functional>

#include "fw/Timer.h"

class TimerCheckWebGlobal : public fw::Timer {
public:
    // startupHandled: true once the last start-up stage has run.
    explicit TimerCheckWebGlobal(std::function<bool()> startupHandled)
        : startupHandled_(std::move(startupHandled)) {}

protected:
    void Action() override;

private:
    std::function<bool()> startupHandled_;
};
