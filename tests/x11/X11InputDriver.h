// Real input and window look-ups on the test's X display, for driving the agent as a user
// would: find its tray icon and popups, click with the pointer and press keys through XTEST.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class X11InputDriver {
public:
    struct Area {
        uint32_t window = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Area&) const = default;
    };

    // None without a display or without the XTEST extension.
    static std::unique_ptr<X11InputDriver> Make();
    ~X11InputDriver();

    // The process's window that the tray host (the owner of the tray selection) has embedded.
    std::optional<Area> TrayIconOf(int64_t processId);
    // The process's override-redirect windows on view, such as an open menu.
    std::vector<Area> PopupsOf(int64_t processId);
    // Whether the window is the one on view at the middle of the area, where a click lands.
    bool ShowsAtItsMiddle(const Area& area);
    // Whether the window manager lists a window of the process with this title.
    bool HasClientWindow(int64_t processId, const std::string& title);

    // Moves the pointer to the screen point and presses and releases the button there.
    void Click(int x, int y, uint8_t button);
    // False when no key of the keyboard types the symbol.
    bool PressKey(uint32_t keysym);

    // For a failure message: the window the screen point shows, whether a client holds the
    // pointer, the window with the input focus, and the process's windows on view.
    std::string Describe(int64_t processId, int x, int y);

private:
    explicit X11InputDriver(xcb_connection_t* connection);
    xcb_atom_t Atom(const char* name);
    std::optional<uint32_t> Cardinal(uint32_t window, xcb_atom_t property);
    std::string Utf8Property(uint32_t window, xcb_atom_t property);
    std::vector<uint32_t> Children(uint32_t window);
    std::optional<uint32_t> Parent(uint32_t window);
    std::optional<Area> AreaOf(uint32_t window);
    bool Viewable(uint32_t window, bool* overrideRedirect = nullptr);
    void CollectWindows(uint32_t window, std::vector<uint32_t>& all);
    uint32_t DeepestAt(int x, int y);
    bool HasAncestorOfProcess(uint32_t window, int64_t processId);
    uint8_t Keycode(uint32_t keysym);
    void FakeInput(uint8_t type, uint8_t detail, int x = 0, int y = 0);

    xcb_connection_t* connection_;
    uint32_t root_;
};

}  // namespace testsupport
