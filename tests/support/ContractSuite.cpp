/*
 * Runs one set of tests against each desktop it is instantiated with, so that drivers built
 * differently must show the same behaviour. A test launches applications and opens windows through
 * its DesktopDriver, acts on them, and reads the outcome back through the accessibility, workspace
 * and window list interfaces. Effects can arrive later than the call that caused them, so tests
 * poll with WaitUntil before they compare. Notifications are gathered by two log classes, whose
 * callbacks write into a vector shared with the log. The helper functions turn attribute reads
 * into plain optionals, strings and handle lists, so that a failed read becomes an ordinary
 * mismatch.
 */
#include "support/ContractSuite.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <tuple>
#include <vector>

namespace testsupport {

namespace {

using platform::ax::Element;
using platform::ax::ElementRef;
using platform::ax::Value;

// The names the engine registers on every application it observes.
const std::vector<std::string> kObservedNames = {"AXMainWindowChanged",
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

const std::vector<std::string> kWorkspaceNames = {
    platform::workspace::kDidActivateApplication, platform::workspace::kDidDeactivateApplication,
    platform::workspace::kDidHideApplication,     platform::workspace::kDidUnhideApplication,
    platform::workspace::kDidLaunchApplication,   platform::workspace::kDidTerminateApplication};

// One delivered notification, reduced to plain values so that a check doesn't need the element any
// more. For an application element the handle is its process id, so the kind is needed to tell it
// from a window.
struct Received {
    Element::Kind kind;
    uint64_t handle;
    std::string name;
    bool onMainThread;
};

// Everything an observer of one process receives, as the engine registers it.
class NotificationLog {
public:
    // Registers for every observed name on the application element, not on single windows. The
    // results are checked with EXPECT, so one refused name is reported while the others are still
    // tried.
    NotificationLog(DesktopDriver& desktop, int64_t processId)
        : observer_(desktop.Accessibility().NewObserver()),
          received_(std::make_shared<std::vector<Received>>()) {
        EXPECT_EQ(observer_->Create(processId), platform::ax::kSuccess);
        const ElementRef application = desktop.Accessibility().ApplicationElement(processId);
        for (const std::string& name : kObservedNames)
            EXPECT_EQ(observer_->AddNotification(application, name), platform::ax::kSuccess);
        // The action holds its own share of the vector and no pointer to the log, so a delivery
        // stays valid even if the log object has already gone.
        observer_->SetAction([received = received_](const ElementRef& element,
                                                    const std::optional<std::string>& name) {
            // The thread is noted at delivery, because it can't be found out afterwards. The main
            // thread is taken to be the one the QCoreApplication lives in, so that object must
            // exist before a notification arrives.
            const bool main = QThread::currentThread() == QCoreApplication::instance()->thread();
            // A notification without an element is dropped, while one without a name is kept under
            // an empty name.
            if (element)
                received->push_back(
                    {element->GetKind(), element->Handle(), name.value_or(""), main});
        });
    }

    // Compares name and handle without the kind; HasApplication is the variant for entries about
    // the application itself.
    bool Has(const std::string& name, uint64_t handle) const {
        return std::any_of(received_->begin(), received_->end(), [&](const Received& item) {
            return item.name == name && item.handle == handle;
        });
    }
    // Serves the tests where a notification must come once and a repeat would be an error.
    int64_t Count(const std::string& name, uint64_t handle) const {
        return std::count_if(received_->begin(), received_->end(), [&](const Received& item) {
            return item.name == name && item.handle == handle;
        });
    }
    bool HasApplication(const std::string& name, int64_t processId) const {
        return std::any_of(received_->begin(), received_->end(), [&](const Received& item) {
            return item.name == name && item.kind == Element::Kind::Application &&
                   item.handle == static_cast<uint64_t>(processId);
        });
    }
    // True for an empty log as well, so it tells something only after a test has seen at least one
    // entry arrive.
    bool AllOnMainThread() const {
        return std::all_of(received_->begin(), received_->end(),
                           [](const Received& item) { return item.onMainThread; });
    }
    // Empties the shared vector in place, so the action goes on writing to the same one and later
    // entries are still seen.
    void Clear() { received_->clear(); }

private:
    std::shared_ptr<platform::ax::Observer> observer_;
    std::shared_ptr<std::vector<Received>> received_;
};

// The workspace notifications posted from now on, by name.
class WorkspaceLog {
public:
    // Nothing withdraws these callbacks when the log goes out of scope. Each holds a share of the
    // vector, so one that runs late still has a place to write.
    explicit WorkspaceLog(DesktopDriver& desktop)
        : received_(std::make_shared<std::vector<std::string>>()) {
        for (const std::string& name : kWorkspaceNames)
            desktop.Workspace().AddObserver(
                name, [received = received_](const std::string& n) { received->push_back(n); });
    }
    // Entries carry no process, so a count covers all applications on the desktop. Tests clear the
    // log, or create it late, to narrow down what is counted.
    int64_t Count(const std::string& name) const {
        return std::count(received_->begin(), received_->end(), name);
    }
    void Clear() { received_->clear(); }

private:
    std::shared_ptr<std::vector<std::string>> received_;
};

// Drops the error code: a failed read is simply an empty optional. A test that needs the code
// calls AttributeValue itself with a third argument.
std::optional<Value> Attribute(DesktopDriver& desktop, const ElementRef& element,
                               const std::string& name) {
    return desktop.Accessibility().AttributeValue(element, name);
}

// A missing attribute or one of another type reads as a visible marker, so that it can't be
// mistaken for a window whose title is empty and shows up plainly in the failure message.
std::string Text(DesktopDriver& desktop, const ElementRef& element, const std::string& name) {
    auto value = Attribute(desktop, element, name);
    return value && value->type == Value::Type::String ? value->text : "<none>";
}

// Keeps three outcomes apart. Comparing the result with false fails when the attribute is missing,
// so a desktop that doesn't supply it can't pass as one that answers no.
std::optional<bool> Boolean(DesktopDriver& desktop, const ElementRef& element,
                            const std::string& name) {
    auto value = Attribute(desktop, element, name);
    if (!value || value->type != Value::Type::Boolean) return std::nullopt;
    return value->boolean;
}

// Keeps the order in which the application lists its windows, which the front to back test relies
// on. No windows and a failed read both give an empty list.
std::vector<uint64_t> WindowsOf(DesktopDriver& desktop, int64_t processId) {
    std::vector<uint64_t> handles;
    auto application = desktop.Accessibility().ApplicationElement(processId);
    auto value = Attribute(desktop, application, platform::ax::kWindowsAttribute);
    if (value && value->type == Value::Type::Array)
        for (const ElementRef& element : value->elements) handles.push_back(element->Handle());
    return handles;
}

// The window element as the application lists it.
ElementRef WindowElement(DesktopDriver& desktop, int64_t processId, uint64_t window) {
    auto application = desktop.Accessibility().ApplicationElement(processId);
    auto value = Attribute(desktop, application, platform::ax::kWindowsAttribute);
    // Null covers both a failed read and a window that isn't listed yet, so tests can poll until
    // the result is no longer null.
    if (!value || value->type != Value::Type::Array) return nullptr;
    for (const ElementRef& element : value->elements)
        if (element->Handle() == window) return element;
    return nullptr;
}

// Serves position and size alike: the pair is x and y for a point, width and height for a size.
// Fractions are cut off by the cast, so 210.9 would read as 210.
std::optional<std::pair<int, int>> Geometry(DesktopDriver& desktop, const ElementRef& window,
                                            const std::string& name) {
    auto value = Attribute(desktop, window, name);
    if (!value) return std::nullopt;
    if (value->type == Value::Type::Point)
        return std::make_pair(static_cast<int>(value->x), static_cast<int>(value->y));
    if (value->type == Value::Type::Size)
        return std::make_pair(static_cast<int>(value->width), static_cast<int>(value->height));
    return std::nullopt;
}

// Searches a fresh list on each call, so polling it sees applications come and go. Empty means the
// workspace doesn't list the process.
std::optional<platform::workspace::RunningApplication> Running(DesktopDriver& desktop,
                                                               int64_t processId) {
    for (const auto& application : desktop.Workspace().RunningApplications())
        if (application.processIdentifier == processId) return application;
    return std::nullopt;
}

// Decoding puts a replacement character in the place of malformed bytes, so encoding again gives
// back the same text only if it was valid. A lone \xff, for example, returns as the three bytes of
// U+FFFD and the comparison fails.
bool IsValidUtf8(const std::string& text) {
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return decoded.toUtf8().toStdString() == text;
}

}  // namespace

// Supplies the suffix GoogleTest adds to each test's name. The names must be unique within an
// instantiation and made of letters, digits or underscores.
std::string DesktopDriverName(const testing::TestParamInfo<DesktopDriverFactory>& info) {
    return info.param.name;
}

void DesktopContractTest::SetUp() {
    driver_ = GetParam().make();
    // A null driver means that this desktop isn't available here. Skipping in SetUp keeps the test
    // body from running, so Desktop() isn't used without a driver; TearDown still runs and resets
    // an empty pointer.
    if (!driver_) GTEST_SKIP() << "the desktop " << GetParam().name << " cannot be reached";
}

void DesktopContractTest::TearDown() {
    // The logs are locals of the test body, so they have been destroyed by now and let go of their
    // observers while the driver still exists.
    driver_.reset();
}

// ---- Applications and windows ----

TEST_P(DesktopContractTest, ListsApplicationsWithTheirWindowsFrontToBack) {
    const int64_t alpha = Desktop().Launch({"orvalpha", "OrvanelContractAlpha"});
    const int64_t beta = Desktop().Launch({"orvbeta", "OrvanelContractBeta"});
    const uint64_t first = Desktop().CreateWindow(alpha, {.title = "Alpha one"});
    const uint64_t second = Desktop().CreateWindow(alpha, {.title = "Alpha two"});
    const uint64_t other = Desktop().CreateWindow(beta, {.title = "Beta"});
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(other, 0u);

    // Two activations in a row settle the stacking: the window activated last is in front, which
    // gives first, then second.
    Desktop().Activate(second);
    Desktop().Activate(first);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return WindowsOf(Desktop(), alpha) == std::vector<uint64_t>{first, second};
    }));
    // The order reached above is also the order of creation. Turning it round shows that the list
    // follows activation and not age.
    Desktop().Activate(second);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return WindowsOf(Desktop(), alpha) == std::vector<uint64_t>{second, first};
    }));
    EXPECT_EQ(WindowsOf(Desktop(), beta), std::vector<uint64_t>{other});

    auto window = WindowElement(Desktop(), alpha, first);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetKind(), Element::Kind::Window);
    EXPECT_EQ(window->ProcessID(), alpha);
    // Compares by value two elements fetched by separate queries: the same window must give equal
    // elements, whether or not the pointers are the same.
    EXPECT_EQ(*window, *WindowElement(Desktop(), alpha, first));

    auto application = Running(Desktop(), alpha);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->localizedName, "OrvanelContractAlpha");
    EXPECT_EQ(application->bundleIdentifier, "OrvanelContractAlpha");
    EXPECT_TRUE(Running(Desktop(), beta));
    EXPECT_EQ(Text(Desktop(), Desktop().Accessibility().ApplicationElement(alpha),
                   platform::ax::kRoleAttribute),
              "AXApplication");

    const auto list = Desktop().WindowList().Windows();
    // A window that isn't in the list gets the index list.size(), one past the last entry.
    auto indexOf = [&](uint64_t number) {
        return std::find_if(list.begin(), list.end(),
                            [&](const auto& info) { return info.number == number; }) -
               list.begin();
    };
    // A smaller index is nearer the front, and second was the last of the two to be activated, so
    // the window list must agree with the accessibility order.
    EXPECT_LT(indexOf(second), indexOf(first));
    // Proves that the window is listed before its index is used to read the entry. The cast
    // matches the signed type that subtracting iterators gives.
    ASSERT_LT(indexOf(other), static_cast<long>(list.size()));
    EXPECT_EQ(list[indexOf(other)].ownerProcessId, beta);
    EXPECT_EQ(list[indexOf(other)].title, "Beta");
}

TEST_P(DesktopContractTest, FocusedApplicationFollowsTheActiveWindow) {
    const int64_t alpha = Desktop().Launch({"orvalpha", "OrvanelContractAlpha"});
    const int64_t beta = Desktop().Launch({"orvbeta", "OrvanelContractBeta"});
    const uint64_t first = Desktop().CreateWindow(alpha, {.title = "Alpha"});
    const uint64_t other = Desktop().CreateWindow(beta, {.title = "Beta"});
    // Goes from the system-wide element to the focused application and its process id. Zero stands
    // for no usable answer, so the poll goes on until a real process is reported.
    auto focused = [&] {
        auto system = Desktop().Accessibility().SystemWideElement();
        auto value = Attribute(Desktop(), system, platform::ax::kFocusedApplicationAttribute);
        return value && value->type == Value::Type::Element && value->element
                   ? value->element->ProcessID()
                   : 0;
    };
    Desktop().Activate(first);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return focused() == alpha; }));
    // Only a window is activated; the focused application has to change because its owner did.
    Desktop().Activate(other);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return focused() == beta; }));
}

// One row of the table below: the properties a window is created with, and the subrole it must
// then report.
struct AttributeCase {
    WindowType type;
    bool modal;
    bool closeButton;
    std::string subrole;
};

TEST_P(DesktopContractTest, ReadsWindowAttributes) {
    // Modal is true in the dialog row alone and the close button is missing in the utility row
    // alone, so both attributes are checked in either state. Three types share the floating
    // subrole.
    const std::vector<AttributeCase> cases = {
        {WindowType::Normal, false, true, "AXStandardWindow"},
        {WindowType::Dialog, true, true, "AXDialog"},
        {WindowType::Utility, false, false, "AXFloatingWindow"},
        {WindowType::Toolbar, false, true, "AXFloatingWindow"},
        {WindowType::Menu, false, true, "AXFloatingWindow"},
        {WindowType::Splash, false, true, "AXUnknown"},
    };
    const int64_t app = Desktop().Launch({"orvattrs", "OrvanelContractAttrs"});
    for (size_t i = 0; i < cases.size(); ++i) {
        const AttributeCase& c = cases[i];
        // Names the row in each failure message, since the checks below are the same for all rows.
        SCOPED_TRACE("case " + std::to_string(i));
        const std::string title = "Window " + std::to_string(i);
        const uint64_t id = Desktop().CreateWindow(
            app, {.title = title, .type = c.type, .modal = c.modal, .closeButton = c.closeButton});
        // A failed ASSERT leaves the whole test, so the rows after a window that never appears
        // aren't tried. Windows from earlier rows stay open, which is why the lookup goes by id.
        ASSERT_TRUE(
            Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
        auto window = WindowElement(Desktop(), app, id);
        EXPECT_EQ(Text(Desktop(), window, platform::ax::kTitleAttribute), title);
        EXPECT_EQ(Text(Desktop(), window, platform::ax::kRoleAttribute), "AXWindow");
        EXPECT_EQ(Text(Desktop(), window, platform::ax::kSubroleAttribute), c.subrole);
        EXPECT_EQ(Boolean(Desktop(), window, platform::ax::kModalAttribute), c.modal);
        EXPECT_EQ(Boolean(Desktop(), window, platform::ax::kMinimizedAttribute), false);
        auto close = Attribute(Desktop(), window, platform::ax::kCloseButtonAttribute);
        // A close button is reported as an element of its own; a missing attribute, another type
        // or a null element all count as having none.
        EXPECT_EQ(close && close->type == Value::Type::Element && close->element, c.closeButton);

        // The rows ask for no position or size, so the expected frame comes from the window list.
        // The check is that both interfaces describe the same frame.
        auto info = Desktop().WindowList().Window(id);
        ASSERT_TRUE(info);
        EXPECT_EQ(Geometry(Desktop(), window, platform::ax::kPositionAttribute),
                  std::make_pair(static_cast<int>(info->left), static_cast<int>(info->top)));
        EXPECT_EQ(Geometry(Desktop(), window, platform::ax::kSizeAttribute),
                  std::make_pair(static_cast<int>(info->width), static_cast<int>(info->height)));
    }
}

TEST_P(DesktopContractTest, SetPositionAndSizeReadBackTheSameFrame) {
    const int64_t app = Desktop().Launch({"orvframe", "OrvanelContractFrame"});
    const uint64_t id =
        Desktop().CreateWindow(app, {.title = "Frame", .width = 300, .height = 200});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    auto window = WindowElement(Desktop(), app, id);
    auto& ax = Desktop().Accessibility();

    // Success here tells that the request was taken. The new position may show later, so it is
    // polled for and not read at once.
    EXPECT_EQ(
        ax.SetAttributeValue(window, platform::ax::kPositionAttribute, Value::MakePoint(210, 170)),
        platform::ax::kSuccess);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return Geometry(Desktop(), window, platform::ax::kPositionAttribute) ==
               std::make_pair(210, 170);
    }));
    EXPECT_EQ(ax.SetAttributeValue(window, platform::ax::kSizeAttribute, Value::MakeSize(520, 410)),
              platform::ax::kSuccess);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return Geometry(Desktop(), window, platform::ax::kSizeAttribute) ==
               std::make_pair(520, 410);
    }));
    // The size was set after the position, so this shows that resizing left the top left corner
    // where it was.
    EXPECT_EQ(Geometry(Desktop(), window, platform::ax::kPositionAttribute),
              std::make_pair(210, 170));

    // A size is the wrong kind of value for a position and must be refused, not converted.
    EXPECT_NE(ax.SetAttributeValue(window, platform::ax::kPositionAttribute, Value::MakeSize(1, 1)),
              platform::ax::kSuccess);
    // The title can be read through this interface but not set.
    EXPECT_NE(
        ax.SetAttributeValue(window, platform::ax::kTitleAttribute, Value::MakeString("Renamed")),
        platform::ax::kSuccess);
}

// One request moves and resizes the window; nothing waits for it, and the landing is told
// later: where the window took the frame, and where one refused part of it.
TEST_P(DesktopContractTest, MovesAndResizesInOneRequestAndTellsWhereItLanded) {
    const int64_t app = Desktop().Launch({"orvland", "OrvanelContractLand"});
    const uint64_t free = Desktop().CreateWindow(app, {.title = "Free", .width = 300});
    // Equal minimum and maximum sizes leave the window no other size than 300 by 200, so it can
    // take a new position but not a new size.
    const uint64_t fixed =
        Desktop().CreateWindow(app, {.title = "Fixed",
                                     .width = 300,
                                     .height = 200,
                                     .hints = {.minSize = {{300, 200}}, .maxSize = {{300, 200}}}});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowsOf(Desktop(), app).size() == 2; }));
    auto& ax = Desktop().Accessibility();
    std::vector<std::optional<Value>> landed;
    // Sends the request and then asks to be told of the landing, allowing two seconds. Two calls
    // follow each other without a wait, so both requests are under way together.
    const auto request = [&](uint64_t id, float x, float y, float width, float height) {
        const ElementRef window = WindowElement(Desktop(), app, id);
        EXPECT_EQ(ax.SetFrame(window, Value::MakePoint(x, y), Value::MakeSize(width, height)),
                  platform::ax::kSuccess);
        ax.AwaitLanding(window, std::chrono::milliseconds(2000),
                        [&landed](const std::optional<Value>& frame) { landed.push_back(frame); });
    };
    request(free, 150, 120, 360, 260);
    request(fixed, 500, 300, 640, 480);
    ASSERT_TRUE(Desktop().WaitUntil([&] { return landed.size() == 2; }));
    // A condition that never holds turns the wait into a pause of 100 milliseconds. A landing told
    // twice would arrive in it and raise the count above two.
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(landed.size(), 2u) << "each landing is told once";
    // An empty entry would mean that a landing was told without a frame, and the lines below read
    // through both.
    ASSERT_TRUE(landed[0] && landed[1]);
    // One value carries position and size together. Index 0 is the free window, as its request
    // went first, and it must have taken the frame exactly.
    EXPECT_EQ(std::make_tuple(landed[0]->x, landed[0]->y, landed[0]->width, landed[0]->height),
              std::make_tuple(150.0f, 120.0f, 360.0f, 260.0f));
    EXPECT_EQ(std::make_pair(landed[1]->x, landed[1]->y), std::make_pair(500.0f, 300.0f));
    // The refused size is compared with what the window reports now and not with the hints: the
    // told landing has to match the real frame, and that frame must not be the 640 by 480 asked
    // for.
    const auto fixedSize =
        Geometry(Desktop(), WindowElement(Desktop(), app, fixed), platform::ax::kSizeAttribute);
    ASSERT_TRUE(fixedSize);
    EXPECT_EQ(
        std::make_pair(static_cast<int>(landed[1]->width), static_cast<int>(landed[1]->height)),
        *fixedSize);
    EXPECT_NE(*fixedSize, std::make_pair(640, 480));
    // A request with neither a position nor a size asks for nothing and must be refused.
    EXPECT_NE(ax.SetFrame(WindowElement(Desktop(), app, free), std::nullopt, std::nullopt),
              platform::ax::kSuccess);
}

// ---- Notifications ----

TEST_P(DesktopContractTest, ReportsWindowCreatedToTheApplicationsObserver) {
    const int64_t app = Desktop().Launch({"orvcreate", "OrvanelContractCreate"});
    const int64_t bystander = Desktop().Launch({"orvbystand", "OrvanelContractBystander"});
    // Both observers exist before the window does, so its creation reaches them as it happens and
    // not as the late handover that the next test covers.
    NotificationLog log(Desktop(), app);
    NotificationLog bystanderLog(Desktop(), bystander);
    WorkspaceLog workspace(Desktop());

    const uint64_t id = Desktop().CreateWindow(app, {.title = "Created"});
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowCreated", id); }));
    // The log was added after Launch returned, yet the launch is still expected: an application
    // counts as launched once it shows a window, not when its process starts.
    EXPECT_TRUE(Desktop().WaitUntil(
        [&] { return workspace.Count(platform::workspace::kDidLaunchApplication) >= 1; }));
    // Checked after the rightful observer has been told, so that silence here means the event was
    // kept to its own application.
    EXPECT_FALSE(bystanderLog.Has("AXWindowCreated", id));
    EXPECT_TRUE(log.AllOnMainThread());
}

// A window that opened while its application had no observer is handed to the first observer
// that listens for new windows, once; a later observer does not hear of it again.
TEST_P(DesktopContractTest, HandsAWindowOpenedBeforeItsObserverToItOnce) {
    const int64_t app = Desktop().Launch({"orvlate", "OrvanelContractLate"});
    const uint64_t id = Desktop().CreateWindow(app, {.title = "Early"});
    // Once the application lists the window, it has surely opened before any observer was
    // registered.
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowsOf(Desktop(), app).size() == 1; }));
    NotificationLog first(Desktop(), app);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return first.Has("AXWindowCreated", id); }));
    // Registered after the first observer has been told, so the window has already been handed
    // over by then.
    NotificationLog second(Desktop(), app);
    // The pause gives a repeat time to arrive; without it the two checks for absence could pass
    // too early. Its result is meant to be false and is ignored.
    Desktop().WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(first.Count("AXWindowCreated", id), 1);
    EXPECT_FALSE(second.Has("AXWindowCreated", id));
}

TEST_P(DesktopContractTest, ReportsActivationAndFocusChanges) {
    const int64_t alpha = Desktop().Launch({"orvalpha", "OrvanelContractAlpha"});
    const int64_t beta = Desktop().Launch({"orvbeta", "OrvanelContractBeta"});
    const uint64_t first = Desktop().CreateWindow(alpha, {.title = "Alpha"});
    const uint64_t other = Desktop().CreateWindow(beta, {.title = "Beta"});
    NotificationLog alphaLog(Desktop(), alpha);
    NotificationLog betaLog(Desktop(), beta);
    WorkspaceLog workspace(Desktop());
    // Puts alpha in front first, because it can report being deactivated only after it was active.
    Desktop().Activate(first);
    ASSERT_TRUE(Desktop().WaitUntil([&] { return alphaLog.Has("AXFocusedWindowChanged", first); }));

    // Removes the entries left by activating alpha. Otherwise its workspace activation would
    // already satisfy the count below.
    alphaLog.Clear();
    workspace.Clear();
    Desktop().Activate(other);
    // All three must have arrived, in whatever order; the condition fixes no sequence between the
    // two applications.
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return betaLog.Has("AXFocusedWindowChanged", other) &&
               betaLog.HasApplication("AXApplicationActivated", beta) &&
               alphaLog.HasApplication("AXApplicationDeactivated", alpha);
    }));
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return workspace.Count(platform::workspace::kDidActivateApplication) >= 1 &&
               workspace.Count(platform::workspace::kDidDeactivateApplication) >= 1;
    }));
    // A focus change belongs to the application that owns the window, so the one losing focus
    // isn't told of beta's window.
    EXPECT_FALSE(alphaLog.Has("AXFocusedWindowChanged", other));
    EXPECT_TRUE(alphaLog.AllOnMainThread() && betaLog.AllOnMainThread());
}

TEST_P(DesktopContractTest, ReportsMovesAndResizes) {
    const int64_t app = Desktop().Launch({"orvmove", "OrvanelContractMove"});
    // A known starting position makes sure that the first move really changes something.
    const uint64_t id = Desktop().CreateWindow(app, {.title = "Mover", .position = {{60, 80}}});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    NotificationLog log(Desktop(), app);

    // The first round moves and resizes through the driver, the second through accessibility. Both
    // routes have to produce the same notifications.
    Desktop().MoveWindow(id, 140, 160);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowMoved", id); }));
    Desktop().ResizeWindow(id, 420, 330);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowResized", id); }));

    // Without this the second round would be met by the entries of the first. Its targets also
    // differ from the frame just set, so each request is a real change.
    log.Clear();
    auto window = WindowElement(Desktop(), app, id);
    Desktop().Accessibility().SetAttributeValue(window, platform::ax::kPositionAttribute,
                                                Value::MakePoint(30, 50));
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowMoved", id); }));
    Desktop().Accessibility().SetAttributeValue(window, platform::ax::kSizeAttribute,
                                                Value::MakeSize(380, 290));
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowResized", id); }));
    EXPECT_TRUE(log.AllOnMainThread());
}

TEST_P(DesktopContractTest, ReportsMiniaturisingAndTheApplicationHiddenAndShown) {
    const int64_t app = Desktop().Launch({"orvhide", "OrvanelContractHide"});
    const uint64_t first = Desktop().CreateWindow(app, {.title = "One"});
    const uint64_t second = Desktop().CreateWindow(app, {.title = "Two"});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowsOf(Desktop(), app).size() == 2; }));
    NotificationLog log(Desktop(), app);
    WorkspaceLog workspace(Desktop());
    auto window = WindowElement(Desktop(), app, first);

    Desktop().Minimize(first);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowMiniaturized", first); }));
    // Read once, without polling: by the time the notification arrives, the attribute must already
    // show the new state. The same holds after restoring.
    EXPECT_EQ(Boolean(Desktop(), window, platform::ax::kMinimizedAttribute), true);
    Desktop().Restore(first);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowDeminiaturized", first); }));
    EXPECT_EQ(Boolean(Desktop(), window, platform::ax::kMinimizedAttribute), false);
    // Minimising one of two windows must not count as hiding the application.
    EXPECT_FALSE(log.HasApplication("AXApplicationHidden", app));

    Desktop().HideApplication(app);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return log.HasApplication("AXApplicationHidden", app) &&
               workspace.Count(platform::workspace::kDidHideApplication) >= 1;
    }));
    // Hiding the application is told for its windows too. The second window is checked because the
    // first already has such an entry from being minimised above.
    EXPECT_TRUE(log.Has("AXWindowMiniaturized", second));
    Desktop().ShowApplication(app);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return log.HasApplication("AXApplicationShown", app) &&
               workspace.Count(platform::workspace::kDidUnhideApplication) >= 1;
    }));
}

TEST_P(DesktopContractTest, ReportsApplicationsLaunchedAndTerminated) {
    // Listens before the launch, so that the count covers it and can be held to exactly one.
    WorkspaceLog workspace(Desktop());
    const int64_t app = Desktop().Launch({"orvlife", "OrvanelContractLife"});
    // The window is needed for the launch to be told, as a process without one isn't listed as
    // running.
    Desktop().CreateWindow(app, {.title = "Alive"});
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return workspace.Count(platform::workspace::kDidLaunchApplication) == 1 &&
               Running(Desktop(), app);
    })) << "launched "
        << workspace.Count(platform::workspace::kDidLaunchApplication)
        << " times; running: " << Running(Desktop(), app).has_value();

    Desktop().Terminate(app);
    EXPECT_TRUE(Desktop().WaitUntil([&] {
        return workspace.Count(platform::workspace::kDidTerminateApplication) == 1 &&
               !Running(Desktop(), app);
    }));
    // Asking about a process that has ended must give no windows rather than stale ones.
    EXPECT_TRUE(WindowsOf(Desktop(), app).empty());
}

// One application asked alone is told as the whole list tells it, through its life.
TEST_P(DesktopContractTest, TellsOneApplicationAsTheListDoes) {
    auto& workspace = Desktop().Workspace();
    const auto sameAsListed = [&](int64_t pid) {
        const auto alone = workspace.RunningApplicationOf(pid);
        const auto listed = Running(Desktop(), pid);
        // Absent from both counts as agreement, absent from one does not. With alone set and
        // listed empty, for instance, the result is false.
        if (!alone || !listed) return !alone && !listed;
        return alone->processIdentifier == listed->processIdentifier &&
               alone->bundleIdentifier == listed->bundleIdentifier &&
               alone->localizedName == listed->localizedName &&
               alone->executablePath == listed->executablePath;
    };
    const int64_t app = Desktop().Launch({"orvalone", "OrvanelContractAlone"});
    const uint64_t window = Desktop().CreateWindow(app, {.title = "Alone"});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return Running(Desktop(), app).has_value(); }));
    EXPECT_TRUE(sameAsListed(app));
    // Needed beside the comparison, which would also pass if neither query knew the application.
    EXPECT_TRUE(workspace.RunningApplicationOf(app).has_value());

    // Closes the only window while the process lives on. An application that has been seen stays
    // listed until it terminates.
    Desktop().DestroyWindow(window);
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowsOf(Desktop(), app).empty(); }));
    EXPECT_TRUE(sameAsListed(app));
    EXPECT_TRUE(workspace.RunningApplicationOf(app).has_value()) << "it still runs";

    Desktop().Terminate(app);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return !Running(Desktop(), app); }));
    EXPECT_FALSE(workspace.RunningApplicationOf(app).has_value());
    // No application has process id 0, so the query must come back empty.
    EXPECT_FALSE(workspace.RunningApplicationOf(0).has_value());
}

TEST_P(DesktopContractTest, AWindowDestroyedMidRequestGivesErrorCodes) {
    const int64_t app = Desktop().Launch({"orvgone", "OrvanelContractGone"});
    // A second window lets the test show at the end that losing one leaves its neighbour readable.
    const uint64_t keep = Desktop().CreateWindow(app, {.title = "Stays"});
    const uint64_t id = Desktop().CreateWindow(app, {.title = "Goes"});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    // Fetched before the window is destroyed, so that the requests below go through an element
    // whose window is gone.
    auto window = WindowElement(Desktop(), app, id);

    Desktop().DestroyWindow(id);
    Desktop().WaitUntil([&] { return WindowsOf(Desktop(), app) == std::vector<uint64_t>{keep}; });
    auto& ax = Desktop().Accessibility();
    EXPECT_NE(
        ax.SetAttributeValue(window, platform::ax::kPositionAttribute, Value::MakePoint(10, 10)),
        platform::ax::kSuccess);
    EXPECT_NE(ax.SetAttributeValue(window, platform::ax::kSizeAttribute, Value::MakeSize(99, 99)),
              platform::ax::kSuccess);
    // Starts as success, so the check below passes only if the failed read really writes an error
    // code.
    int64_t error = platform::ax::kSuccess;
    EXPECT_FALSE(ax.AttributeValue(window, platform::ax::kTitleAttribute, &error));
    EXPECT_NE(error, platform::ax::kSuccess);
    EXPECT_FALSE(Desktop().WindowList().Window(id));
    EXPECT_EQ(Text(Desktop(), WindowElement(Desktop(), app, keep), platform::ax::kTitleAttribute),
              "Stays");
}

// ---- Bad input from other applications ----

TEST_P(DesktopContractTest, ReadsAVeryLongTitleWhole) {
    const int64_t app = Desktop().Launch({"orvlong", "OrvanelContractLong"});
    // Long enough that a reader which fetches a title in one piece of limited size would return it
    // cut short.
    const std::string title(100000, 'T');
    const uint64_t id = Desktop().CreateWindow(app, {.title = title});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    EXPECT_EQ(Text(Desktop(), WindowElement(Desktop(), app, id), platform::ax::kTitleAttribute),
              title);
}

TEST_P(DesktopContractTest, TurnsAnInvalidUtf8TitleIntoValidText) {
    const int64_t app = Desktop().Launch({"orvutf", "OrvanelContractUtf"});
    // The bytes \xff and \xfe don't occur in UTF-8, and \xc3 opens a two byte sequence that the
    // following space can't complete.
    const uint64_t id = Desktop().CreateWindow(app, {.title = "Bad \xff\xfe\xc3 title"});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    const std::string read =
        Text(Desktop(), WindowElement(Desktop(), app, id), platform::ax::kTitleAttribute);
    // How the bad bytes are replaced is left open. The result must be valid, and the text on both
    // sides must survive, including the space after \xc3, which a careless decoder would swallow.
    EXPECT_TRUE(IsValidUtf8(read)) << read;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(read.rfind("Bad ", 0), 0u) << read;
    EXPECT_TRUE(read.ends_with(" title")) << read;
}

TEST_P(DesktopContractTest, KnowsTheProcessOfAWindowWithoutPidProperty) {
    const int64_t app = Desktop().Launch({"orvnopid", "OrvanelContractNoPid"});
    // The window doesn't state its process, so the desktop has to find the owner in another way.
    // Listing it under the right application already depends on that.
    const uint64_t id = Desktop().CreateWindow(app, {.title = "No pid", .setPid = false});
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(Desktop().WaitUntil([&] { return WindowElement(Desktop(), app, id) != nullptr; }));
    auto info = Desktop().WindowList().Window(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ownerProcessId, app);
}

TEST_P(DesktopContractTest, NamesAnApplicationWithoutWmClassByItsProcess) {
    const int64_t app = Desktop().Launch({"orvnoclass", std::nullopt});
    Desktop().CreateWindow(app, {.title = "No class"});
    ASSERT_TRUE(Desktop().WaitUntil([&] { return Running(Desktop(), app).has_value(); }));
    auto application = Running(Desktop(), app);
    // With no class to take a name from, the process name given to Launch is used; where a class
    // is given, the name comes from it.
    EXPECT_EQ(application->localizedName, "orvnoclass");
    EXPECT_EQ(application->bundleIdentifier, "");
}

TEST_P(DesktopContractTest, NeverListsAWindowThatNeverMaps) {
    const int64_t app = Desktop().Launch({"orvunmap", "OrvanelContractUnmapped"});
    NotificationLog log(Desktop(), app);
    const uint64_t hidden = Desktop().CreateWindow(app, {.title = "Never shown", .mapped = false});
    // A window that was created but not mapped doesn't make its application count as running.
    EXPECT_FALSE(Running(Desktop(), app));
    const uint64_t shown = Desktop().CreateWindow(app, {.title = "Shown"});
    // The shown window marks the point to check from: it was created later, so once it is
    // reported, a notification for the unmapped one would have been due as well.
    ASSERT_TRUE(Desktop().WaitUntil([&] { return log.Has("AXWindowCreated", shown); }));
    // An exact comparison: the unmapped window must be missing from the application's list, and
    // the checks below ask the same of the window list and the notifications.
    EXPECT_EQ(WindowsOf(Desktop(), app), std::vector<uint64_t>{shown});
    EXPECT_FALSE(Desktop().WindowList().Window(hidden));
    EXPECT_FALSE(log.Has("AXWindowCreated", hidden));
}

}  // namespace testsupport
