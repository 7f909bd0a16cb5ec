// The X11 backend's own cases: frame arithmetic on a decorated window, settling moves and
// resizes, windows that vanish, window ids handed on to other programs, events read during a
// request, the picker queries, and the application identity taken from desktop entries.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/sysinfo/SystemInfo.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {
namespace {

using platform::ax::Element;
using platform::ax::ElementRef;
using platform::ax::Value;

// A second, independent connection that sees the windows as the X server has them.
class ServerView {
public:
    // With no name given, xcb takes the display from DISPLAY. As this connection has its own
    // socket, asking through it does not read events meant for the backend, so a check cannot
    // deliver them by accident.
    ServerView() : conn_(xcb_connect(nullptr, nullptr)) {}
    ~ServerView() { xcb_disconnect(conn_); }

    // The client area in root coordinates: x, y, width, height.
    std::vector<int> ClientArea(xcb_window_t window) {
        // The x and y in the geometry reply are relative to the parent, which for a decorated
        // window is the frame. The window's own point 0,0 is therefore translated to the root, and
        // only width and height are taken from the geometry.
        auto geometry = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr);
        auto origin = xcb_translate_coordinates_reply(
            conn_, xcb_translate_coordinates(conn_, window, Root(), 0, 0), nullptr);
        std::vector<int> area;
        // A request about a window that is gone gives a null reply, and the area then stays empty.
        // Callers test for four entries before they index, or compare whole vectors.
        if (geometry && origin)
            area = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
        std::free(geometry);
        std::free(origin);
        return area;
    }
    // Moves the window manager's frame of the window itself, as another program could: the
    // client hears nothing of it.
    void MoveFrame(xcb_window_t window, int x, int y) {
        // The window's parent is taken as the frame, which holds while the window manager keeps
        // the client directly inside it.
        auto tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr);
        if (tree == nullptr) return;
        const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
        xcb_configure_window(conn_, tree->parent, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             values);
        std::free(tree);
        xcb_flush(conn_);
    }
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    std::vector<uint32_t> Extents(xcb_window_t window) {
        // Four zeros when the property is missing, the same as a window without decorations.
        return Cardinals(window, "_NET_FRAME_EXTENTS", 4);
    }
    // The top of the first desktop's work area.
    int WorkAreaTop() {
        const std::vector<uint32_t> area = Cardinals(Root(), "_NET_WORKAREA", 4);
        // The property lists x, y, width and height for each desktop, so the second number is the
        // top. It is 0 while the property is not set, hence callers wait for a value above 0.
        return static_cast<int>(area[1]);
    }
    void WarpPointer(int x, int y) {
        xcb_warp_pointer(conn_, XCB_NONE, Root(), 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        // xcb only buffers a request that has no reply to wait for. Without the flush the pointer
        // might not move until some later request goes out.
        xcb_flush(conn_);
    }

private:
    std::vector<uint32_t> Cardinals(xcb_window_t window, const char* name, uint32_t count) {
        auto atom = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        auto reply = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, count),
            nullptr);
        std::vector<uint32_t> values(count, 0);
        // Format 32 values take 4 bytes each, so four of them need 16 bytes. A missing or shorter
        // property leaves the result at zeros, always with the requested number of entries, so
        // callers may index it unchecked.
        if (reply && xcb_get_property_value_length(reply) >= static_cast<int>(count * 4))
            std::memcpy(values.data(), xcb_get_property_value(reply), count * 4);
        std::free(atom);
        std::free(reply);
        return values;
    }
    // The first screen's root, which is the one the tests measure against.
    xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }
    xcb_connection_t* conn_;
};

// Each test gets a driver of its own, and through it the backend under test. The helpers open
// windows of a small client program, and tests compare what the backend says with what ServerView
// reads from the X server.
class X11DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        driver_ = X11DesktopDriver::Make();
        ASSERT_TRUE(driver_) << "the x11 tier runs with a display (tests/x11/with-x11)";
    }

    X11DesktopDriver& Desktop() { return *driver_; }
    platform::ax::Service& Ax() { return driver_->Accessibility(); }

    // Starts a new client program for the window and returns its id in app, which is set even when
    // creating the window fails and the result is null. The element is built here from the window
    // id and the process id, as the backend would identify it.
    ElementRef OpenWindow(int64_t& app, const WindowSpec& spec) {
        app = Desktop().Launch({"orvx11", "OrvanelX11"});
        const uint64_t id = Desktop().CreateWindow(app, spec);
        return id == 0 ? nullptr : std::make_shared<Element>(Element::Kind::Window, id, app);
    }

    // A 300 x 200 window of a new application, with the decorations the window manager gives it
    // (left, right, top, bottom).
    struct Decorated {
        int64_t app = 0;
        ElementRef window;
        xcb_window_t id = XCB_WINDOW_NONE;
        std::vector<uint32_t> extents;
    };
    // Fills an out parameter because gtest's ASSERT macros can only be used in functions returning
    // void. A failed ASSERT here ends just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void OpenDecorated(const char* title, ServerView& server, Decorated& d) {
        d.window = OpenWindow(d.app, {.title = title, .width = 300, .height = 200});
        ASSERT_TRUE(d.window);
        d.id = static_cast<xcb_window_t>(d.window->Handle());
        d.extents = server.Extents(d.id);
        // With a top decoration of 0 the frame and the client area could coincide, and the frame
        // arithmetic of the tests would prove nothing.
        ASSERT_GT(d.extents[2], 0u) << "openbox decorates normal windows";
    }

    // Gives x and y for a point and width and height for a value of another type, so it is meant
    // for AXPosition and AXSize only. Nothing is returned when the attribute cannot be read.
    std::optional<std::pair<float, float>> Read(const ElementRef& window, const char* name) {
        auto value = Ax().AttributeValue(window, name);
        if (!value) return std::nullopt;
        if (value->type == Value::Type::Point) return std::make_pair(value->x, value->y);
        return std::make_pair(value->width, value->height);
    }

    std::unique_ptr<X11DesktopDriver> driver_;
};

TEST_F(X11DesktopTest, OpensOnlyWhenADisplayIsThere) {
    EXPECT_TRUE(Desktop().Backend().Available());
    EXPECT_TRUE(Desktop().Backend().APIEnabled());
    EXPECT_TRUE(Desktop().Backend().IsProcessTrusted(true));
    // The driver made in SetUp opened its display earlier. The changed variable only concerns the
    // new Open call below, which must answer with null rather than fail in some other way.
    ScopedEnv display("DISPLAY", ":4093");
    EXPECT_EQ(platform::x11::Desktop::Open(), nullptr);
}

TEST_F(X11DesktopTest, FrameOfADecoratedWindowIsTheClientAreaPlusTheDecorations) {
    ServerView server;
    Decorated d;
    ASSERT_NO_FATAL_FAILURE(OpenDecorated("Framed", server, d));
    const auto& [app, window, id, e] = d;

    ASSERT_EQ(Ax().SetAttributeValue(window, "AXPosition", Value::MakePoint(200, 150)),
              platform::ax::kSuccess);
    // A position names the corner of the outer frame. With decorations of 1, 1, 20 and 5 (left,
    // right, top, bottom), asking for 200,150 puts the client area at 201,170 and leaves it at 300
    // x 200.
    ASSERT_TRUE(Desktop().WaitUntil([&] {
        return server.ClientArea(id) == std::vector<int>{200 + static_cast<int>(e[0]),
                                                         150 + static_cast<int>(e[2]), 300, 200};
    }));
    EXPECT_EQ(Read(window, "AXPosition"), std::make_pair(200.0f, 150.0f));
    // The way back: with the same decorations of 1, 1, 20 and 5 the frame reads as 302 x 225,
    // although the client was created as 300 x 200.
    EXPECT_EQ(Read(window, "AXSize"), std::make_pair(300.0f + e[0] + e[1], 200.0f + e[2] + e[3]));

    ASSERT_EQ(Ax().SetAttributeValue(window, "AXSize", Value::MakeSize(500, 400)),
              platform::ax::kSuccess);
    // A size is that of the outer frame too, so the client gets what the decorations leave: 500 x
    // 400 with 1, 1, 20 and 5 gives a client area of 498 x 375.
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        const std::vector<int> area = server.ClientArea(id);
        return area.size() == 4 && area[2] == 500 - static_cast<int>(e[0] + e[1]) &&
               area[3] == 400 - static_cast<int>(e[2] + e[3]);
    }));
}

// Where a window stands is kept from its configure events and its frame's, not asked again:
// after moves by the backend, by the program itself and resizes, what a notification reads is
// what the server has.
TEST_F(X11DesktopTest, TheFrameKeptFromEventsIsTheServersAfterEveryKindOfMove) {
    ServerView server;
    Decorated d;
    ASSERT_NO_FATAL_FAILURE(OpenDecorated("Followed", server, d));
    const auto& [app, window, id, e] = d;
    auto observer = Ax().NewObserver();
    ASSERT_EQ(observer->Create(app), platform::ax::kSuccess);
    for (const char* name : {"AXWindowMoved", "AXWindowResized"})
        ASSERT_EQ(observer->AddNotification(Ax().ApplicationElement(app), name),
                  platform::ax::kSuccess);
    std::vector<float> told;  // x, y, width, height as the last notification read them
    observer->SetAction([&](const ElementRef& element, const std::optional<std::string>&) {
        // Position and size are read under one scope, so the two belong to the same moment and
        // told cannot mix the place before a move with the size after it.
        const platform::ax::ReadingScope scope(Ax(), element);
        const auto position = Read(element, "AXPosition");
        const auto size = Read(element, "AXSize");
        if (position && size) told = {position->first, position->second, size->first, size->second};
    });
    // Works the frame out from the server's client area, independently of the backend. A client
    // area of 201,170 with 300 x 200 and decorations of 1, 1, 20 and 5 gives 200,150 with 302 x
    // 225. The result is empty when the window is gone.
    const auto serverFrame = [&] {
        const std::vector<int> area = server.ClientArea(id);
        if (area.size() != 4) return std::vector<float>();
        return std::vector<float>{static_cast<float>(area[0] - static_cast<int>(e[0])),
                                  static_cast<float>(area[1] - static_cast<int>(e[2])),
                                  static_cast<float>(area[2] + static_cast<int>(e[0] + e[1])),
                                  static_cast<float>(area[3] + static_cast<int>(e[2] + e[3]))};
    };
    // The steps run in this order on one window, each starting where the last one ended. Each must
    // really change the frame, or the wait for a difference below times out; a new step that
    // repeats the current place or size would fail there.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"moved and resized by the backend",
         [&] { Ax().SetFrame(window, Value::MakePoint(120, 90), Value::MakeSize(420, 330)); }},
        {"moved by the program", [&] { Desktop().MoveWindow(id, 260, 170); }},
        {"resized by the program", [&] { Desktop().ResizeWindow(id, 222, 111); }},
        {"moved by the backend", [&] { Ax().SetFrame(window, Value::MakePoint(30, 40), {}); }},
        {"frame moved by another program", [&] { server.MoveFrame(id, 300, 200); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // Taken before the move, since the wait below recognises the move by a difference from it
        // and not by the expected numbers. The window manager may thus adjust a request without
        // breaking the test.
        const std::vector<float> before = serverFrame();
        move();
        ASSERT_TRUE(Desktop().WaitUntil([&] { return serverFrame() != before; }));
        // The condition never holds, so this is a fixed pause and its result is ignored. A move
        // may be told in several notifications, and told must hold the last of them before it is
        // compared.
        Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(150));
        EXPECT_EQ(told, serverFrame());
        // The window list is a second way to the same frame and must agree with what the
        // notification read.
        const auto listed = Desktop().WindowList().Window(id);
        ASSERT_TRUE(listed);
        EXPECT_EQ((std::vector<float>{
                      static_cast<float>(listed->left), static_cast<float>(listed->top),
                      static_cast<float>(listed->width), static_cast<float>(listed->height)}),
                  serverFrame());
    }
}

struct ConstrainedCase {
    const char* name;
    SizeHints hints;
    // The outer frame size to ask for, while keeps below judges the client area, which is smaller
    // by the decorations.
    std::pair<float, float> asked;
    // Whether the client size the window manager granted keeps the hints.
    std::function<bool(int width, int height)> keeps;
};

TEST_F(X11DesktopTest, ASizeTheWindowRefusesSettlesQuicklyAndStillSucceeds) {
    // For the steps, a client width of 324 passes, as 324 - 4 = 320 is a multiple of 10, while 333
    // does not, as 329 leaves 9. For the limits, 900 x 900 is far beyond the 400 x 300 maximum, so
    // the window manager has to grant less than was asked.
    const std::vector<ConstrainedCase> cases = {
        {"steps",
         {.baseSize = {{4, 4}}, .increment = {{10, 10}}},
         {333, 222},
         [](int w, int h) { return (w - 4) % 10 == 0 && (h - 4) % 10 == 0; }},
        {"limits",
         {.minSize = {{200, 150}}, .maxSize = {{400, 300}}},
         {900, 900},
         [](int w, int h) { return w <= 400 && h <= 300; }},
    };
    for (const ConstrainedCase& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t app = 0;
        // The starting size already keeps both sets of hints: 204 = 4 + 20 * 10 and 154 = 4 + 15 *
        // 10, and both numbers lie between the minimum and the maximum. What the test sees later
        // is thus due to the resize and not to a correction at creation.
        ElementRef window =
            OpenWindow(app, {.title = c.name, .width = 204, .height = 154, .hints = c.hints});
        ASSERT_TRUE(window);
        // Started after the window is open, so the limit of one second below covers the resize
        // request alone and not the start of the client program.
        const auto started = std::chrono::steady_clock::now();
        // Success means that the request was taken, not that the exact size was reached; the size
        // granted is checked separately on the server.
        EXPECT_EQ(Ax().SetAttributeValue(window, "AXSize",
                                         Value::MakeSize(c.asked.first, c.asked.second)),
                  platform::ax::kSuccess);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ServerView server;
        const auto id = static_cast<xcb_window_t>(window->Handle());
        EXPECT_TRUE(Desktop().WaitUntil([&] {
            const std::vector<int> area = server.ClientArea(id);
            // The starting width of 204 satisfies keeps as well, so without the comparison with
            // 204 the wait would end at once, before any resize had happened.
            return area.size() == 4 && area[2] != 204 && c.keeps(area[2], area[3]);
        }));
    }
}

TEST_F(X11DesktopTest, AWindowThatDoesNotExistAnswersWithErrorCodes) {
    // An id in another client's range that names no window: what a vanished window looks like.
    auto gone = std::make_shared<Element>(Element::Kind::Window, 0x1fffff0, 4242);
    for (const char* name : {"AXTitle", "AXRole", "AXSubrole", "AXPosition", "AXSize",
                             "AXMinimized", "AXModal", "AXCloseButton"}) {
        SCOPED_TRACE(name);
        // Preset to success, so the check below proves that the failing call wrote an error code
        // and did not just leave the variable alone.
        int64_t error = platform::ax::kSuccess;
        EXPECT_FALSE(Ax().AttributeValue(gone, name, &error));
        EXPECT_EQ(error, platform::ax::kInvalidElement);
    }
    EXPECT_EQ(Ax().SetAttributeValue(gone, "AXPosition", Value::MakePoint(5, 5)),
              platform::ax::kInvalidElement);
    EXPECT_EQ(Ax().SetAttributeValue(gone, "AXSize", Value::MakeSize(50, 50)),
              platform::ax::kInvalidElement);
    EXPECT_FALSE(Desktop().WindowList().Window(0x1fffff0));
    // The connection survives: the desktop still answers.
    EXPECT_TRUE(Desktop().Backend().APIEnabled());
}

// Destroys a window, from a connection and thread of its own, as soon as its client area
// changes: an application that closes a window the moment it has taken a new frame.
class CloserOnChange {
public:
    // Returns only once the thread has noted the area it compares with. A request the test makes
    // after construction is therefore seen as a change and cannot slip into the starting value.
    explicit CloserOnChange(xcb_window_t window) : thread_([this, window] { Run(window); }) {
        while (!watching_) std::this_thread::yield();
    }
    // The thread uses the members of this object, so it must have ended before they go. Destroying
    // a thread that is still joinable would also end the whole program.
    ~CloserOnChange() {
        stop_ = true;
        thread_.join();
    }
    bool Closed() const { return closed_; }

private:
    void Run(xcb_window_t window) {
        xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        const auto area = [&] {
            auto g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
            auto o = xcb_translate_coordinates_reply(
                conn, xcb_translate_coordinates(conn, window, root, 0, 0), nullptr);
            std::vector<int> result;
            // Stays empty when the window cannot be read, which differs from a known area and so
            // counts as a change too.
            if (g && o) result = {o->dst_x, o->dst_y, g->width, g->height};
            std::free(g);
            std::free(o);
            return result;
        };
        const std::vector<int> before = area();
        watching_ = true;
        // Ends the thread even when the window never changes. closed_ then stays false, and the
        // test's wait for Closed fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            if (area() != before) {
                xcb_destroy_window(conn, window);
                xcb_flush(conn);
                closed_ = true;
                break;
            }
            // A short pause keeps the gap between the change and the close small, which is the
            // moment the test is after, without flooding the server with requests.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // A round trip: the reply comes only after the server has handled the requests sent
        // earlier on this connection, the destroy among them. The reply itself is not needed and
        // is freed.
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        xcb_disconnect(conn);
    }

    // The flags are declared before the thread because members are initialised in the order of
    // their declaration. With thread_ first, Run could touch flags that do not exist yet.
    std::atomic<bool> watching_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::thread thread_;
};

// The request reached the window while it was there; that the window went away after taking
// it is no failure of the request.
TEST_F(X11DesktopTest, AWindowClosedRightAfterTakingTheRequestStillSucceeds) {
    // Both requests differ from the starting frame of 500,400 and 200 x 150. A request that
    // changed nothing would never set off the closer.
    const std::vector<std::pair<const char*, Value>> requests = {
        {"AXPosition", Value::MakePoint(40, 60)}, {"AXSize", Value::MakeSize(420, 310)}};
    for (const auto& [name, value] : requests) {
        SCOPED_TRACE(name);
        int64_t app = 0;
        ElementRef window = OpenWindow(
            app,
            {.title = name, .position = std::make_pair(500, 400), .width = 200, .height = 150});
        ASSERT_TRUE(window);
        // Must stand before the request, and is made anew for each window. Its destructor joins
        // the thread at the end of the pass, so no closer is left over when the next window opens.
        CloserOnChange closer(static_cast<xcb_window_t>(window->Handle()));
        EXPECT_EQ(Ax().SetAttributeValue(window, name, value), platform::ax::kSuccess);
        EXPECT_TRUE(Desktop().WaitUntil([&] { return closer.Closed(); }));
    }
}

TEST_F(X11DesktopTest, RejectsValuesOfTheWrongKindOrOutOfRange) {
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Values"});
    ASSERT_TRUE(window);
    // A width of 0 is refused although the height is fine: X11 has no windows without an extent.
    EXPECT_EQ(Ax().SetAttributeValue(window, "AXSize", Value::MakeSize(0, 100)),
              platform::ax::kIllegalArgument);
    // X11 sends window positions as 16-bit numbers, at most 32767, so 1e9 must be refused and not
    // cut down to some other place.
    EXPECT_EQ(Ax().SetAttributeValue(window, "AXPosition", Value::MakePoint(1e9f, 0)),
              platform::ax::kIllegalArgument);
    // A point also carries two numbers, but the kind of the value must match the attribute.
    EXPECT_EQ(Ax().SetAttributeValue(window, "AXSize", Value::MakePoint(100, 100)),
              platform::ax::kIllegalArgument);
    // The title can be read but not set, which has an error code of its own, apart from the one
    // for a bad value.
    EXPECT_EQ(Ax().SetAttributeValue(window, "AXTitle", Value::MakeString("x")),
              platform::ax::kAttributeNotSettable);
    EXPECT_EQ(Ax().SetAttributeValue(nullptr, "AXSize", Value::MakeSize(9, 9)),
              platform::ax::kIllegalArgument);
    int64_t error = 0;
    EXPECT_FALSE(Ax().AttributeValue(window, "AXDescription", &error));
    EXPECT_EQ(error, platform::ax::kAttributeUnsupported);
}

TEST_F(X11DesktopTest, EventsReadWhileARequestAwaitsItsReplyStillArrive) {
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Queued", .position = {{40, 60}}});
    ASSERT_TRUE(window);
    auto observer = Ax().NewObserver();
    ASSERT_EQ(observer->Create(app), platform::ax::kSuccess);
    ASSERT_EQ(observer->AddNotification(Ax().ApplicationElement(app), "AXWindowMoved"),
              platform::ax::kSuccess);
    int moved = 0;
    observer->SetAction([&](const ElementRef&, const std::optional<std::string>&) { ++moved; });
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(200));

    Desktop().MoveWindow(window->Handle(), 300, 260);
    // Give the events time to reach our socket, then let a request's reply read them off it:
    // from then on the socket is quiet and only the backend's own drain can deliver them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Ax().AttributeValue(window, "AXTitle"));
    testsupport::WaitUntil([&] { return moved != 0; }, std::chrono::seconds(3));
    // At least one and not exactly one, as the window manager may answer a single move with more
    // than one event.
    EXPECT_GE(moved, 1);
}

TEST_F(X11DesktopTest, ARetitleIsReportedOnceThoughBothTitlePropertiesChange) {
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Before"});
    ASSERT_TRUE(window);
    auto observer = Ax().NewObserver();
    ASSERT_EQ(observer->Create(app), platform::ax::kSuccess);
    ASSERT_EQ(observer->AddNotification(window, "AXTitleChanged"), platform::ax::kSuccess);
    int changes = 0;
    observer->SetAction([&](const ElementRef& element, const std::optional<std::string>& name) {
        // Counts only notifications for this window and this name, so anything else the observer
        // is told does not spoil the count.
        if (element->Handle() == window->Handle() && name == "AXTitleChanged") ++changes;
    });

    Desktop().SetTitle(window->Handle(), "After");
    EXPECT_TRUE(Desktop().WaitUntil([&] { return changes >= 1; }));
    // The wait above ends at the first notification. This fixed pause leaves time for a second
    // one, from the other title property, to arrive and be counted before the exact comparison.
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Ax().AttributeValue(window, "AXTitle")->text, "After");
}

// While a notification is handed out, its window's attributes come from one reading made at
// the first request: a change meanwhile shows after the scope, and other windows are unaffected.
TEST_F(X11DesktopTest, AReadingScopeAnswersFromOneReadingOfItsWindow) {
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Read once", .type = WindowType::Dialog});
    ASSERT_TRUE(window);
    const uint64_t other = Desktop().CreateWindow(app, {.title = "Other"});
    ASSERT_NE(other, 0u);
    // Belongs to the same application as the window in the scope, so the check on it shows that
    // the scope holds for one window and not for the whole program.
    const auto otherElement = std::make_shared<Element>(Element::Kind::Window, other, app);
    {
        const platform::ax::ReadingScope scope(Ax(), window);
        // This first request makes the reading, so it has to come before the titles are changed;
        // otherwise the scope would hold the new title.
        EXPECT_EQ(Ax().AttributeValue(window, "AXTitle")->text, "Read once");
        Desktop().SetTitle(window->Handle(), "Changed");
        Desktop().SetTitle(other, "Other changed");
        EXPECT_EQ(Ax().AttributeValue(window, "AXTitle")->text, "Read once");
        // These attributes are first asked for after the change, yet the answers must still fit
        // the window as it was read.
        EXPECT_EQ(Ax().AttributeValue(window, "AXSubrole")->text, "AXDialog");
        EXPECT_EQ(Ax().AttributeValue(window, "AXRole")->text, "AXWindow");
        EXPECT_EQ(Ax().AttributeValue(window, "AXMinimized")->boolean, false);
        EXPECT_TRUE(Ax().AttributeValue(window, "AXCloseButton"));
        // Outside the scope's window the new title shows at once. There is no wait here, so the
        // test relies on SetTitle having reached the server when it returns.
        EXPECT_EQ(Ax().AttributeValue(otherElement, "AXTitle")->text, "Other changed");
    }
    EXPECT_EQ(Ax().AttributeValue(window, "AXTitle")->text, "Changed");
    // The next notification's reading, once the change has been heard, is made afresh.
    Desktop().ProcessEvents();
    const platform::ax::ReadingScope later(Ax(), window);
    EXPECT_EQ(Ax().AttributeValue(window, "AXTitle")->text, "Changed");
}

TEST_F(X11DesktopTest, ObserverRegistrationChecksItsArguments) {
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Observed"});
    ASSERT_TRUE(window);
    auto observer = Ax().NewObserver();
    // Refused because the observer has no application until Create has succeeded; the same holds
    // after the failed Create below.
    EXPECT_EQ(observer->AddNotification(window, "AXWindowMoved"), platform::ax::kIllegalArgument);
    EXPECT_EQ(observer->Create(0), platform::ax::kIllegalArgument);
    ASSERT_EQ(observer->Create(app), platform::ax::kSuccess);
    EXPECT_EQ(observer->AddNotification(nullptr, "AXWindowMoved"), platform::ax::kIllegalArgument);
    // An observer serves the one application it was created for, so an element with another
    // process id, here app + 1, is refused.
    EXPECT_EQ(observer->AddNotification(Ax().ApplicationElement(app + 1), "AXWindowMoved"),
              platform::ax::kIllegalArgument);
    // A name X11 never produces is accepted; it simply never fires.
    EXPECT_EQ(observer->AddNotification(window, "AXDrawerCreated"), platform::ax::kSuccess);

    // Dropping the observer ends the observation; later events find nobody and harm nothing.
    int calls = 0;
    observer->SetAction([&](const ElementRef&, const std::optional<std::string>&) { ++calls; });
    observer.reset();
    Desktop().MoveWindow(window->Handle(), 90, 90);
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(calls, 0);
}

// The server hands the ids of a program that has ended to the next one that connects. When a
// window closes and another program's window takes its id before the backend reads the events,
// the new window is still announced to its program's observer as created, once.
TEST_F(X11DesktopTest, AWindowThatTakesTheIdOfAClosedOneIsAnnouncedAsCreated) {
    uint64_t reused = 0;
    // app, created and observer live outside the loop because the checks after it use those of the
    // last attempt. created comes before observer and so is destroyed after it, which matters as
    // the observer's action writes to it.
    int64_t app = 0;
    std::vector<std::string> created;
    std::shared_ptr<platform::ax::Observer> observer;
    // Whether a new client gets the ended one's ids is the server's choice: a few tries.
    for (int attempt = 0; attempt < 5 && reused == 0; ++attempt) {
        int64_t ending = 0;
        const ElementRef closing = OpenWindow(ending, {.title = "Closing"});
        ASSERT_TRUE(closing);
        // Neither ending the program nor starting the next one lets the backend read events.
        ::kill(static_cast<pid_t>(ending), SIGKILL);
        // Once the killed program's connection closes, the server destroys its windows and frees
        // its ids, and this gives it time to do so. A plain sleep is used because a wait that
        // handled events would let the backend learn of the closing and spoil the case.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app = Desktop().Launch({"orvx11", "OrvanelX11"});
        ASSERT_NE(app, 0);
        // Drops what an earlier attempt announced, so that only the attempt with the reused id is
        // compared at the end.
        created.clear();
        observer = Ax().NewObserver();
        ASSERT_EQ(observer->Create(app), platform::ax::kSuccess);
        observer->SetAction(
            [&](const ElementRef& element, const std::optional<std::string>& notification) {
                if (notification != "AXWindowCreated") return;
                const auto title = Ax().AttributeValue(element, platform::ax::kTitleAttribute);
                // A window without a readable title is noted as well, so a wrong announcement
                // shows up in the comparison below instead of crashing on a missing value.
                created.push_back(title ? title->text : "(gone)");
            });
        ASSERT_EQ(observer->AddNotification(Ax().ApplicationElement(app), "AXWindowCreated"),
                  platform::ax::kSuccess);
        const uint64_t window = Desktop().CreateWindow(app, {.title = "Taking over"});
        ASSERT_NE(window, 0u);
        // The ids being equal ends the loop; otherwise reused stays 0 and another pair of programs
        // is tried, up to five.
        if (window == closing->Handle()) reused = window;
    }
    ASSERT_NE(reused, 0u) << "the server never handed a closed window's id to a new one";
    // A fixed pause, so that a second announcement of the same window would be in the list before
    // the exact comparison.
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(created, std::vector<std::string>{"Taking over"});
    const auto info = Desktop().WindowList().Window(reused);
    ASSERT_TRUE(info.has_value());
    // A record kept from the closed window would still name the program that was killed.
    EXPECT_EQ(info->ownerProcessId, app);
}

TEST_F(X11DesktopTest, PickerFindsTheFrontmostWindowUnderThePointer) {
    int64_t app = 0;
    ElementRef back = OpenWindow(app, {.title = "Back", .position = {{100, 100}}});
    const uint64_t front = Desktop().CreateWindow(
        app, {.title = "Front", .position = {{150, 150}}, .width = 200, .height = 200});
    ASSERT_TRUE(back);
    ASSERT_NE(front, 0u);
    Desktop().Activate(front);
    // Activation takes effect some time after the request, and the checks below need Front to be
    // on top. The point 200,200 lies inside Front, which is placed at 150,150 with a size of 200 x
    // 200.
    ASSERT_TRUE(Desktop().WaitUntil(
        [&] { return Desktop().WindowList().WindowNumberAtPoint(200, 200, 0) == front; }));

    ServerView server;
    server.WarpPointer(210, 220);
    double x = 0, y = 0;
    // The pointer is moved over another connection, so the backend may see it late. The wait
    // leaves 210 and 220 in x and y, which the next query uses.
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        Desktop().WindowList().PointerPosition(x, y);
        return x == 210 && y == 220;
    }));
    // With 0 as the last argument the query gave the topmost window; with Front's number it must
    // give the window behind it at the same point.
    EXPECT_EQ(Desktop().WindowList().WindowNumberAtPoint(x, y, front), back->Handle());
    // A point with no application window answers 0, which is not a window number.
    EXPECT_EQ(Desktop().WindowList().WindowNumberAtPoint(5, 1000, 0), 0u);
}

TEST_F(X11DesktopTest, MenuBarHeightIsTheTopInsetOfTheWorkArea) {
    ServerView server;
    // The panel's reservation reaches the work area only after a while. Waiting for a value above
    // 0 also keeps the comparison below from passing merely because both sides are 0.
    ASSERT_TRUE(Desktop().WaitUntil([&] { return server.WorkAreaTop() > 0; }))
        << "the tray panel reserves the screen's top edge";
    EXPECT_TRUE(Desktop().WaitUntil(
        [&] { return platform::SystemInfo::WorkAreaTopInset() == server.WorkAreaTop(); }));
}

TEST_F(X11DesktopTest, RunningApplicationsIncludeThisProgramWithItsExecutable) {
    const auto applications = Desktop().Workspace().RunningApplications();
    const auto self = std::find_if(applications.begin(), applications.end(),
                                   [](const auto& a) { return a.processIdentifier == getpid(); });
    ASSERT_NE(self, applications.end());
    // On Linux this link leads to the real path of the running program, so the application list
    // must give the full path and not the name it was started with.
    EXPECT_EQ(self->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
}

// An application that closes its last window has not quit: it runs until its process ends.
TEST_F(X11DesktopTest, AnApplicationWithoutWindowsRunsUntilItsProcessEnds) {
    int terminated = 0;
    Desktop().Workspace().AddObserver(platform::workspace::kDidTerminateApplication,
                                      [&](const std::string&) { ++terminated; });
    // Asks for the list anew at each call. This is more than a look: asking is also what lets the
    // backend notice a program that has ended.
    const auto running = [&](int64_t app) {
        const auto applications = Desktop().Workspace().RunningApplications();
        return std::any_of(applications.begin(), applications.end(),
                           [app](const auto& a) { return a.processIdentifier == app; });
    };
    int64_t app = 0;
    ElementRef window = OpenWindow(app, {.title = "Only"});
    ASSERT_TRUE(window);
    Desktop().DestroyWindow(window->Handle());
    // The window must be gone from the backend's own list first, or the checks below would still
    // see an application with a window.
    ASSERT_TRUE(
        Desktop().WaitUntil([&] { return !Desktop().WindowList().Window(window->Handle()); }));
    EXPECT_TRUE(running(app));
    EXPECT_EQ(terminated, 0);

    Desktop().Terminate(app);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return !running(app); }));
    // No window went with it, so the end is noticed when the running applications are asked
    // (as the upkeep does every second), and told once.
    EXPECT_TRUE(Desktop().WaitUntil([&] { return terminated == 1; }));
    // The answer is not needed. Asking once more gives the backend the chance to tell the same end
    // a second time, which the count below would show.
    running(app);
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(terminated, 1);
}

TEST_F(X11DesktopTest, NamesAnApplicationFromItsDesktopEntry) {
    TempDir data;
    std::filesystem::create_directories(data.Path() / "applications" / "orvanel");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the program that needs the entry starts.
    std::ofstream(data.Path() / "applications" / "orvanel" / "entry-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Entry Test\nName[de]=Eintrag\n"
           "StartupWMClass=OrvanelEntryClass\nExec=true\n";
    ScopedEnv dataHome("XDG_DATA_HOME", data.Path().string());
    // The entry has no name for de_DE itself, only for de, so the lookup has to fall back from the
    // full locale to the language.
    ScopedEnv language("LC_ALL", "de_DE.UTF-8");

    // The second name is the window class, and it equals the entry's StartupWMClass. This is the
    // link between the two, as neither the file name nor the program name matches the class.
    const int64_t app = Desktop().Launch({"orventry", "OrvanelEntryClass"});
    ASSERT_NE(Desktop().CreateWindow(app, {.title = "Entry"}), 0u);
    const auto applications = Desktop().Workspace().RunningApplications();
    const auto found = std::find_if(applications.begin(), applications.end(),
                                    [app](const auto& a) { return a.processIdentifier == app; });
    ASSERT_NE(found, applications.end());
    EXPECT_EQ(found->localizedName, "Eintrag");
    // An entry's id is its path below the applications folder with slashes turned into dashes and
    // the ending dropped: orvanel/entry-test.desktop becomes orvanel-entry-test.
    EXPECT_EQ(found->bundleIdentifier, "orvanel-entry-test");
    EXPECT_EQ(Ax().AttributeValue(Ax().ApplicationElement(app), "AXTitle")->text, "Eintrag");
}

// An entry installed while the desktop is watched names the applications started after it,
// also where its folder (and the data folder above it) did not exist before.
TEST_F(X11DesktopTest, NamesAnApplicationFromAnEntryInstalledLater) {
    // In the first pass only the file is new. In the second neither share nor applications exists
    // when the first program is named, so the backend has to notice both folders appearing.
    for (const bool folderThere : {true, false}) {
        SCOPED_TRACE(folderThere ? "into the folder" : "with its folder");
        TempDir data;
        const std::filesystem::path home = data.Path() / "share";
        if (folderThere) std::filesystem::create_directories(home / "applications");
        ScopedEnv dataHome("XDG_DATA_HOME", home.string());
        // Each pass has a class of its own, so a name remembered from the first pass cannot answer
        // in the second.
        const std::string wmClass = folderThere ? "OrvanelLaterClass" : "OrvanelNewFolderClass";
        const auto title = [&](int64_t app) {
            return Ax().AttributeValue(Ax().ApplicationElement(app), "AXTitle")->text;
        };

        const int64_t before = Desktop().Launch({"orvlater", wmClass});
        ASSERT_NE(Desktop().CreateWindow(before, {.title = "Before"}), 0u);
        // Without a matching entry the application goes by its window class. Asking here also
        // makes the backend look for an entry before there is one, so a remembered miss would show
        // up below.
        EXPECT_EQ(title(before), wmClass);

        // Does nothing in the first pass, where the folder is already there, and creates both
        // levels in the second.
        std::filesystem::create_directories(home / "applications");
        std::ofstream(home / "applications" / "later-test.desktop")
            << "[Desktop Entry]\nType=Application\nName=Later Test\nStartupWMClass=" << wmClass
            << "\nExec=true\n";
        // A new process of the same class: the entry only has to name programs started after it
        // was installed, so the first program is not asked again.
        const int64_t after = Desktop().Launch({"orvlater", wmClass});
        ASSERT_NE(Desktop().CreateWindow(after, {.title = "After"}), 0u);
        EXPECT_EQ(title(after), "Later Test");
    }
}

}  // namespace
}  // namespace testsupport
