/*
 * Simulates a desktop in memory and answers from it as accessibility, workspace and window-list
 * service. Calls on the applications' side and attribute writes change the same window records at
 * once and put notices on one queue. The queue is delivered in rounds, by the Qt event loop or by
 * ProcessEvents, so a handler may find a state newer than its notice. windows_ holds every
 * existing window, while stacking_ holds the ids of mapped ones from bottom to top. An id in
 * stacking_ must have its record in windows_, because the listing code dereferences Find without a
 * check.
 */
#include "platform/ax/fake/FakeDesktop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/sysinfo/SystemInfo.h"

namespace platform::ax::fake {

namespace {

const char* SubroleOf(WindowType type) {
    switch (type) {
        case WindowType::Normal:
            return "AXStandardWindow";
        case WindowType::Dialog:
            return "AXDialog";
        case WindowType::Utility:
        case WindowType::Toolbar:
        case WindowType::Menu:
            return "AXFloatingWindow";
        // Splash windows leave the switch and share the answer for values outside the enumeration.
        case WindowType::Splash:
            break;
    }
    return "AXUnknown";
}

// ICCCM: the size is base plus whole increments, within the minimum and the maximum.
float Constrain(float size, std::optional<float> minimum, std::optional<float> maximum,
                std::optional<float> base, std::optional<float> increment) {
    // The minimum is applied after the maximum, so it wins when the two contradict each other.
    if (maximum) size = std::min(size, *maximum);
    if (minimum) size = std::max(size, *minimum);
    if (increment && *increment > 0) {
        // Steps are counted from the base, else from the minimum, else from 0. With base 10,
        // minimum 55 and increment 20, a request for 57 becomes 10 + 2 * 20 = 50; that is below
        // the minimum, so one more step gives 70. A size at or below the origin is not rounded.
        const float origin = base.value_or(minimum.value_or(0));
        if (size > origin) size = origin + std::floor((size - origin) / *increment) * *increment;
        if (minimum && size < *minimum) size += *increment;
    }
    // A request of zero or less still leaves a window one unit wide or high.
    return std::max(size, 1.0f);
}

// First takes the width half of an optional size limit and Second the height half. A missing limit
// stays missing, so Constrain skips it instead of reading it as 0.
template <class Pair>
std::optional<float> First(const Pair& pair) {
    return pair ? std::optional<float>(pair->first) : std::nullopt;
}

template <class Pair>
std::optional<float> Second(const Pair& pair) {
    return pair ? std::optional<float>(pair->second) : std::nullopt;
}

// Window titles reach the interface as UTF-8 whatever bytes the application set: invalid
// sequences become replacement characters.
std::string ValidUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// Separates attributes that exist but cannot be written from unknown names, which get a different
// error. Position and size are absent because SetWindowAttribute handles them before asking here.
bool IsReadOnlyWindowAttribute(const std::string& name) {
    for (const char* attribute : {kTitleAttribute, kRoleAttribute, kSubroleAttribute,
                                  kMinimizedAttribute, kModalAttribute, kCloseButtonAttribute})
        if (name == attribute) return true;
    return false;
}

}  // namespace

// The observer of one process: it holds the names registered on the application element
// (every element of the process) and on single elements.
class FakeDesktop::FakeObserver : public Observer {
public:
    // The desktop is held weakly, and it holds its observers weakly too, so neither keeps the
    // other alive. An observer that outlives the desktop answers kAPIDisabled.
    explicit FakeObserver(std::weak_ptr<FakeDesktop> desktop) : desktop_(std::move(desktop)) {}

    int64_t Create(int64_t processId) override {
        auto desktop = desktop_.lock();
        if (!desktop || !desktop->available_) return kAPIDisabled;
        if (processId <= 0) return kIllegalArgument;
        if (desktop->observerCreateError_ != 0) return desktop->observerCreateError_;
        // Set after every check has passed: a process id still at 0 is how AddNotification knows
        // that Create has not succeeded.
        processId_ = processId;
        return kSuccess;
    }

    int64_t AddNotification(const ElementRef& element, const std::string& name) override {
        auto desktop = desktop_.lock();
        if (!desktop || !desktop->available_) return kAPIDisabled;
        if (processId_ == 0) return kFailure;
        if (!element) return kIllegalArgument;
        if (element->GetKind() == Element::Kind::Window && !desktop->Find(element->Handle()))
            return kInvalidElement;
        // An error set by a test returns before the insertion, so the failed name leaves no
        // registration behind.
        auto failure = desktop->addNotificationErrors_.find(name);
        if (failure != desktop->addNotificationErrors_.end()) return failure->second;
        // A registration on the application is stored under 0 instead of its process id, which
        // could equal some window's id. Being a set, it takes a repeated registration without
        // delivering twice.
        registrations_.insert(
            {element->GetKind() == Element::Kind::Application ? 0 : element->Handle(), name});
        // Windows created while nobody listened are announced again now. They go through the
        // queue, so they arrive after this call and not inside it.
        if (name == "AXWindowCreated") desktop->HandOverNewWindows(processId_);
        return kSuccess;
    }

    int64_t ProcessId() const { return processId_; }

    // A notice without a name passes whatever is registered. A named one needs its name registered
    // either for the whole application or for this very element.
    bool Wants(const ElementRef& element, const std::optional<std::string>& name) const {
        const uint64_t handle = element ? element->Handle() : 0;
        return !name || registrations_.count({0, *name}) || registrations_.count({handle, *name});
    }

    void Deliver(const ElementRef& element, const std::optional<std::string>& name) {
        if (Wants(element, name)) Raise(element, name);
    }

private:
    std::weak_ptr<FakeDesktop> desktop_;
    int64_t processId_ = 0;
    std::set<std::pair<uint64_t, std::string>> registrations_;  // 0: the whole application
};

// The desktop has to be owned by a shared_ptr: observers and scheduled deliveries reach it through
// weak_from_this, and without an owner ScheduleDelivery gives up.
std::shared_ptr<FakeDesktop> FakeDesktop::Create() {
    return std::make_shared<FakeDesktop>();
}

// ---- The applications' side ----

void FakeDesktop::Launch(const Application& application) {
    // Records the application without any notice. It enters the running list, and its launch is
    // posted, when its first mapped window appears.
    applications_[application.processId] = application;
}

void FakeDesktop::Terminate(int64_t processId) {
    // Loops over a copy of the map, since DestroyWindow erases from windows_ and would invalidate
    // the iterator in use.
    for (const auto& [id, window] : std::map<uint64_t, fake::Window>(windows_))
        if (window.processId == processId) DestroyWindow(id);
    applications_.erase(processId);
    // An application that never showed a mapped window was never listed as running, so its end is
    // not reported either.
    if (listedApplications_.erase(processId) > 0)
        PostWorkspace(workspace::kDidTerminateApplication);
}

uint64_t FakeDesktop::CreateWindow(fake::Window window) {
    // Returns 0 for a process that was not launched; 0 is also the id by which a caller asks for
    // the next free number.
    if (!applications_.count(window.processId)) return 0;
    if (window.id == 0) window.id = nextWindowId_++;
    window.title = ValidUtf8(window.title);
    const uint64_t id = window.id;
    windows_[id] = window;
    // An unmapped window has a record and can be found by id, but it is neither stacked nor
    // announced, and it does not make its application count as running.
    if (!window.mapped) return id;
    stacking_.push_back(id);
    // The insertion succeeds just for the first mapped window, so the launch is posted once, ahead
    // of that window's creation.
    if (listedApplications_.insert(window.processId).second)
        PostWorkspace(workspace::kDidLaunchApplication);
    PostAx(window.processId, WindowElement(windows_[id]), "AXWindowCreated");
    return id;
}

// Posts no notice. Elements still held by callers stay valid objects, but reading or writing
// through them gives kInvalidElement because the id is no longer found.
void FakeDesktop::DestroyWindow(uint64_t id) {
    const fake::Window* window = Find(id);
    if (!window) return;
    Unlist(id);
    windows_.erase(id);
    windowElements_.erase(id);
}

// The application's own moves and resizes go straight to ChangeFrame: size limits and the refusal
// flags bind attribute writes, not these calls.
void FakeDesktop::MoveWindow(uint64_t id, float left, float top) {
    if (auto* window = Find(id)) ChangeFrame(*window, left, top, window->width, window->height);
}

void FakeDesktop::ResizeWindow(uint64_t id, float width, float height) {
    if (auto* window = Find(id)) ChangeFrame(*window, window->left, window->top, width, height);
}

void FakeDesktop::Minimize(uint64_t id) {
    if (auto* window = Find(id)) SetMinimized(*window, true);
}

void FakeDesktop::Restore(uint64_t id) {
    if (auto* window = Find(id)) SetMinimized(*window, false);
}

void FakeDesktop::Activate(uint64_t id) {
    fake::Window* window = Find(id);
    if (!window || !window->mapped) return;
    SetMinimized(*window, false);
    Raise(id);
    // A window that is already active is still raised, but no focus notices are repeated.
    // Minimizing clears activeWindow_, so activating a minimized window does announce it again.
    if (activeWindow_ == id) return;
    activeWindow_ = id;
    // The application's notices are queued before the window's, so observers hear of the new
    // application first and of its window afterwards.
    FocusApplication(window->processId);
    const ElementRef element = WindowElement(*window);
    PostAx(window->processId, element, "AXFocusedWindowChanged");
    PostAx(window->processId, element, "AXMainWindowChanged");
}

// There is no hidden flag: an application is hidden when all its listed windows are minimized.
// SetMinimized posts the hidden notice with the last window to go and the shown notice with the
// first to return.
void FakeDesktop::HideApplication(int64_t processId) {
    for (uint64_t id : ListedWindows(processId)) Minimize(id);
}

void FakeDesktop::ShowApplication(int64_t processId) {
    for (uint64_t id : ListedWindows(processId)) Restore(id);
}

void FakeDesktop::SetTitle(uint64_t id, const std::string& title) {
    fake::Window* window = Find(id);
    // Compares with the repaired text because that is what is stored; an invalid title set twice
    // would otherwise be announced twice.
    if (!window || window->title == ValidUtf8(title)) return;
    window->title = ValidUtf8(title);
    PostAx(window->processId, WindowElement(*window), "AXTitleChanged");
}

// ---- State for tests ----

std::optional<fake::Window> FakeDesktop::WindowState(uint64_t id) const {
    const fake::Window* window = Find(id);
    return window ? std::optional<fake::Window>(*window) : std::nullopt;
}

bool FakeDesktop::IsApplicationHidden(int64_t processId) const {
    return AllMinimized(processId);
}

void FakeDesktop::SetTopInset(int64_t inset) {
    topInset_ = inset;
    SystemInfo::SetWorkAreaTopInsetForTesting(inset);
}

void FakeDesktop::SetPointer(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
}

// Changes what attribute reads return and nothing else; writes and the window list still use the
// window's record. An override holding no value makes the attribute read as unsupported.
void FakeDesktop::OverrideAttribute(uint64_t id, const std::string& name,
                                    std::optional<Value> value) {
    overrides_[{id, name}] = std::move(value);
}

void FakeDesktop::SetAddNotificationError(const std::string& name, int64_t code) {
    if (code == kSuccess)
        addNotificationErrors_.erase(name);
    else
        addNotificationErrors_[name] = code;
}

// Queues a notice with no change behind it, so a test can send a name the desktop never produces,
// or none.
void FakeDesktop::PostNotification(int64_t processId, const ElementRef& element,
                                   const std::optional<std::string>& name) {
    Enqueue(AxNotice{processId, element, name});
}

// Handlers may post further notices, which form the next round; the limit stops handlers that keep
// triggering each other. True means the queue is empty, false that notices are left for later.
bool FakeDesktop::ProcessEvents(int maxRounds) {
    for (int round = 0; round < maxRounds && !queue_.empty(); ++round) DeliverRound();
    return queue_.empty();
}

// ---- Accessibility ----

bool FakeDesktop::IsProcessTrusted(bool prompt) {
    // A prompt is merely counted; the answer depends on whether the interface is enabled.
    if (prompt) ++trustPrompts_;
    return APIEnabled();
}

ElementRef FakeDesktop::SystemWideElement() {
    if (!available_ || systemWideMissing_) return nullptr;
    if (!systemWide_) systemWide_ = std::make_shared<Element>(Element::Kind::SystemWide, 0, 0);
    return systemWide_;
}

ElementRef FakeDesktop::ApplicationElement(int64_t processId) {
    if (!available_ || processId <= 0) return nullptr;
    // One element is kept per process id, so repeated requests give the same object. The process
    // need not be launched: an element for an unknown one is handed out, and its attribute reads
    // then fail with kInvalidElement.
    ElementRef& element = applicationElements_[processId];
    if (!element)
        element = std::make_shared<Element>(Element::Kind::Application,
                                            static_cast<uint64_t>(processId), processId);
    return element;
}

std::optional<Value> FakeDesktop::AttributeValue(const ElementRef& element, const std::string& name,
                                                 int64_t* error) {
    // The code starts as success and the helpers change it only when they return nothing, so code
    // and value agree. The window is looked up by id at each read, which is how a stale element is
    // noticed.
    int64_t code = kSuccess;
    std::optional<Value> value;
    if (!available_) {
        code = kAPIDisabled;
    } else if (!element) {
        code = kIllegalArgument;
    } else if (element->GetKind() == Element::Kind::SystemWide) {
        value = SystemWideAttribute(name, code);
    } else if (element->GetKind() == Element::Kind::Application) {
        value = ApplicationAttribute(element->ProcessID(), name, code);
    } else if (fake::Window* window = Find(element->Handle())) {
        value = WindowAttribute(*window, name, code);
    } else {
        code = kInvalidElement;
    }
    if (error) *error = code;
    return value;
}

// The new geometry is in place before this returns, and only its notifications come later. A
// caller reading the position straight after a set therefore gets the new one, unless a test has
// overridden the attribute.
int64_t FakeDesktop::SetAttributeValue(const ElementRef& element, const std::string& name,
                                       const Value& value) {
    if (!available_) return kAPIDisabled;
    if (!element) return kIllegalArgument;
    if (element->GetKind() != Element::Kind::Window) return kAttributeUnsupported;
    fake::Window* window = Find(element->Handle());
    if (!window) return kInvalidElement;
    return SetWindowAttribute(*window, name, value);
}

std::shared_ptr<Observer> FakeDesktop::NewObserver() {
    auto observer = std::make_shared<FakeObserver>(weak_from_this());
    // Kept as a weak reference: dropping the caller's last one ends the observation, and Deliver
    // sweeps out the expired entry.
    observers_.push_back(observer);
    return observer;
}

// ---- Workspace ----

std::vector<workspace::RunningApplication> FakeDesktop::RunningApplications() {
    std::vector<workspace::RunningApplication> running;
    for (const auto& [processId, application] : applications_) {
        // Launched applications are left out until they have shown a mapped window. After that
        // they stay listed, even with no window left, until Terminate.
        if (!listedApplications_.count(processId)) continue;
        running.push_back({processId, application.bundleIdentifier, application.name,
                           application.executablePath});
    }
    return running;
}

void FakeDesktop::AddObserver(const std::string& name, Handler handler) {
    workspaceHandlers_[name].push_back(std::move(handler));
}

// ---- Window list ----

std::vector<windowlist::WindowInfo> FakeDesktop::Windows() {
    std::vector<windowlist::WindowInfo> list;
    // Walks stacking_ backwards, so the list runs from the topmost window down, the order
    // WindowNumberAtPoint relies on.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        list.push_back(InfoOf(*Find(*it)));
    return list;
}

std::optional<windowlist::WindowInfo> FakeDesktop::Window(uint64_t number) {
    // Checks stacking_ rather than Find, because an unmapped window has a record but does not
    // belong in the list.
    if (std::count(stacking_.begin(), stacking_.end(), number) == 0) return std::nullopt;
    return InfoOf(*Find(number));
}

uint64_t FakeDesktop::WindowNumberAtPoint(double x, double y, uint64_t below) {
    // Without a window to look below, or with one that is not stacked, the search starts at the
    // top. With 3, 2, 1 from the top and below = 3, window 3 is passed over and the test starts at
    // 2. Left and top edges belong to a window, right and bottom edges do not: left 10 and width 5
    // cover x from 10 up to but not including 15.
    bool searching = below == 0 || std::count(stacking_.begin(), stacking_.end(), below) == 0;
    for (const windowlist::WindowInfo& info : Windows()) {
        if (!searching) {
            searching = info.number == below;
            continue;
        }
        if (info.onScreen && x >= info.left && x < info.left + info.width && y >= info.top &&
            y < info.top + info.height)
            return info.number;
    }
    return 0;
}

void FakeDesktop::PointerPosition(double& x, double& y) {
    x = pointerX_;
    y = pointerY_;
}

// ---- Inner working ----

fake::Window* FakeDesktop::Find(uint64_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

const fake::Window* FakeDesktop::Find(uint64_t id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

// Creates the element at the first request and reuses it until the window is destroyed, so every
// route to a window gives the same object.
ElementRef FakeDesktop::WindowElement(const fake::Window& window) {
    ElementRef& element = windowElements_[window.id];
    if (!element)
        element = std::make_shared<Element>(Element::Kind::Window, window.id, window.processId);
    return element;
}

std::vector<uint64_t> FakeDesktop::ListedWindows(int64_t processId) const {
    std::vector<uint64_t> listed;
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if (Find(*it)->processId == processId) listed.push_back(*it);
    return listed;
}

bool FakeDesktop::AllMinimized(int64_t processId) const {
    const std::vector<uint64_t> listed = ListedWindows(processId);
    // The check for an empty list matters: all_of is true for no elements, and an application
    // without windows would count as hidden.
    return !listed.empty() && std::all_of(listed.begin(), listed.end(),
                                          [this](uint64_t id) { return Find(id)->minimized; });
}

void FakeDesktop::Raise(uint64_t id) {
    // Taking the id out first keeps it from standing in the stack twice.
    Unstack(id);
    stacking_.push_back(id);
}

void FakeDesktop::Unstack(uint64_t id) {
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
}

void FakeDesktop::Unlist(uint64_t id) {
    Unstack(id);
    // The active window is forgotten, but focusedProcess_ stays, so its application remains the
    // focused one.
    if (activeWindow_ == id) activeWindow_.reset();
}

void FakeDesktop::ChangeFrame(fake::Window& window, float left, float top, float width,
                              float height) {
    // Compared before the fields are overwritten. Setting the same geometry again posts nothing,
    // while a change of both position and size posts four notices, the moves first.
    const bool moved = left != window.left || top != window.top;
    const bool resized = width != window.width || height != window.height;
    window.left = left;
    window.top = top;
    window.width = width;
    window.height = height;
    if (!window.mapped) return;
    const ElementRef element = WindowElement(window);
    if (moved) {
        PostAx(window.processId, element, "AXWindowMoved");
        PostAx(window.processId, element, "AXMoved");
    }
    if (resized) {
        PostAx(window.processId, element, "AXWindowResized");
        PostAx(window.processId, element, "AXResized");
    }
}

void FakeDesktop::SetMinimized(fake::Window& window, bool minimized) {
    if (window.minimized == minimized) return;
    const int64_t processId = window.processId;
    // Has to be read before the flag changes. With two minimized windows, restoring the first
    // finds the application hidden and posts that it is shown; restoring the second finds it
    // visible and posts just the window's own notice.
    const bool wasHidden = AllMinimized(processId);
    window.minimized = minimized;
    if (!window.mapped) return;
    if (minimized && activeWindow_ == window.id) activeWindow_.reset();
    PostAx(processId, WindowElement(window),
           minimized ? "AXWindowMiniaturized" : "AXWindowDeminiaturized");
    const ElementRef application = ApplicationElement(processId);
    if (minimized && AllMinimized(processId)) {
        PostAx(processId, application, "AXApplicationHidden");
        PostWorkspace(workspace::kDidHideApplication);
    } else if (!minimized && wasHidden) {
        PostAx(processId, application, "AXApplicationShown");
        PostWorkspace(workspace::kDidUnhideApplication);
    }
}

void FakeDesktop::FocusApplication(int64_t processId) {
    if (focusedProcess_ == processId) return;
    const int64_t previous = focusedProcess_;
    focusedProcess_ = processId;
    // 0 means that no application had the focus yet, so there is none to deactivate.
    if (previous != 0) {
        PostAx(previous, ApplicationElement(previous), "AXApplicationDeactivated");
        PostWorkspace(workspace::kDidDeactivateApplication);
    }
    PostAx(processId, ApplicationElement(processId), "AXApplicationActivated");
    PostWorkspace(workspace::kDidActivateApplication);
}

std::optional<Value> FakeDesktop::WindowAttribute(fake::Window& window, const std::string& name,
                                                  int64_t& error) {
    // Overrides are looked up before the real attributes, so a test can replace or remove any of
    // them, even a name not known below.
    auto overridden = overrides_.find({window.id, name});
    if (overridden != overrides_.end()) {
        if (!overridden->second) error = kAttributeUnsupported;
        return overridden->second;
    }
    if (name == kTitleAttribute) return Value::MakeString(window.title);
    if (name == kRoleAttribute) return Value::MakeString("AXWindow");
    if (name == kSubroleAttribute) return Value::MakeString(SubroleOf(window.type));
    if (name == kPositionAttribute) return Value::MakePoint(window.left, window.top);
    if (name == kSizeAttribute) return Value::MakeSize(window.width, window.height);
    if (name == kMinimizedAttribute) return Value::MakeBoolean(window.minimized);
    if (name == kModalAttribute) return Value::MakeBoolean(window.modal);
    if (name == kCloseButtonAttribute) {
        // X11 has no element for the button: the window stands for its own close button.
        if (window.closeButton) return Value::MakeElement(WindowElement(window));
        error = kNoValue;
        return std::nullopt;
    }
    error = kAttributeUnsupported;
    return std::nullopt;
}

std::optional<Value> FakeDesktop::ApplicationAttribute(int64_t processId, const std::string& name,
                                                       int64_t& error) {
    auto application = applications_.find(processId);
    if (application == applications_.end()) {
        error = kInvalidElement;
        return std::nullopt;
    }
    if (name == kRoleAttribute) return Value::MakeString("AXApplication");
    if (name == kTitleAttribute) return Value::MakeString(application->second.name);
    if (name == kWindowsAttribute) {
        std::vector<ElementRef> elements;
        // Lists the windows from the top down, minimized ones included.
        for (uint64_t id : ListedWindows(processId)) elements.push_back(WindowElement(*Find(id)));
        return Value::MakeArray(std::move(elements));
    }
    error = kAttributeUnsupported;
    return std::nullopt;
}

std::optional<Value> FakeDesktop::SystemWideAttribute(const std::string& name, int64_t& error) {
    if (name == kRoleAttribute) return Value::MakeString("AXSystemWide");
    if (name != kFocusedApplicationAttribute) {
        error = kAttributeUnsupported;
        return std::nullopt;
    }
    // The attribute exists but is empty until some window has been activated, hence kNoValue and
    // not the error for an unknown name.
    if (focusedProcess_ == 0) {
        error = kNoValue;
        return std::nullopt;
    }
    return Value::MakeElement(ApplicationElement(focusedProcess_));
}

int64_t FakeDesktop::SetWindowAttribute(fake::Window& window, const std::string& name,
                                        const Value& value) {
    if (name == kPositionAttribute) {
        // The kind of value is checked before the refusal, so a wrong kind gives kIllegalArgument
        // even on a window that refuses to move.
        if (value.type != Value::Type::Point) return kIllegalArgument;
        if (window.refusesMove) return kCannotComplete;
        ChangeFrame(window, value.x, value.y, window.width, window.height);
        return kSuccess;
    }
    if (name == kSizeAttribute) {
        if (value.type != Value::Type::Size) return kIllegalArgument;
        if (window.refusesResize) return kCannotComplete;
        // Width and height are constrained separately. If the result equals the present size, the
        // call succeeds and ChangeFrame posts nothing.
        const float width = Constrain(value.width, First(window.minSize), First(window.maxSize),
                                      First(window.baseSize), First(window.increment));
        const float height = Constrain(value.height, Second(window.minSize), Second(window.maxSize),
                                       Second(window.baseSize), Second(window.increment));
        ChangeFrame(window, window.left, window.top, width, height);
        return kSuccess;
    }
    return IsReadOnlyWindowAttribute(name) ? kAttributeNotSettable : kAttributeUnsupported;
}

windowlist::WindowInfo FakeDesktop::InfoOf(const fake::Window& window) const {
    windowlist::WindowInfo info;
    info.number = window.id;
    // The casts cut towards zero, so 10.9 becomes 10 and -0.5 becomes 0; hit tests use these whole
    // numbers.
    info.left = static_cast<int64_t>(window.left);
    info.top = static_cast<int64_t>(window.top);
    info.width = static_cast<int64_t>(window.width);
    info.height = static_cast<int64_t>(window.height);
    info.ownerProcessId = window.processId;
    auto application = applications_.find(window.processId);
    if (application != applications_.end()) info.ownerName = application->second.name;
    info.title = window.title;
    // Being minimized decides this alone, since callers pass windows taken from stacking_, which
    // are mapped.
    info.onScreen = !window.minimized;
    return info;
}

// ---- Delivery ----

void FakeDesktop::PostAx(int64_t processId, const ElementRef& element, const std::string& name) {
    Enqueue(AxNotice{processId, element, name});
}

void FakeDesktop::PostWorkspace(const std::string& name) {
    Enqueue(WorkspaceNotice{name});
}

void FakeDesktop::Enqueue(Notice notice) {
    queue_.push_back(std::move(notice));
    ScheduleDelivery();
}

// Like X events, notifications arrive from the event loop after the change that caused them,
// never inside it.
void FakeDesktop::ScheduleDelivery() {
    // One scheduled call delivers all that is queued by then, so a second is not needed. Without a
    // Qt application the notices wait for ProcessEvents.
    if (deliveryScheduled_ || !QCoreApplication::instance()) return;
    std::weak_ptr<FakeDesktop> self = weak_from_this();
    if (self.expired()) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (auto desktop = self.lock()) {
                // Cleared before the round runs, so that a notice posted by a handler schedules
                // the next delivery. The locked pointer also keeps the desktop alive until the
                // round ends.
                desktop->deliveryScheduled_ = false;
                desktop->DeliverRound();
            }
        },
        Qt::QueuedConnection);
}

void FakeDesktop::DeliverRound() {
    std::deque<Notice> round;
    // Takes the whole queue out first. What handlers post goes into the emptied queue and waits
    // for the next round, and the loop below is not disturbed by the insertions.
    round.swap(queue_);
    for (const Notice& notice : round)
        std::visit([this](const auto& item) { Deliver(item); }, notice);
}

void FakeDesktop::Deliver(const AxNotice& notice) {
    // Strong references are collected before any handler runs, so a handler may create or drop
    // observers without upsetting the loop. One dropped meanwhile still receives this notice.
    std::vector<std::shared_ptr<FakeObserver>> live;
    std::erase_if(observers_, [](const auto& observer) { return observer.expired(); });
    for (const auto& weak : observers_) {
        auto observer = weak.lock();
        if (observer && observer->ProcessId() == notice.processId) live.push_back(observer);
    }
    // A creation that no observer hears waits for the first one that listens for it.
    const bool created = notice.name == "AXWindowCreated" && notice.element;
    if (created && std::none_of(live.begin(), live.end(), [&](const auto& observer) {
            return observer->Wants(notice.element, notice.name);
        })) {
        // A window destroyed before its creation was delivered is not kept for later.
        if (Find(notice.element->Handle()))
            unannounced_[notice.element->Handle()] = notice.processId;
        return;
    }
    for (const auto& observer : live) observer->Deliver(notice.element, notice.name);
}

void FakeDesktop::HandOverNewWindows(int64_t processId) {
    for (auto it = unannounced_.begin(); it != unannounced_.end();) {
        const fake::Window* window = Find(it->first);
        if (it->second != processId || !window) {
            // Entries whose window is gone are dropped whichever process they belong to; living
            // windows of other processes stay.
            it = window ? std::next(it) : unannounced_.erase(it);
            continue;
        }
        PostAx(processId, WindowElement(*window), "AXWindowCreated");
        // Removed once posted again; if no observer wants the notice when it is delivered, Deliver
        // stores it anew.
        it = unannounced_.erase(it);
    }
}

void FakeDesktop::Deliver(const WorkspaceNotice& notice) {
    auto handlers = workspaceHandlers_.find(notice.name);
    if (handlers == workspaceHandlers_.end()) return;
    // Copied because a handler may call AddObserver for the same name, and growing the vector
    // would invalidate the loop.
    const std::vector<Handler> copy = handlers->second;
    for (const Handler& handler : copy) handler(notice.name);
}

}  // namespace platform::ax::fake
