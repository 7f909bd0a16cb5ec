/*
 * Holds back a window's close while it is still in full screen, polling until it has left or the
 * limit has passed.
 */
#include "ui/window/TimerWindowWaitNotFullScreen.h"

#include "fw/Clock.h"

namespace {

double NowSeconds() {
    return fw::Microseconds() / 1e6;
}

}  // namespace

TimerWindowWaitNotFullScreen::TimerWindowWaitNotFullScreen(QObject* owner) : fw::Timer(owner) {}

void TimerWindowWaitNotFullScreen::StartWait() {
    startedSeconds_ = NowSeconds();
    SetMode(Mode::Multiple);
}

void TimerWindowWaitNotFullScreen::Action() {
    if (xInterface == nullptr) {
        // With no window to ask or close, polling just ends.
        CancelWait();
        return;
    }
    const bool timedOut = NowSeconds() >= startedSeconds_ + kTimeLimitSeconds;
    if (xInterface->Interface_IsFullScreen() && !timedOut) return;
    StopTimer();
}

void TimerWindowWaitNotFullScreen::StopTimer() {
    // Stopping first means Waiting() is already false inside the callback.
    SetMode(Mode::Off);
    if (xInterface != nullptr) xInterface->Interface_CloseAsFullScreenExited();
}

void TimerWindowWaitNotFullScreen::CancelWait() {
    SetMode(Mode::Off);
}
