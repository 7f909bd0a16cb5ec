/*
 * Serves both clocks from one replaceable source, so a test that sets the microseconds moves the
 * ticks along with them. The mutex guards the source itself, not the call to it.
 */
#include "fw/Clock.h"

#include <chrono>
#include <mutex>

namespace fw {

namespace {

std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

double MachineMicroseconds() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::micro>(sinceStart).count();
}

}  // namespace

double Microseconds() {
    // Calling a copy after the lock is released lets a source run slowly, or replace itself,
    // without blocking other threads.
    std::function<double()> source;
    {
        std::lock_guard<std::mutex> lock(SourceMutex());
        source = Source();
    }
    return source ? source() : MachineMicroseconds();
}

int64_t Ticks() {
    // The cast drops the fraction: 40000 microseconds are 2.4 ticks and give 2.
    return static_cast<int64_t>(Microseconds() * 60.0 / 1000000.0);
}

void SetMicrosecondsSourceForTesting(std::function<double()> source) {
    std::lock_guard<std::mutex> lock(SourceMutex());
    Source() = std::move(source);
}

}  // namespace fw
