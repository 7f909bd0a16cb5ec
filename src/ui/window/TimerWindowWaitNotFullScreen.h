// Polls until a window that was asked to close has left full screen, then closes it. The wait
// is bounded: after the time limit the close goes ahead anyway.
#pragma once

#include "fw/Timer.h"
#include "ui/window/TimerWindowWaitNotFullScreenInterface.h"

class TimerWindowWaitNotFullScreen : public fw::Timer {
    Q_OBJECT
public:
    // The longest wait for the window system to report the exit from full screen, in seconds.
    static constexpr double kTimeLimitSeconds = 5.0;

    explicit TimerWindowWaitNotFullScreen(QObject* owner = nullptr);

    TimerWindowWaitNotFullScreenInterface* xInterface = nullptr;

    // Starts polling every millisecond; the time limit counts from now.
    void StartWait();
    bool Waiting() const { return RunMode() == Mode::Multiple; }
    // Stops polling and closes the window.
    void StopTimer();
    // Stops polling without closing: the pending close is dropped.
    void CancelWait();

protected:
    void Action() override;

private:
    double startedSeconds_ = 0;
};
