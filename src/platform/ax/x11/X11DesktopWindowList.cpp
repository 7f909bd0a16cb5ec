/*
 * Builds window records from replies the X server gives at the time of the call. Describe makes
 * the record of one window; Windows runs it over the whole stacking list, and Window over a single
 * number once the client list has confirmed it. The hit test walks the result of Windows and so
 * relies on its order, topmost first.
 */
#include "platform/ax/x11/X11Desktop.h"

#include <algorithm>

namespace platform::x11 {

std::optional<windowlist::WindowInfo> Desktop::Describe(xcb_window_t window) {
    const std::optional<FrameRect> frame = reader_.Frame(window);
    const std::optional<bool> viewable = reader_.Viewable(window);
    const std::optional<std::string> title = reader_.Title(window);
    // A window can be destroyed between the listing and these reads; it then has no record and its
    // callers leave it out. An untitled window still has a title here, an empty one.
    if (!frame || !viewable || !title) return std::nullopt;
    bool gone = false;
    const auto states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    windowlist::WindowInfo info;
    info.number = window;
    info.left = frame->x;
    info.top = frame->y;
    info.width = frame->width;
    info.height = frame->height;
    info.ownerProcessId = PidOf(window);
    info.ownerName = IdentityOf(info.ownerProcessId).name;
    info.title = *title;
    // Viewable means that the window and all its ancestors are mapped; a window its manager marks
    // as hidden does not count as on screen even then.
    info.onScreen = *viewable && !Contains(states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    return info;
}

std::vector<windowlist::WindowInfo> Desktop::Windows() {
    std::vector<windowlist::WindowInfo> windows;
    const std::vector<xcb_window_t> stacking = reader_.ClientStacking();
    // The stacking list runs from bottom to top, so it is walked backwards.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (auto info = Describe(*it)) windows.push_back(std::move(*info));
    }
    return windows;
}

std::optional<windowlist::WindowInfo> Desktop::Window(uint64_t number) {
    const std::vector<xcb_window_t> clients = reader_.ClientList();
    // The 64-bit number is compared before it is narrowed, so one too large for a window id
    // matches nothing instead of being cut down to another window's id.
    if (std::find(clients.begin(), clients.end(), number) == clients.end()) return std::nullopt;
    return Describe(static_cast<xcb_window_t>(number));
}

uint64_t Desktop::WindowNumberAtPoint(double x, double y, uint64_t below) {
    const std::vector<windowlist::WindowInfo> windows = Windows();
    auto start = windows.begin();
    if (below != 0) {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [below](const auto& w) { return w.number == below; });
        // The search starts just beneath the given window; if that is not in the list, it starts
        // at the top.
        if (found != windows.end()) start = found + 1;
    }
    for (auto it = start; it != windows.end(); ++it) {
        // The right and bottom edges are outside: a window at 100 with width 50 holds x = 149 but
        // not 150, so two windows side by side do not both claim the shared edge.
        const bool inside =
            x >= it->left && x < it->left + it->width && y >= it->top && y < it->top + it->height;
        if (it->onScreen && inside) return it->number;
    }
    return 0;
}

void Desktop::PointerPosition(double& x, double& y) {
    // The reader leaves these alone when it gets no reply, so the position is then 0, 0.
    int64_t px = 0, py = 0;
    reader_.Pointer(px, py);
    x = static_cast<double>(px);
    y = static_cast<double>(py);
}

}  // namespace platform::x11
