// Evaluating a watcher against one notification: which windows it takes, which it passes over
// and why, and the moves and resizes it asks of the others.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "core/GlobalMethods.h"
#include "engine/AppObserverTVX.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/WindowWatcherTVX.h"
#include "fw/Text.h"

namespace {

using fw::SameTextIgnoringCase;
using platform::ax::ElementRef;
using Pair = std::pair<int64_t, int64_t>;

// What was last asked of one edge pair of a window (its position or its size), and where the
// window was found afterwards. A window that does not take a geometry (size limits, character
// cells, screen edges) reports a move or resize of its own; answering that report with the
// same request again would never end.
// A request is sent without waiting; where the window came to rest is learnt later, from its
// own events, and a report that comes before that answers the request still on its way.
struct Requested {
    std::optional<Pair> target;
    std::optional<Pair> settled;
    bool reported = false;  // the row that the window kept another geometry was written
    bool pending = false;   // asked, and where the window came to rest is not known yet
    bool heard = false;     // the window reported a move or resize while the request was pending
};

struct WindowMemory {
    Requested position;
    Requested size;
};

constexpr size_t kRememberedWindows = 512;
// How long the window manager is given to answer a request before the window is taken as it
// stands. A window manager taking on a hundred new windows at once gets to a request only after
// several hundred milliseconds: a shorter limit had the same request sent again when the window
// was activated in the meantime.
constexpr std::chrono::milliseconds kLandingLimit{1000};

std::map<uint64_t, WindowMemory>& Memory() {
    static std::map<uint64_t, WindowMemory> memory;
    return memory;
}

WindowMemory& MemoryOf(const ElementRef& window) {
    auto& memory = Memory();
    if (memory.size() >= kRememberedWindows && !memory.count(window->Handle())) memory.clear();
    return memory[window->Handle()];
}

// The notifications that a move or resize of ours makes the window send.
bool IsGeometryReport(const std::string& notification) {
    for (const char* name : {"AXWindowMoved", "AXWindowResized", "AXMoved", "AXResized"})
        if (SameTextIgnoringCase(notification, name)) return true;
    return false;
}

bool Holds(const std::vector<int64_t>& codes, int64_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string TextOf(const fw::Variant& value) {
    if (value.Kind() == fw::VariantKind::Object || value.IsArray()) return "";
    return value.StringValue();
}

std::string Text(const ElementRef& element, const char* attribute) {
    return TextOf(CoreAccessibility::GetAXAttrValueTVX(element, attribute));
}

bool Flag(const ElementRef& element, const char* attribute) {
    const fw::Variant value = CoreAccessibility::GetAXAttrValueTVX(element, attribute);
    return value.Kind() == fw::VariantKind::Boolean && value.BooleanValue();
}

std::string PairText(const Pair& pair, const char* separator) {
    return std::to_string(pair.first) + separator + std::to_string(pair.second);
}

}  // namespace

struct WindowWatcherTVX::WindowReading {
    std::string title, role, subrole, description;
    QString titleText;  // the title as the title patterns take it
    bool isWindow = false;
    bool minimized = false;
    bool modal = false;
    bool hasCloseButton = false;
    fw::PointRef position;
    fw::SizeRef size;

    void Row(const std::string& app, const std::string& text, const std::string& detail) const {
        CoreEngine::AddLogEntry({app, text, title, role, subrole, detail});
    }
    void Row(const std::string& app, const std::string& text) const { Row(app, text, description); }
};

WindowWatcherTVX::SharedReadings* WindowWatcherTVX::SharedReadings::current_ = nullptr;

WindowWatcherTVX::SharedReadings::SharedReadings() : outer_(current_) {
    current_ = this;
}

WindowWatcherTVX::SharedReadings::~SharedReadings() {
    current_ = outer_;
}

namespace {

uint64_t ReadingKey(const ElementRef& element) {
    return element->Handle() << 2 | static_cast<uint64_t>(element->GetKind());
}

}  // namespace

// Every attribute comes from one reading of the element; the rest only for a window.
std::shared_ptr<const WindowWatcherTVX::WindowReading> WindowWatcherTVX::Read(
    const ElementRef& window) {
    SharedReadings* shared = SharedReadings::current_;
    if (shared) {
        const auto found = shared->windows_.find(ReadingKey(window));
        if (found != shared->windows_.end()) return found->second;
    }
    const platform::ax::ReadingScope scope(platform::ax::Current(), window);
    auto reading = std::make_shared<WindowReading>();
    reading->title = Text(window, platform::ax::kTitleAttribute);
    reading->role = Text(window, platform::ax::kRoleAttribute);
    reading->subrole = Text(window, platform::ax::kSubroleAttribute);
    reading->description = Text(window, platform::ax::kDescriptionAttribute);
    reading->isWindow = SameTextIgnoringCase(reading->role, "AXWindow");
    if (reading->isWindow) {
        reading->titleText = QString::fromUtf8(reading->title);
        reading->minimized = Flag(window, platform::ax::kMinimizedAttribute);
        reading->modal = Flag(window, platform::ax::kModalAttribute);
        reading->position =
            CoreAccessibility::GetAXAttrValueTVX(window, platform::ax::kPositionAttribute)
                .As<fw::Point>();
        reading->size = CoreAccessibility::GetAXAttrValueTVX(window, platform::ax::kSizeAttribute)
                            .As<fw::Size>();
        reading->hasCloseButton =
            CoreAccessibility::GetAXAttrValueTVX(window, platform::ax::kCloseButtonAttribute)
                .As<platform::ax::Element>() != nullptr;
    }
    if (shared) shared->windows_[ReadingKey(window)] = reading;
    return reading;
}

std::vector<ElementRef> WindowWatcherTVX::ApplicationWindows(const AppObserverTVX& observer) {
    if (!observer.MainElement) return {};
    SharedReadings* shared = SharedReadings::current_;
    const uint64_t key = ReadingKey(observer.MainElement);
    if (shared && shared->appWindows_ && shared->appWindowsOf_ == key) return *shared->appWindows_;
    std::vector<ElementRef> items;
    const auto windows =
        CoreAccessibility::GetAXAttrValueTVX(observer.MainElement, platform::ax::kWindowsAttribute)
            .As<platform::ax::ElementArray>();
    if (windows) items = windows->Items();
    if (shared) {
        shared->appWindowsOf_ = key;
        shared->appWindows_ = items;
    }
    return items;
}

void WindowWatcherTVX::ForgetRequestedGeometries() {
    Memory().clear();
}

void WindowWatcherTVX::HandleAppNotification(const ProcessInfoRef& info,
                                             const std::string& notification,
                                             const ElementRef& element, AppObserverTVX& observer) {
    if (!Enabled) return;
    if (!Holds(DuringEvents, Notification2EventType(notification))) return;
    if (!TakesApplication(info)) return;
    const std::string app = info ? info->Name : "Unknown";
    const bool answersOwnRequest = IsGeometryReport(notification);
    for (const ElementRef& window : TargetWindows(element, observer))
        ExamineWindow(window, app, answersOwnRequest);
}

// A watcher limited to one application does nothing for an application it cannot identify.
bool WindowWatcherTVX::TakesApplication(const ProcessInfoRef& info) const {
    if (ProcessAllApps) return true;
    if (!info) return false;
    if (!MatchAppBundleIDEnabled && !MatchAppNameEnabled) return false;
    if (MatchAppBundleIDEnabled && !SameTextIgnoringCase(info->BundleID, MatchApp->BundleID))
        return false;
    if (MatchAppNameEnabled && !SameTextIgnoringCase(info->Name, MatchApp->Name)) return false;
    return true;
}

// The application's window list is read only when it can add a target: it is a request to the
// other application, and the list of one that has many windows is long.
std::vector<ElementRef> WindowWatcherTVX::TargetWindows(const ElementRef& element,
                                                        const AppObserverTVX& observer) const {
    std::vector<ElementRef> targets;
    const bool notifiedWindow = element && Read(element)->isWindow;
    if (notifiedWindow) targets.push_back(element);
    if (notifiedWindow && !AllAppWindows) return targets;
    const std::vector<ElementRef> appWindows = ApplicationWindows(observer);
    if (!notifiedWindow && !appWindows.empty()) targets.push_back(appWindows.front());
    if (targets.empty() || !AllAppWindows) return targets;
    const uint64_t first = targets.front()->Handle();
    for (const ElementRef& window : appWindows)
        if (window->Handle() != first) targets.push_back(window);
    return targets;
}

void WindowWatcherTVX::ExamineWindow(const ElementRef& window, const std::string& app,
                                     bool answersOwnRequest) const {
    const std::shared_ptr<const WindowReading> shared = Read(window);
    const WindowReading& reading = *shared;
    if (!reading.isWindow) return;
    if (!PassesTitleFilters(reading)) {
        reading.Row(app, "Ignored Window w/Bad Title");
        return;
    }
    if (!Holds(WindowTypes, WindowTypeOf(reading, app))) {
        reading.Row(app, "Ignored Disallowed Window Type");
        return;
    }
    if (reading.minimized) {
        reading.Row(app, "Ignored Minmized Window");
        return;
    }
    const std::optional<Pair> position = PositionTarget(window, reading, app, answersOwnRequest);
    const std::optional<Pair> size = SizeTarget(window, reading, app, answersOwnRequest);
    Place(window, reading, app, position, size);
}

bool WindowWatcherTVX::PassesTitleFilters(const WindowReading& reading) const {
    const auto anyMatches = [&](const std::vector<std::string>& patterns,
                                CompiledTitlePatterns& cache) {
        for (const TitlePattern& pattern : Compiled(patterns, cache))
            if (pattern.Matches(reading.titleText)) return true;
        return false;
    };
    if (SkipWindowsWithTitles && anyMatches(WindowTitlesSkipThese, skipExpressions_)) return false;
    if (OnlyAllowWindowsWithTitles) return anyMatches(WindowTitlesAllowOnly, allowExpressions_);
    return true;
}

int64_t WindowWatcherTVX::WindowTypeOf(const WindowReading& reading, const std::string& app) const {
    if (reading.modal || !reading.hasCloseButton) return kWindowTypeModal;
    const std::string& subrole = reading.subrole;
    if (SameTextIgnoringCase(subrole, "AXFloatingWindow") ||
        SameTextIgnoringCase(subrole, "AXSystemFloatingWindow"))
        return kWindowTypeFloating;
    if (SameTextIgnoringCase(subrole, "AXStandardWindow") ||
        SameTextIgnoringCase(subrole, "AXSystemDialog") ||
        SameTextIgnoringCase(subrole, "AXDialog"))
        return kWindowTypeNormal;
    reading.Row(app, "Unknown Window Type");
    return kWindowTypeOther;
}

namespace {

// Whether a request for the target is due now: not while the same request is on its way (the
// window manager may not have got to it yet: a new window is often activated before it is
// placed), nor in answer to a window's report when the window still stands where it stayed after
// the request.
bool RequestDue(Requested& memory, const Pair& target, const Pair& current, bool answersOwnRequest,
                const std::function<void()>& logKept) {
    if (memory.target == target && memory.pending) {
        if (answersOwnRequest) memory.heard = true;
        return false;
    }
    if (answersOwnRequest && memory.target == target) {
        if (memory.settled == current) {
            if (!memory.reported) logKept();
            memory.reported = true;
            return false;
        }
    }
    if (memory.target != target) memory.reported = false;
    memory.target = target;
    memory.settled.reset();
    return true;
}

void NoteSettled(Requested& memory, const Pair& current) {
    if (memory.target) memory.settled = current;
}

// Where the window came to rest after the request for the target; a window that reported while
// the request was on its way and kept another geometry gets its row now.
void NoteLanding(Requested& memory, const Pair& target, const std::optional<Pair>& landed,
                 const std::function<void(const Pair&)>& logKept) {
    if (!memory.pending || memory.target != target) return;  // asked anew since
    memory.pending = false;
    memory.settled = landed;
    if (memory.heard && landed && *landed != target && !memory.reported) {
        logKept(*landed);
        memory.reported = true;
    }
    memory.heard = false;
}

void NoteSent(Requested& memory) {
    memory.pending = true;
    memory.heard = false;
}

std::optional<Pair> PairOf(float first, float second) {
    constexpr float kLimit = 9.2e18f;
    if (!std::isfinite(first) || !std::isfinite(second) || std::fabs(first) >= kLimit ||
        std::fabs(second) >= kLimit)
        return std::nullopt;
    return Pair{static_cast<int64_t>(first), static_cast<int64_t>(second)};
}

platform::ax::Value PointValue(const Pair& pair) {
    return platform::ax::Value::MakePoint(static_cast<float>(pair.first),
                                          static_cast<float>(pair.second));
}

platform::ax::Value SizeValue(const Pair& pair) {
    return platform::ax::Value::MakeSize(static_cast<float>(pair.first),
                                         static_cast<float>(pair.second));
}

}  // namespace

std::optional<WindowWatcherTVX::Pair> WindowWatcherTVX::PositionTarget(
    const ElementRef& window, const WindowReading& reading, const std::string& app,
    bool answersOwnRequest) const {
    if (!reading.position) return std::nullopt;
    const Pair current{reading.position->X, reading.position->Y};
    Requested& memory = MemoryOf(window).position;
    const bool due =
        (MoveLeft && current.first != NewPosition->X) ||
        (MoveTop && current.second - GlobalMethods::GetMenuBarHeight() != NewPosition->Y);
    if (!due) {
        NoteSettled(memory, current);
        return std::nullopt;
    }
    const Pair target{
        MoveLeft ? NewPosition->X : current.first,
        MoveTop ? NewPosition->Y + GlobalMethods::GetMenuBarHeight() : current.second};
    const auto logKept = [&] { KeptRow(reading, app, true, target, current); };
    if (!RequestDue(memory, target, current, answersOwnRequest, logKept)) return std::nullopt;
    return target;
}

std::optional<WindowWatcherTVX::Pair> WindowWatcherTVX::SizeTarget(const ElementRef& window,
                                                                   const WindowReading& reading,
                                                                   const std::string& app,
                                                                   bool answersOwnRequest) const {
    if (!reading.size) return std::nullopt;
    const Pair current{reading.size->Width, reading.size->Height};
    Requested& memory = MemoryOf(window).size;
    const bool due = (ResizeWidth && current.first != NewSize->Width) ||
                     (ResizeHeight && current.second != NewSize->Height);
    if (!due) {
        NoteSettled(memory, current);
        return std::nullopt;
    }
    const Pair target{ResizeWidth ? NewSize->Width : current.first,
                      ResizeHeight ? NewSize->Height : current.second};
    const auto logKept = [&] { KeptRow(reading, app, false, target, current); };
    if (!RequestDue(memory, target, current, answersOwnRequest, logKept)) return std::nullopt;
    return target;
}

void WindowWatcherTVX::KeptRow(const WindowReading& reading, const std::string& app, bool position,
                               const Pair& target, const Pair& kept) {
    if (position)
        reading.Row(app, "Window Kept Another Position",
                    "Requested " + PairText(target, ", ") + "; kept " + PairText(kept, ", "));
    else
        reading.Row(app, "Window Kept Another Size",
                    "Requested " + PairText(target, " x ") + "; kept " + PairText(kept, " x "));
}

// One request carries a move and a resize together, so that the window manager places the
// window once. When it fails, each part is asked alone, so that the error row names the part
// that failed and the other part is still tried.
void WindowWatcherTVX::Place(const ElementRef& window, const WindowReading& reading,
                             const std::string& app, const std::optional<Pair>& position,
                             const std::optional<Pair>& size) const {
    if (!position && !size) return;
    if (SharedReadings::current_) SharedReadings::current_->windows_.erase(ReadingKey(window));
    platform::ax::Service& service = platform::ax::Current();
    if (position && size &&
        service.SetFrame(window, PointValue(*position), SizeValue(*size)) ==
            platform::ax::kSuccess) {
        reading.Row(app, "SetWindowPositionTVX");
        reading.Row(app, "SetWindowSizeTVX");
        AwaitLanding(window, reading, app, position, size);
        return;
    }
    std::optional<Pair> moved, resized;
    if (position) {
        reading.Row(app, "SetWindowPositionTVX");
        const int64_t error = service.SetAttributeValue(window, platform::ax::kPositionAttribute,
                                                        PointValue(*position));
        if (error != 0)
            reading.Row(app, "SetWindowPositionTVX: Error", "Error: " + std::to_string(error));
        else
            moved = position;
    }
    if (size) {
        reading.Row(app, "SetWindowSizeTVX");
        const int64_t error =
            service.SetAttributeValue(window, platform::ax::kSizeAttribute, SizeValue(*size));
        if (error != 0)
            reading.Row(app, "SetWindowSizeTVX: Error", "Error: " + std::to_string(error));
        else
            resized = size;
    }
    AwaitLanding(window, reading, app, moved, resized);
}

void WindowWatcherTVX::AwaitLanding(const ElementRef& window, const WindowReading& reading,
                                    const std::string& app, const std::optional<Pair>& position,
                                    const std::optional<Pair>& size) {
    if (!position && !size) return;
    WindowMemory& memory = MemoryOf(window);
    if (position) NoteSent(memory.position);
    if (size) NoteSent(memory.size);
    const uint64_t handle = window->Handle();
    platform::ax::Current().AwaitLanding(
        window, kLandingLimit,
        [handle, reading, app, position, size](const std::optional<platform::ax::Value>& frame) {
            const auto found = Memory().find(handle);
            if (found == Memory().end()) return;
            std::optional<Pair> landedAt, landedSize;
            if (frame) {
                landedAt = PairOf(frame->x, frame->y);
                landedSize = PairOf(frame->width, frame->height);
            }
            if (position)
                NoteLanding(found->second.position, *position, landedAt, [&](const Pair& kept) {
                    KeptRow(reading, app, true, *position, kept);
                });
            if (size)
                NoteLanding(found->second.size, *size, landedSize,
                            [&](const Pair& kept) { KeptRow(reading, app, false, *size, kept); });
        });
}
