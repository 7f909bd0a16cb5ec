/*
 * Applies a target frame to a window and then polls the real frame through xInterface until it
 * matches or the time limit passes. Either way FinishUp stops the timer and reports completion, so
 * the receiver need not tell the two outcomes apart. xInterface has to be set beforehand, because
 * it both supplies the frame and receives the report.
 */
#include "ui/window/TimerWindowResizeWait.h"

#include <string>

#include "core/GlobalMethods.h"
#include "fw/Clock.h"
#include "fw/System.h"
#include "ui/window/WindowTVX.h"

namespace {

double NowSeconds() {
    return fw::Microseconds() / 1e6;
}

void LogPair(const std::string& label, int64_t desired, int64_t current) {
    fw::System::DebugLog("Desired/Current " + label + ": " + std::to_string(desired) + "/" +
                         std::to_string(current));
}

}  // namespace

TimerWindowResizeWait::TimerWindowResizeWait(QObject* owner) : fw::Timer(owner) {}

void TimerWindowResizeWait::BeginWaitForSize(WindowTVX& window,
                                             UniversalExtension::WindowDimensionsTVX dims) {
    // The target and start time are stored before polling begins because each tick reads them. A
    // second call replaces both, which restarts the time limit.
    DestinationDimensions = dims;
    StartedTotalSeconds = NowSeconds();
    if (dims.HasHeight || window.Height() < window.MinHeight()) window.SetHeight(dims.Height);
    if (dims.HasTop) window.SetTop(dims.Top);
    if (dims.HasLeft) window.SetLeft(dims.Left);
    if (dims.HasWidth || window.Width() < window.MinWidth()) window.SetWidth(dims.Width);
    SetPeriod(kPollMilliseconds);
    SetMode(Mode::Multiple);
}

void TimerWindowResizeWait::Action() {
    const double now = NowSeconds();
    // Without an interface these stay 0, so a flagged value other than 0 ends the wait only at the
    // limit.
    int64_t top = 0;
    int64_t left = 0;
    int64_t width = 0;
    int64_t height = 0;
    if (xInterface != nullptr) xInterface->Interface_GetWindowRect(top, left, width, height);
    // A wait begun at 100.0 seconds ends at the first tick at or after 105.0.
    if (now >= StartedTotalSeconds + kTimeLimitSeconds) {
        LogTimedOut(top, left, width, height);
        FinishUp();
    } else if (InPlace(top, left, width, height)) {
        FinishUp();
    }
}

bool TimerWindowResizeWait::InPlace(int64_t top, int64_t left, int64_t width,
                                    int64_t height) const {
    const auto& d = DestinationDimensions;
    // A value without its flag counts as matching: if only Height is flagged, the other three may
    // be anything, and with no flags the first tick finishes the wait.
    return (!d.HasTop || d.Top == top) && (!d.HasLeft || d.Left == left) &&
           (!d.HasWidth || d.Width == width) && (!d.HasHeight || d.Height == height);
}

void TimerWindowResizeWait::LogTimedOut(int64_t top, int64_t left, int64_t width,
                                        int64_t height) const {
    if (!GlobalMethods::DebuggingEnabledTVX()) return;
    const auto& d = DestinationDimensions;
    fw::System::DebugLog("Window did not get to desired position. Showing by default.");
    LogPair("Top", d.Top, top);
    LogPair("Left", d.Left, left);
    LogPair("Width", d.Width, width);
    LogPair("Height", d.Height, height);
}

void TimerWindowResizeWait::FinishUp() {
    // The timer stops before the report, so a new wait started from within the callback is not
    // switched off afterwards.
    SetMode(Mode::Off);
    if (xInterface != nullptr) xInterface->Interface_PositioningComplete();
}
