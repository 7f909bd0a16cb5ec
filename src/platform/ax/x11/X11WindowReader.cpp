/*
 * Reads windows and root properties from the X server in two halves: the Ask functions send
 * requests and return cookies, the Take functions wait for the replies. Sending everything before
 * waiting lets many questions share one round trip, and the plain readers simply join both halves
 * for a single window. Property carries a raw value between them, and Cardinals turns it into
 * 32-bit numbers. A window that vanishes meanwhile shows up as a gone property, an empty optional
 * or no window, so callers must expect that from any read.
 */
#include "platform/ax/x11/X11WindowReader.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb_icccm.h>

#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>

namespace platform::x11 {
namespace {

// A name read from another application is only text: Qt turns invalid sequences into U+FFFD.
std::string MendedUtf8(const std::string& bytes) {
    // Text after the first NUL is dropped; without a NUL, find gives npos and substr keeps
    // everything.
    const std::string upToNul = bytes.substr(0, bytes.find('\0'));
    return QString::fromUtf8(upToNul.data(), static_cast<qsizetype>(upToNul.size())).toStdString();
}

std::string Latin1ToUtf8(const std::string& bytes) {
    const std::string upToNul = bytes.substr(0, bytes.find('\0'));
    return QString::fromLatin1(upToNul.data(), static_cast<qsizetype>(upToNul.size()))
        .toStdString();
}

std::string HostName() {
    // The buffer has one byte more than gethostname may fill, so the name stays terminated even if
    // it is cut. On failure the name is empty.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return {};
    return name;
}

}  // namespace

std::vector<uint32_t> Property::Cardinals() const {
    std::vector<uint32_t> values;
    // Values of another width would be misread as numbers, so they give an empty list, as a
    // missing property does.
    if (format != 32) return values;
    values.resize(bytes.size() / 4);
    // Copied rather than cast, since the byte string need not be aligned for 32-bit reads. An
    // incomplete last value is dropped: 10 bytes give 2 values.
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

xcb_get_property_cookie_t WindowReader::Ask(xcb_window_t window, xcb_atom_t atom,
                                            uint32_t maxBytes) {
    // The protocol counts the length in units of four bytes, so the limit is rounded up: 4 bytes
    // ask for 1 unit, 1024 for 256. A longer value arrives cut. Any type is accepted, so the type
    // is for the reader of the reply to check.
    return xcb_get_property(c_.Raw(), 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            (maxBytes + 3) / 4);
}

Property WindowReader::Take(xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    XPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c_.Raw(), cookie, &error));
    XPtr<xcb_generic_error_t> ownedError(error);
    // While it waits for a reply, xcb may read events off the socket into its own queue, where
    // waiting on the socket no longer reveals them; hence this call after the reply.
    c_.TakeQueued();
    Property property;
    // No reply means that the request failed, as it does for a destroyed window. A property that
    // is merely unset does get a reply, with type none, and so is neither gone nor present.
    if (!reply) {
        property.gone = true;
        return property;
    }
    property.present = reply->type != XCB_ATOM_NONE;
    property.type = reply->type;
    property.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0) {
        property.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              static_cast<size_t>(length));
    }
    return property;
}

Property WindowReader::Read(xcb_window_t window, xcb_atom_t atom, uint32_t maxBytes) {
    return Take(Ask(window, atom, maxBytes));
}

std::optional<bool> WindowReader::Viewable(xcb_window_t window) {
    auto cookie = xcb_get_window_attributes(c_.Raw(), window);
    xcb_generic_error_t* error = nullptr;
    XPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c_.Raw(), cookie, &error));
    XPtr<xcb_generic_error_t> ownedError(error);
    c_.TakeQueued();
    // Empty means that the window could not be asked, which is different from false for one that
    // is unmapped or has an unmapped ancestor.
    if (!reply) return std::nullopt;
    return reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<std::string> WindowReader::Title(xcb_window_t window) {
    // Both names are requested before either is awaited, so the fallback costs no second round
    // trip.
    const auto netName = Ask(window, c_.Ewmh()->_NET_WM_NAME, 1u << 20);
    const auto wmName = Ask(window, XCB_ATOM_WM_NAME, 1u << 20);
    const Property net = Take(netName);
    const Property legacy = Take(wmName);
    return TitleFrom(net, legacy);
}

// _NET_WM_NAME wins whenever it is set, even if it is empty. A window with neither name has an
// empty title; only a failed read gives none, so callers can tell an untitled window from one that
// is gone.
std::optional<std::string> WindowReader::TitleFrom(const Property& net, const Property& legacy) {
    if (net.gone || legacy.gone) return std::nullopt;
    if (net.present) return MendedUtf8(net.bytes);
    if (!legacy.present) return std::string();
    // WM_NAME states its encoding in its type; everything not marked as UTF-8 is read as Latin-1.
    if (legacy.type == c_.Ewmh()->UTF8_STRING) return MendedUtf8(legacy.bytes);
    return Latin1ToUtf8(legacy.bytes);
}

std::vector<uint32_t> WindowReader::FrameExtents(xcb_window_t window) {
    std::vector<uint32_t> values = Read(window, c_.Ewmh()->_NET_FRAME_EXTENTS, 16).Cardinals();
    // The order is left, right, top, bottom. A missing or short property is filled with zeros, so
    // callers can index all four.
    values.resize(4, 0);
    return values;
}

std::vector<uint32_t> WindowReader::ClientSideShadows(xcb_window_t window) {
    std::vector<uint32_t> values;
    // The atom may not exist on this server; there are then no shadows to read and all four are
    // zero.
    if (c_.GtkFrameExtents() != XCB_ATOM_NONE)
        values = Read(window, c_.GtkFrameExtents(), 16).Cardinals();
    values.resize(4, 0);
    return values;
}

std::optional<FrameRect> WindowReader::Frame(xcb_window_t window) {
    const std::optional<FrameReading> reading = ReadFrame(window);
    if (!reading) return std::nullopt;
    return reading->frame;
}

std::optional<FrameReading> WindowReader::ReadFrame(xcb_window_t window) {
    return TakeFrame(AskFrame(window));
}

WindowReader::FrameCookies WindowReader::AskFrame(xcb_window_t window) {
    xcb_connection_t* raw = c_.Raw();
    // The geometry's position is relative to the parent, which is often the manager's frame
    // window. Translating the window's origin to the root gives its place on the screen.
    return {xcb_get_geometry(raw, window), xcb_translate_coordinates(raw, window, c_.Root(), 0, 0),
            Ask(window, c_.Ewmh()->_NET_FRAME_EXTENTS, 16), Ask(window, c_.GtkFrameExtents(), 16)};
}

std::optional<FrameReading> WindowReader::TakeFrame(const FrameCookies& cookies) {
    xcb_connection_t* raw = c_.Raw();
    XPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(raw, cookies.geometry, nullptr));
    XPtr<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(raw, cookies.origin, nullptr));
    const Property extentsProperty = Take(cookies.extents);
    std::vector<uint32_t> extents = extentsProperty.Cardinals();
    std::vector<uint32_t> shadows = Take(cookies.shadows).Cardinals();
    // Checked only after all four replies are taken, so that none stays behind in xcb when the
    // window is gone.
    if (!geometry || !origin) return std::nullopt;
    extents.resize(4, 0);
    shadows.resize(4, 0);

    FrameReading reading;
    // Events carry the sequence number of the last request the server had handled, so this one
    // allows the reading to be ordered against them.
    reading.sequence = cookies.origin.sequence;
    reading.extentsPublished = extentsProperty.present;
    std::copy_n(extents.begin(), 4, reading.extents.begin());
    std::copy_n(shadows.begin(), 4, reading.shadows.begin());
    reading.client = {
        geometry->x,   geometry->y,  geometry->width, geometry->height, geometry->border_width,
        origin->dst_x, origin->dst_y};
    reading.Compute();
    return reading;
}

// Adds the manager's decorations around the client and takes off the shadows that a client draws
// inside its own window. A client of 800x600 at 105, 130 with extents 5, 5, 30, 5 gives a frame of
// 810x635 at 100, 100. One of 840x640 at 80, 80 with shadows of 20 on each side gives 800x600 at
// 100, 100.
void FrameReading::Compute() {
    // The signed 64-bit border makes the unsigned extents take part as signed numbers, so a frame
    // beyond the left or top edge comes out negative instead of wrapping. The translated origin
    // lies inside the border, which is why the border is subtracted.
    const int64_t border = client.border;
    frame.x = client.rootX - border - extents[0] + shadows[0];
    frame.y = client.rootY - border - extents[2] + shadows[2];
    frame.width = client.width + 2 * border + extents[0] + extents[1] - shadows[0] - shadows[1];
    frame.height = client.height + 2 * border + extents[2] + extents[3] - shadows[2] - shadows[3];
}

WindowParts WindowReader::ReadParts(xcb_window_t window, const std::vector<xcb_atom_t>& atoms,
                                    bool withTitle, bool withFrame) {
    return TakeParts(AskParts(window, atoms, withTitle, withFrame));
}

WindowReader::PartsCookies WindowReader::AskParts(xcb_window_t window,
                                                  const std::vector<xcb_atom_t>& atoms,
                                                  bool withTitle, bool withFrame) {
    PartsCookies cookies;
    // Asked in every case, because this reply alone decides whether the window exists.
    cookies.attributes = xcb_get_window_attributes(c_.Raw(), window);
    if (withFrame) cookies.frame = AskFrame(window);
    if (withTitle)
        cookies.title.emplace(Ask(window, c_.Ewmh()->_NET_WM_NAME, 1u << 20),
                              Ask(window, XCB_ATOM_WM_NAME, 1u << 20));
    for (xcb_atom_t atom : atoms)
        cookies.properties.emplace_back(atom, Ask(window, atom, 1u << 16));
    return cookies;
}

WindowParts WindowReader::TakeParts(const PartsCookies& cookies) {
    WindowParts parts;
    XPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_.Raw(), cookies.attributes, nullptr));
    parts.exists = attributes != nullptr;
    // An empty frame or title means either that it was not asked for or that the window could not
    // be read; the caller knows which it requested.
    if (cookies.frame) parts.frame = TakeFrame(*cookies.frame);
    if (cookies.title) {
        const Property net = Take(cookies.title->first);
        const Property legacy = Take(cookies.title->second);
        parts.title = TitleFrom(net, legacy);
        // Records whether _NET_WM_NAME was there, that is, which of the two properties the title
        // came from.
        parts.netName = net.present;
    }
    for (const auto& [atom, cookie] : cookies.properties) parts.properties[atom] = Take(cookie);
    return parts;
}

std::vector<std::optional<FrameReading>> WindowReader::ReadFrames(
    const std::vector<xcb_window_t>& windows) {
    // The requests for all windows go out before the first reply is awaited, so the wait does not
    // grow by a round trip per window. Results keep the order of the input, with an empty entry
    // for a window that is gone.
    std::vector<FrameCookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) cookies.push_back(AskFrame(window));
    std::vector<std::optional<FrameReading>> frames;
    frames.reserve(windows.size());
    for (const FrameCookies& frame : cookies) frames.push_back(TakeFrame(frame));
    return frames;
}

WindowReader::PidCookies WindowReader::AskPid(xcb_window_t window) {
    PidCookies cookies;
    // With the extension the server itself tells the process at the other end of the connection.
    // The window's own claim is requested along with it, as a fallback that needs no further round
    // trip.
    if (c_.HasResourceExtension()) {
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.resource = xcb_res_query_client_ids(c_.Raw(), 1, &spec);
    }
    cookies.claimed = Ask(window, c_.Ewmh()->_NET_WM_PID, 4);
    cookies.machine = Ask(window, XCB_ATOM_WM_CLIENT_MACHINE, 1024);
    return cookies;
}

int64_t WindowReader::TakePid(const PidCookies& cookies) {
    int64_t pid = 0;
    if (cookies.resource) {
        XPtr<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(c_.Raw(), *cookies.resource, nullptr));
        c_.TakeQueued();
        // Without a reply the iterator is zeroed, so nothing remains to visit and the loop is
        // skipped.
        auto it = reply ? xcb_res_query_client_ids_ids_iterator(reply.get())
                        : xcb_res_client_id_value_iterator_t{};
        for (; pid == 0 && it.rem > 0; xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0) continue;
            if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
            pid = *xcb_res_client_id_value_value(it.data);
        }
    }
    // Taken even if the server has already named the process, since both replies are on their way
    // and would otherwise stay in xcb.
    const std::vector<uint32_t> claimed = Take(cookies.claimed).Cardinals();
    const Property machine = Take(cookies.machine);
    // The server's answer goes before the claim. With neither, the result is 0, for unknown.
    if (pid > 0 || claimed.empty()) return pid;
    // A pid from another host names some unrelated process here.
    if (machine.present && Latin1ToUtf8(machine.bytes) != HostName()) return 0;
    // A window that names no host is taken at its word.
    return claimed[0];
}

int64_t WindowReader::ProcessId(xcb_window_t window) {
    return TakePid(AskPid(window));
}

WindowReader::HintsCookies WindowReader::AskHints(xcb_window_t window) {
    return {Ask(window, c_.GtkApplicationId(), 1024), Ask(window, c_.KdeDesktopFile(), 1024),
            Ask(window, XCB_ATOM_WM_CLASS, 4096)};
}

ApplicationHints WindowReader::TakeHints(const HintsCookies& cookies) {
    ApplicationHints hints;
    hints.applicationId = Take(cookies.applicationId).bytes;
    hints.desktopFile = Take(cookies.desktopFile).bytes;
    hints.wmClass = ClassFrom(Take(cookies.wmClass));
    return hints;
}

// The value holds two strings, each ended by NUL. For "xterm\0XTerm\0" the split is at 5: the
// instance is "xterm", and the rest loses its final NUL in the conversion. Without a NUL
// everything is the instance and the class name is not set.
std::optional<WindowClass> WindowReader::ClassFrom(const Property& property) {
    if (!property.present || property.format != 8) return std::nullopt;
    const std::string& bytes = property.bytes;
    const size_t split = bytes.find('\0');
    WindowClass result;
    result.instance = Latin1ToUtf8(bytes.substr(0, split));
    if (split != std::string::npos) result.className = Latin1ToUtf8(bytes.substr(split + 1));
    return result;
}

std::vector<xcb_window_t> WindowReader::WindowList(xcb_atom_t atom) {
    return TakeWindowList(Ask(c_.Root(), atom, 1u << 20));
}

std::vector<xcb_window_t> WindowReader::TakeWindowList(xcb_get_property_cookie_t cookie) {
    const std::vector<uint32_t> ids = Take(cookie).Cardinals();
    return {ids.begin(), ids.end()};
}

xcb_get_property_cookie_t WindowReader::AskClientList() {
    return Ask(c_.Root(), c_.Ewmh()->_NET_CLIENT_LIST, 1u << 20);
}

std::vector<xcb_window_t> WindowReader::ClientStacking() {
    std::vector<xcb_window_t> stacking = WindowList(c_.Ewmh()->_NET_CLIENT_LIST_STACKING);
    // A manager may publish no stacking order. The client list still names the windows then, but
    // in the order they were first mapped, not by height.
    if (stacking.empty()) stacking = WindowList(c_.Ewmh()->_NET_CLIENT_LIST);
    return stacking;
}

std::vector<xcb_window_t> WindowReader::ClientList() {
    return TakeWindowList(AskClientList());
}

bool WindowReader::Supports(xcb_atom_t atom) {
    bool gone = false;
    const std::vector<xcb_atom_t> supported = Atoms(c_.Root(), c_.Ewmh()->_NET_SUPPORTED, gone);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// An empty list alone does not tell whether the property is unset or the window could not be read;
// gone does.
std::vector<xcb_atom_t> WindowReader::Atoms(xcb_window_t window, xcb_atom_t property, bool& gone) {
    const Property read = Read(window, property, 1u << 16);
    gone = read.gone;
    const std::vector<uint32_t> values = read.Cardinals();
    return {values.begin(), values.end()};
}

xcb_window_t WindowReader::ActiveWindow() {
    return TakeActiveWindow(AskActiveWindow());
}

xcb_get_property_cookie_t WindowReader::AskActiveWindow() {
    return Ask(c_.Root(), c_.Ewmh()->_NET_ACTIVE_WINDOW, 4);
}

xcb_window_t WindowReader::TakeActiveWindow(xcb_get_property_cookie_t cookie) {
    const std::vector<uint32_t> ids = Take(cookie).Cardinals();
    // An unset property and a failed read both count as no active window.
    return ids.empty() ? xcb_window_t{XCB_WINDOW_NONE} : ids[0];
}

xcb_window_t WindowReader::WindowManagerCheck() {
    const auto& atom = c_.Ewmh()->_NET_SUPPORTING_WM_CHECK;
    const std::vector<uint32_t> root = Read(c_.Root(), atom, 4).Cardinals();
    if (root.empty() || root[0] == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    // The check window names itself; a stale property left by a dead manager does not.
    const std::vector<uint32_t> self = Read(root[0], atom, 4).Cardinals();
    // If the named window no longer exists, its read is empty and the answer is again that no
    // manager runs.
    return !self.empty() && self[0] == root[0] ? root[0] : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t WindowReader::TopLevelOf(xcb_window_t window, const TopLevels& topLevels) {
    return TakeTopLevel(window, xcb_query_tree(c_.Raw(), window), topLevels);
}

xcb_query_tree_cookie_t WindowReader::AskRootChildren() {
    return xcb_query_tree(c_.Raw(), c_.Root());
}

WindowReader::TopLevels WindowReader::TakeRootChildren(xcb_query_tree_cookie_t cookie) {
    XPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_.Raw(), cookie, nullptr));
    c_.TakeQueued();
    // A failed query leaves the set empty; Contains then says no to everything, and the climb in
    // TakeTopLevel goes on by itself until it meets the root.
    return TopLevels(std::move(tree));
}

void WindowReader::DropRootChildren(xcb_query_tree_cookie_t cookie) {
    // For a request already sent whose answer is not needed: without this, xcb would keep the
    // reply waiting to be collected.
    xcb_discard_reply(c_.Raw(), cookie.sequence);
}

bool WindowReader::TopLevels::Contains(xcb_window_t window) const {
    if (!tree_) return false;
    const xcb_window_t* first = xcb_query_tree_children(tree_.get());
    const xcb_window_t* last = first + xcb_query_tree_children_length(tree_.get());
    return std::find(first, last, window) != last;
}

// Climbs from the window to its ancestor directly below the root. If client 7 sits in frame 5, the
// first reply names 5 as parent; if the known top levels hold 5, that is the answer at once.
// Otherwise 5 is queried too, its parent proves to be the root, and 5 is returned after one more
// round trip.
xcb_window_t WindowReader::TakeTopLevel(xcb_window_t window, xcb_query_tree_cookie_t cookie,
                                        const TopLevels& topLevels, xcb_window_t* parent) {
    xcb_window_t current = window;
    // Each further level costs a round trip, so the climb is bounded; after 16 replies the
    // ancestor reached so far is returned.
    for (int depth = 0; depth < 16; ++depth) {
        XPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_.Raw(), cookie, nullptr));
        c_.TakeQueued();
        // A window destroyed during the climb gives no window, not a half-finished answer.
        if (!tree) return XCB_WINDOW_NONE;
        // Only the first reply is about the window itself. If that one fails, the caller's value
        // stays as it was.
        if (depth == 0 && parent != nullptr) *parent = tree->parent;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return current;
        if (topLevels.Contains(tree->parent)) return tree->parent;
        current = tree->parent;
        cookie = xcb_query_tree(c_.Raw(), current);
    }
    return current;
}

WindowReader::NewWindowCookies WindowReader::AskNewWindow(
    xcb_window_t window, const std::vector<xcb_atom_t>& namingAtoms,
    const std::vector<xcb_atom_t>& placementAtoms) {
    // Everything about a new window is requested in one go. Only the climb to its top level may
    // need further requests, depending on the replies.
    NewWindowCookies cookies;
    cookies.window = window;
    cookies.naming = AskParts(window, namingAtoms, true, false);
    cookies.placement = AskParts(window, placementAtoms, false, true);
    cookies.pid = AskPid(window);
    cookies.tree = xcb_query_tree(c_.Raw(), window);
    cookies.hints = AskHints(window);
    return cookies;
}

std::optional<NewWindowReading> WindowReader::TakeNewWindow(const NewWindowCookies& cookies,
                                                            const TopLevels& topLevels) {
    NewWindowReading reading;
    reading.naming = TakeParts(cookies.naming);
    reading.placement = TakeParts(cookies.placement);
    reading.pid = TakePid(cookies.pid);
    reading.topLevel = TakeTopLevel(cookies.window, cookies.tree, topLevels, &reading.parent);
    reading.hints = TakeHints(cookies.hints);
    // Decided after every part is taken, so no reply is left over. Existence, frame and title are
    // required; an unknown process or top level does not discard the reading.
    if (!reading.placement.exists || !reading.placement.frame || !reading.naming.title)
        return std::nullopt;
    return reading;
}

bool WindowReader::Pointer(int64_t& x, int64_t& y) {
    auto cookie = xcb_query_pointer(c_.Raw(), c_.Root());
    XPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c_.Raw(), cookie, nullptr));
    c_.TakeQueued();
    // On failure x and y are not touched, so a caller's starting values remain.
    if (!reply) return false;
    x = reply->root_x;
    y = reply->root_y;
    return true;
}

}  // namespace platform::x11
