// A watcher evaluated against one notification on the fake desktop: which windows it takes,
// the rows it writes and the moves and resizes it asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"

namespace {

using enginetest::EngineTest;
using platform::ax::fake::WindowType;
using Texts = std::vector<std::string>;
using enginetest::ElementRef;
using enginetest::Value;

constexpr int64_t kPid = 500;

// Launches one application and keeps its observer and identity, so that a test can hand a
// notification straight to a watcher through Evaluate. The tests then compare three things: the
// requests recorded by service_, the rows in the log and the state of the window on the fake
// desktop.
class RuleEvaluationTest : public EngineTest {
protected:
    RuleEvaluationTest() {
        Launch(kPid, "Editor", "org.example.Editor");
        observer_ = ObserverOf(kPid);
        info_ = Info(kPid, "Editor", "org.example.Editor");
    }

    // A watcher on every event for normal windows that sets the left to 11.
    static WindowWatcherRef MoveLeftWatcher() {
        // The tests change single fields of this watcher and lean on its defaults for the rest: it
        // takes every application and all windows of the application, not just the notified one.
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->DuringEvents = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        watcher->WindowTypes = {0};
        watcher->MoveLeft = true;
        watcher->NewPosition->X = 11;
        return watcher;
    }

    // The default left of 100 differs from the 11 that MoveLeftWatcher wants, so an accepted
    // window gives exactly one request. A test that evaluates twice has to move the window back
    // first.
    uint64_t OpenWindow(const std::string& title, float left = 100, float top = 300) {
        return Open({.processId = kPid, .title = title, .left = left, .top = top});
    }

    // The full form, for an element that is not a window or for an application whose identity is
    // null. The other overload and EvaluateForApplication fill in info_ and end up here.
    void Evaluate(WindowWatcherTVX& watcher, const std::string& notification,
                  const ElementRef& element, const ProcessInfoRef& info) {
        watcher.HandleAppNotification(info, notification, element, *observer_);
    }
    void Evaluate(WindowWatcherTVX& watcher, const std::string& notification, uint64_t window) {
        Evaluate(watcher, notification, WindowElement(window), info_);
    }
    // The element is the application itself, so the notification names no window and the watcher
    // has to find its windows through the application.
    void EvaluateForApplication(WindowWatcherTVX& watcher, const std::string& notification) {
        Evaluate(watcher, notification, desktop_->ApplicationElement(kPid), info_);
    }

    float Left(uint64_t window) { return desktop_->WindowState(window)->left; }

    // The titles of the windows examined, in order, from a watcher that takes no window type.
    Texts ExaminedTitles() {
        // With WindowTypes empty every examined window is turned down and leaves one row with its
        // title in column 2. Rows come in the order they were written, the reverse of the log's
        // newest-first order, so the titles show the order of examination.
        Texts titles;
        for (const auto& row : Rows())
            if (row.at(1) == "Ignored Disallowed Window Type") titles.push_back(row.at(2));
        return titles;
    }

    AppObserverRef observer_;
    ProcessInfoRef info_;
};

TEST_F(RuleEvaluationTest, EveryRowHasSixTexts) {
    const uint64_t window = OpenWindow("Doc");
    // A subrole the engine does not know gives the window type code -1. The watcher below lists
    // -1, so the window is reported as unknown and is still moved and resized.
    desktop_->OverrideAttribute(window, platform::ax::kSubroleAttribute,
                                Value::MakeString("AXOdd"));
    auto watcher = MoveLeftWatcher();
    watcher->WindowTypes = {-1};
    watcher->ResizeWidth = true;
    watcher->NewSize->Width = 500;
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(),
              (Texts{"Unknown Window Type", "SetWindowPositionTVX", "SetWindowSizeTVX"}));
    // Each row carries application, text, title, role, subrole and detail in that order. The role
    // and subrole are the raw accessibility names, here with the overridden subrole.
    for (const auto& row : Rows()) {
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[0], "Editor");
        EXPECT_EQ(row[2], "Doc");
        EXPECT_EQ(row[3], "AXWindow");
        EXPECT_EQ(row[4], "AXOdd");
    }
}

// Pairs each notification with every event code from -1 to 8 and expects a request just where the
// codes agree. Two notifications share code 0 and two share code 6.
TEST_F(RuleEvaluationTest, EachEventCodeTriggersOnlyItsWatchers) {
    struct Case {
        const char* notification;
        int64_t code;
        bool onApplication;
    };
    const std::vector<Case> cases = {
        {"AXApplicationActivated", 0, true},  {"TVXAddedObserver", 0, true},
        {"AXApplicationHidden", 1, true},     {"AXApplicationDeactivated", 2, true},
        {"AXApplicationShown", 3, true},      {"AXWindowCreated", 4, false},
        {"AXWindowDeminiaturized", 5, false}, {"AXFocusedWindowChanged", 6, false},
        {"AXMainWindowChanged", 6, false},    {"AXWindowMoved", 7, false},
        {"AXWindowResized", 8, false},        {"AXWindowMiniaturized", -1, false},
        {"AXSheetCreated", -1, false},
    };
    const uint64_t window = OpenWindow("Doc");
    for (const Case& c : cases) {
        // Starting at -1 shows that a notification without an event of its own is treated as code
        // -1: AXWindowMiniaturized does trigger a watcher that lists -1.
        for (int64_t code = -1; code <= 8; ++code) {
            // The previous match may have left the window at 11, where a watcher has nothing to
            // ask. Putting it back at 100 keeps the next count from being 0 for the wrong reason.
            desktop_->MoveWindow(window, 100, 300);
            desktop_->ProcessEvents();
            service_->requests.clear();
            auto watcher = MoveLeftWatcher();
            watcher->DuringEvents = {code};
            if (c.onApplication)
                EvaluateForApplication(*watcher, c.notification);
            else
                Evaluate(*watcher, c.notification, window);
            EXPECT_EQ(service_->requests.size(), code == c.code ? 1u : 0u)
                << c.notification << " for a watcher of event " << code;
        }
    }
    // The usual watcher lists 0 to 8 and not -1, so notifications that have no event, including an
    // empty name, leave the window alone.
    auto standard = MoveLeftWatcher();
    desktop_->MoveWindow(window, 100, 300);
    service_->requests.clear();
    for (const char* name : {"AXWindowMiniaturized", "AXSheetCreated", "AXMoved", ""})
        Evaluate(*standard, name, window);
    EXPECT_TRUE(service_->requests.empty());
}

// Every watcher hears every notification: one that the event or the application rules out
// asks the application nothing, and one for the notified window alone reads no window list.
TEST_F(RuleEvaluationTest, WatcherAsksOnlyWhatItsDecisionNeeds) {
    const uint64_t window = OpenWindow("Doc");
    const ElementRef element = WindowElement(window);
    // AXWindowCreated is event 4, so a watcher of event 0 is out by the event alone. The next one
    // passes the event but wants an application named Viewer, while the notification comes from
    // Editor.
    auto otherEvent = MoveLeftWatcher();
    otherEvent->DuringEvents = {0};
    auto otherApplication = MoveLeftWatcher();
    otherApplication->ProcessAllApps = false;
    otherApplication->MatchAppNameEnabled = true;
    otherApplication->MatchApp->Name = "Viewer";
    service_->reads.clear();
    Evaluate(*otherEvent, "AXWindowCreated", window);
    Evaluate(*otherApplication, "AXWindowCreated", window);
    // Not even the title or role of the window may have been read: event and application are
    // decided from the arguments before any question goes to the application.
    EXPECT_EQ(service_->reads, Texts{});

    auto notifiedOnly = MoveLeftWatcher();
    notifiedOnly->AllAppWindows = false;
    Evaluate(*notifiedOnly, "AXWindowCreated", element, info_);
    // Reading attributes of the notified window is fine here; only the window list must stay
    // unread, since AllAppWindows is off and the window is already known.
    EXPECT_EQ(std::count(service_->reads.begin(), service_->reads.end(), "AXWindows"), 0);
    EXPECT_EQ(Left(window), 11);
}

// The watchers of one notification read each window, and the application's window list, once
// between them; a window that one of them moved is read afresh by the next, which otherwise
// would ask for the part it does not set as it stood before the move.
TEST_F(RuleEvaluationTest, WatchersOfOneNotificationShareTheirReadings) {
    const uint64_t first = OpenWindow("One");
    OpenWindow("Two");
    OpenWindow("Three");
    // Fifty watchers over three windows would read 150 positions without sharing. The skip pattern
    // takes Two and Three, and One already stands at 100, so no request disturbs the readings in
    // between.
    for (int i = 0; i < 50; ++i) {
        auto watcher = MoveLeftWatcher();
        watcher->NewPosition->X = 100;  // every window stands there already
        watcher->SkipWindowsWithTitles = true;
        watcher->WindowTitlesSkipThese = {"T*"};
        CoreAccessibility::xWatchers.push_back(watcher);
    }
    const auto count = [this](const char* name) {
        return std::count(service_->reads.begin(), service_->reads.end(), name);
    };
    service_->reads.clear();
    // Sharing works across the watchers of one NotifyWatchers call, so this test goes through it
    // instead of calling each watcher with Evaluate.
    CoreAccessibility::NotifyWatchers(info_, "AXWindowCreated", WindowElement(first), *observer_);
    EXPECT_EQ(count(platform::ax::kWindowsAttribute), 1);
    EXPECT_EQ(count(platform::ax::kPositionAttribute), 3);
    EXPECT_TRUE(service_->requests.empty());
    const Texts rows = RowTexts();
    // Sharing readings does not merge decisions: each of the 50 watchers still turns down two
    // windows and writes its own row for each, 50 x 2 = 100.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Ignored Window w/Bad Title"), 100);

    CoreAccessibility::xWatchers.clear();
    auto both = MoveLeftWatcher();
    both->MoveTop = true;
    both->NewPosition->Y = 40;
    auto leftOnly = MoveLeftWatcher();
    // The order matters. The first watcher moves each window to 11, 40; the second sets only the
    // left and must see the new place. With the old reading it would ask for 11, 300 and undo the
    // new top.
    CoreAccessibility::xWatchers = {both, leftOnly};
    CoreAccessibility::NotifyWatchers(info_, "AXWindowCreated", WindowElement(first), *observer_);
    EXPECT_EQ(service_->requests.size(), 3u);  // the first watcher's, one for each window
    EXPECT_EQ(Left(first), 11);
    EXPECT_EQ(desktop_->WindowState(first)->top, 40);
}

// Enabled is the first gate: the event, application and window all fit here, and still there is
// neither a request nor a row that explains why.
TEST_F(RuleEvaluationTest, DisabledWatcherAsksNothingAndWritesNothing) {
    const uint64_t window = OpenWindow("Doc");
    auto watcher = MoveLeftWatcher();
    watcher->Enabled = false;
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_TRUE(service_->requests.empty());
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());
    EXPECT_EQ(Left(window), 100);
}

TEST_F(RuleEvaluationTest, ApplicationMatching) {
    struct Case {
        bool processAll, byName, byBundle;
        const char* name;
        const char* bundle;
        bool acts;
    };
    // With ProcessAllApps on, the name and bundle ID are ignored. With it off, at least one of the
    // two checks must be enabled, and each enabled check must match. Both compare the whole text
    // without regard to case, so "editor" matches Editor but "Editors" does not.
    const std::vector<Case> cases = {
        {true, false, false, "Other", "other", true},
        {true, true, true, "Other", "other", true},
        {false, false, false, "Editor", "org.example.Editor", false},
        {false, true, false, "Editor", "", true},
        {false, true, false, "editor", "", true},
        {false, true, false, "Editors", "", false},
        {false, false, true, "", "ORG.EXAMPLE.EDITOR", true},
        {false, false, true, "", "org.example.Other", false},
        {false, true, true, "Editor", "org.example.editor", true},
        {false, true, true, "Editor", "org.example.Other", false},
        {false, true, true, "Other", "org.example.Editor", false},
    };
    const uint64_t window = OpenWindow("Doc");
    for (const Case& c : cases) {
        // An earlier case that acted has left the window at 11; without this reset the next case
        // would ask nothing, whatever its match says.
        desktop_->MoveWindow(window, 100, 300);
        service_->requests.clear();
        auto watcher = MoveLeftWatcher();
        watcher->ProcessAllApps = c.processAll;
        watcher->MatchAppNameEnabled = c.byName;
        watcher->MatchAppBundleIDEnabled = c.byBundle;
        watcher->MatchApp->Name = c.name;
        watcher->MatchApp->BundleID = c.bundle;
        Evaluate(*watcher, "AXWindowCreated", window);
        EXPECT_EQ(service_->requests.size(), c.acts ? 1u : 0u)
            << c.processAll << c.byName << c.byBundle << " " << c.name << " " << c.bundle;
    }
}

// Without the notifying application's identity only watchers of every application act.
TEST_F(RuleEvaluationTest, UnknownApplication) {
    const uint64_t window = OpenWindow("Doc");
    auto limited = MoveLeftWatcher();
    limited->ProcessAllApps = false;
    limited->MatchAppNameEnabled = true;
    limited->MatchApp->Name = "Editor";
    // A null identity cannot satisfy a name check, so the watcher stops without a row, just as it
    // does for an application that does not match.
    Evaluate(*limited, "AXWindowCreated", WindowElement(window), nullptr);
    EXPECT_TRUE(service_->requests.empty());
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());

    auto everyApp = MoveLeftWatcher();
    Evaluate(*everyApp, "AXWindowCreated", WindowElement(window), nullptr);
    EXPECT_EQ(service_->requests.size(), 1u);
    ASSERT_EQ(Rows().size(), 1u);
    // The row still needs a text in the application column, so a fixed word stands in for the name
    // that is not known.
    EXPECT_EQ(Rows()[0][0], "Unknown");
}

TEST_F(RuleEvaluationTest, TargetWindows) {
    const uint64_t first = OpenWindow("First");
    const uint64_t second = OpenWindow("Second");
    const uint64_t third = OpenWindow("Third");
    // Activating in reverse leaves First as the one activated last, which gives the order First,
    // Second, Third that the lists below rely on.
    desktop_->Activate(third);
    desktop_->Activate(second);
    desktop_->Activate(first);
    desktop_->ProcessEvents();
    auto watcher = MoveLeftWatcher();
    // No type is allowed, so each examined window leaves a row for ExaminedTitles and none is
    // moved; the same windows can be evaluated again without a reset.
    watcher->WindowTypes = {};

    watcher->AllAppWindows = false;
    // The notification names no window and AllAppWindows is off, so the single target is the
    // window activated last.
    EvaluateForApplication(*watcher, "AXApplicationActivated");
    EXPECT_EQ(ExaminedTitles(), (Texts{"First"}));

    CoreEngine::xLogEntries.clear();
    watcher->AllAppWindows = true;
    EvaluateForApplication(*watcher, "TVXAddedObserver");
    EXPECT_EQ(ExaminedTitles(), (Texts{"First", "Second", "Third"}));

    CoreEngine::xLogEntries.clear();
    // The notified window comes first, then the others in the application's order. Third is not
    // examined a second time when the list reaches it.
    Evaluate(*watcher, "AXWindowCreated", third);
    EXPECT_EQ(ExaminedTitles(), (Texts{"Third", "First", "Second"}));

    CoreEngine::xLogEntries.clear();
    watcher->AllAppWindows = false;
    Evaluate(*watcher, "AXWindowCreated", second);
    EXPECT_EQ(ExaminedTitles(), (Texts{"Second"}));

    CoreEngine::xLogEntries.clear();
    watcher->AllAppWindows = true;
    // An element whose role is not a window is passed over before any filter. The two entries
    // counted below prove that Second left no row of any kind, not merely none about its type.
    desktop_->OverrideAttribute(second, platform::ax::kRoleAttribute, Value::MakeString("AXSheet"));
    EvaluateForApplication(*watcher, "AXApplicationActivated");
    EXPECT_EQ(ExaminedTitles(), (Texts{"First", "Third"}));
    EXPECT_EQ(CoreEngine::xLogEntries.size(), 2u);
}

TEST_F(RuleEvaluationTest, ApplicationWithoutWindowsExaminesNothing) {
    Launch(501, "Empty", "org.example.Empty");
    // Evaluate takes the observer from this field, so it has to be that of application 501 to go
    // with the element and identity passed below.
    observer_ = ObserverOf(501);
    auto watcher = MoveLeftWatcher();
    Evaluate(*watcher, "AXApplicationActivated", desktop_->ApplicationElement(501),
             Info(501, "Empty", ""));
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());
    EXPECT_TRUE(service_->requests.empty());
}

TEST_F(RuleEvaluationTest, TitleFilters) {
    const uint64_t window = OpenWindow("Preferences");
    auto watcher = MoveLeftWatcher();
    watcher->SkipWindowsWithTitles = true;
    // "pref*" matches Preferences because patterns ignore case. The title is also on the allow
    // list, so the skip list wins, and a title turned down gives one row, not one for each filter.
    watcher->WindowTitlesSkipThese = {"Nothing", "pref*"};
    watcher->OnlyAllowWindowsWithTitles = true;
    watcher->WindowTitlesAllowOnly = {"Preferences"};
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"Ignored Window w/Bad Title"}));
    EXPECT_EQ(Rows()[0][2], "Preferences");

    CoreEngine::xLogEntries.clear();
    watcher->SkipWindowsWithTitles = false;
    // An allow list that is switched on but empty lets no title through; it does not count as
    // having no filter.
    watcher->WindowTitlesAllowOnly = {};
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"Ignored Window w/Bad Title"}));

    CoreEngine::xLogEntries.clear();
    // One matching pattern is enough. "Pref(" shows that a bracket does not upset the matching,
    // and "*ences" then matches the end of the title.
    watcher->WindowTitlesAllowOnly = {"Other", "Pref(", "*ences"};
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowPositionTVX"}));
    EXPECT_TRUE(service_->requests.size() == 1u);

    // A pattern changed in place counts from the next evaluation on.
    desktop_->MoveWindow(window, 100, 300);
    CoreEngine::xLogEntries.clear();
    // Only the element changes, not the list, so anything prepared from the old patterns has to
    // notice a change of content. "*ence" fails because a pattern must cover the whole title, and
    // Preferences goes on with an s.
    watcher->WindowTitlesAllowOnly[2] = "*ence";
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"Ignored Window w/Bad Title"}));
    CoreEngine::xLogEntries.clear();
    watcher->SkipWindowsWithTitles = true;
    watcher->WindowTitlesSkipThese = {"Other"};
    // Now the skip list misses and the first allow pattern matches, so the window moves. It was
    // still at 100 because the evaluation before turned it down.
    watcher->WindowTitlesAllowOnly[0] = "Preferences";
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowPositionTVX"}));
    CoreEngine::xLogEntries.clear();
    // The same change in place for the skip list: "P*" now takes the title although the allow list
    // still has it.
    watcher->WindowTitlesSkipThese[0] = "P*";
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"Ignored Window w/Bad Title"}));
}

TEST_F(RuleEvaluationTest, WindowTypes) {
    struct Case {
        WindowType type;
        bool modal;
        bool closeButton;
        int64_t code;
    };
    // Code 0 covers normal windows and dialogs, 1 covers utility, toolbar and menu windows, and -1
    // is a type the engine does not place. A modal window or one without a close button is code 2,
    // and the missing button outweighs the type: Utility goes from 1 to 2 and Splash from -1 to 2.
    const std::vector<Case> cases = {
        {WindowType::Normal, false, true, 0},  {WindowType::Dialog, false, true, 0},
        {WindowType::Utility, false, true, 1}, {WindowType::Toolbar, false, true, 1},
        {WindowType::Menu, false, true, 1},    {WindowType::Splash, false, true, -1},
        {WindowType::Normal, true, true, 2},   {WindowType::Utility, false, false, 2},
        {WindowType::Splash, false, false, 2},
    };
    for (const Case& c : cases) {
        const uint64_t window = Open({.processId = kPid,
                                      .title = "W",
                                      .type = c.type,
                                      .left = 100,
                                      .modal = c.modal,
                                      .closeButton = c.closeButton});
        for (int64_t allowed = -1; allowed <= 2; ++allowed) {
            CoreEngine::xLogEntries.clear();
            service_->requests.clear();
            auto watcher = MoveLeftWatcher();
            // Only the window under test is examined, so the expected rows come from a single
            // window.
            watcher->AllAppWindows = false;
            watcher->WindowTypes = {allowed};
            Evaluate(*watcher, "AXWindowCreated", window);
            Texts expected;
            // The unknown type is reported before the allow list is consulted, so that row comes
            // first whether the watcher lists -1 or not.
            if (c.code == -1) expected.push_back("Unknown Window Type");
            expected.push_back(allowed == c.code ? "SetWindowPositionTVX"
                                                 : "Ignored Disallowed Window Type");
            EXPECT_EQ(RowTexts(), expected) << "case code " << c.code << " allowed " << allowed;
            // The allowed round has moved the window to 11; the next round needs it away from
            // there to be able to log a move again.
            desktop_->MoveWindow(window, 100, 0);
        }
        desktop_->DestroyWindow(window);
    }
}

TEST_F(RuleEvaluationTest, MinimisedWindowIsLeftAlone) {
    const uint64_t window = OpenWindow("Doc");
    desktop_->Minimize(window);
    desktop_->ProcessEvents();
    auto watcher = MoveLeftWatcher();
    // The notification, type and application all fit, so the minimised state alone holds the
    // watcher back. It leaves a row, unlike a disabled watcher.
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(), (Texts{"Ignored Minmized Window"}));
    EXPECT_TRUE(service_->requests.empty());
    EXPECT_EQ(Left(window), 100);
}

TEST_F(RuleEvaluationTest, EachGeometryPartAlone) {
    platform::SystemInfo::SetWorkAreaTopInsetForTesting(24);
    struct Case {
        bool moveLeft, moveTop, resizeWidth, resizeHeight;
        float left, top, width, height;
    };
    // Each case switches on one part and expects the other three to stay as opened, with 320 x 240
    // as the opening size. The top becomes 35 and not 11, because the inset of 24 is added to the
    // wanted Y of 11. A top that is not set stays at 300, without the inset.
    const std::vector<Case> cases = {
        {true, false, false, false, 11, 300, 320, 240},
        {false, true, false, false, 100, 35, 320, 240},
        {false, false, true, false, 100, 300, 500, 240},
        {false, false, false, true, 100, 300, 320, 400},
    };
    for (const Case& c : cases) {
        const uint64_t window = OpenWindow("Doc", 100, 300);
        auto watcher = MoveLeftWatcher();
        watcher->MoveLeft = c.moveLeft;
        watcher->MoveTop = c.moveTop;
        watcher->ResizeWidth = c.resizeWidth;
        watcher->ResizeHeight = c.resizeHeight;
        watcher->NewPosition->X = 11;
        watcher->NewPosition->Y = 11;
        watcher->NewSize->Width = 500;
        watcher->NewSize->Height = 400;
        Evaluate(*watcher, "AXWindowCreated", window);
        const auto state = desktop_->WindowState(window);
        EXPECT_EQ(state->left, c.left);
        EXPECT_EQ(state->top, c.top);
        EXPECT_EQ(state->width, c.width);
        EXPECT_EQ(state->height, c.height);
        EXPECT_EQ(service_->requests.size(), 1u);
        service_->requests.clear();
        // The watcher takes all windows of the application, so one left over from an earlier case
        // would be adjusted too and spoil the count of one request.
        desktop_->DestroyWindow(window);
    }
}

TEST_F(RuleEvaluationTest, TopCountsFromBelowTheMenuBar) {
    platform::SystemInfo::SetWorkAreaTopInsetForTesting(24);
    // 24 + 11 = 35, so this window already stands where the watcher wants it. The comparison must
    // include the inset, or it would be asked to move for no reason.
    const uint64_t placed = OpenWindow("Placed", 100, 35);
    const uint64_t low = OpenWindow("Low", 100, 100);
    auto watcher = MoveLeftWatcher();
    watcher->MoveLeft = false;
    watcher->MoveTop = true;
    watcher->NewPosition->Y = 11;
    watcher->AllAppWindows = false;
    Evaluate(*watcher, "AXWindowCreated", placed);
    EXPECT_TRUE(service_->requests.empty());
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());
    Evaluate(*watcher, "AXWindowCreated", low);
    ASSERT_EQ(service_->requests.size(), 1u);
    // A position request always carries both coordinates. The left is not set by this watcher, so
    // the window's present 100 goes along unchanged.
    EXPECT_EQ(service_->requests[0].value.x, 100);
    EXPECT_EQ(service_->requests[0].value.y, 35);
    EXPECT_EQ(desktop_->WindowState(low)->top, 35);
}

TEST_F(RuleEvaluationTest, WindowInPlaceGetsNoRequest) {
    const uint64_t window = OpenWindow("Doc", 11, 300);
    // The size is set on the desktop and not by a watcher, so left, width and height all fit
    // before the evaluation and any request or row would come from it.
    desktop_->ResizeWindow(window, 500, 400);
    desktop_->ProcessEvents();
    auto watcher = MoveLeftWatcher();
    watcher->ResizeWidth = watcher->ResizeHeight = true;
    watcher->NewSize->Width = 500;
    watcher->NewSize->Height = 400;
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_TRUE(service_->requests.empty());
    EXPECT_TRUE(CoreEngine::xLogEntries.empty());
}

TEST_F(RuleEvaluationTest, RefusedMoveIsLoggedAndTheResizeStillTried) {
    // The fake window turns down moves but accepts sizes, which separates the outcome of the two
    // parts.
    const uint64_t window =
        Open({.processId = kPid, .title = "Stubborn", .left = 100, .refusesMove = true});
    auto watcher = MoveLeftWatcher();
    watcher->ResizeWidth = true;
    watcher->NewSize->Width = 500;
    Evaluate(*watcher, "AXWindowCreated", window);
    EXPECT_EQ(RowTexts(),
              (Texts{"SetWindowPositionTVX", "SetWindowPositionTVX: Error", "SetWindowSizeTVX"}));
    EXPECT_EQ(Rows()[1][5], "Error: " + std::to_string(platform::ax::kCannotComplete));
    EXPECT_EQ(Rows()[1][2], "Stubborn");
    EXPECT_EQ(desktop_->WindowState(window)->width, 500);
}

// A watcher that moves and resizes asks both in one request.
TEST_F(RuleEvaluationTest, MoveAndResizeGoInOneRequest) {
    const uint64_t window = OpenWindow("Doc");
    auto watcher = MoveLeftWatcher();
    watcher->ResizeWidth = watcher->ResizeHeight = true;
    watcher->NewSize->Width = 500;
    watcher->NewSize->Height = 400;
    Evaluate(*watcher, "AXWindowCreated", window);
    // The single request still gives two rows, one for the move and one for the size, so the log
    // reads the same as for separate requests.
    EXPECT_EQ(service_->frames, 1);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowPositionTVX", "SetWindowSizeTVX"}));
    const auto state = desktop_->WindowState(window);
    EXPECT_EQ(state->left, 11);
    EXPECT_EQ(state->width, 500);
    EXPECT_EQ(state->height, 400);
}

// The window's reports can come before the engine learns where it came to rest: a report of a
// request still on its way is no reason to ask again, and the landing tells that the window
// kept another size, once.
TEST_F(RuleEvaluationTest, ReportBeforeTheLandingIsNotAnsweredWithTheSameRequest) {
    // This window takes only sizes of 4 + 6n by 4 + 13n. It opens at 484 x 316, which is n = 80
    // and 24. Of the wanted 500 x 300 it can keep 496 x 290, with n = 82 and 22, so it never
    // matches the watcher exactly.
    const uint64_t window = Open({.processId = kPid,
                                  .title = "term",
                                  .width = 484,
                                  .height = 316,
                                  .baseSize = std::make_pair(4.0f, 4.0f),
                                  .increment = std::make_pair(6.0f, 13.0f)});
    auto watcher = std::make_shared<WindowWatcherTVX>();
    // Events 4 and 8, created and resized: the watcher also hears the report that its own request
    // causes, which is how a loop of requests could start.
    watcher->DuringEvents = {4, 8};
    watcher->WindowTypes = {0};
    watcher->ResizeWidth = watcher->ResizeHeight = true;
    watcher->NewSize->Width = 500;
    watcher->NewSize->Height = 300;
    // Landings are held back until Land is called, so the resize report below comes while the
    // request still counts as on its way.
    service_->deferLandings = true;
    Evaluate(*watcher, "AXWindowCreated", window);
    Evaluate(*watcher, "AXWindowResized", window);
    EXPECT_EQ(service_->requests.size(), 1u);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowSizeTVX"}));

    service_->Land();
    // The size still differs from 500 x 300, but the engine now knows what the window keeps.
    // Another resize report brings neither a new request nor a second row about it.
    Evaluate(*watcher, "AXWindowResized", window);
    EXPECT_EQ(service_->requests.size(), 1u);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowSizeTVX", "Window Kept Another Size"}));
    EXPECT_EQ(Rows()[1][5], "Requested 500 x 300; kept 496 x 290");
}

// A window manager busy with many new windows activates a window before it gets to the request
// that places it: the activation finds the window where it opened, and asking again would only
// send the same request twice. Once the request has landed (here: kept elsewhere), the next
// activation asks again.
TEST_F(RuleEvaluationTest, RequestOnItsWayIsNotSentAgainUntilItLands) {
    const uint64_t window = OpenWindow("Doc");
    auto watcher = MoveLeftWatcher();
    service_->deferLandings = true;
    Evaluate(*watcher, "AXWindowCreated", window);
    ASSERT_EQ(service_->requests.size(), 1u);
    // Puts the window back where it opened while the landing is still held, so both notifications
    // below find it out of place and only the pending request speaks against asking again.
    desktop_->MoveWindow(window, 100, 300);  // not placed yet
    Evaluate(*watcher, "AXApplicationActivated", window);
    Evaluate(*watcher, "AXFocusedWindowChanged", window);
    EXPECT_EQ(service_->requests.size(), 1u);
    EXPECT_EQ(RowTexts(), (Texts{"SetWindowPositionTVX"}));

    service_->Land();
    Evaluate(*watcher, "AXApplicationActivated", window);
    // After the landing nothing is pending and the window stands at 100, so the activation may ask
    // again. This differs from a resize report, which is not answered once the kept size is known.
    EXPECT_EQ(service_->requests.size(), 2u);
    EXPECT_EQ(Left(window), 11);
}

}  // namespace
