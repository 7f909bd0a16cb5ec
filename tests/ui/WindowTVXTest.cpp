// The base window: its event roads, frame switches, painting, toolbar lookup, full-screen-safe
// closing and the floating windows hidden under sheets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "fw/Clock.h"
#include "fw/Graphics.h"
#include "support/WaitUntil.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/TimerWindowResizeWait.h"
#include "ui/window/TimerWindowWaitNotFullScreen.h"
#include "ui/window/WindowTVX.h"

namespace {

using testsupport::RunEventLoopFor;
using testsupport::WaitUntil;

// A subclass that records what it hears, in order, with the state it saw at that moment.
class ProbeWindow : public WindowTVX {
public:
    // The frame kind decides a window's part in the sheet tests: floating kinds are hidden under a
    // sheet, while document and movable modal windows stay.
    explicit ProbeWindow(Frame frame = Frame::Document) : WindowTVX(frame) {}

    // Tests look at the first or the last entry and not at the whole list, so extra activations in
    // between do no harm.
    std::vector<std::string> heard;
    // Tells a close that asks the subclass from one that does not. After a full screen exit it
    // must still be 1, because the pending close was already confirmed.
    int cancelAsks = 0;
    bool refuseClose = false;
    bool activeWhenActivated = false;
    bool maximizedWhenMaximized = false;
    bool closedForSureWhenClosed = false;
    bool companionsAtOpen = false;
    std::function<void(fw::Graphics&)> painter;

protected:
    void OnOpen() override {
        heard.push_back("Open");
        companionsAtOpen = ResizeWaitTimer() != nullptr && FullScreenWaitTimer() != nullptr;
    }
    void OnActivate() override {
        heard.push_back("Activate");
        activeWhenActivated = IsActive;
    }
    void OnDeactivate() override { heard.push_back("Deactivate"); }
    void OnMaximize() override {
        heard.push_back("Maximize");
        maximizedWhenMaximized = IsMaximizedTVX;
    }
    void OnRestore() override { heard.push_back("Restore"); }
    void OnClose() override {
        heard.push_back("Close");
        closedForSureWhenClosed = ClosedForSureTVX;
    }
    bool OnCancelClose(bool) override {
        ++cancelAsks;
        // True refuses the close, and Close then returns false.
        return refuseClose;
    }
    void OnPaint(fw::Graphics& g) override {
        // Most tests set no painter, and calling an empty std::function throws.
        if (painter) painter(g);
    }
};

void Pump() {
    // A fixed wait, for letting events run where there is no condition to wait for, such as
    // showing that a window has not closed. Where a change is expected, the tests use WaitUntil.
    RunEventLoopFor(std::chrono::milliseconds(30));
}

class WindowTVXTest : public testing::Test {
protected:
    void TearDown() override {
        // The source set by FreezeClock captures this fixture, so it must be gone before the
        // fixture is destroyed.
        fw::SetMicrosecondsSourceForTesting(nullptr);
        for (fw::Window* window : fw::Window::OpenWindows()) {
            // Turned off first, so that a close during the delete cannot schedule a second
            // deletion.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window;
        }
    }

    ProbeWindow* Make(fw::Window::Frame frame = fw::Window::Frame::Document) {
        return fw::Window::Create<ProbeWindow>(frame);
    }

    // A clock that only moves when the test says so.
    void FreezeClock() {
        // Time stands still at nowMicroseconds_ until AdvanceSeconds moves it; 0.5 seconds adds
        // 500000.
        fw::SetMicrosecondsSourceForTesting([this] { return nowMicroseconds_; });
    }
    void AdvanceSeconds(double seconds) { nowMicroseconds_ += seconds * 1e6; }

    double nowMicroseconds_ = 1e9;
};

TEST_F(WindowTVXTest, CompanionsExistBeforeOpenAndAreCreatedOnce) {
    ProbeWindow* window = Make();
    // Nothing has been shown yet, so Create itself has already raised the open event.
    EXPECT_TRUE(window->companionsAtOpen);
    TimerWindowResizeWait* timer = window->ResizeWaitTimer();
    // Resizing, showing and running events must not build the companions again, which the pointer
    // comparison below would reveal.
    window->SetWidth(window->Width() + 40);
    window->Show("", false);
    Pump();
    EXPECT_EQ(window->ResizeWaitTimer(), timer);
    // The resize wait stays off until a placement starts it.
    EXPECT_EQ(timer->RunMode(), fw::Timer::Mode::Off);
    EXPECT_EQ(window->FullScreenWaitTimer()->Period(), 1);
    EXPECT_EQ(window->heard.front(), "Open");
}

TEST_F(WindowTVXTest, ActivationIsRecordedBeforeTheSubclassHearsIt) {
    ProbeWindow* first = Make();
    ProbeWindow* second = Make();
    first->Show("", false);
    // Activation arrives through the event loop some time after Show, so the test waits for it
    // instead of reading the flag at once.
    ASSERT_TRUE(WaitUntil([&] { return first->IsActive; }));
    EXPECT_TRUE(first->activeWhenActivated);
    second->Show("", false);
    // Waits for both halves of the change, as the second window's activation alone would not show
    // that the first has heard its deactivation.
    ASSERT_TRUE(WaitUntil([&] { return second->IsActive && !first->IsActive; }));
    EXPECT_EQ(first->heard.back(), "Deactivate");
    EXPECT_TRUE(second->activeWhenActivated);
}

TEST_F(WindowTVXTest, ZoomStateFollowsMaximizeAndRestore) {
    ProbeWindow* window = Make();
    window->Show("", false);
    Pump();
    window->MaximizeTVX();
    ASSERT_TRUE(WaitUntil([&] { return window->IsMaximizedTVX; }));
    EXPECT_TRUE(window->maximizedWhenMaximized);
    window->Restore();
    ASSERT_TRUE(WaitUntil([&] { return !window->IsMaximizedTVX; }));
    EXPECT_EQ(window->heard.back(), "Restore");
}

TEST_F(WindowTVXTest, AnimationStyleStoresTheNativeBehaviour) {
    ProbeWindow* window = Make();
    // The number read back need not be the one assigned: 2 reads as 5 and 1 as 4, while 0, 4 and
    // -1 fall back to 3. Writing a read value back can therefore change it: 1 reads as 4, and
    // assigning 4 reads as 3.
    const struct {
        int64_t assigned;
        int64_t reads;
    } cases[] = {{2, 5}, {1, 4}, {3, 3}, {0, 3}, {4, 3}, {-1, 3}};
    for (const auto& c : cases) {
        window->SetAnimationStyle(c.assigned);
        EXPECT_EQ(window->AnimationStyle(), c.reads) << "assigned " << c.assigned;
    }
}

TEST_F(WindowTVXTest, EachFrameSwitchChangesOnlyItself) {
    ProbeWindow* window = Make();
    window->SetResizeableTVX(true);
    // Assigned twice, so a setter that toggled the switch instead of setting it would fail.
    window->SetResizeableTVX(true);
    window->SetHasCloseBoxTVX(false);
    EXPECT_FALSE(window->HasCloseBoxTVX());
    EXPECT_TRUE(window->ResizeableTVX());
    EXPECT_TRUE(window->HasMinimizeBoxTVX());
    EXPECT_TRUE(window->HasMaximizeBoxTVX());
    window->SetHasMaximizeBoxTVX(false);
    window->SetHasMinimizeBoxTVX(false);
    EXPECT_FALSE(window->HasMaximizeBoxTVX());
    EXPECT_FALSE(window->HasMinimizeBoxTVX());
    EXPECT_FALSE(window->HasCloseBoxTVX());
    window->SetResizeableTVX(false);
    EXPECT_FALSE(window->ResizeableTVX());
}

TEST_F(WindowTVXTest, PaintDrawsIntoTheContentArea) {
    ProbeWindow* window = Make();
    window->painter = [](fw::Graphics& g) {
        g.SetForeColor(fw::Color{0xFF0000, 0});
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    window->SetWidth(120);
    window->SetHeight(80);
    window->Show("", false);
    Pump();
    // Grabs the content area alone, so the image measures exactly the 120 by 80 set above.
    const QImage image = window->ContentArea()->grab().toImage();
    ASSERT_EQ(image.width(), 120);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(255, 0, 0));
    // The last pixel of a 120 by 80 area, which catches a fill or a paint area that is one short.
    EXPECT_EQ(image.pixelColor(119, 79), QColor(255, 0, 0));
}

TEST_F(WindowTVXTest, ToolbarLookupFindsTheFirstToolbarControl) {
    ProbeWindow* window = Make();
    EXPECT_EQ(window->GetToolbarTVX(), nullptr);
    auto* first = new CrossToolbarTVX(*window);
    // A second toolbar, so that a lookup returning the latest one would fail.
    new CrossToolbarTVX(*window);
    EXPECT_EQ(window->GetToolbarTVX(), first);
}

TEST_F(WindowTVXTest, WindowFileIsShownAsTheWindowsFilePath) {
    ProbeWindow* window = Make();
    // The space in the name has to arrive as it is, without escaping.
    window->SetWindowFileTVX(fw::FolderItem::Make("/home/ann/some file.txt"));
    EXPECT_EQ(window->windowFilePath().toStdString(), "/home/ann/some file.txt");
}

// ---- Closing ----

TEST_F(WindowTVXTest, RefusedCloseKeepsTheWindowAndTheFlag) {
    ProbeWindow* window = Make();
    window->Show("", false);
    window->refuseClose = true;
    EXPECT_FALSE(window->Close());
    EXPECT_FALSE(window->ClosedForSureTVX);
    // The refused attempt asked once. The next Close is a new request and asks again, which makes
    // two.
    EXPECT_EQ(window->cancelAsks, 1);
    window->refuseClose = false;
    EXPECT_TRUE(window->Close());
    // The window is still read after its close. No events run in between, and Qt deletes a
    // delete-on-close widget later, from the event loop.
    EXPECT_TRUE(window->closedForSureWhenClosed);
    EXPECT_EQ(window->cancelAsks, 2);
    EXPECT_EQ(window->heard.back(), "Close");
}

TEST_F(WindowTVXTest, ClosingStopsBothTimers) {
    ProbeWindow* window = Make();
    // Four empty texts still count as a placement and start the resize wait, which gives the close
    // a running timer to stop.
    window->PositionWindowStrTVX("", "", "", "");
    ASSERT_EQ(window->ResizeWaitTimer()->RunMode(), fw::Timer::Mode::Multiple);
    // Keeps the window and its timers readable after the close; the test deletes it at the end.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(window->Close());
    EXPECT_EQ(window->ResizeWaitTimer()->RunMode(), fw::Timer::Mode::Off);
    // Both timers let go of the window as it closes, so neither keeps a pointer to it.
    EXPECT_EQ(window->ResizeWaitTimer()->xInterface, nullptr);
    EXPECT_EQ(window->FullScreenWaitTimer()->xInterface, nullptr);
    delete window;
}

TEST_F(WindowTVXTest, FullScreenWindowLeavesFullScreenBeforeItCloses) {
    ProbeWindow* window = Make();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->Show("", false);
    window->SetFullScreen(true);
    Pump();
    ASSERT_TRUE(window->FullScreen());

    // False here does not mean refused: the subclass has agreed, and the window first leaves full
    // screen. The close itself follows from the event loop, which the wait below runs.
    EXPECT_FALSE(window->Close());
    EXPECT_FALSE(window->ClosedForSureTVX);
    ASSERT_TRUE(WaitUntil([&] { return window->ClosedForSureTVX; }));
    // The qualified call reads the state of the framework window and bypasses any version in
    // WindowTVX.
    EXPECT_FALSE(window->fw::Window::FullScreen());
    // The subclass confirmed once; the close after the exit does not ask again.
    EXPECT_EQ(window->cancelAsks, 1);
    delete window;
}

TEST_F(WindowTVXTest, CloseRequestsDuringTheWaitAreRefusedWithoutAsking) {
    ProbeWindow* window = Make();
    // Kept after its close so that the test can read it; the fixture deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->Show("", false);
    // The window system reports full screen but will report the exit only when told to.
    window->Interface_FullScreenEntered();
    EXPECT_FALSE(window->Close());
    ASSERT_TRUE(window->FullScreenWaitTimer()->Waiting());
    // A close is already pending, so this request is turned down before the subclass is asked, and
    // the count stays at 1.
    EXPECT_FALSE(window->Close());
    EXPECT_EQ(window->cancelAsks, 1);
    // Gives the wait timer time to tick. With no exit reported, the window has to stay open.
    Pump();
    EXPECT_FALSE(window->ClosedForSureTVX);

    // The reported exit ends the wait, and the pending close goes through on the first
    // confirmation.
    window->Interface_FullScreenExited();
    ASSERT_TRUE(WaitUntil([&] { return window->ClosedForSureTVX; }));
    EXPECT_EQ(window->cancelAsks, 1);
    EXPECT_FALSE(window->FullScreenWaitTimer()->Waiting());
}

TEST_F(WindowTVXTest, WaitForLeavingFullScreenHasATimeLimit) {
    // Frozen before the close starts, so the wait measures its time on the test's clock. No exit
    // is reported in this test, which leaves the time limit as the way out.
    FreezeClock();
    ProbeWindow* window = Make();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->Show("", false);
    window->Interface_FullScreenEntered();
    EXPECT_FALSE(window->Close());
    // Stops half a second short of the limit, where the window must still be open. The next half
    // second lands exactly on the limit, so reaching it is enough.
    AdvanceSeconds(TimerWindowWaitNotFullScreen::kTimeLimitSeconds - 0.5);
    Pump();
    EXPECT_FALSE(window->ClosedForSureTVX);
    AdvanceSeconds(0.5);
    ASSERT_TRUE(WaitUntil([&] { return window->ClosedForSureTVX; }));
    EXPECT_EQ(window->cancelAsks, 1);
}

TEST_F(WindowTVXTest, GoingFullScreenAgainDropsThePendingClose) {
    ProbeWindow* window = Make();
    window->Show("", false);
    window->Interface_FullScreenEntered();
    EXPECT_FALSE(window->Close());
    // Entering full screen again cancels the wait, so the exit reported afterwards must not close
    // the window.
    window->Interface_FullScreenEntered();
    EXPECT_FALSE(window->FullScreenWaitTimer()->Waiting());
    window->Interface_FullScreenExited();
    Pump();
    EXPECT_FALSE(window->ClosedForSureTVX);
    EXPECT_TRUE(window->Visible());
    // A later close is a new request, asked anew.
    EXPECT_TRUE(window->Close());
    EXPECT_EQ(window->cancelAsks, 2);
}

TEST_F(WindowTVXTest, SubclassRefusingInFullScreenKeepsFullScreenAndNoWait) {
    ProbeWindow* window = Make();
    window->Show("", false);
    window->Interface_FullScreenEntered();
    window->refuseClose = true;
    // The subclass is asked before full screen is left, so a refusal changes nothing and starts no
    // wait.
    EXPECT_FALSE(window->Close());
    EXPECT_TRUE(window->FullScreen());
    EXPECT_FALSE(window->FullScreenWaitTimer()->Waiting());
}

// ---- Sheets ----

class SheetTest : public WindowTVXTest {
protected:
    void SetUp() override {
        document = Make();
        document->Show("", false);
        shownFloater = Make(fw::Window::Frame::Floating);
        shownFloater->Show("", true);
        // Never shown, in contrast to the other floater, so the tests can see how a floater that
        // was already hidden is treated.
        hiddenFloater = Make(fw::Window::Frame::GlobalFloating);
        // Visible but not floating, which shows that the hiding goes by frame kind.
        other = Make(fw::Window::Frame::MovableModal);
        other->Show("", true);
        sheet = Make(fw::Window::Frame::Sheet);
    }

    ProbeWindow* document = nullptr;
    ProbeWindow* shownFloater = nullptr;
    ProbeWindow* hiddenFloater = nullptr;
    ProbeWindow* other = nullptr;
    ProbeWindow* sheet = nullptr;
};

TEST_F(SheetTest, ShowWithinHidesFloatersUntilTheSheetCloses) {
    sheet->ShowWithin(*document);
    EXPECT_FALSE(shownFloater->Visible());
    EXPECT_TRUE(other->Visible());
    EXPECT_TRUE(document->Visible());
    EXPECT_TRUE(sheet->HasHiddenFloaters);
    // Both floaters are recorded, the visible one and the one that was hidden already.
    EXPECT_EQ(sheet->HiddenFloaterHandles().size(), 2u);

    ASSERT_TRUE(sheet->Close());
    EXPECT_TRUE(shownFloater->Visible());
    // Every floater recorded comes back, the one hidden before the sheet too.
    EXPECT_TRUE(hiddenFloater->Visible());
}

TEST_F(SheetTest, ShowWithinLeavesFloatersWhenTold) {
    sheet->HideFloatersWhenShowWithin = false;
    sheet->ShowWithin(*document);
    EXPECT_TRUE(shownFloater->Visible());
    EXPECT_FALSE(sheet->HasHiddenFloaters);
    EXPECT_TRUE(sheet->HiddenFloaterHandles().empty());
}

TEST_F(SheetTest, ShowModalWithinAlwaysHidesFloaters) {
    // The switch governs ShowWithin; the modal call below hides the floaters in spite of it.
    sheet->HideFloatersWhenShowWithin = false;
    // Starts as true, so the test also fails if the callback never runs.
    bool floaterVisibleDuringSheet = true;
    // ShowModalWithin returns only after the sheet has closed. The look at the floater and the
    // close are therefore queued beforehand and run from the event loop inside that call.
    QTimer::singleShot(0, [&] {
        floaterVisibleDuringSheet = shownFloater->Visible();
        sheet->Close();
    });
    sheet->ShowModalWithin(*document);
    EXPECT_FALSE(floaterVisibleDuringSheet);
    EXPECT_TRUE(shownFloater->Visible());
}

TEST_F(SheetTest, FloaterClosedDuringTheSheetIsSkipped) {
    sheet->ShowWithin(*document);
    // Keeps the closed floater in memory, so its visibility can be read after the sheet has
    // closed.
    shownFloater->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(shownFloater->Close());
    // The recorded list still names the closed floater. Restoring must pass over it without
    // showing it again and go on to the other one.
    ASSERT_TRUE(sheet->Close());
    EXPECT_FALSE(shownFloater->Visible());
    EXPECT_TRUE(hiddenFloater->Visible());
    delete shownFloater;
}

}  // namespace
