// The sample-window picker on the real display: with the pointer over a test client's window
// the overlay lies exactly over that window's frame, and a real click on it reports the frame.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "fw/Dictionary.h"
#include "platform/windowlist/WindowList.h"
#include "windows/editor/WindowOverlayTVX.h"
#include "windows/editor/WindowSelectionTimer.h"
#include "x11/X11DesktopDriver.h"
#include "x11/X11InputDriver.h"

namespace testsupport {
namespace {

struct Frame {
    int64_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};

// Lets gtest print a mismatch readably, such as "200,150 300x200".
std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << f.left << "," << f.top << " " << f.width << "x" << f.height;
}

// The display as a bystander sees it, on a connection of its own.
class Display {
public:
    Display() : conn_(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(conn_); }

    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }

    // The window's own area in root coordinates (without any decoration).
    std::optional<Frame> AreaOf(uint64_t window) {
        // The driver hands out 64-bit window numbers, while X ids have 32 bits.
        const auto id = static_cast<xcb_window_t>(window);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, id), nullptr), &std::free);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
            xcb_translate_coordinates_reply(
                conn_, xcb_translate_coordinates(conn_, id, Root(), 0, 0), nullptr),
            &std::free);
        // A window that is already gone yields no frame, so callers can poll this while windows
        // come and go.
        if (!geometry || !origin) return std::nullopt;
        return Frame{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }

    // With no source window the move is unconditional, and with the root as destination x and y
    // are absolute. The request has no reply to wait for, so the flush is what sends it out.
    void WarpPointer(int x, int y) {
        xcb_warp_pointer(conn_, XCB_NONE, Root(), 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        xcb_flush(conn_);
    }

    // Whether another client could take the pointer now (nobody holds it).
    bool PointerFree() {
        // The server grants a grab only while no other client holds one, so trying it is the way
        // to ask. A missing reply counts as not free.
        std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
            xcb_grab_pointer_reply(
                conn_,
                xcb_grab_pointer(conn_, 0, Root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                nullptr),
            &std::free);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        // The probe must give the pointer back at once, or it would itself keep the overlay and
        // later clicks from getting it. The flush below matters because an ungrab has no reply
        // either.
        if (free) xcb_ungrab_pointer(conn_, XCB_CURRENT_TIME);
        xcb_flush(conn_);
        return free;
    }

private:
    xcb_connection_t* conn_;
};

struct Pick {
    int64_t number = 0;
    Frame frame;
};

class WindowPickerX11Test : public testing::Test {
protected:
    void SetUp() override {
        driver_ = X11DesktopDriver::Make();
        ASSERT_TRUE(driver_) << "the x11 tier runs with a display (tests/x11/with-x11)";
        input_ = X11InputDriver::Make();
        ASSERT_TRUE(input_) << "the display offers XTEST";
        platform::windowlist::Install(nullptr);
        timer_ = std::make_unique<WindowSelectionTimer>();
        timer_->SetPeriod(100);
        // Every report is kept, so a test can check that none came as well as what one contained.
        // The handler writes to picks_, which is declared after timer_ and so destroyed before it;
        // TearDown therefore ends the timer first.
        timer_->GotWindowEvent.Handle([this](int64_t number, int64_t left, int64_t top,
                                             int64_t width, int64_t height,
                                             const fw::DictionaryRef&) {
            picks_.push_back({number, {left, top, width, height}});
        });
    }
    void TearDown() override {
        timer_.reset();
        // Objects released with deleteLater are normally deleted by a running event loop. Sending
        // these events by hand deletes them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits until the pick shows its overlay over the window; the overlay, or none.
    WindowOverlayTVX* WaitForOverlayOver(uint64_t window) {
        // The overlay is fetched anew on each poll, because it may not exist yet or may still
        // cover another window.
        const bool shown = driver_->WaitUntil([&] {
            const WindowOverlayTVX* overlay = timer_->o();
            return overlay && overlay->isVisible() &&
                   overlay->TargetWindowNumber == static_cast<int64_t>(window);
        });
        return shown ? timer_->o() : nullptr;
    }

    std::unique_ptr<X11DesktopDriver> driver_;
    std::unique_ptr<X11InputDriver> input_;
    std::unique_ptr<WindowSelectionTimer> timer_;
    std::vector<Pick> picks_;
    Display display_;
};

TEST_F(WindowPickerX11Test, ClickOnTheOverlayReportsTheClientsFrame) {
    const int64_t app = driver_->Launch({"orvpick", "OrvanelPick"});
    const uint64_t window = driver_->CreateWindow(
        app, {.title = "Sample", .position = {{200, 150}}, .width = 300, .height = 200});
    ASSERT_NE(window, 0u);
    platform::windowlist::Service& list = platform::windowlist::Current();
    std::optional<Frame> client;
    // The area is read again on each poll, since framing by the window manager can move the
    // window. The point is the middle of the 300 by 200 client: an origin of 200, 150 gives 350,
    // 250. The window list must find the window there before the pick can.
    ASSERT_TRUE(driver_->WaitUntil([&] {
        client = display_.AreaOf(window);
        return client &&
               list.WindowNumberAtPoint(client->left + 150, client->top + 100, 0) == window;
    }));
    const auto listed = list.Window(window);
    ASSERT_TRUE(listed);
    const Frame frame{listed->left, listed->top, listed->width, listed->height};
    // The whole frame: the client's area and the title bar above it.
    EXPECT_LE(frame.left, client->left);
    // Only the top has to differ strictly, because of the title bar; the side and bottom borders
    // may have no width.
    EXPECT_LT(frame.top, client->top);
    EXPECT_GE(frame.left + frame.width, client->left + client->width);
    EXPECT_GE(frame.top + frame.height, client->top + client->height);

    const int x = static_cast<int>(client->left + 150), y = static_cast<int>(client->top + 100);
    // The pointer is in place before polling starts, so the pick meets the sample window and not
    // whatever was under the pointer before.
    display_.WarpPointer(x, y);
    timer_->SetMode(fw::Timer::Mode::Multiple);
    WindowOverlayTVX* overlay = WaitForOverlayOver(window);
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(driver_->WaitUntil([&] { return display_.AreaOf(overlay->WindowID()) == frame; }))
        << "the overlay lies exactly over the frame";

    // Polls go on while the pointer rests on the overlay, which is never taken for the window.
    driver_->WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    // The same overlay object and the same number after the pause show that the polls looked past
    // the overlay to the window beneath it.
    EXPECT_EQ(timer_->o(), overlay);
    EXPECT_EQ(timer_->LastWindowNumber, static_cast<int64_t>(window));

    input_->Click(x, y, 1);
    // This has to be an ASSERT, as the next lines read the first pick.
    ASSERT_TRUE(driver_->WaitUntil([&] { return !picks_.empty(); }));
    EXPECT_EQ(picks_[0].number, static_cast<int64_t>(window));
    // The report carries the whole frame from the window list, title bar included, and not the
    // smaller client area.
    EXPECT_EQ(picks_[0].frame, frame);
    EXPECT_EQ(timer_->RunMode(), fw::Timer::Mode::Off);
    EXPECT_TRUE(driver_->WaitUntil([&] { return !overlay->isVisible() && display_.PointerFree(); }))
        << "the overlay is gone and lets go of the pointer";
}

// Escape and a right click end the pick without a window, also while the overlay holds the
// pointer (no compositor here), and let go of the pointer.
TEST_F(WindowPickerX11Test, EscapeOrARightClickCancelsThePickAndFreesThePointer) {
    constexpr uint32_t kKeyEscape = 0xff1b;
    const int64_t app = driver_->Launch({"orvpick", "OrvanelPick"});
    const uint64_t window = driver_->CreateWindow(
        app, {.title = "Sample", .position = {{200, 150}}, .width = 300, .height = 200});
    ASSERT_NE(window, 0u);
    std::optional<Frame> client;
    ASSERT_TRUE(driver_->WaitUntil([&] {
        client = display_.AreaOf(window);
        return client.has_value();
    }));
    const int x = static_cast<int>(client->left + 150), y = static_cast<int>(client->top + 100);
    // Both ways of cancelling run on the same timer and window, so the second round also shows
    // that a pick can start again after a cancelled one.
    for (const bool byEscape : {true, false}) {
        display_.WarpPointer(x, y);
        // Clears what the previous round left, so that each round begins with no window
        // remembered.
        timer_->LastWindowNumber = 0;
        timer_->SetMode(fw::Timer::Mode::Multiple);
        WindowOverlayTVX* overlay = WaitForOverlayOver(window);
        ASSERT_TRUE(overlay);
        // The grab is expected only of an overlay that is not translucent; for a translucent one
        // this check is left out.
        if (!overlay->Translucent()) {
            EXPECT_TRUE(driver_->WaitUntil([&] { return !display_.PointerFree(); }))
                << "the overlay holds the pointer while the pick runs";
        }
        if (byEscape)
            ASSERT_TRUE(input_->PressKey(kKeyEscape));
        else
            input_->Click(x, y, 3);
        // All three must hold in the same poll: the timer is off, the overlay is hidden and the
        // pointer can be grabbed.
        EXPECT_TRUE(driver_->WaitUntil([&] {
            return timer_->RunMode() == fw::Timer::Mode::Off && !overlay->isVisible() &&
                   display_.PointerFree();
        })) << (byEscape ? "Escape" : "right click");
        // The condition never holds, so this is a plain pause of 300 ms. It gives a late report
        // time to arrive; checking at once could pass too early.
        driver_->WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        // The list is not emptied between rounds, so the second check covers both.
        EXPECT_TRUE(picks_.empty()) << "a cancelled pick names no window";
    }
}

}  // namespace
}  // namespace testsupport
