// The sample-window picker on the fake desktop: each poll covers the window under the pointer
// with an overlay, and a click on the overlay stops the timer and reports that window's frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Dictionary.h"
#include "platform/ax/fake/FakeDesktop.h"
#include "platform/windowlist/Compositing.h"
#include "platform/windowlist/WindowList.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"
#include "support/WidgetInput.h"
#include "windows/editor/WindowOverlayTVX.h"
#include "windows/editor/WindowSelectionTimer.h"

namespace {

using testsupport::Click;
using testsupport::SendMouse;

using platform::ax::fake::FakeDesktop;

// Checks how a window picker follows the pointer and reports a click, using two overlapping
// windows of one made-up process. The fixture installs a fake desktop as the window list, then a
// timer whose result handler stores what it receives. Tests move the pointer and run a poll by
// hand, or let the event loop run it, then click the overlay and compare the stored result. The
// closing tests need no desktop: they check the overlay's picture and mask pixel by pixel, and how
// the overlay looks and takes the mouse with and without a compositor.
constexpr int64_t kSampler = 4100;

// One result as the handler received it. The last two fields are sampled inside the handler,
// because reading them after the click could not show whether the timer had stopped and the
// overlay had gone before the report.
struct Pick {
    int64_t number, left, top, width, height;
    fw::DictionaryRef info;
    fw::Timer::Mode modeThen;
    bool overlayShownThen;
};

// Gathers the four numbers so that one EXPECT_EQ compares a whole rectangle through the defaulted
// equality.
struct Frame {
    int64_t left, top, width, height;
    bool operator==(const Frame&) const = default;
};

Frame FrameOf(const WindowOverlayTVX& overlay) {
    return {overlay.Left(), overlay.Top(), overlay.Width(), overlay.Height()};
}

// Released overlays are deleted once the event loop is back.
void DeleteReleasedOverlays() {
    // A plain processEvents call may leave deferred deletions pending, so they are asked for by
    // event type; the null receiver means those of every object in this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowPickerTest : public testing::Test {
protected:
    WindowPickerTest() : desktop_(FakeDesktop::Create()) {
        desktop_->Launch({kSampler, "Sampler", "org.example.sampler", "/usr/bin/sampler"});
        // Stacking follows the order of opening: the window opened second lies in front, so points
        // inside both belong to it.
        back_ = Open("Back", 0, 0, 800, 600);
        // In front, and reaching up past the screen's top edge.
        front_ = Open("Front", 40, -10, 300, 200);
        // The fake desktop and the compositing override are process-wide settings, made before the
        // timer exists and undone in the destructor.
        platform::windowlist::Install(desktop_);
        platform::windowlist::SetCompositingActiveForTesting(true);
        timer_ = std::make_unique<WindowSelectionTimer>();
        timer_->SetPeriod(100);
        timer_->GotWindowEvent.Handle([this](int64_t number, int64_t left, int64_t top,
                                             int64_t width, int64_t height,
                                             const fw::DictionaryRef& info) {
            // The handler asks the timer for its overlay at the moment of the report, so the timer
            // must still be alive when this runs.
            const WindowOverlayTVX* overlay = timer_->o();
            picks_.push_back({number, left, top, width, height, info, timer_->RunMode(),
                              overlay && overlay->isVisible()});
        });
    }
    // The timer goes first, which releases its overlay, and the overlay is deleted while the fake
    // desktop is still installed. Only then are the global settings put back, so that no later
    // test inherits them. A test that has already reset the timer makes the first step do nothing.
    ~WindowPickerTest() override {
        timer_.reset();
        DeleteReleasedOverlays();
        platform::windowlist::Install(nullptr);
        platform::windowlist::SetCompositingActiveForTesting(std::nullopt);
    }

    uint64_t Open(const std::string& title, float left, float top, float width, float height) {
        return desktop_->CreateWindow({.processId = kSampler,
                                       .title = title,
                                       .left = left,
                                       .top = top,
                                       .width = width,
                                       .height = height});
    }

    // Runs one poll directly, with no event loop, so the outcome does not depend on timing. It
    // returns whichever overlay the timer holds afterwards, which may be the one from an earlier
    // poll.
    WindowOverlayTVX* PollAt(double x, double y) {
        desktop_->SetPointer(x, y);
        timer_->Action();
        return timer_->o();
    }

    std::shared_ptr<FakeDesktop> desktop_;
    uint64_t back_ = 0, front_ = 0;
    // Held by pointer so that a test can end the picker early, even from within the result
    // handler.
    std::unique_ptr<WindowSelectionTimer> timer_;
    std::vector<Pick> picks_;
};

TEST_F(WindowPickerTest, PollCoversTheFrontmostWindowUnderThePointer) {
    WindowOverlayTVX* overlay = PollAt(100, 100);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The top stays at -10: the overlay takes the window's full frame and is not clipped to the
    // screen.
    EXPECT_EQ(FrameOf(*overlay), (Frame{40, -10, 300, 200}));
    EXPECT_EQ(overlay->TargetWindowNumber, static_cast<int64_t>(front_));
    EXPECT_EQ(timer_->LastWindowNumber, static_cast<int64_t>(front_));
    EXPECT_EQ(overlay->xInterface, timer_.get());
    EXPECT_FALSE(overlay->IgnoreMouseClicks());
    EXPECT_EQ(overlay->Pict.size(), QSize(300, 200));
    EXPECT_EQ(overlay->Mask.size(), QSize(300, 200));

    // The window list's record of the window, its bounds read without regard to case.
    ASSERT_TRUE(overlay->TargetInfo);
    EXPECT_EQ(overlay->TargetInfo->Value("kCGWindowName").StringValue(), "Front");
    auto bounds = overlay->TargetInfo->Value("kCGWindowBounds").As<fw::Dictionary>();
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->Value("x").Int64Value(), 40);
    EXPECT_EQ(bounds->Value("y").Int64Value(), -10);
    EXPECT_EQ(bounds->Value("width").Int64Value(), 300);
    EXPECT_EQ(bounds->Value("height").Int64Value(), 200);
}

TEST_F(WindowPickerTest, OverlayIsReplacedOnlyWhenAnotherWindowComesUnderThePointer) {
    // A QPointer turns null when its object is deleted, which lets the test observe the deletion;
    // a raw pointer would dangle.
    QPointer<WindowOverlayTVX> first = PollAt(100, 100);
    ASSERT_TRUE(first);
    // The front window spans x 40 to 340 and y -10 to 190, so (300, 150) is still inside it.
    EXPECT_EQ(PollAt(300, 150), first.data()) << "same window: no new overlay";

    // The poll now steps over its own overlay, which the window list does not know.
    QPointer<WindowOverlayTVX> second = PollAt(500, 400);
    ASSERT_TRUE(second);
    ASSERT_NE(second.data(), first.data());
    EXPECT_EQ(FrameOf(*second), (Frame{0, 0, 800, 600}));
    EXPECT_EQ(second->TargetWindowNumber, static_cast<int64_t>(back_));
    EXPECT_TRUE(second->isVisible());
    // The replaced overlay is hidden and cut off from the timer at once, while its deletion waits
    // for the deferred events below. That is why it can still be read here.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->xInterface, nullptr);
    DeleteReleasedOverlays();
    EXPECT_FALSE(first) << "a replaced overlay is let go";

    WindowOverlayTVX* third = PollAt(120, 20);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->TargetWindowNumber, static_cast<int64_t>(front_));
}

TEST_F(WindowPickerTest, PointWithoutAWindowLeavesTheLastOverlayToBeClicked) {
    WindowOverlayTVX* overlay = PollAt(100, 100);
    ASSERT_NE(overlay, nullptr);
    // The back window ends at 800 by 600, so (1000, 900) hits neither window. The last window
    // number falls to 0, yet the overlay keeps its own target and a click still reports the front
    // window.
    EXPECT_EQ(PollAt(1000, 900), overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(FrameOf(*overlay), (Frame{40, -10, 300, 200}));
    EXPECT_EQ(timer_->LastWindowNumber, 0);

    Click(overlay);
    ASSERT_EQ(picks_.size(), 1u);
    EXPECT_EQ(picks_[0].number, static_cast<int64_t>(front_));
}

TEST_F(WindowPickerTest, ClickStopsTheTimerHidesTheOverlayThenReportsTheFrame) {
    timer_->SetMode(fw::Timer::Mode::Multiple);
    WindowOverlayTVX* overlay = PollAt(100, 100);
    ASSERT_NE(overlay, nullptr);

    SendMouse(overlay, QEvent::MouseButtonPress, 10, 10);
    EXPECT_TRUE(picks_.empty()) << "the pick ends on the release";
    SendMouse(overlay, QEvent::MouseButtonRelease, 10, 10);

    ASSERT_EQ(picks_.size(), 1u);
    const Pick& pick = picks_[0];
    EXPECT_EQ(pick.number, static_cast<int64_t>(front_));
    EXPECT_EQ((Frame{pick.left, pick.top, pick.width, pick.height}), (Frame{40, -10, 300, 200}));
    // The overlay is read after the click, so the pick may hide it but must not delete it.
    EXPECT_EQ(pick.info, overlay->TargetInfo);
    EXPECT_EQ(pick.modeThen, fw::Timer::Mode::Off);
    EXPECT_FALSE(pick.overlayShownThen);
    EXPECT_EQ(timer_->RunMode(), fw::Timer::Mode::Off);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(WindowPickerTest, NextPickStartsFromTheWindowPickedLast) {
    Click(PollAt(100, 100));
    ASSERT_EQ(picks_.size(), 1u);
    WindowOverlayTVX* picked = timer_->o();

    timer_->SetMode(fw::Timer::Mode::Multiple);
    // The last window number survives the pick, so a poll over the same window counts as no change
    // and the hidden overlay stays hidden. The pointer has to visit another window, here the back
    // one, before the first can be covered again.
    EXPECT_EQ(PollAt(100, 100), picked) << "still the window picked last: nothing new";
    EXPECT_FALSE(picked->isVisible());

    ASSERT_NE(PollAt(500, 400), picked);
    WindowOverlayTVX* again = PollAt(100, 100);
    ASSERT_TRUE(again && again->isVisible());
    Click(again);
    ASSERT_EQ(picks_.size(), 2u);
    EXPECT_EQ(picks_[1].number, static_cast<int64_t>(front_));
}

TEST_F(WindowPickerTest, EventLoopPollsOnlyWhileTheModeIsMultiple) {
    desktop_->SetPointer(100, 100);
    timer_->SetMode(fw::Timer::Mode::Multiple);
    testsupport::WaitUntil([&] { return timer_->o() != nullptr; }, std::chrono::seconds(2));
    ASSERT_NE(timer_->o(), nullptr);
    EXPECT_EQ(timer_->o()->TargetWindowNumber, static_cast<int64_t>(front_));

    Click(timer_->o());
    // With the pointer now over the back window, a stray poll would change the last window number
    // to that window and fail the check below.
    desktop_->SetPointer(500, 400);
    testsupport::RunEventLoopFor(std::chrono::milliseconds(350));
    EXPECT_EQ(timer_->LastWindowNumber, static_cast<int64_t>(front_)) << "no poll after the pick";
}

TEST_F(WindowPickerTest, EndingThePickerTakesItsOverlayOffTheScreen) {
    timer_->SetMode(fw::Timer::Mode::Multiple);
    QPointer<WindowOverlayTVX> overlay = PollAt(100, 100);
    ASSERT_TRUE(overlay);
    timer_.reset();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->xInterface, nullptr) << "no result can arrive any more";
    DeleteReleasedOverlays();
    EXPECT_FALSE(overlay);
}

// The owner may close itself, and with it the picker, from its result handler.
TEST_F(WindowPickerTest, ResultHandlerMayEndThePicker) {
    int results = 0;
    timer_->GotWindowEvent.Handle(
        [&](int64_t, int64_t, int64_t, int64_t, int64_t, const fw::DictionaryRef&) {
            ++results;
            // This destroys the timer while its own event is still calling the handler, and while
            // the overlay is still handling the click. The overlay therefore has to outlive the
            // call, and its deletion is left to the deferred events.
            timer_.reset();
        });
    QPointer<WindowOverlayTVX> overlay = PollAt(100, 100);
    Click(overlay);
    EXPECT_EQ(results, 1);
    DeleteReleasedOverlays();
    EXPECT_FALSE(overlay);
}

TEST(WindowPickerPictures, WhiteVeilWithARedEdgeThreeWideSeenThroughAGreyMask) {
    const QImage picture = WindowSelectionTimer::FramePicture(10, 8);
    ASSERT_EQ(picture.size(), QSize(10, 8));
    struct Case {
        QPoint at;
        QRgb colour;
    };
    // In a picture of 10 by 8, an edge three wide leaves white only at x 3 to 6 and y 3 to 4. The
    // points sit on both sides of that border: (6, 4) is the last white column, (7, 4) the first
    // red one.
    const Case cases[] = {{{0, 0}, 0xFF0000}, {{2, 2}, 0xFF0000}, {{3, 3}, 0xFFFFFF},
                          {{6, 4}, 0xFFFFFF}, {{7, 4}, 0xFF0000}, {{5, 5}, 0xFF0000},
                          {{9, 7}, 0xFF0000}, {{4, 2}, 0xFF0000}};
    for (const Case& c : cases)
        EXPECT_EQ(picture.pixel(c.at) & 0xFFFFFF, c.colour) << c.at.x() << "," << c.at.y();

    const QImage mask = WindowSelectionTimer::MaskPicture(10, 8);
    ASSERT_EQ(mask.size(), QSize(10, 8));
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 4), QPoint(9, 7)})
        EXPECT_EQ(mask.pixel(at) & 0xFFFFFF, 0x777777u);
}

class WindowOverlayLookTest : public testing::TestWithParam<bool> {
protected:
    ~WindowOverlayLookTest() override {
        platform::windowlist::SetCompositingActiveForTesting(std::nullopt);
    }
};

// With a compositor the covered window shows through a white veil; without one the overlay is
// only its red edge and holds the pointer, so that a click within the edge still reaches it.
TEST_P(WindowOverlayLookTest, ShowsThePictureThroughTheMask) {
    const bool compositing = GetParam();
    platform::windowlist::SetCompositingActiveForTesting(compositing);
    WindowOverlayTVX overlay(30, 40, 120, 90);
    overlay.Pict = WindowSelectionTimer::FramePicture(120, 90);
    overlay.Mask = WindowSelectionTimer::MaskPicture(120, 90);
    overlay.UpdateShow();
    EXPECT_EQ(overlay.geometry(), QRect(30, 40, 120, 90));
    EXPECT_EQ(overlay.Translucent(), compositing);

    // A format without premultiplied alpha is needed to compare colours: half-transparent red then
    // reads as full red, with its transparency in the alpha channel alone.
    const QImage shown = overlay.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    testsupport::SavePicture(shown, compositing ? "overlay-veil.png" : "overlay-edge.png");
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    if (compositing) {
        // The grey of the mask, 0x77, becomes the alpha of edge and middle alike.
        EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0x77);
        EXPECT_EQ(qAlpha(shown.pixel(60, 45)), 0x77);
        EXPECT_TRUE(overlay.mask().isEmpty());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    } else {
        EXPECT_TRUE(overlay.mask().contains(QPoint(1, 1)));
        // At 120 by 90 the edge covers x 117 to 119 and y 87 to 89, so (118, 88) lies in its far
        // corner, while (3, 3) is the first pixel inside the near one.
        EXPECT_TRUE(overlay.mask().contains(QPoint(118, 88)));
        EXPECT_FALSE(overlay.mask().contains(QPoint(3, 3)));
        EXPECT_FALSE(overlay.mask().contains(QPoint(60, 45)));
        EXPECT_EQ(QWidget::mouseGrabber(), &overlay);
    }
    overlay.Hide();
    // Hiding must give the pointer back, or the grab would keep mouse input from other widgets.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Compositing, WindowOverlayLookTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Veil" : "EdgeOnly"; });

}  // namespace
