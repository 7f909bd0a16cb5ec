// What only the fake desktop offers: exact notification sequences, size hints that snap or
// limit a size, windows that refuse a request, and the switches the engine's tests use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "platform/ax/fake/FakeDesktop.h"
#include "platform/sysinfo/SystemInfo.h"
#include "support/TestEnv.h"

namespace {

using platform::ax::ElementRef;
using platform::ax::Value;
using platform::ax::fake::Application;
using platform::ax::fake::FakeDesktop;
using platform::ax::fake::Window;
using testing::ElementsAre;
using testing::IsEmpty;

// Observe registers each of these. A notification sent under a name missing here would not reach
// received_, so the tests for exact sequences could not notice it.
const std::vector<std::string> kAllNames = {"AXMainWindowChanged",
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
                                            "AXResized",
                                            "AXMoved",
                                            "AXTitleChanged"};

const std::vector<std::string> kWorkspaceNames = {
    platform::workspace::kDidActivateApplication, platform::workspace::kDidDeactivateApplication,
    platform::workspace::kDidHideApplication,     platform::workspace::kDidUnhideApplication,
    platform::workspace::kDidLaunchApplication,   platform::workspace::kDidTerminateApplication};

// Holds a fake desktop with two launched applications and two logs: received_ for accessibility
// notifications, filled by the observers a test sets up, and workspace_ for workspace
// notifications, recorded from construction on. Delivery happens in the event loop, so a log says
// nothing about a change until the loop has run; both Take methods see to that before they empty
// their log.
class FakeDesktopTest : public testing::Test {
protected:
    static constexpr int64_t kAlpha = 501;
    static constexpr int64_t kBeta = 502;

    FakeDesktopTest() : desktop_(FakeDesktop::Create()) {
        // Launch only makes the application known. It is listed as running, and its launch is
        // announced, with its first window.
        desktop_->Launch({kAlpha, "Alpha", "org.example.alpha", "/usr/bin/alpha"});
        desktop_->Launch({kBeta, "Beta", "org.example.beta", "/usr/bin/beta"});
        for (const std::string& name : kWorkspaceNames)
            desktop_->AddObserver(name, [this](const std::string& n) { workspace_.push_back(n); });
    }

    // Lets a test name only the window fields it cares about; processId is overwritten by the
    // argument. The returned id is also the handle of the window's element, and a requested id
    // such as 77 is kept.
    uint64_t Open(int64_t processId, Window window = {}) {
        window.processId = processId;
        return desktop_->CreateWindow(window);
    }

    // Observes every name on the application; what arrives is kept as "name handle".
    std::shared_ptr<platform::ax::Observer> Observe(int64_t processId) {
        auto observer = desktop_->NewObserver();
        EXPECT_EQ(observer->Create(processId), platform::ax::kSuccess);
        // Registering on the application element is enough to hear about its windows too: their
        // notifications arrive with the window's own element, not the application's.
        for (const std::string& name : kAllNames)
            EXPECT_EQ(observer->AddNotification(desktop_->ApplicationElement(processId), name),
                      platform::ax::kSuccess);
        observer->SetAction([this](const ElementRef& element,
                                   const std::optional<std::string>& name) {
            // An application element's handle equals its process id, so hiding Alpha is logged as
            // "AXApplicationHidden 501", while window notifications carry the window id.
            received_.push_back(name.value_or("<nil>") + " " + std::to_string(element->Handle()));
        });
        // The caller has to keep the returned pointer, even if it never uses it: once the last
        // reference is gone, nothing more is delivered.
        return observer;
    }

    // The list starts with the newest window: after opening two, index 0 is the second and index 1
    // the first. An index past the end makes at() throw instead of reading beyond the list.
    ElementRef WindowElement(int64_t processId, size_t index) {
        auto windows = desktop_->AttributeValue(desktop_->ApplicationElement(processId),
                                                platform::ax::kWindowsAttribute);
        return windows->elements.at(index);
    }

    void Flush() { desktop_->ProcessEvents(); }

    // Runs the loop before emptying the log, so each call returns what has arrived since the
    // previous one. That run fills workspace_ as well, so the two Take methods can be called in
    // either order without losing anything.
    std::vector<std::string> TakeReceived() {
        Flush();
        return std::exchange(received_, {});
    }

    std::vector<std::string> TakeWorkspace() {
        Flush();
        return std::exchange(workspace_, {});
    }

    std::shared_ptr<FakeDesktop> desktop_;
    std::vector<std::string> received_;
    std::vector<std::string> workspace_;
};

// Builds the text that Observe logs: Of("AXWindowCreated", 77) gives "AXWindowCreated 77".
std::string Of(const char* name, uint64_t handle) {
    // The inner parentheses produce a std::string first; adding the two C strings directly would
    // not compile.
    return name + (" " + std::to_string(handle));
}

TEST_F(FakeDesktopTest, FiresExactlyTheNotificationsOfEachChange) {
    auto alphaObserver = Observe(kAlpha);
    auto betaObserver = Observe(kBeta);
    const uint64_t alpha = Open(kAlpha, {.left = 10, .top = 20});
    const uint64_t beta = Open(kBeta);
    const uint64_t a = kAlpha, b = kBeta;
    // Opening the windows has queued creations and launches. They are dropped here so that the
    // first step starts with empty logs.
    TakeReceived();
    TakeWorkspace();

    struct Step {
        std::string what;
        std::function<void()> change;
        std::vector<std::string> notifications;
        std::vector<std::string> workspace;
    };
    // The steps share one desktop and build on each other, so they cannot be reordered or removed
    // singly. Minimising alpha hides the application because it is its only window; with 77 open
    // as well, minimising 77 hides nothing. Closing windows sends nothing, not even for the last
    // one, and the application keeps running, so window 78 brings no launch.
    const std::vector<Step> steps = {
        {"first activation",
         [&] { desktop_->Activate(alpha); },
         {Of("AXApplicationActivated", a), Of("AXFocusedWindowChanged", alpha),
          Of("AXMainWindowChanged", alpha)},
         {platform::workspace::kDidActivateApplication}},
        {"the same window again", [&] { desktop_->Activate(alpha); }, {}, {}},
        {"another application",
         [&] { desktop_->Activate(beta); },
         {Of("AXApplicationDeactivated", a), Of("AXApplicationActivated", b),
          Of("AXFocusedWindowChanged", beta), Of("AXMainWindowChanged", beta)},
         {platform::workspace::kDidDeactivateApplication,
          platform::workspace::kDidActivateApplication}},
        {"a move",
         [&] { desktop_->MoveWindow(alpha, 30, 40); },
         {Of("AXWindowMoved", alpha), Of("AXMoved", alpha)},
         {}},
        {"a move to where it is", [&] { desktop_->MoveWindow(alpha, 30, 40); }, {}, {}},
        {"a resize",
         [&] { desktop_->ResizeWindow(alpha, 500, 400); },
         {Of("AXWindowResized", alpha), Of("AXResized", alpha)},
         {}},
        {"the only window minimised",
         [&] { desktop_->Minimize(alpha); },
         {Of("AXWindowMiniaturized", alpha), Of("AXApplicationHidden", a)},
         {platform::workspace::kDidHideApplication}},
        {"restored",
         [&] { desktop_->Restore(alpha); },
         {Of("AXWindowDeminiaturized", alpha), Of("AXApplicationShown", a)},
         {platform::workspace::kDidUnhideApplication}},
        {"retitled",
         [&] { desktop_->SetTitle(alpha, "New title"); },
         {Of("AXTitleChanged", alpha)},
         {}},
        {"a second window", [&] { Open(kAlpha, {.id = 77}); }, {Of("AXWindowCreated", 77)}, {}},
        {"one of two minimised",
         [&] { desktop_->Minimize(77); },
         {Of("AXWindowMiniaturized", 77)},
         {}},
        {"a window closed", [&] { desktop_->DestroyWindow(77); }, {}, {}},
        {"the last window closed", [&] { desktop_->DestroyWindow(alpha); }, {}, {}},
        {"a window of the still running application",
         [&] { Open(kAlpha, {.id = 78}); },
         {Of("AXWindowCreated", 78)},
         {}},
        {"the application terminated",
         [&] { desktop_->Terminate(kAlpha); },
         {},
         {platform::workspace::kDidTerminateApplication}},
        {"an application's first window",
         [&] {
             // Terminate ended the application, so it has to be launched anew, and window 79
             // announces the launch that 78 did not. The observer made before the end still hears
             // of the new window, as it has the same process id.
             desktop_->Launch({kAlpha, "Alpha", "org.example.alpha", "/usr/bin/alpha"});
             Open(kAlpha, {.id = 79});
         },
         {Of("AXWindowCreated", 79)},
         {platform::workspace::kDidLaunchApplication}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Both logs are emptied after each step, so a failing step does not spill its
        // notifications into the next one's expectations.
        EXPECT_EQ(TakeReceived(), step.notifications);
        EXPECT_EQ(TakeWorkspace(), step.workspace);
    }
}

TEST_F(FakeDesktopTest, DeliversFromTheEventLoopNotDuringTheChange) {
    auto observer = Observe(kAlpha);
    const uint64_t window = Open(kAlpha);
    // No events have run since Open, so the creation is still queued ahead of this move and both
    // arrive together below, in the order they were made.
    desktop_->MoveWindow(window, 90, 90);
    EXPECT_THAT(received_, IsEmpty());
    EXPECT_THAT(workspace_, IsEmpty());
    // Uses Qt's own loop instead of Flush, which shows that delivery hangs on the Qt event queue
    // and needs no call to the fake.
    QCoreApplication::processEvents();
    EXPECT_THAT(received_, ElementsAre(Of("AXWindowCreated", window), Of("AXWindowMoved", window),
                                       Of("AXMoved", window)));
    // One launch, although the fixture launched two applications: Beta has no window yet.
    EXPECT_THAT(workspace_, ElementsAre(platform::workspace::kDidLaunchApplication));
}

TEST_F(FakeDesktopTest, DeliversOnlyWhatWasRegisteredWhereItWasRegistered) {
    const uint64_t first = Open(kAlpha);
    const uint64_t second = Open(kAlpha);
    auto observer = desktop_->NewObserver();
    ASSERT_EQ(observer->Create(kAlpha), platform::ax::kSuccess);
    // Index 1 is the window opened first. The check on the next line guards that order, since the
    // rest of the test depends on observing the right window.
    auto firstElement = WindowElement(kAlpha, 1);
    ASSERT_EQ(firstElement->Handle(), first);
    ASSERT_EQ(observer->AddNotification(firstElement, "AXWindowMoved"), platform::ax::kSuccess);
    observer->SetAction([this](const ElementRef& element, const std::optional<std::string>& name) {
        received_.push_back(*name + " " + std::to_string(element->Handle()));
    });
    // Three changes, one match: the move concerns the wrong window, the resize was not registered,
    // and neither was the AXMoved that accompanies the first window's move.
    desktop_->MoveWindow(second, 5, 5);
    desktop_->MoveWindow(first, 5, 5);
    desktop_->ResizeWindow(first, 10, 10);
    EXPECT_THAT(TakeReceived(), ElementsAre(Of("AXWindowMoved", first)));

    // Dropping the last reference ends the registration, so the same kind of move that was just
    // reported now goes unheard.
    observer.reset();
    desktop_->MoveWindow(first, 6, 6);
    EXPECT_THAT(TakeReceived(), IsEmpty());
}

TEST_F(FakeDesktopTest, HandsANotificationWithoutNameToEveryObserverOfTheProcess) {
    auto observer = desktop_->NewObserver();
    ASSERT_EQ(observer->Create(kAlpha), platform::ax::kSuccess);
    std::vector<std::optional<std::string>> names;
    observer->SetAction(
        [&](const ElementRef&, const std::optional<std::string>& name) { names.push_back(name); });
    // Nothing is registered, yet the post without a name to Alpha must arrive. The one to Beta
    // concerns another process, and the named one needs a registration, so a single entry remains.
    desktop_->PostNotification(kBeta, desktop_->ApplicationElement(kBeta), std::nullopt);
    desktop_->PostNotification(kAlpha, desktop_->ApplicationElement(kAlpha), std::nullopt);
    desktop_->PostNotification(kAlpha, desktop_->ApplicationElement(kAlpha), "AXMoved");
    Flush();
    EXPECT_THAT(names, ElementsAre(std::nullopt));
}

// A requested size and the size the window should have afterwards, under the hints of the test
// below.
struct SnapCase {
    float width, height;
    float expectedWidth, expectedHeight;
};

class FakeDesktopSnapTest : public FakeDesktopTest, public testing::WithParamInterface<SnapCase> {};

// A terminal: base 4x4, steps of 8x16, at least 2 steps each way, at most 640x480.
TEST_P(FakeDesktopSnapTest, SnapsARequestedSizeToTheHints) {
    // The starting size already lies on the steps: 4 + 10 * 8 = 84 wide and 4 + 5 * 16 = 84 high.
    const uint64_t id = Open(kAlpha, {.width = 84,
                                      .height = 84,
                                      .minSize = {{20, 36}},
                                      .maxSize = {{640, 480}},
                                      .baseSize = {{4, 4}},
                                      .increment = {{8, 16}}});
    auto window = WindowElement(kAlpha, 0);
    const SnapCase& c = GetParam();
    EXPECT_EQ(desktop_->SetAttributeValue(window, platform::ax::kSizeAttribute,
                                          Value::MakeSize(c.width, c.height)),
              platform::ax::kSuccess);
    EXPECT_EQ(desktop_->WindowState(id)->width, c.expectedWidth);
    EXPECT_EQ(desktop_->WindowState(id)->height, c.expectedHeight);
}

// Steps count from the base and round down: 503 holds 62 steps of 8, giving 4 + 496 = 500, and 307
// holds 18 steps of 16, giving 4 + 288 = 292. The maximum need not lie on a step: within 640x480
// fit 79 and 29 steps, so 1000x1000 ends at 636x468. The minimum 20x36 is the base plus two steps
// each way.
INSTANTIATE_TEST_SUITE_P(Hints, FakeDesktopSnapTest,
                         testing::Values(SnapCase{500, 292, 500, 292},    // on the steps
                                         SnapCase{503, 307, 500, 292},    // down to a step
                                         SnapCase{1000, 1000, 636, 468},  // the maximum
                                         SnapCase{1, 1, 20, 36}));        // the minimum

TEST_F(FakeDesktopTest, LimitsWithoutStepsAndLeavesAppSideResizesAlone) {
    const uint64_t id = Open(kAlpha, {.minSize = {{100, 50}}, .maxSize = {{300, 200}}});
    auto window = WindowElement(kAlpha, 0);
    // Width and height are limited separately: 999 comes down to the maximum 300, while 10 goes up
    // to the minimum 50.
    desktop_->SetAttributeValue(window, platform::ax::kSizeAttribute, Value::MakeSize(999, 10));
    EXPECT_EQ(desktop_->WindowState(id)->width, 300);
    EXPECT_EQ(desktop_->WindowState(id)->height, 50);
    // ResizeWindow changes the size as the application itself would, so the hints do not apply and
    // 999 stays despite the maximum of 300.
    desktop_->ResizeWindow(id, 999, 10);
    EXPECT_EQ(desktop_->WindowState(id)->width, 999);
}

TEST_F(FakeDesktopTest, ASnappedResizeReportsTheSizeItLandedOn) {
    Open(kAlpha, {.width = 84, .height = 84, .baseSize = {{4, 4}}, .increment = {{8, 16}}});
    auto observer = Observe(kAlpha);
    // Keeps notifications from the opening out of the expectations below.
    TakeReceived();
    auto window = WindowElement(kAlpha, 0);
    // 95 wide holds 11 steps, 4 + 88 = 92; 95 high holds 5 steps, 4 + 80 = 84, the height it had.
    // A change in one direction is enough for a notification.
    desktop_->SetAttributeValue(window, platform::ax::kSizeAttribute, Value::MakeSize(95, 95));
    EXPECT_THAT(TakeReceived(), ElementsAre(Of("AXWindowResized", window->Handle()),
                                            Of("AXResized", window->Handle())));
    auto size = desktop_->AttributeValue(window, platform::ax::kSizeAttribute);
    EXPECT_EQ(size->width, 92);
    EXPECT_EQ(size->height, 84);
    // The same request lands on 92x84 again, which the window already has. What counts is the
    // snapped size, not the requested 95x95, so nothing is sent.
    desktop_->SetAttributeValue(window, platform::ax::kSizeAttribute, Value::MakeSize(95, 95));
    EXPECT_THAT(TakeReceived(), IsEmpty());
}

TEST_F(FakeDesktopTest, AWindowThatRefusesKeepsItsFrameAndSaysSo) {
    // This window refuses moves alone, so the resize further down must still succeed; Beta's
    // window refuses resizes.
    const uint64_t id =
        Open(kAlpha, {.left = 7, .top = 8, .width = 100, .height = 90, .refusesMove = true});
    const uint64_t other = Open(kBeta, {.width = 100, .height = 90, .refusesResize = true});
    auto observer = Observe(kAlpha);
    TakeReceived();
    auto window = WindowElement(kAlpha, 0);
    EXPECT_EQ(desktop_->SetAttributeValue(window, platform::ax::kPositionAttribute,
                                          Value::MakePoint(50, 60)),
              platform::ax::kCannotComplete);
    EXPECT_EQ(desktop_->WindowState(id)->left, 7);
    EXPECT_EQ(desktop_->SetAttributeValue(window, platform::ax::kSizeAttribute,
                                          Value::MakeSize(200, 150)),
              platform::ax::kSuccess);
    // Only the resize shows up: the refused move left the frame alone and sent nothing.
    EXPECT_THAT(TakeReceived(), ElementsAre(Of("AXWindowResized", id), Of("AXResized", id)));

    EXPECT_EQ(desktop_->SetAttributeValue(WindowElement(kBeta, 0), platform::ax::kSizeAttribute,
                                          Value::MakeSize(200, 150)),
              platform::ax::kCannotComplete);
    EXPECT_EQ(desktop_->WindowState(other)->width, 100);
}

TEST_F(FakeDesktopTest, AnswersBadRequestsWithTheirErrorCodes) {
    Open(kAlpha);
    auto window = WindowElement(kAlpha, 0);
    auto application = desktop_->ApplicationElement(kAlpha);
    struct Case {
        ElementRef element;
        std::string name;
        Value value;
        int64_t expected;
    };
    // The codes tell the reasons apart: a value of the wrong type or a null element is an illegal
    // argument, a title is readable but cannot be set, and an attribute the element does not have
    // is unsupported, which includes a position asked of an application.
    const std::vector<Case> cases = {
        {window, platform::ax::kPositionAttribute, Value::MakeSize(1, 1),
         platform::ax::kIllegalArgument},
        {window, platform::ax::kSizeAttribute, Value::MakeString("big"),
         platform::ax::kIllegalArgument},
        {window, platform::ax::kTitleAttribute, Value::MakeString("x"),
         platform::ax::kAttributeNotSettable},
        {window, "AXNoSuchThing", Value::MakeBoolean(true), platform::ax::kAttributeUnsupported},
        {application, platform::ax::kPositionAttribute, Value::MakePoint(1, 1),
         platform::ax::kAttributeUnsupported},
        {nullptr, platform::ax::kPositionAttribute, Value::MakePoint(1, 1),
         platform::ax::kIllegalArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop_->SetAttributeValue(c.element, c.name, c.value), c.expected);
    }
    // Reads report differently from writes: the result is empty and the code goes to the optional
    // last argument.
    int64_t error = 0;
    EXPECT_FALSE(desktop_->AttributeValue(window, platform::ax::kDescriptionAttribute, &error));
    EXPECT_EQ(error, platform::ax::kAttributeUnsupported);
    // No application 999 was launched, so the query fails outright instead of answering with an
    // empty window list.
    EXPECT_FALSE(desktop_->AttributeValue(desktop_->ApplicationElement(999),
                                          platform::ax::kWindowsAttribute, &error));
    EXPECT_EQ(error, platform::ax::kInvalidElement);
}

TEST_F(FakeDesktopTest, ReportsNothingAvailableWhenSwitchedOff) {
    Open(kAlpha);
    // Taken while the desktop is still available, so that the failure below comes from the switch
    // and not from a missing element.
    auto window = WindowElement(kAlpha, 0);
    desktop_->SetAvailable(false);
    EXPECT_FALSE(desktop_->APIEnabled());
    EXPECT_FALSE(desktop_->SystemWideElement());
    int64_t error = 0;
    EXPECT_FALSE(desktop_->AttributeValue(window, platform::ax::kTitleAttribute, &error));
    EXPECT_EQ(error, platform::ax::kAPIDisabled);
    EXPECT_EQ(desktop_->NewObserver()->Create(kAlpha), platform::ax::kAPIDisabled);

    desktop_->SetAvailable(true);
    // A separate switch from SetAvailable: the desktop is there again, but access to it is denied.
    desktop_->SetAPIEnabled(false);
    EXPECT_FALSE(desktop_->IsProcessTrusted(true));
    EXPECT_FALSE(desktop_->IsProcessTrusted(false));
    // Only the call with true counts as a prompt; asking with false leaves the counter alone.
    EXPECT_EQ(desktop_->TrustPrompts(), 1);
    desktop_->SetSystemWideElementMissing(true);
    EXPECT_FALSE(desktop_->SystemWideElement());
}

TEST_F(FakeDesktopTest, FailsObserverCallsOnRequest) {
    desktop_->SetObserverCreateError(-25204);
    auto failed = desktop_->NewObserver();
    EXPECT_EQ(failed->Create(kAlpha), -25204);
    // The code set above comes back from Create unchanged, and an observer whose Create failed
    // accepts no registrations.
    EXPECT_NE(failed->AddNotification(desktop_->ApplicationElement(kAlpha), "AXMoved"),
              platform::ax::kSuccess);

    // Zero switches the failure off again, so the next Create succeeds.
    desktop_->SetObserverCreateError(0);
    // This error belongs to one name: other registrations on the same observer still succeed, even
    // for AXNeverSent, so success does not show that a name is ever used.
    desktop_->SetAddNotificationError("AXHelpTagCreated", -25207);
    auto observer = desktop_->NewObserver();
    ASSERT_EQ(observer->Create(kAlpha), platform::ax::kSuccess);
    auto application = desktop_->ApplicationElement(kAlpha);
    EXPECT_EQ(observer->AddNotification(application, "AXMoved"), platform::ax::kSuccess);
    EXPECT_EQ(observer->AddNotification(application, "AXHelpTagCreated"), -25207);
    EXPECT_EQ(observer->AddNotification(application, "AXNeverSent"), platform::ax::kSuccess);
}

TEST_F(FakeDesktopTest, KeepsTheLastActiveApplicationFocusedWhileNoWindowIsActive) {
    const uint64_t window = Open(kAlpha);
    // Answers 0 when there is no focused application, so that case can be compared like a process
    // id.
    auto focused = [&] {
        auto value = desktop_->AttributeValue(desktop_->SystemWideElement(),
                                              platform::ax::kFocusedApplicationAttribute);
        return value ? value->element->ProcessID() : 0;
    };
    // An open window alone focuses nothing; it takes an activation.
    EXPECT_EQ(focused(), 0);
    desktop_->Activate(window);
    // Minimising and then closing the only window leaves no window active, yet Alpha stays the
    // focused application through both.
    desktop_->Minimize(window);
    EXPECT_EQ(focused(), kAlpha);
    desktop_->DestroyWindow(window);
    EXPECT_EQ(focused(), kAlpha);
}

TEST_F(FakeDesktopTest, FindsTheFrontmostWindowAtAPointBelowAnother) {
    // Later windows lie above earlier ones, and all three cover the point (120, 120): back spans 0
    // to 200 each way, middle 50 to 250, front 100 to 150.
    const uint64_t back = Open(kAlpha, {.left = 0, .top = 0, .width = 200, .height = 200});
    const uint64_t middle = Open(kBeta, {.left = 50, .top = 50, .width = 200, .height = 200});
    const uint64_t front = Open(kAlpha, {.left = 100, .top = 100, .width = 50, .height = 50});
    EXPECT_EQ(desktop_->WindowNumberAtPoint(120, 120, 0), front);
    // The third argument starts the search below the given window, while 0 starts at the top.
    // Below front comes middle, and below middle comes back.
    EXPECT_EQ(desktop_->WindowNumberAtPoint(120, 120, front), middle);
    EXPECT_EQ(desktop_->WindowNumberAtPoint(120, 120, middle), back);
    EXPECT_EQ(desktop_->WindowNumberAtPoint(10, 10, 0), back);
    // The point lies within back and middle, but middle is above back and nothing is beneath it,
    // so the answer is 0 for no window.
    EXPECT_EQ(desktop_->WindowNumberAtPoint(199.5, 120, back), 0u);
    // A minimised window no longer takes part in the search, but it can still be looked up and
    // reports itself as off screen.
    desktop_->Minimize(front);
    EXPECT_EQ(desktop_->WindowNumberAtPoint(120, 120, 0), middle);
    EXPECT_FALSE(desktop_->Window(front)->onScreen);

    desktop_->SetPointer(12.5, 40);
    double x = 0, y = 0;
    desktop_->PointerPosition(x, y);
    EXPECT_EQ(x, 12.5);
    EXPECT_EQ(y, 40);
}

// An application runs from its first window until it ends, also while it has no window.
TEST_F(FakeDesktopTest, ListsApplicationsFromTheirFirstWindowUntilTheyEnd) {
    const uint64_t window = Open(kBeta);
    // Alpha was launched by the fixture too but has no window, so Beta is the only one listed.
    const auto running = desktop_->RunningApplications();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].processIdentifier, kBeta);
    EXPECT_EQ(running[0].localizedName, "Beta");
    EXPECT_EQ(running[0].bundleIdentifier, "org.example.beta");
    EXPECT_EQ(running[0].executablePath, "/usr/bin/beta");

    desktop_->DestroyWindow(window);
    ASSERT_EQ(desktop_->RunningApplications().size(), 1u);
    desktop_->Terminate(kBeta);
    EXPECT_THAT(desktop_->RunningApplications(), IsEmpty());
}

TEST_F(FakeDesktopTest, ReportsTheTopInsetAsTheWorkAreasInset) {
    desktop_->SetTopInset(27);
    EXPECT_EQ(desktop_->TopInset(), 27);
    EXPECT_EQ(platform::SystemInfo::WorkAreaTopInset(), 27);
    // The inset also reached SystemInfo, which is not part of this fixture's desktop. Clearing it
    // keeps the 27 from leaking into later tests in the same process.
    platform::SystemInfo::SetWorkAreaTopInsetForTesting(std::nullopt);
}

TEST_F(FakeDesktopTest, OverridesAnAttributeForTests) {
    const uint64_t id = Open(kAlpha, {.title = "Real"});
    auto window = WindowElement(kAlpha, 0);
    // An override may even change the type: the title, normally a string, now answers with a
    // number, as a misbehaving application might.
    desktop_->OverrideAttribute(id, platform::ax::kTitleAttribute, Value::MakeNumber(4));
    EXPECT_EQ(desktop_->AttributeValue(window, platform::ax::kTitleAttribute)->type,
              Value::Type::Number);
    // An empty override makes the attribute absent; it does not bring the real value back.
    desktop_->OverrideAttribute(id, platform::ax::kRoleAttribute, std::nullopt);
    EXPECT_FALSE(desktop_->AttributeValue(window, platform::ax::kRoleAttribute));
}

TEST_F(FakeDesktopTest, StopsDeliveringAfterTheGivenRounds) {
    auto observer = desktop_->NewObserver();
    ASSERT_EQ(observer->Create(kAlpha), platform::ax::kSuccess);
    const uint64_t id = Open(kAlpha);
    ASSERT_EQ(observer->AddNotification(desktop_->ApplicationElement(kAlpha), "AXWindowMoved"),
              platform::ax::kSuccess);
    int moves = 0;
    observer->SetAction([&](const ElementRef&, const std::optional<std::string>&) {
        ++moves;
        // Each delivery causes another move, so the queue would never run dry by itself. The
        // position has to differ every time, because a move to where the window already is sends
        // nothing.
        desktop_->MoveWindow(id, static_cast<float>(moves), 0);
    });
    desktop_->MoveWindow(id, 500, 0);
    // The move to 500 is delivered in the first round and causes the move to 1, the second round
    // leads to 2 and the third to 3. That last move is still waiting when the rounds are used up,
    // which the false reports.
    EXPECT_FALSE(desktop_->ProcessEvents(3));
    EXPECT_EQ(moves, 3);
}

// Without a display the services answer that nothing is there; an installed desktop takes
// their place until it is removed again.
TEST(DesktopServicesTest, FallBackToNoDesktopWithoutADisplayAndServeTheInstalledOne) {
    testsupport::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    EXPECT_FALSE(platform::ax::Current().Available());
    EXPECT_FALSE(platform::ax::Current().SystemWideElement());
    // Even without a desktop NewObserver returns an object that can be called; the failure shows
    // in Create.
    EXPECT_NE(platform::ax::Current().NewObserver()->Create(1), platform::ax::kSuccess);
    EXPECT_THAT(platform::workspace::Current().RunningApplications(), IsEmpty());
    EXPECT_THAT(platform::windowlist::Current().Windows(), IsEmpty());

    auto desktop = FakeDesktop::Create();
    desktop->Launch({77, "Installed", "", ""});
    desktop->CreateWindow({.processId = 77});
    // One fake serves three services, but each has its own slot, so it must be installed, and
    // later removed, in all three.
    platform::ax::Install(desktop);
    platform::workspace::Install(desktop);
    platform::windowlist::Install(desktop);
    EXPECT_TRUE(platform::ax::Current().Available());
    EXPECT_EQ(platform::workspace::Current().RunningApplications().size(), 1u);
    EXPECT_EQ(platform::windowlist::Current().Windows().size(), 1u);

    // Null hands each slot back to its default. Without this the fake would remain current for
    // later tests in the same process.
    platform::ax::Install(nullptr);
    platform::workspace::Install(nullptr);
    platform::windowlist::Install(nullptr);
    EXPECT_FALSE(platform::ax::Current().Available());
    EXPECT_THAT(platform::windowlist::Current().Windows(), IsEmpty());
}

}  // namespace
