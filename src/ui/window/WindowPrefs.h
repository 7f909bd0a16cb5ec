// A window's saved state (frame, toolbar, last pane) and its place in the preferences: one
// dictionary per window key.
#pragma once

#include <cstdint>
#include <string>

class WindowTVX;

class WindowPrefs {
public:
    // The frame as decimal texts; an empty text was not saved and keeps the laid-out value.
    std::string Top;
    std::string Left;
    std::string Width;
    std::string Height;
    bool ToolbarVisible = true;
    int64_t ToolbarViewMode = 1;
    int64_t LastPanel = 0;
    int64_t ToolbarViewSize = 1;
};

namespace CoreBasicUI {

// The state saved under the window key, with defaults for whatever is missing; never writes.
WindowPrefs GetPrefsWindowValue(const std::string& key);

// Saves the window's state under the key, replacing the whole earlier entry. A minimised or
// full-screen window keeps the frame saved before. Without a window nothing is written.
void SetPrefsValue(WindowTVX* window, const std::string& key, int64_t lastPane);

}  // namespace CoreBasicUI
