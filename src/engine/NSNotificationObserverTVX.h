// Runs the engine's update step when an application is activated, deactivated, hidden, shown
// again, launched or terminated. Made with std::make_shared: the centre holds it weakly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/workspace/Workspace.h"

class NSNotificationObserverTVX : public std::enable_shared_from_this<NSNotificationObserverTVX> {
public:
    virtual ~NSNotificationObserverTVX() = default;

    // The six workspace notifications the engine follows, in the order they are registered.
    static const std::vector<std::string>& WorkspaceNotificationNames();

    // Registers this observer for one notification name at the workspace's centre; it hears
    // the notification for as long as it lives.
    void ObserveNotification(platform::workspace::Service& center, const std::string& name);

protected:
    virtual void GotNotification(const std::string& name);
};
