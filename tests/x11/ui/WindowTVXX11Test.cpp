// The base window under a real window manager: a window placed from saved geometry while hidden
// lands there once framed, and bringing the application forward raises and focuses its window
// over another application's.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/OpenWindows.h"
#include "support/WaitUntil.h"
#include "ui/window/WindowTVX.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {
namespace {

using testsupport::WaitUntil;

// The X server's own view of our windows, read without Qt.
class ServerView {
public:
    // Both null arguments leave the display to the DISPLAY variable and ask for no particular
    // screen. The connection is separate from Qt's, so what it reads is the server's state and not
    // Qt's cached idea of it.
    ServerView() : conn_(xcb_connect(nullptr, nullptr)) {}
    ~ServerView() { xcb_disconnect(conn_); }

    // Left, top, width and height of the window's client area on the root window.
    std::vector<int> ClientArea(xcb_window_t window) {
        // Replies from xcb are malloc'ed and belong to the caller, hence the free deleter. The
        // null error argument means that a failed request shows up only as a null reply.
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr), &free);
        // The geometry's own x and y are relative to the parent, which is the frame once a window
        // manager has reparented the window. Translating the window's point (0, 0) to the root
        // gives its true screen position.
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
            xcb_translate_coordinates_reply(
                conn_, xcb_translate_coordinates(conn_, window, Root(), 0, 0), nullptr),
            &free);
        if (!geometry || !origin) return {};
        return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    // _NET_FRAME_EXTENTS: left, right, top, bottom; empty while the window manager has set none.
    std::vector<uint32_t> FrameExtents(xcb_window_t window) {
        return Cardinals(window, "_NET_FRAME_EXTENTS");
    }

    // Returns 0 when the property is missing or empty; no window has that id, so a comparison with
    // a real one simply fails and the wait goes on.
    xcb_window_t ActiveWindow() {
        const std::vector<uint32_t> active =
            Cardinals(Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return active.empty() ? 0 : active.front();
    }

    // Bottom to top.
    std::vector<uint32_t> Stacking() {
        return Cardinals(Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    }

private:
    xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }

    xcb_atom_t Atom(const std::string& name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(
                conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(name.size()), name.data()),
                nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The type has to match the one the property is stored with: on a mismatch the server sends no
    // value and the result is empty. That is why the window lists ask for XCB_ATOM_WINDOW.
    std::vector<uint32_t> Cardinals(xcb_window_t window, const std::string& property,
                                    xcb_atom_t type = XCB_ATOM_CARDINAL) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                conn_, xcb_get_property(conn_, 0, window, Atom(property), type, 0, 1024), nullptr),
            &free);
        // A property that does not exist is answered with format 0, so it ends here as an empty
        // list.
        if (!reply || reply->format != 32) return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: four frame extents take 16 bytes and give 4 values.
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    xcb_connection_t* conn_;
};

// Shows itself only once its placement is complete, as the main window does.
class PlacedWindow : public WindowTVX {
public:
    bool placed = false;

protected:
    void OnPositioningComplete() override {
        placed = true;
        Show("", false);
    }
};

class WindowTVXX11Test : public testing::Test {
protected:
    // Skipping here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
    }
    void TearDown() override { testsupport::CloseAllWindows(); }

    ServerView server_;
};

TEST_F(WindowTVXX11Test, WindowPlacedWhileHiddenLandsAtItsSavedGeometry) {
    auto* window = fw::Window::Create<PlacedWindow>();
    // The order is top, left, width, height, as the checks below show: left becomes 150 and top
    // 200.
    window->PositionWindowStrTVX("200", "150", "500", "300");
    const auto xid = static_cast<xcb_window_t>(window->winId());
    ASSERT_TRUE(WaitUntil([&] { return window->placed && !server_.FrameExtents(xid).empty(); }));

    // The saved geometry describes the content area, and whatever lies above it inside the window
    // is added on top. With a contentTop of 30 the client area would be 150, 170, 500, 330, which
    // leaves the content at top 200 with height 300.
    const int contentTop = window->ContentArea()->mapTo(window, QPoint(0, 0)).y();
    const std::vector<int> expected = {150, 200 - contentTop, 500, 300 + contentTop};
    ASSERT_TRUE(WaitUntil([&] { return server_.ClientArea(xid) == expected; }))
        << "client area at " << server_.ClientArea(xid)[0] << "," << server_.ClientArea(xid)[1];
    // Qt learns of the final position through events, later than the server knows it, so this
    // needs a wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return window->Left() == 150 && window->Top() == 200; }));
    EXPECT_EQ(window->Width(), 500);
    EXPECT_EQ(window->Height(), 300);

    // The frame the window manager added lies around the client area, and counts in the
    // window's frame height.
    const std::vector<uint32_t> extents = server_.FrameExtents(xid);
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0u);
    // The frame height is all that surrounds the content vertically. Extents of 24 above and 4
    // below with a contentTop of 30 would make 58.
    ASSERT_TRUE(WaitUntil([&] {
        return window->GetWindowFrameHeight() ==
               static_cast<int64_t>(extents[2] + extents[3]) + contentTop;
    }));
}

TEST_F(WindowTVXX11Test, BringingTheApplicationForwardRaisesItsWindow) {
    auto driver = X11DesktopDriver::Make();
    ASSERT_TRUE(driver);
    auto* window = fw::Window::Create<WindowTVX>();
    window->Show("", false);
    const auto xid = static_cast<xcb_window_t>(window->winId());
    // Our window has to be active first, so that losing the focus to the other application is a
    // real change.
    ASSERT_TRUE(WaitUntil([&] { return server_.ActiveWindow() == xid; }));

    const int64_t other = driver->Launch({"otherapp", std::string("OtherApp")});
    ASSERT_NE(other, 0);
    WindowSpec spec;
    spec.title = "Other";
    spec.position = std::make_pair(100, 100);
    spec.width = 700;
    spec.height = 600;
    const auto otherWindow = static_cast<xcb_window_t>(driver->CreateWindow(other, spec));
    driver->Activate(otherWindow);
    ASSERT_TRUE(WaitUntil([&] { return server_.ActiveWindow() == otherWindow; }));
    // Without waiting for our side to notice the loss, the last IsActive check could pass on a
    // value left from before.
    ASSERT_TRUE(WaitUntil([&] { return !window->IsActive; }));

    CoreBasicUI::ActivateApplication();
    ASSERT_TRUE(WaitUntil([&] { return server_.ActiveWindow() == xid; }));
    const std::vector<uint32_t> stacking = server_.Stacking();
    const auto ours = std::find(stacking.begin(), stacking.end(), xid);
    const auto theirs = std::find(stacking.begin(), stacking.end(), otherWindow);
    // Both windows must be in the list before they are compared, since end() would rank above
    // every entry. The list runs bottom to top, so the later position is the higher window.
    ASSERT_NE(ours, stacking.end());
    ASSERT_NE(theirs, stacking.end());
    EXPECT_GT(ours, theirs);
    EXPECT_TRUE(WaitUntil([&] { return window->IsActive; }));
    driver->Terminate(other);
}

}  // namespace
}  // namespace testsupport
