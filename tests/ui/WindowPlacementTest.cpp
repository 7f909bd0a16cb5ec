// Placing a window from saved texts: reading and clamping them to the screens, the wait until
// the window system has applied the frame, centring and the screen index.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "fw/Clock.h"
#include "fw/Screen.h"
#include "fw/System.h"
#include "support/OpenWindows.h"
#include "support/WaitUntil.h"
#include "ui/window/TimerWindowResizeWait.h"
#include "ui/window/WindowTVX.h"

namespace {

using testsupport::RunEventLoopFor;
using testsupport::WaitUntil;

// A fixed height keeps the expected numbers the same on each desktop. With a 25-pixel panel the
// smallest allowed top is 25 + 22 = 47.
constexpr int64_t kFrame = 22;

// A window with a title bar of a known height, that counts its PositioningComplete events
// and may refuse to change its width, as a window manager sometimes does.
class PlacedWindow : public WindowTVX {
public:
    int completions = 0;
    bool refuseWidth = false;

    int64_t GetWindowFrameHeight() override { return kFrame; }
    // A refused width is dropped silently, so the window stays at its old width and cannot reach
    // its target. Set the flag only after MakeWindow, which needs this method to give the window
    // its 600 pixels.
    void SetWidth(int64_t width) override {
        if (!refuseWidth) WindowTVX::SetWidth(width);
    }

protected:
    void OnPositioningComplete() override { ++completions; }
};

// availableTop is a screen coordinate, not a panel height. For a screen at top 0 and 1800 high
// with availableTop 25, the free height is 0 + 1800 - 25 = 1775; for one at top 100 with
// availableTop 100 it is the full height.
fw::Screen MakeScreen(int64_t left, int64_t top, int64_t width, int64_t height,
                      int64_t availableTop) {
    fw::Screen s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.AvailableLeft = left;
    s.AvailableTop = availableTop;
    s.AvailableWidth = width;
    s.AvailableHeight = top + height - availableTop;
    return s;
}

struct Frame {
    // The cases fill this by position, in the same order as the arguments of PositionWindowStrTVX:
    // top before left.
    int64_t top, left, width, height;
    bool operator==(const Frame&) const = default;
};

// The test library prints frames through this when a comparison fails; it must stay in the
// namespace of Frame to be found.
std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << "top " << f.top << " left " << f.left << " width " << f.width << " height "
               << f.height;
}

class WindowPlacementTest : public testing::Test {
protected:
    void SetUp() override {
        App::Current();  // its hooks let the model read the debug flag
        UseScreens({MakeScreen(0, 0, 2560, 1800, 25)});
    }
    // The screens, the clock and the debug flag belong to the whole process and would carry over
    // into the next test. The clock source also captures this fixture, so it must not outlive it.
    void TearDown() override {
        fw::Screen::SetScreensForTesting(std::nullopt);
        fw::SetMicrosecondsSourceForTesting(nullptr);
        Startup::CachedDebugMode = false;
        testsupport::CloseAllWindows();
    }

    void UseScreens(std::vector<fw::Screen> screens) {
        fw::Screen::SetScreensForTesting(std::move(screens));
    }

    // A hidden 600 x 400 window at top 300, left 100, as a window is laid out before placing.
    PlacedWindow* MakeWindow() {
        auto* window = fw::Window::Create<PlacedWindow>();
        window->SetWidth(600);
        window->SetHeight(400);
        window->SetTop(300);
        window->SetLeft(100);
        return window;
    }

    // Places a new window and returns its frame once it reports completion. That report may need
    // the event loop to run, so the frame is read only after the wait. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value. The windows stay open
    // until TearDown.
    Frame Place(const std::string& top, const std::string& left, const std::string& width,
                const std::string& height) {
        PlacedWindow* window = MakeWindow();
        window->PositionWindowStrTVX(top, left, width, height);
        EXPECT_TRUE(WaitUntil([&] { return window->completions > 0; }));
        EXPECT_EQ(window->completions, 1);
        return FrameOf(*window);
    }

    static Frame FrameOf(WindowTVX& window) {
        return {window.Top(), window.Left(), window.Width(), window.Height()};
    }

    // From here on measured time moves only through AdvanceSeconds. Timers still fire in real time
    // while the event loop runs, so a test can let the wait check repeatedly without its limit
    // coming nearer.
    void FreezeClock() {
        fw::SetMicrosecondsSourceForTesting([this] { return nowMicroseconds_; });
    }
    void AdvanceSeconds(double seconds) { nowMicroseconds_ += seconds * 1e6; }

    double nowMicroseconds_ = 1e9;
};

struct PlacementCase {
    const char* what;
    std::string top, left, width, height;
    Frame expected;
};

// The limits follow from the screen, the panel and the title bar. The top runs from 25 + 22 = 47
// to 1800 - 22 = 1778, the left from 10 - 600 = -590 to 2560 - 10 = 2550. The height is at most
// 1775 - 22 = 1753 and the width 2560, and neither goes below 64.
TEST_F(WindowPlacementTest, TextsAreReadAndClampedOnOneScreen) {
    // One 2560 x 1800 screen with a 25-pixel panel at its top; the title bar is 22 high.
    const PlacementCase cases[] = {
        {"all empty keeps the laid-out frame", "", "", "", "", {300, 100, 600, 400}},
        {"only the left is applied", "", "120", "", "", {300, 120, 600, 400}},
        {"full frame", "200", "40", "800", "500", {200, 40, 800, 500}},
        {"fractions truncate toward zero", "212.9", "-3.7", "", "", {212, -3, 600, 400}},
        {"top 0 goes below the panel and title bar", "0", "100", "", "", {47, 100, 600, 400}},
        {"text that is no number reads 0", "abc", "100", "", "", {47, 100, 600, 400}},
        {"far left keeps 10 pixels on screen", "300", "-5000", "", "", {300, -590, 600, 400}},
        {"far right keeps 10 pixels on screen", "300", "9000", "", "", {300, 2550, 600, 400}},
        {"a number beyond any screen",
         "300",
         "99999999999999999999",
         "",
         "",
         {300, 2550, 600, 400}},
        {"far down keeps the title bar's height", "5000", "100", "", "", {1778, 100, 600, 400}},
        {"too large for the screen", "300", "0", "9000", "5000", {300, 0, 2560, 1753}},
        {"below the minimum size", "300", "100", "10", "10", {300, 100, 64, 64}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(Place(c.top, c.left, c.width, c.height), c.expected) << c.what;
    }
}

// The limits for the top depend on the screen the window is on: 1080 - 22 = 1058 on the main one,
// up to 1200 - 22 = 1178 on the right one, and from 100 + 22 = 122 on the left one. Size is
// limited by all screens together: they span 5440 pixels, so a width of 5000 passes, and a height
// of 1300 becomes 1178 even on the main screen.
TEST_F(WindowPlacementTest, WindowsStayOnScreensLeftOfAndBesideTheMainOne) {
    // A 1600 x 900 screen left of the main 1920 x 1080 screen, lower by 100, and a taller
    // 1920 x 1200 screen to its right.
    UseScreens({MakeScreen(0, 0, 1920, 1080, 25), MakeScreen(-1600, 100, 1600, 900, 100),
                MakeScreen(1920, 0, 1920, 1200, 0)});
    const PlacementCase cases[] = {
        {"on the left screen", "300", "-1500", "", "", {300, -1500, 600, 400}},
        {"low on the taller right screen", "1150", "2000", "", "", {1150, 2000, 600, 400}},
        {"as low beside it, on the main screen", "1150", "100", "", "", {1058, 100, 600, 400}},
        {"above the left screen", "50", "-1500", "", "", {122, -1500, 600, 400}},
        {"wider than one screen, narrower than all",
         "300",
         "-1500",
         "5000",
         "",
         {300, -1500, 5000, 400}},
        {"taller than the screens reach", "300", "100", "", "1300", {300, 100, 600, 1178}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(Place(c.top, c.left, c.width, c.height), c.expected) << c.what;
    }
}

TEST_F(WindowPlacementTest, WaitGivesUpAfterFiveSecondsAndSaysWhy) {
    Startup::CachedDebugMode = true;
    fw::System::LogCapture log;
    FreezeClock();
    PlacedWindow* window = MakeWindow();
    // With the width stuck at 600 the target of 800 is out of reach, so only the time limit can
    // end the wait.
    window->refuseWidth = true;
    window->PositionWindowStrTVX("200", "40", "800", "");
    RunEventLoopFor(std::chrono::milliseconds(50));
    // One hundredth of a second short of the limit the wait must still be running, with its timer
    // repeating.
    AdvanceSeconds(TimerWindowResizeWait::kTimeLimitSeconds - 0.01);
    RunEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(window->completions, 0);
    EXPECT_EQ(window->ResizeWaitTimer()->RunMode(), fw::Timer::Mode::Multiple);

    AdvanceSeconds(0.01);
    ASSERT_TRUE(WaitUntil([&] { return window->completions > 0; }));
    // Some more time in the event loop, to catch a second completion if the timer had not stopped.
    RunEventLoopFor(std::chrono::milliseconds(30));
    EXPECT_EQ(window->completions, 1);
    EXPECT_EQ(window->ResizeWaitTimer()->RunMode(), fw::Timer::Mode::Off);
    // Top and left match because only the width is refused. The 64 is the minimum size, which an
    // empty height is raised to.
    const std::vector<std::string> expected = {
        "Window did not get to desired position. Showing by default.",
        "Desired/Current Top: 200/200",
        "Desired/Current Left: 40/40",
        "Desired/Current Width: 800/600",
        // An empty text still yields a clamped target; it is logged though not applied.
        "Desired/Current Height: 64/400",
        "WindowTVX.PositioningComplete",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(WindowPlacementTest, WaitThatRunsOutFinishesEvenWhenInPlace) {
    fw::System::LogCapture log;
    FreezeClock();
    PlacedWindow* window = MakeWindow();
    window->PositionWindowStrTVX("200", "40", "", "");
    // The event loop has not run since the placement, so the time is already up when the wait gets
    // its first chance to look. It must still finish, with the frame as asked.
    AdvanceSeconds(TimerWindowResizeWait::kTimeLimitSeconds);
    ASSERT_TRUE(WaitUntil([&] { return window->completions > 0; }));
    EXPECT_EQ(FrameOf(*window), (Frame{200, 40, 600, 400}));
    // Without debugging nothing is logged.
    EXPECT_TRUE(log.Lines().empty());
}

// The second placement comes at 4 seconds. At 8 the first limit would have passed, but the second
// has used only 4 of its 5 seconds, so nothing is reported yet. At 9 it runs out, and the two
// placements together give one completion.
TEST_F(WindowPlacementTest, NewPlacementRestartsTheTimeLimit) {
    FreezeClock();
    PlacedWindow* window = MakeWindow();
    window->refuseWidth = true;
    window->PositionWindowStrTVX("", "", "800", "");
    AdvanceSeconds(4);
    RunEventLoopFor(std::chrono::milliseconds(30));
    window->PositionWindowStrTVX("", "", "900", "");
    AdvanceSeconds(4);
    RunEventLoopFor(std::chrono::milliseconds(30));
    EXPECT_EQ(window->completions, 0);
    AdvanceSeconds(1);
    ASSERT_TRUE(WaitUntil([&] { return window->completions > 0; }));
    RunEventLoopFor(std::chrono::milliseconds(30));
    EXPECT_EQ(window->completions, 1);
}

// The window is 600 wide. At left 1700 it shows 220 pixels on the first screen and 380 on the
// second, so the index is 1; at 1500 it is 420 against 180, so 0. At -700 its right edge is at
// -100, on no screen, which gives -1.
TEST_F(WindowPlacementTest, ScreenIndexIsTheScreenShowingMostOfTheWindow) {
    UseScreens({MakeScreen(0, 0, 1920, 1080, 0), MakeScreen(1920, 0, 1920, 1080, 0)});
    PlacedWindow* window = MakeWindow();
    const struct {
        int64_t left, top, index;
    } cases[] = {{100, 100, 0},  {2000, 100, 1},   {1700, 100, 1},
                 {1500, 100, 0}, {5000, 5000, -1}, {-700, 100, -1}};
    for (const auto& c : cases) {
        window->SetLeft(c.left);
        window->SetTop(c.top);
        EXPECT_EQ(window->ScreenIndexTVX(), c.index) << "left " << c.left;
    }
}

TEST_F(WindowPlacementTest, CentringPutsTheWindowOneThirdDownTheFreeHeight) {
    PlacedWindow* window = MakeWindow();
    window->SetWindowCenterTVX();
    // (1775 - 400 - 22) / 3 + 25 + 22, and half of 2560 less half of 600.
    EXPECT_EQ(FrameOf(*window), (Frame{498, 980, 600, 400}));
    // Now the free height is 1775 - 1770 - 22 = -17. A third of that would pull the title bar up
    // under the panel, so the top must stop at 25 + 22 = 47.
    window->SetHeight(1770);
    window->SetWindowCenterTVX();
    EXPECT_EQ(window->Top(), 47);
}

// The rectangle's top is 300, the same as the window's own top, so the 22-pixel title bar above it
// is not included.
TEST_F(WindowPlacementTest, WindowRectIsTheContentArea) {
    PlacedWindow* window = MakeWindow();
    int64_t top = 0, left = 0, width = 0, height = 0;
    window->GetWindowRect(top, left, width, height);
    EXPECT_EQ((Frame{top, left, width, height}), (Frame{300, 100, 600, 400}));
    EXPECT_EQ(window->GetWindowMenuBarHeightTVX(), 0);
}

}  // namespace
