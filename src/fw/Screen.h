// Stands in for the framework's screen list (screen 0 is the main screen) on QScreen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// One screen in screen pixels; the available area leaves out panels and docks.
struct Screen {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t AvailableLeft = 0;
    int64_t AvailableTop = 0;
    int64_t AvailableWidth = 0;
    int64_t AvailableHeight = 0;
    double ScaleFactor = 1.0;

    static int64_t Count();
    // Throws OutOfBoundsException for an index outside 0 .. Count() - 1.
    static Screen At(int64_t index);
    static std::vector<Screen> All();

    // Replaces the screens that Count and At report, for tests; nullopt restores the real ones.
    static void SetScreensForTesting(std::optional<std::vector<Screen>> screens);
};

}  // namespace fw
