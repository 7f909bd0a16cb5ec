// Start-up waits for a tray host: a desktop session may start its panel after the autostart
// entries, so a missing tray is looked for again, slowly, for a while before it counts as none.
#pragma once

#include <functional>

namespace TrayWait {

// How long a missing tray is waited for, and how often it is looked for meanwhile.
inline constexpr int kLimitMs = 30000;
inline constexpr int kCheckEveryMs = 1000;

// Runs `then` at once when a tray host is there, else from the event loop as soon as one
// appears or the wait is over (then decides what a missing tray means).
void WhenAvailable(std::function<void()> then);

// Shortens the wait (tests); a negative limit restores the normal one.
void SetLimitForTesting(int limitMs, int checkEveryMs);

}  // namespace TrayWait
