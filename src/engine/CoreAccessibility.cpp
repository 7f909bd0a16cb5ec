// The observers of focused applications, their update step and the notification fan-out.
#include "engine/CoreAccessibility.h"

#include <algorithm>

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

std::vector<int64_t> ProcessIdsOf(
    const std::vector<platform::workspace::RunningApplication>& apps) {
    std::vector<int64_t> ids;
    for (const auto& app : apps) ids.push_back(app.processIdentifier);
    return ids;
}

// From the end towards the start, so that removing several skips none.
void DropEndedProcesses(const std::vector<int64_t>& running) {
    for (size_t i = xStaticObservers.size(); i-- > 0;) {
        const int64_t pid = xStaticObservers[i]->OriginalProcessID;
        if (std::find(running.begin(), running.end(), pid) == running.end())
            xStaticObservers.erase(xStaticObservers.begin() + static_cast<ptrdiff_t>(i));
    }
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

std::vector<std::string> GetInterestingNotifiers() {
    return {"AXMainWindowChanged",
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

void Update() {
    if (!EnsurePermission()) return;
    const ElementRef focused = FocusedApplicationElement();
    if (!focused) return;
    const auto running = platform::workspace::Current().RunningApplications();
    DropEndedProcesses(ProcessIdsOf(running));
    const auto app = std::find_if(running.begin(), running.end(), [&](const auto& candidate) {
        return candidate.processIdentifier == focused->ProcessID();
    });
    if (app == running.end()) return;
    if (CoreEngine::IndexOf(xStaticObservers, app->processIdentifier) >= 0) return;
    const ProcessInfoRef info = InfoOf(*app);
    const AppObserverRef observer = MakeObserver(info, focused);
    if (!observer) return;
    xStaticObservers.push_back(observer);
    NotifyWatchers(info, WindowWatcherTVX::kAddedObserverNotification, focused, *observer);
}

void NotifyWatchers(const ProcessInfoRef& application, const std::string& notification,
                    const ElementRef& element, AppObserverTVX& observer) {
    const std::string title = TextAttribute(element, platform::ax::kTitleAttribute);
    const std::string role = TextAttribute(element, platform::ax::kRoleAttribute);
    const std::string subrole = TextAttribute(element, platform::ax::kSubroleAttribute);
    const std::string description = TextAttribute(element, platform::ax::kDescriptionAttribute);
    CoreEngine::AddLogEntry({application ? application->Name : "Unknown", notification, title, role,
                             subrole, description});
    const size_t count = xWatchers.size();
    for (size_t i = 0; i < count && i < xWatchers.size(); ++i) {
        const WindowWatcherRef watcher = xWatchers[i];
        watcher->HandleAppNotification(application, notification, element, observer);
    }
}

}  // namespace CoreAccessibility
