/*
 * Finds windows over an XCB connection of its own and sends pointer and key input through XTEST.
 * Make opens the connection and checks for the extension; the destructor closes it. The public
 * searches build on small helpers that ask the server and turn a missing reply into an empty
 * result, so a window that vanishes midway drops out of a search instead of ending it. Windows are
 * matched to a process by their _NET_WM_PID property.
 */
#include "x11/X11InputDriver.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {
namespace {

template <class Reply>
using ReplyRef = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB allocates replies with malloc and leaves freeing them to the caller. A null reply gives an
// empty pointer, so callers can wrap first and test afterwards.
template <class Reply>
ReplyRef<Reply> Own(Reply* reply) {
    return ReplyRef<Reply>(reply, &std::free);
}

}  // namespace

std::unique_ptr<X11InputDriver> X11InputDriver::Make() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // This data belongs to XCB's own cache and must not be freed, unlike the replies wrapped by
    // Own.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11InputDriver>(new X11InputDriver(connection));
}

// Takes over a connection that Make has found to work, since the setup data is read here without a
// check. root_ is the root window of the first screen.
X11InputDriver::X11InputDriver(xcb_connection_t* connection)
    : connection_(connection),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

X11InputDriver::~X11InputDriver() {
    xcb_disconnect(connection_);
}

xcb_atom_t X11InputDriver::Atom(const char* name) {
    // The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE comes back
    // only when the request fails.
    auto reply = Own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    if (!reply) return XCB_ATOM_NONE;
    return reply->atom;
}

std::optional<uint32_t> X11InputDriver::Cardinal(uint32_t window, xcb_atom_t property) {
    auto reply = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // A property that is absent or of another type comes with no value bytes, so the length check
    // catches both.
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

// The limit of 1024 counts 4-byte units, so at most 4096 bytes are read. The value need not end in
// a zero, so the string is built from its length; an absent property gives an empty string.
std::string X11InputDriver::Utf8Property(uint32_t window, xcb_atom_t property) {
    auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> X11InputDriver::Children(uint32_t window) {
    auto reply =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

std::optional<uint32_t> X11InputDriver::Parent(uint32_t window) {
    auto reply =
        Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!reply || reply->parent == XCB_WINDOW_NONE) return std::nullopt;
    return reply->parent;
}

std::optional<X11InputDriver::Area> X11InputDriver::AreaOf(uint32_t window) {
    // Geometry is relative to the parent, so only the size is taken from it; the position comes
    // from translating the window's corner 0,0 to the root. In a borderless frame at 100,50, a
    // window at 5,20 is reported at 105,70.
    auto geometry =
        Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    auto origin = Own(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    return Area{window, origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// Viewable means that the window and its ancestors are mapped, not that nothing covers it. When
// the request fails, overrideRedirect is left untouched, so callers set it beforehand.
bool X11InputDriver::Viewable(uint32_t window, bool* overrideRedirect) {
    auto reply = Own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    if (!reply) return false;
    if (overrideRedirect) *overrideRedirect = reply->override_redirect;
    return reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Appends the descendants depth first, a parent before its children, and leaves out the window
// itself.
void X11InputDriver::CollectWindows(uint32_t window, std::vector<uint32_t>& all) {
    for (uint32_t child : Children(window)) {
        all.push_back(child);
        CollectWindows(child, all);
    }
}

bool X11InputDriver::HasAncestorOfProcess(uint32_t window, int64_t processId) {
    const xcb_atom_t pid = Atom("_NET_WM_PID");
    // Starts at the parent, so the window's own process id does not count, and stops below the
    // root. A parent without the property gives an empty optional, which equals no number, and the
    // walk goes on.
    for (auto parent = Parent(window); parent && *parent != root_; parent = Parent(*parent)) {
        if (Cardinal(*parent, pid) == static_cast<uint32_t>(processId)) return true;
    }
    return false;
}

// The owner of the tray selection tells which process hosts the tray. The icon is then a viewable
// window of the asked process with a window of the host process above it, which sets it apart from
// ordinary windows. The first match wins, so an outer window comes before those inside it.
std::optional<X11InputDriver::Area> X11InputDriver::TrayIconOf(int64_t processId) {
    auto owner = Own(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, Atom("_NET_SYSTEM_TRAY_S0")), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
    const std::optional<uint32_t> hostProcess = Cardinal(owner->owner, Atom("_NET_WM_PID"));
    if (!hostProcess) return std::nullopt;
    const xcb_atom_t pid = Atom("_NET_WM_PID");
    std::vector<uint32_t> all;
    CollectWindows(root_, all);
    for (uint32_t window : all) {
        if (Cardinal(window, pid) != static_cast<uint32_t>(processId) || !Viewable(window))
            continue;
        if (HasAncestorOfProcess(window, *hostProcess)) return AreaOf(window);
    }
    return std::nullopt;
}

std::vector<X11InputDriver::Area> X11InputDriver::PopupsOf(int64_t processId) {
    const xcb_atom_t pid = Atom("_NET_WM_PID");
    std::vector<Area> popups;
    // Override-redirect windows bypass the window manager and get no frame around them, so the
    // root's direct children are enough.
    for (uint32_t window : Children(root_)) {
        bool overrideRedirect = false;
        if (!Viewable(window, &overrideRedirect) || !overrideRedirect) continue;
        if (Cardinal(window, pid) != static_cast<uint32_t>(processId)) continue;
        if (auto area = AreaOf(window)) popups.push_back(*area);
    }
    return popups;
}

bool X11InputDriver::HasClientWindow(int64_t processId, const std::string& title) {
    auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!reply) return false;
    const auto* windows = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and a window id takes 4, so 12 bytes make 3 windows. An absent list
    // has length 0 and the loop does not run.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const xcb_atom_t pid = Atom("_NET_WM_PID");
    const xcb_atom_t name = Atom("_NET_WM_NAME");
    for (int i = 0; i < count; ++i) {
        if (Cardinal(windows[i], pid) == static_cast<uint32_t>(processId) &&
            Utf8Property(windows[i], name) == title)
            return true;
    }
    return false;
}

uint8_t X11InputDriver::Keycode(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = setup->max_keycode - first + 1;
    auto reply = Own(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr));
    if (!reply) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    // The table holds perCode symbols for each keycode in turn. With first 8, perCode 7 and a
    // match at index 21, code is 3 and the result 11. 0 can stand for no match because X keycodes
    // start at 8.
    for (int code = 0; code < count; ++code) {
        for (int i = 0; i < perCode; ++i)
            if (symbols[code * perCode + i] == keysym) return static_cast<uint8_t>(first + code);
    }
    return 0;
}

// For motion, detail 0 makes x and y absolute; buttons and keys do not use the position, so
// callers leave it at the default.
void X11InputDriver::FakeInput(uint8_t type, uint8_t detail, int x, int y) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
}

void X11InputDriver::Click(int x, int y, uint8_t button) {
    // A button event happens wherever the pointer is, so the motion must come first. The flush is
    // needed because nothing here waits for a reply that would push the requests out.
    FakeInput(XCB_MOTION_NOTIFY, 0, x, y);
    FakeInput(XCB_BUTTON_PRESS, button);
    FakeInput(XCB_BUTTON_RELEASE, button);
    xcb_flush(connection_);
}

bool X11InputDriver::PressKey(uint32_t keysym) {
    const uint8_t code = Keycode(keysym);
    if (code == 0) return false;
    FakeInput(XCB_KEY_PRESS, code);
    FakeInput(XCB_KEY_RELEASE, code);
    xcb_flush(connection_);
    return true;
}

uint32_t X11InputDriver::DeepestAt(int x, int y) {
    uint32_t window = root_;
    for (;;) {
        // Asks which child of the current window contains the point and steps into it, until there
        // is none.
        auto reply = Own(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, root_, window, x, y), nullptr));
        if (!reply || reply->child == XCB_WINDOW_NONE) return window;
        window = reply->child;
    }
}

bool X11InputDriver::ShowsAtItsMiddle(const Area& area) {
    // An area of 24 by 24 at 100,10 is tested at 112,22. A child window lying there makes the
    // answer false, as DeepestAt then returns the child.
    return DeepestAt(area.x + area.width / 2, area.y + area.height / 2) == area.window;
}

std::string X11InputDriver::Describe(int64_t processId, int x, int y) {
    std::string text = "under the point: " + std::to_string(DeepestAt(x, y));
    // A grab of our own fails while another client holds the pointer.
    auto grab = Own(xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS) {
        // The grab is only a probe and is given back at once, or it would keep later clicks from
        // other clients' windows.
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        text += "; the pointer is free";
    } else {
        text += "; another client holds the pointer";
    }
    auto focus =
        Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (focus) text += "; focus: " + std::to_string(focus->focus);
    text += "; windows of the process on view:";
    const xcb_atom_t pid = Atom("_NET_WM_PID");
    const xcb_atom_t name = Atom("_NET_WM_NAME");
    std::vector<uint32_t> all;
    CollectWindows(root_, all);
    for (uint32_t window : all) {
        bool overrideRedirect = false;
        if (Cardinal(window, pid) != static_cast<uint32_t>(processId) ||
            !Viewable(window, &overrideRedirect))
            continue;
        const auto area = AreaOf(window);
        text += " " + std::to_string(window) + " \"" + Utf8Property(window, name) + "\"";
        if (area)
            text += " at " + std::to_string(area->x) + "," + std::to_string(area->y) + " " +
                    std::to_string(area->width) + "x" + std::to_string(area->height);
        if (overrideRedirect) text += " (override-redirect)";
        text += ";";
    }
    return text;
}

}  // namespace testsupport
