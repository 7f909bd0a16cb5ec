// The update step, the observers and the notification fan-out on the fake desktop, with the
// upkeep timer and the workspace observer that start it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

#include "EngineFixture.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "fw/System.h"
#include "support/WaitUntil.h"

namespace {

using enginetest::EngineTest;
using Texts = std::vector<std::string>;
using enginetest::ElementRef;
using enginetest::Value;

// Drives CoreAccessibility::Update on the fake desktop and checks which applications get an
// observer, what the watchers hear and what the log holds. Desktop events wait in a queue until
// ProcessEvents delivers them, so a test changes the desktop, drains the queue and then compares.
// The observer list, the watcher list and the log are shared state, and tests clear the recorder
// or the log midway when only later events matter. The step is started directly, by workspace
// notifications or by a timer, and some tests let the recorder act on windows as well.
constexpr int64_t kPid = 700;

// Records every notification a watcher is handed.
class RecordingWatcher : public WindowWatcherTVX {
public:
    // Records first and then calls the base class, so the recorder also works as a real watcher:
    // the tests that set DuringEvents and MoveLeft depend on that call. info is null when the
    // application is not known, which is recorded as "(none)".
    void HandleAppNotification(const ProcessInfoRef& info, const std::string& notification,
                               const ElementRef& element, AppObserverTVX& observer) override {
        heard.push_back(notification);
        apps.push_back(info ? info->Name : "(none)");
        observedPids.push_back(observer.OriginalProcessID);
        WindowWatcherTVX::HandleAppNotification(info, notification, element, observer);
    }
    Texts heard;
    Texts apps;
    std::vector<int64_t> observedPids;
};

class ObserverUpkeepTest : public EngineTest {
protected:
    // The window is opened and activated and its events are drained before the recorder joins the
    // list, so nothing from the setup is heard. Terminal then has the focus, which it needs to be
    // announced.
    ObserverUpkeepTest() {
        Launch(kPid, "Terminal", "org.example.Terminal");
        window_ = Open({.processId = kPid, .title = "Shell", .left = 100, .top = 300});
        desktop_->Activate(window_);
        desktop_->ProcessEvents();
        recorder_ = std::make_shared<RecordingWatcher>();
        CoreAccessibility::xWatchers.push_back(recorder_);
        CoreEngine::SetUniversalNoticePresenter([this] { ++notices_; });
    }

    static size_t ObserverCount() { return CoreAccessibility::xStaticObservers.size(); }
    // The titles in the log rows of the notification, oldest first.
    static Texts TitlesOf(const std::string& notification) {
        Texts titles;
        for (const auto& row : Rows())
            if (row.at(1) == notification) titles.push_back(row.at(2));
        return titles;
    }

    void Drain() { EXPECT_TRUE(desktop_->ProcessEvents()); }

    uint64_t window_ = 0;
    std::shared_ptr<RecordingWatcher> recorder_;
    int notices_ = 0;
};

TEST_F(ObserverUpkeepTest, FocusedApplicationIsObservedOnceAndAnnounced) {
    CoreAccessibility::Update();
    // The second step finds Terminal already observed and must add and announce nothing.
    CoreAccessibility::Update();
    ASSERT_EQ(ObserverCount(), 1u);
    EXPECT_EQ(CoreAccessibility::xStaticObservers[0]->OriginalProcessID, kPid);
    // The queue is not drained here, so the created report for the open window has not arrived
    // yet.
    EXPECT_EQ(recorder_->heard, (Texts{"TVXAddedObserver"}));
    EXPECT_EQ(recorder_->apps, (Texts{"Terminal"}));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The columns are application, notification, title, role, subrole and message. The element is
    // the application itself, so its name is also the title.
    EXPECT_EQ(rows[0],
              (Texts{"Terminal", "TVXAddedObserver", "Terminal", "AXApplication", "", ""}));
}

TEST_F(ObserverUpkeepTest, NotificationsReachEveryWatcherAfterTheirRow) {
    CoreAccessibility::Update();
    Drain();
    auto second = std::make_shared<RecordingWatcher>();
    CoreAccessibility::xWatchers.push_back(second);
    CoreEngine::xLogEntries.clear();
    // A title change is not among the registered names and brings no report of its own; the row of
    // the later move carries the new title. That single move gives two reports, AXWindowMoved and
    // AXMoved.
    desktop_->SetTitle(window_, "Renamed");
    desktop_->MoveWindow(window_, 50, 60);
    Drain();
    EXPECT_EQ(second->heard, (Texts{"AXWindowMoved", "AXMoved"}));
    EXPECT_EQ(recorder_->heard,
              (Texts{"TVXAddedObserver", "AXWindowCreated", "AXWindowMoved", "AXMoved"}));
    EXPECT_EQ(second->observedPids, (std::vector<int64_t>{kPid, kPid}));
    EXPECT_EQ(RowTexts(), (Texts{"AXWindowMoved", "AXMoved"}));
    EXPECT_EQ(Rows()[0],
              (Texts{"Terminal", "AXWindowMoved", "Renamed", "AXWindow", "AXStandardWindow", ""}));
}

// Every registered name reaches the watchers, also those no watcher acts on.
TEST_F(ObserverUpkeepTest, AllSeventeenNamesAreRegistered) {
    CoreAccessibility::Update();
    Drain();
    recorder_->heard.clear();
    const Texts names = {"AXMainWindowChanged",
                         "AXFocusedWindowChanged",
                         "AXApplicationActivated",
                         "AXApplicationDeactivated",
                         "AXApplicationHidden",
                         "AXApplicationShown",
                         "AXWindowCreated",
                         "AXWindowMoved",
                         "AXWindowResized",
                         "AXWindowMiniaturized",
                         "AXWindowDeminiaturized",
                         "AXDrawerCreated",
                         "AXSheetCreated",
                         "AXHelpTagCreated",
                         "AXResized",
                         "AXMoved",
                         "AXCreated"};
    EXPECT_EQ(CoreAccessibility::GetInterestingNotifiers(), names);
    for (const std::string& name : names)
        desktop_->PostNotification(kPid, WindowElement(window_), name);
    // This name is not registered, so the comparison below also fails if unregistered
    // notifications get through.
    desktop_->PostNotification(kPid, WindowElement(window_), "AXTitleChanged");
    Drain();
    EXPECT_EQ(recorder_->heard, names);
}

TEST_F(ObserverUpkeepTest, EmptyWatcherListStillLogs) {
    // This drops the fixture's recorder as well; the log rows must not depend on anyone listening.
    CoreAccessibility::xWatchers.clear();
    CoreAccessibility::Update();
    desktop_->MoveWindow(window_, 50, 60);
    Drain();
    EXPECT_EQ(RowTexts(),
              (Texts{"TVXAddedObserver", "AXWindowCreated", "AXWindowMoved", "AXMoved"}));
}

TEST_F(ObserverUpkeepTest, MissingPermissionPromptsAndShowsTheNotice) {
    desktop_->SetAPIEnabled(false);
    CoreAccessibility::Update();
    // Without permission each step prompts and shows the notice again, so two steps give two of
    // each, and neither an observer nor a log row.
    CoreAccessibility::Update();
    EXPECT_EQ(desktop_->TrustPrompts(), 2);
    EXPECT_EQ(notices_, 2);
    EXPECT_EQ(ObserverCount(), 0u);
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());

    desktop_->SetAPIEnabled(true);
    CoreAccessibility::Update();
    EXPECT_EQ(notices_, 2);
    EXPECT_EQ(ObserverCount(), 1u);
    EXPECT_EQ(recorder_->heard, (Texts{"TVXAddedObserver"}));
}

TEST_F(ObserverUpkeepTest, NoticeWithoutItsWindowIsOneSystemLogLine) {
    CoreEngine::SetUniversalNoticePresenter(nullptr);
    desktop_->SetAPIEnabled(false);
    fw::System::LogCapture capture;
    CoreAccessibility::Update();
    CoreAccessibility::Update();
    // Two steps, one line: without a presenter the notice is logged once and not repeated.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Accessibility"), std::string::npos);
    EXPECT_EQ(ObserverCount(), 0u);
}

// Every running application is observed, focused or not, and only the focused one is announced
// as newly observed. The observers of ended processes go at the next step, also when that step
// finds no focused application.
TEST_F(ObserverUpkeepTest, EveryRunningApplicationIsObservedAndEndedOnesAreDropped) {
    for (int64_t pid : {701, 702, 703}) {
        Launch(pid, "App" + std::to_string(pid), "");
        Open({.processId = pid, .title = "W"});
    }
    Drain();
    CoreAccessibility::Update();
    // Terminal and the three new ones. Opening their windows did not move the focus, so the one
    // announcement is Terminal's.
    EXPECT_EQ(ObserverCount(), 4u);
    EXPECT_EQ(std::count(recorder_->heard.begin(), recorder_->heard.end(), "TVXAddedObserver"), 1);
    EXPECT_EQ(recorder_->apps.front(), "Terminal");

    desktop_->Terminate(701);
    desktop_->Terminate(702);
    Drain();
    // Without the system-wide element the step cannot find the focused application; dropping the
    // observers of ended processes must not depend on that.
    desktop_->SetSystemWideElementMissing(true);
    CoreAccessibility::Update();
    EXPECT_EQ(Rows().back(),
              (Texts{"Focused App", "Sys Wide Error", "", "", "", "xMasterElement was Nil"}));
    ASSERT_EQ(ObserverCount(), 2u);
    EXPECT_EQ(CoreAccessibility::xStaticObservers[0]->OriginalProcessID, kPid);
    EXPECT_EQ(CoreAccessibility::xStaticObservers[1]->OriginalProcessID, 703);
}

// A program that starts in the background, as the workspace reports it: its first window reaches
// the watchers as created, once, with its application, although it never had the focus.
TEST_F(ObserverUpkeepTest, FirstWindowOfABackgroundProgramReachesTheWatchersOnce) {
    auto workspace = std::make_shared<NSNotificationObserverTVX>();
    for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
        workspace->ObserveNotification(*desktop_, name);
    CoreAccessibility::Update();
    Drain();
    recorder_->heard.clear();
    recorder_->apps.clear();

    Launch(720, "Clock", "org.example.Clock");
    Open({.processId = 720, .title = "Clock"});
    Drain();
    // A further step sees the same window again and must not hand it out twice.
    CoreAccessibility::Update();
    Drain();
    EXPECT_EQ(recorder_->heard, (Texts{"AXWindowCreated"}));
    EXPECT_EQ(recorder_->apps, (Texts{"Clock"}));
    EXPECT_EQ(recorder_->observedPids.back(), 720);
    EXPECT_EQ(desktop_->WindowState(window_)->left, 100) << "the focus did not move";
}

// Windows that opened while their application had no observer (here: before permission was
// given) are handed to the observer made later, each once, after its announcement.
TEST_F(ObserverUpkeepTest, WindowsOpenedBeforeTheObserverAreHandedToItOnce) {
    desktop_->SetAPIEnabled(false);
    CoreAccessibility::Update();
    Open({.processId = kPid, .title = "Second"});
    Drain();
    EXPECT_TRUE(recorder_->heard.empty());

    desktop_->SetAPIEnabled(true);
    CoreAccessibility::Update();
    Drain();
    CoreAccessibility::Update();
    Drain();
    // Both windows were open before the observer existed, and the second step repeats neither.
    EXPECT_EQ(recorder_->heard, (Texts{"TVXAddedObserver", "AXWindowCreated", "AXWindowCreated"}));
    EXPECT_EQ(TitlesOf("AXWindowCreated"), (Texts{"Shell", "Second"}));
}

// An application that closes its last window has not quit: its observer stays, and the window
// it opens next reaches the watchers as a new window.
TEST_F(ObserverUpkeepTest, ApplicationWithoutWindowsStaysObservedUntilItEnds) {
    CoreAccessibility::Update();
    ASSERT_EQ(ObserverCount(), 1u);
    // Kept to show that the step leaves this same observer in place rather than making another.
    const AppObserverRef observer = CoreAccessibility::xStaticObservers[0];
    desktop_->DestroyWindow(window_);
    Drain();
    CoreAccessibility::Update();
    ASSERT_EQ(ObserverCount(), 1u);
    EXPECT_EQ(CoreAccessibility::xStaticObservers[0], observer);

    recorder_->heard.clear();
    recorder_->apps.clear();
    Open({.processId = kPid, .title = "Next"});
    EXPECT_EQ(recorder_->heard, (Texts{"AXWindowCreated"}));
    EXPECT_EQ(recorder_->apps, (Texts{"Terminal"}));

    desktop_->Terminate(kPid);
    Drain();
    CoreAccessibility::Update();
    EXPECT_EQ(ObserverCount(), 0u);
}

TEST_F(ObserverUpkeepTest, FailedRegistrationKeepsNoObserverAndIsRetried) {
    // One refused name out of seventeen is enough to give up the whole observer. The two rows
    // below come from the two steps, so each step tries again.
    desktop_->SetAddNotificationError("AXHelpTagCreated", -25204);
    CoreAccessibility::Update();
    CoreAccessibility::Update();
    EXPECT_EQ(ObserverCount(), 0u);
    EXPECT_TRUE(recorder_->heard.empty());
    const Texts failure = {"Terminal", "AddNotification: Error", "", "", "", "Error Code:-25204"};
    EXPECT_EQ(Rows(), (std::vector<Texts>{failure, failure}));

    CoreEngine::xLogEntries.clear();
    desktop_->SetObserverCreateError(3);
    CoreAccessibility::Update();
    EXPECT_EQ(RowTexts(), (Texts{"CreateObserver: Error", "AddNotification: Error"}));
    EXPECT_EQ(Rows()[0][5], "Error Code:3");

    desktop_->SetObserverCreateError(0);
    desktop_->SetAddNotificationError("AXHelpTagCreated", 0);
    CoreAccessibility::Update();
    EXPECT_EQ(ObserverCount(), 1u);
}

TEST_F(ObserverUpkeepTest, NotificationWithoutNameOrKnownApplication) {
    CoreAccessibility::Update();
    Drain();
    recorder_->heard.clear();
    CoreEngine::xLogEntries.clear();
    // A notification without a name gets a log row but is not passed to the watchers.
    desktop_->PostNotification(kPid, WindowElement(window_), std::nullopt);
    Drain();
    EXPECT_EQ(Rows(),
              (std::vector<Texts>{{"Terminal", "Nil", "", "", "", "Notificaiton was Nil"}}));
    EXPECT_TRUE(recorder_->heard.empty());

    CoreEngine::xLogEntries.clear();
    // Process 999 was never launched. Its notification still arrives through Terminal's observer,
    // is logged under "Unknown" and reaches the watchers with a null info, which a watcher must be
    // able to take.
    const ElementRef stranger = desktop_->ApplicationElement(999);
    desktop_->PostNotification(kPid, stranger, "AXApplicationActivated");
    Drain();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0][0], "Unknown");
    EXPECT_EQ(recorder_->apps.back(), "(none)");
}

// The using-declaration makes GotNotification callable from the test, which can then hand over
// names without the desktop sending them.
class ExposedWorkspaceObserver : public NSNotificationObserverTVX {
public:
    using NSNotificationObserverTVX::GotNotification;
};

TEST_F(ObserverUpkeepTest, WorkspaceNotificationsRunTheStep) {
    auto observer = std::make_shared<ExposedWorkspaceObserver>();
    observer->GotNotification("NSWorkspaceDidHideApplication");
    observer->GotNotification("SomethingElse");
    EXPECT_EQ(ObserverCount(), 0u);
    // This name is all lower case and still starts the step, so names are compared without regard
    // to case. The two above do not start it.
    observer->GotNotification("nsworkspacedidlaunchapplicationnotification");
    EXPECT_EQ(ObserverCount(), 1u);
}

// The whole road: the workspace reports an activation, the step observes the application and
// announces it, and a watcher that acts on activation places the window.
TEST_F(ObserverUpkeepTest, ActivationThroughTheWorkspacePlacesTheWindow) {
    auto observer = std::make_shared<NSNotificationObserverTVX>();
    for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
        observer->ObserveNotification(*desktop_, name);
    EXPECT_EQ(NSNotificationObserverTVX::WorkspaceNotificationNames().size(), 6u);
    // From here the recorder places windows too: with MoveLeft set, the left edge goes to 11.
    recorder_->DuringEvents = {0};
    recorder_->WindowTypes = {0};
    recorder_->MoveLeft = true;
    recorder_->NewPosition->X = 11;

    // The launch of another application runs the step for the focused one.
    Launch(710, "Viewer", "org.example.Viewer");
    const uint64_t other = Open({.processId = 710, .title = "Picture", .left = 400});
    // Terminal has the focus, so it is announced and its window goes from 100 to 11. Viewer is
    // running without the focus, and its window stays at 400 until it is activated below.
    EXPECT_EQ(desktop_->WindowState(window_)->left, 11);
    EXPECT_EQ(desktop_->WindowState(other)->left, 400);
    EXPECT_EQ(CoreEngine::IndexOf(CoreAccessibility::xStaticObservers, kPid), 0);

    desktop_->Activate(other);
    Drain();
    EXPECT_EQ(desktop_->WindowState(other)->left, 11);
    EXPECT_EQ(CoreEngine::IndexOf(CoreAccessibility::xStaticObservers, 710), 1);
    EXPECT_EQ(ObserverCount(), 2u);
}

TEST_F(ObserverUpkeepTest, UpkeepTimerRunsTheStep) {
    TimerUpdateObserversTVX timer;
    timer.SetPeriod(5);
    timer.SetMode(fw::Timer::Mode::Multiple);
    // Returns once the timer has run a step, or after five seconds; the check below tells which.
    testsupport::WaitUntil([] { return ObserverCount() != 0; }, std::chrono::seconds(5));
    EXPECT_EQ(ObserverCount(), 1u);
}

// A window that snaps its size to character cells, and a window manager that reports every
// request: the watcher that acts on resizes asks once, logs once, and the reports stop.
TEST_F(ObserverUpkeepTest, WindowThatKeepsAnotherSizeIsNotAskedAgainAndAgain) {
    Launch(720, "XTerm", "xterm");
    // 484 x 316 fits the cells: 4 + 80 * 6 and 4 + 24 * 13. The later request for 500 x 300 does
    // not: 496 / 6 leaves 82 whole cells, so 4 + 82 * 6 = 496, and 296 / 13 leaves 22, so 4 + 22 *
    // 13 = 290. The window therefore ends at 496 x 290, short of what the watcher asked for.
    const uint64_t term = Open({.processId = 720,
                                .title = "term",
                                .width = 484,
                                .height = 316,
                                .baseSize = std::make_pair(4.0f, 4.0f),
                                .increment = std::make_pair(6.0f, 13.0f)});
    desktop_->Activate(term);
    Drain();
    // From now on a set request that succeeds is answered with a report, so a watcher that asked
    // again at each report would never come to rest.
    service_->echo = true;
    recorder_->DuringEvents = {0, 7, 8};
    recorder_->WindowTypes = {0};
    recorder_->ResizeWidth = recorder_->ResizeHeight = true;
    recorder_->NewSize->Width = 500;
    recorder_->NewSize->Height = 300;

    CoreAccessibility::Update();
    // The limit of 50 turns an endless exchange into a failed test instead of a hang.
    EXPECT_TRUE(desktop_->ProcessEvents(50)) << "the reports never stop";
    EXPECT_EQ(service_->requests.size(), 1u);
    const auto state = desktop_->WindowState(term);
    EXPECT_EQ(state->width, 496);
    EXPECT_EQ(state->height, 290);
    const auto texts = RowTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "SetWindowSizeTVX"), 1);
    ASSERT_EQ(std::count(texts.begin(), texts.end(), "Window Kept Another Size"), 1);
    for (const auto& row : Rows()) {
        if (row[1] == "Window Kept Another Size") {
            EXPECT_EQ(row[5], "Requested 500 x 300; kept 496 x 290");
        }
    }

    // The user gives it another size: the watcher asks again, once.
    desktop_->ResizeWindow(term, 700, 550);
    // 700 x 550 also fits the cells, 4 + 116 * 6 and 4 + 42 * 13. The watcher asks for 500 x 300
    // once more, and the window settles at 496 x 290 as before.
    EXPECT_TRUE(desktop_->ProcessEvents(50));
    EXPECT_EQ(service_->requests.size(), 2u);
    EXPECT_EQ(desktop_->WindowState(term)->width, 496);
    const auto after = RowTexts();
    // The same outcome is not logged a second time, although a second request was made.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Window Kept Another Size"), 1);
}

// A window that takes the geometry is put back each time something else moves it.
TEST_F(ObserverUpkeepTest, WindowThatTakesTheGeometryIsHeldThere) {
    service_->echo = true;
    recorder_->DuringEvents = {0, 7};
    recorder_->WindowTypes = {0};
    recorder_->MoveLeft = true;
    recorder_->NewPosition->X = 11;
    CoreAccessibility::Update();
    EXPECT_TRUE(desktop_->ProcessEvents(50));
    EXPECT_EQ(desktop_->WindowState(window_)->left, 11);
    for (float left : {300.0f, 42.0f}) {
        desktop_->MoveWindow(window_, left, 300);
        EXPECT_TRUE(desktop_->ProcessEvents(50));
        EXPECT_EQ(desktop_->WindowState(window_)->left, 11);
    }
    // One request follows the announcement and one each of the two moves. The echoed reports add
    // none, as the window is already at 11 when they arrive.
    EXPECT_EQ(service_->requests.size(), 3u);
}

}  // namespace
