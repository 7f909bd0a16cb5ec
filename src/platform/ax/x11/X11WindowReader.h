// Reads what the backend needs to know of a client window from its properties and geometry,
// with the requests of one reading sent together before the first reply is awaited.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ax/x11/X11Connection.h"

namespace platform::x11 {

struct FrameRect {
    int64_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

// Where a client window stands: relative to its parent (as X tells it, the outer corner of its
// border) with its size and border, and where its origin lies on the root.
struct ClientGeometry {
    int64_t x = 0, y = 0, width = 0, height = 0, border = 0;
    int64_t rootX = 0, rootY = 0;
};

// The outer frame with the parts it was made of: the client's geometry, the window manager's
// decorations (left, right, top, bottom; whether the manager has published them yet) and the
// client's own shadows; `sequence` is the request whose answer it reflects.
struct FrameReading {
    FrameRect frame;
    ClientGeometry client;
    std::array<uint32_t, 4> extents{};
    std::array<uint32_t, 4> shadows{};
    bool extentsPublished = false;
    uint32_t sequence = 0;

    // The outer frame that the geometry, decorations and shadows make.
    void Compute();
};

// A property as the server holds it; `gone` when the window no longer exists.
struct Property {
    bool gone = false;
    bool present = false;
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 0;
    std::string bytes;

    std::vector<uint32_t> Cardinals() const;
};

inline bool Contains(const std::vector<uint32_t>& atoms, xcb_atom_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// What a window holds, read in one go: whether it exists, its title and its frame (where
// asked) and the properties asked for (by atom).
struct WindowParts {
    bool exists = false;
    std::optional<std::string> title;
    bool netName = false;  // with the title: it came from _NET_WM_NAME
    std::optional<FrameReading> frame;
    std::map<xcb_atom_t, Property> properties;
};

struct WindowClass {
    std::string instance;
    std::string className;
};

// What a window says of the application it belongs to.
struct ApplicationHints {
    std::string applicationId;  // _GTK_APPLICATION_ID
    std::string desktopFile;    // _KDE_NET_WM_DESKTOP_FILE
    std::optional<WindowClass> wmClass;
};

// What the desktop first needs of a window it begins to track: who owns it, what holds it, what
// it says of its application, and both parts of its reading (what names it, where it stands).
struct NewWindowReading {
    int64_t pid = 0;  // as ProcessId tells it
    xcb_window_t topLevel = XCB_WINDOW_NONE;
    xcb_window_t parent = XCB_WINDOW_NONE;
    ApplicationHints hints;
    WindowParts naming;     // with its title
    WindowParts placement;  // with its frame
};

class WindowReader {
public:
    // Requests sent whose replies have not been taken yet.
    struct FrameCookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t extents;
        xcb_get_property_cookie_t shadows;
    };
    struct PidCookies {
        std::optional<xcb_res_query_client_ids_cookie_t> resource;
        xcb_get_property_cookie_t claimed;
        xcb_get_property_cookie_t machine;
    };
    struct PartsCookies {
        xcb_get_window_attributes_cookie_t attributes;
        std::optional<FrameCookies> frame;
        std::optional<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> title;
        std::vector<std::pair<xcb_atom_t, xcb_get_property_cookie_t>> properties;
    };
    struct HintsCookies {
        xcb_get_property_cookie_t applicationId, desktopFile, wmClass;
    };
    struct NewWindowCookies {
        xcb_window_t window = XCB_WINDOW_NONE;
        HintsCookies hints;
        PartsCookies naming;
        PartsCookies placement;
        PidCookies pid;
        xcb_query_tree_cookie_t tree;
    };
    // The windows known to be children of the root (the window manager's frames and the
    // unmanaged windows), as one reading of the root's tree: the walk up from a client stops
    // at one without asking further. Kept as the server sent it: a walk asks about one or two
    // windows, fewer than sorting or indexing a long list would pay for.
    class TopLevels {
    public:
        TopLevels() = default;
        explicit TopLevels(XPtr<xcb_query_tree_reply_t> tree) : tree_(std::move(tree)) {}
        bool Contains(xcb_window_t window) const;

    private:
        XPtr<xcb_query_tree_reply_t> tree_;
    };

    explicit WindowReader(Connection& connection) : c_(connection) {}

    bool Exists(xcb_window_t window) { return Viewable(window).has_value(); }
    // Whether the window is mapped and visible; none when the window is gone.
    std::optional<bool> Viewable(xcb_window_t window);
    // The title (invalid UTF-8 mended); none when the window is gone.
    std::optional<std::string> Title(xcb_window_t window);
    // The outer frame in root coordinates; none when the window is gone.
    std::optional<FrameRect> Frame(xcb_window_t window);
    std::optional<FrameReading> ReadFrame(xcb_window_t window);
    // WindowParts (the title and the frame where asked) with all requests sent before the
    // first reply is awaited.
    WindowParts ReadParts(xcb_window_t window, const std::vector<xcb_atom_t>& atoms, bool withTitle,
                          bool withFrame);
    PartsCookies AskParts(xcb_window_t window, const std::vector<xcb_atom_t>& atoms, bool withTitle,
                          bool withFrame);
    WindowParts TakeParts(const PartsCookies& cookies);
    // Several windows' frames: all requests first, then the answers, in the same order.
    std::vector<std::optional<FrameReading>> ReadFrames(const std::vector<xcb_window_t>& windows);
    // The window manager's decoration sizes around the client (left, right, top, bottom).
    std::vector<uint32_t> FrameExtents(xcb_window_t window);
    std::vector<uint32_t> ClientSideShadows(xcb_window_t window);
    Property Read(xcb_window_t window, xcb_atom_t atom, uint32_t maxBytes = 1u << 20);
    // The owning process: the server's word (X-Resource) first, then the client's own claim,
    // which counts only when the window comes from this host. 0 when unknown.
    int64_t ProcessId(xcb_window_t window);

    // The reading of a new window in two halves, so that the requests for many windows go out
    // together before the first reply is awaited: Ask sends them, Take (in the same order)
    // waits for the answers; none when the window is gone.
    NewWindowCookies AskNewWindow(xcb_window_t window, const std::vector<xcb_atom_t>& namingAtoms,
                                  const std::vector<xcb_atom_t>& placementAtoms);
    std::optional<NewWindowReading> TakeNewWindow(const NewWindowCookies& cookies,
                                                  const TopLevels& topLevels);

    // Client windows bottom to top, from the window manager's stacking list.
    std::vector<xcb_window_t> ClientStacking();
    // Client windows in the order the window manager first managed them.
    std::vector<xcb_window_t> ClientList();
    xcb_get_property_cookie_t AskClientList();
    std::vector<xcb_window_t> TakeWindowList(xcb_get_property_cookie_t cookie);
    bool Supports(xcb_atom_t atom);
    std::vector<xcb_atom_t> Atoms(xcb_window_t window, xcb_atom_t property, bool& gone);
    xcb_window_t ActiveWindow();
    // The running EWMH window manager's check window; none when no manager runs.
    xcb_window_t WindowManagerCheck();
    // The child of the root that holds the window (the window manager's frame, or itself).
    xcb_window_t TopLevelOf(xcb_window_t window, const TopLevels& topLevels);
    // The root's children as they stand, asked with other requests and taken after them.
    xcb_query_tree_cookie_t AskRootChildren();
    TopLevels TakeRootChildren(xcb_query_tree_cookie_t cookie);
    void DropRootChildren(xcb_query_tree_cookie_t cookie);
    xcb_get_property_cookie_t AskActiveWindow();
    xcb_window_t TakeActiveWindow(xcb_get_property_cookie_t cookie);
    bool Pointer(int64_t& x, int64_t& y);

private:
    FrameCookies AskFrame(xcb_window_t window);
    std::optional<FrameReading> TakeFrame(const FrameCookies& cookies);
    PidCookies AskPid(xcb_window_t window);
    int64_t TakePid(const PidCookies& cookies);
    xcb_window_t TakeTopLevel(xcb_window_t window, xcb_query_tree_cookie_t cookie,
                              const TopLevels& topLevels, xcb_window_t* parent = nullptr);
    std::optional<std::string> TitleFrom(const Property& net, const Property& legacy);
    static std::optional<WindowClass> ClassFrom(const Property& property);
    HintsCookies AskHints(xcb_window_t window);
    ApplicationHints TakeHints(const HintsCookies& cookies);
    xcb_get_property_cookie_t Ask(xcb_window_t window, xcb_atom_t atom, uint32_t maxBytes);
    Property Take(xcb_get_property_cookie_t cookie);
    std::vector<xcb_window_t> WindowList(xcb_atom_t atom);

    Connection& c_;
};

}  // namespace platform::x11
