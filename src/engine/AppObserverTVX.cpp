#include "engine/AppObserverTVX.h"

#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "fw/Application.h"
#include "platform/workspace/Workspace.h"

namespace {

// The running application of the process, when there is one.
ProcessInfoRef ApplicationOf(int64_t processId) {
    const auto app = platform::workspace::Current().RunningApplicationOf(processId);
    if (!app) return nullptr;
    auto info = std::make_shared<ProcessInfoTVX>();
    info->Name = app->localizedName;
    info->ProcessID = app->processIdentifier;
    info->BundleID = app->bundleIdentifier;
    return info;
}

}  // namespace

AppObserverRef AppObserverTVX::New() {
    AppObserverRef observer(new AppObserverTVX());
    observer->observer_ = platform::ax::Current().NewObserver();
    std::weak_ptr<AppObserverTVX> weak = observer;
    observer->observer_->SetAction([weak](const platform::ax::ElementRef& element,
                                          const std::optional<std::string>& notification) {
        fw::Application::Guard([&] {
            if (auto self = weak.lock()) self->Action(element, notification);
        });
    });
    return observer;
}

int64_t AppObserverTVX::Create(int64_t processId) {
    OriginalProcessID = processId;
    return observer_->Create(processId);
}

int64_t AppObserverTVX::AddNotification(const platform::ax::ElementRef& element,
                                        const std::string& name) {
    return observer_->AddNotification(element, name);
}

void AppObserverTVX::Action(const platform::ax::ElementRef& element,
                            const std::optional<std::string>& notification) {
    if (!element) return;
    const ProcessInfoRef info = ApplicationOf(element->ProcessID());
    if (notification)
        CoreAccessibility::NotifyWatchers(info, *notification, element, *this);
    else
        CoreEngine::AddLogEntry(
            {info ? info->Name : "Unknown", "Nil", "", "", "", "Notificaiton was Nil"});
}
