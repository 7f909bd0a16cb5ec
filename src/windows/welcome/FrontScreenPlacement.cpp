/*
 * Centres a window in the available area of the screen that holds the frontmost other visible
 * window. Without a screen the window keeps its position.
 */
#include "windows/welcome/FrontScreenPlacement.h"

#include "fw/Screen.h"
#include "fw/Window.h"
#include "ui/window/WindowTVX.h"

namespace FrontScreenPlacement {

namespace {

// The screen of the frontmost visible window other than the one being placed; 0 without one.
int64_t FrontWindowScreen(const WindowTVX& placed) {
    for (fw::Window* window : fw::Window::OpenWindows()) {
        if (window == &placed || !window->Visible()) continue;
        auto* base = dynamic_cast<WindowTVX*>(window);
        const int64_t index = base != nullptr ? base->ScreenIndexTVX() : -1;
        // The first match decides: if its screen is unknown, screen 0 is used and no further
        // window is tried.
        return index >= 0 ? index : 0;
    }
    return 0;
}

}  // namespace

void CenterOnFrontWindowScreen(WindowTVX& window) {
    if (fw::Screen::Count() == 0) return;
    const fw::Screen screen = fw::Screen::At(FrontWindowScreen(window));
    const int64_t frame = window.GetWindowFrameHeight();
    window.SetLeft(screen.AvailableLeft + (screen.AvailableWidth - window.Width()) / 2);
    // The frame height is taken off before halving and added back, which centres frame and content
    // together. With 1000 available, a frame of 22 and a height of 386, the offset is 22 + 296 =
    // 318.
    window.SetTop(screen.AvailableTop + frame +
                  (screen.AvailableHeight - frame - window.Height()) / 2);
}

}  // namespace FrontScreenPlacement
