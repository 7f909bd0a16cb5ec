/*
 * Connects workspace notifications to the engine's update step. Registration gives the centre a
 * callback with a weak reference, and a delivered name must match the fixed list before the update
 * runs.
 */
#include "engine/NSNotificationObserverTVX.h"

#include "engine/CoreAccessibility.h"
#include "fw/Application.h"
#include "fw/Text.h"

const std::vector<std::string>& NSNotificationObserverTVX::WorkspaceNotificationNames() {
    static const std::vector<std::string> names = {
        platform::workspace::kDidActivateApplication,
        platform::workspace::kDidDeactivateApplication,
        platform::workspace::kDidHideApplication,
        platform::workspace::kDidUnhideApplication,
        platform::workspace::kDidLaunchApplication,
        platform::workspace::kDidTerminateApplication,
    };
    return names;
}

void NSNotificationObserverTVX::ObserveNotification(platform::workspace::Service& center,
                                                    const std::string& name) {
    // This is empty unless a shared pointer already owns the object, so registering from a
    // constructor would leave a callback that does nothing.
    std::weak_ptr<NSNotificationObserverTVX> weak = weak_from_this();
    center.AddObserver(name, [weak](const std::string& notificationName) {
        fw::Application::Guard([&] {
            // The lock holds the observer until the handler returns, so it cannot be destroyed
            // halfway through.
            if (auto self = weak.lock()) self->GotNotification(notificationName);
        });
    });
}

void NSNotificationObserverTVX::GotNotification(const std::string& name) {
    for (const std::string& watched : WorkspaceNotificationNames()) {
        // Returning at the first match limits one notification to one update.
        if (fw::SameTextIgnoringCase(name, watched)) {
            CoreAccessibility::Update();
            return;
        }
    }
}
