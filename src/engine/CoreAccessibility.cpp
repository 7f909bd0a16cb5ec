// The observers of the running applications, their update step and the notification fan-out.
#include "engine/CoreAccessibility.h"

#include <algorithm>
#include <unordered_set>

#include "engine/CoreEngine.h"
#include "platform/workspace/Workspace.h"

namespace CoreAccessibility {

std::vector<AppObserverRef> xStaticObservers;
TimerUpdateObserversTVX* tmrUpdateObservers = nullptr;

namespace {

using platform::ax::ElementRef;

constexpr const char* kFocusedApp = "Focused App";

std::string ErrorCodeText(int64_t code) {
    return "Error Code:" + std::to_string(code);
}

bool EnsurePermission() {
    if (IsEnabled()) return true;
    platform::ax::Current().IsProcessTrusted(true);
    if (IsEnabled()) return true;
    CoreEngine::ShowUniversalNotice();
    return false;
}

std::vector<int64_t> Sorted(std::vector<int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DropEndedProcesses(const std::vector<int64_t>& alive) {
    std::erase_if(xStaticObservers, [&](const AppObserverRef& observer) {
        return !std::binary_search(alive.begin(), alive.end(), observer->OriginalProcessID);
    });
}

ProcessInfoRef InfoOf(const platform::workspace::RunningApplication& app) {
    auto info = std::make_shared<ProcessInfoTVX>();
    info->BundleID = app.bundleIdentifier;
    info->Name = app.localizedName;
    info->ProcessID = app.processIdentifier;
    return info;
}

// A new observer with every name registered, or none (with its rows) when a step failed.
AppObserverRef MakeObserver(const ProcessInfoRef& info, const ElementRef& appElement) {
    AppObserverRef observer = AppObserverTVX::New();
    observer->MainElement = appElement;
    const int64_t created = observer->Create(info->ProcessID);
    if (created != 0)
        CoreEngine::AddLogEntry(
            {info->Name, "CreateObserver: Error", "", "", "", ErrorCodeText(created)});
    for (const std::string& name : GetInterestingNotifiers()) {
        const int64_t added = observer->AddNotification(appElement, name);
        if (added != 0) {
            CoreEngine::AddLogEntry(
                {info->Name, "AddNotification: Error", "", "", "", ErrorCodeText(added)});
            return nullptr;
        }
    }
    return observer;
}

// What the last upkeep step ended with: while the running processes stay the same and each of
// them has its observer, a step has nothing to add or drop.
struct LastStep {
    std::vector<int64_t> running;
    size_t observers = 0;
    bool complete = false;
};

LastStep& Last() {
    static LastStep last;
    return last;
}

std::string TextAttribute(const ElementRef& element, const char* name) {
    const fw::Variant value = GetAXAttrValueTVX(element, name);
    if (value.Kind() == fw::VariantKind::Object || value.IsArray()) return "";
    return value.StringValue();
}

}  // namespace

bool IsEnabled() {
    platform::ax::Service& service = platform::ax::Current();
    return service.Available() && service.APIEnabled();
}

const std::vector<std::string>& GetInterestingNotifiers() {
    static const std::vector<std::string> names = {"AXMainWindowChanged",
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
    return names;
}

ElementRef FocusedApplicationElement() {
    platform::ax::Service& service = platform::ax::Current();
    const ElementRef systemWide = service.SystemWideElement();
    if (!systemWide) {
        CoreEngine::AddLogEntry(
            {kFocusedApp, "Sys Wide Error", "", "", "", "xMasterElement was Nil"});
        return nullptr;
    }
    const auto value =
        service.AttributeValue(systemWide, platform::ax::kFocusedApplicationAttribute);
    if (!value || value->type != platform::ax::Value::Type::Element || !value->element) {
        CoreEngine::AddLogEntry({kFocusedApp, "This App Error", "", "", "", "xValue was Nil"});
        return nullptr;
    }
    return value->element;
}

// Every running application is observed from the step that first finds it, focused or not: a
// program whose first window opens in the background is heard from as soon as it runs. The
// application in focus when its observer is made is announced to the watchers as newly
// observed, which counts as its activation; the others announce themselves when activated.
void Update() {
    if (!EnsurePermission()) return;
    const ElementRef focused = FocusedApplicationElement();
    platform::workspace::Service& workspace = platform::workspace::Current();
    // The running processes first; the whole entry only of those not yet observed.
    const std::vector<int64_t> running = workspace.RunningProcessIds();
    LastStep& last = Last();
    if (last.complete && running == last.running && xStaticObservers.size() == last.observers)
        return;
    DropEndedProcesses(Sorted(running));
    std::vector<int64_t> observed;
    observed.reserve(xStaticObservers.size());
    for (const AppObserverRef& observer : xStaticObservers)
        observed.push_back(observer->OriginalProcessID);
    std::sort(observed.begin(), observed.end());
    std::unordered_set<int64_t> added;
    platform::ax::Service& service = platform::ax::Current();
    bool complete = true;
    for (const int64_t pid : running) {
        if (std::binary_search(observed.begin(), observed.end(), pid) || !added.insert(pid).second)
            continue;
        const std::optional<platform::workspace::RunningApplication> app =
            workspace.RunningApplicationOf(pid);
        const bool isFocused = focused && focused->ProcessID() == pid;
        const ElementRef element = !app        ? nullptr
                                   : isFocused ? focused
                                               : service.ApplicationElement(pid);
        const ProcessInfoRef info = element ? InfoOf(*app) : nullptr;
        const AppObserverRef observer = element ? MakeObserver(info, element) : nullptr;
        if (!observer) {
            complete = false;  // tried again at the next step
            continue;
        }
        xStaticObservers.push_back(observer);
        if (isFocused)
            NotifyWatchers(info, WindowWatcherTVX::kAddedObserverNotification, element, *observer);
    }
    last = {running, xStaticObservers.size(), complete};
}

void NotifyWatchers(const ProcessInfoRef& application, const std::string& notification,
                    const ElementRef& element, AppObserverTVX& observer) {
    // The row and every watcher read the element's attributes from one reading.
    const platform::ax::ReadingScope reading(platform::ax::Current(), element);
    const std::string title = TextAttribute(element, platform::ax::kTitleAttribute);
    const std::string role = TextAttribute(element, platform::ax::kRoleAttribute);
    const std::string subrole = TextAttribute(element, platform::ax::kSubroleAttribute);
    const std::string description = TextAttribute(element, platform::ax::kDescriptionAttribute);
    CoreEngine::AddLogEntry({application ? application->Name : "Unknown", notification, title, role,
                             subrole, description});
    const WindowWatcherTVX::SharedReadings shared;
    const size_t count = xWatchers.size();
    for (size_t i = 0; i < count && i < xWatchers.size(); ++i) {
        const WindowWatcherRef watcher = xWatchers[i];
        watcher->HandleAppNotification(application, notification, element, observer);
    }
}

}  // namespace CoreAccessibility
