// Whether a compositing manager runs on the display, so that a window can let the windows
// beneath it show through its translucent pixels.
#pragma once

#include <optional>

namespace platform::windowlist {

// False off X11, and on an X11 screen whose compositing-manager selection has no owner.
bool CompositingActive();

// Test seam: a fixed answer (none: ask the display again).
void SetCompositingActiveForTesting(const std::optional<bool>& active);

}  // namespace platform::windowlist
