/*
 * Tells whether a compositing manager is running by asking the X server who owns the selection for
 * the default screen. A fixed answer set by a test comes first; without a Qt application or an X11
 * connection the result is false.
 */
#include "platform/windowlist/Compositing.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform::windowlist {

namespace {

std::optional<bool>& FixedAnswer() {
    static std::optional<bool> answer;
    return answer;
}

int DefaultScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1, and a name that cannot be parsed
    // falls back to 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) return 0;
    // xcb allocates the host string and leaves freeing it to the caller.
    std::free(host);
    return screen;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool SelectionHasOwner(xcb_connection_t* connection, const std::string& selection) {
    // The 1 asks only for an existing atom; if nobody has created that name, the reply is
    // XCB_ATOM_NONE and there can be no owner.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(selection.size()), selection.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool CompositingActive() {
    if (FixedAnswer()) return *FixedAnswer();
    auto* application = qGuiApp;
    if (!application) return false;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    return SelectionHasOwner(x11->connection(),
                             "_NET_WM_CM_S" + std::to_string(DefaultScreenNumber()));
}

void SetCompositingActiveForTesting(const std::optional<bool>& active) {
    FixedAnswer() = active;
}

}  // namespace platform::windowlist
