// Waits, for at most 5 seconds, until a window has reached its target frame, then reports
// that the positioning is complete.
#pragma once

#include "fw/Timer.h"
#include "ui/window/TimerWindowResizeWaitInterface.h"
#include "ui/window/WindowDimensionsTVX.h"

class WindowTVX;

class TimerWindowResizeWait : public fw::Timer {
    Q_OBJECT
public:
    // The longest wait for the window system, in seconds.
    static constexpr double kTimeLimitSeconds = 5.0;
    // The poll period: short enough to show a placed window at once, long enough not to spin.
    static constexpr int64_t kPollMilliseconds = 10;

    explicit TimerWindowResizeWait(QObject* owner = nullptr);

    // Clock reading in seconds when the current wait began; 0 before the first wait.
    double StartedTotalSeconds = 0;
    TimerWindowResizeWaitInterface* xInterface = nullptr;
    UniversalExtension::WindowDimensionsTVX DestinationDimensions;

    // Applies the flagged parts of the target (height, top, left, width) and starts polling.
    void BeginWaitForSize(WindowTVX& window, UniversalExtension::WindowDimensionsTVX dims);
    void FinishUp();

protected:
    void Action() override;

private:
    bool InPlace(int64_t top, int64_t left, int64_t width, int64_t height) const;
    void LogTimedOut(int64_t top, int64_t left, int64_t width, int64_t height) const;
};
