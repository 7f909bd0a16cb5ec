// Runs the event loop until a condition holds, within a time limit.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Turns the event loop, looking at the condition every few milliseconds, until it holds or the
// limit has passed; the condition's last answer.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport
