// Runs the event loop until a condition holds, within a time limit, or for a fixed time.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Turns the event loop, looking at the condition every few milliseconds, until it holds or the
// limit has passed; the condition's last answer.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Turns the event loop for that long, for what a test must let happen without a condition to
// look at.
void RunEventLoopFor(std::chrono::milliseconds span);

}  // namespace testsupport
