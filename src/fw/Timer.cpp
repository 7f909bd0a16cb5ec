#include "fw/Timer.h"

#include <algorithm>
#include <limits>

#include "fw/Application.h"

namespace fw {

Timer::Timer(QObject* owner) : QObject(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
}

void Timer::SetPeriod(int64_t milliseconds) {
    period_ = std::max<int64_t>(0, milliseconds);
    Restart();
}

void Timer::SetMode(Mode mode) {
    mode_ = mode;
    Restart();
}

void Timer::Reset() {
    Restart();
}

void Timer::Restart() {
    timer_.stop();
    if (mode_ == Mode::Off) return;
    const int64_t limit = std::numeric_limits<int>::max();
    timer_.setInterval(static_cast<int>(std::min(period_, limit)));
    timer_.setSingleShot(mode_ == Mode::Single);
    timer_.start();
}

void Timer::Fire() {
    // A single-shot timer is off before its Action runs, so the Action may start it again.
    if (mode_ == Mode::Single) mode_ = Mode::Off;
    Application::Guard([this] { Action(); });
}

}  // namespace fw
