// Stands in for the platform's workspace: the running applications and the notifications of
// applications being activated, deactivated, hidden, shown again, launched and terminated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::workspace {

inline constexpr const char* kDidActivateApplication =
    "NSWorkspaceDidActivateApplicationNotification";
inline constexpr const char* kDidDeactivateApplication =
    "NSWorkspaceDidDeactivateApplicationNotification";
inline constexpr const char* kDidHideApplication = "NSWorkspaceDidHideApplicationNotification";
inline constexpr const char* kDidUnhideApplication = "NSWorkspaceDidUnhideApplicationNotification";
inline constexpr const char* kDidLaunchApplication = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr const char* kDidTerminateApplication =
    "NSWorkspaceDidTerminateApplicationNotification";

struct RunningApplication {
    int64_t processIdentifier = 0;
    std::string bundleIdentifier;  // may be empty
    std::string localizedName;     // may be empty
    std::string executablePath;    // may be empty
};

class Service {
public:
    using Handler = std::function<void(const std::string& notificationName)>;

    virtual ~Service() = default;
    // Every running application, in a stable order, asked afresh: each process from its first
    // client window until it ends, also while it has no window.
    virtual std::vector<RunningApplication> RunningApplications() = 0;
    // The one running application of a process, as RunningApplications lists it; none when
    // the process is not one. Cheaper than the whole list where a backend can tell one alone.
    virtual std::optional<RunningApplication> RunningApplicationOf(int64_t processId);
    // The process ids of RunningApplications, in its order, without the rest of each entry.
    virtual std::vector<int64_t> RunningProcessIds();
    // Registers a handler for one notification name; it is called on the main thread once for
    // each such notification, for the life of the service.
    virtual void AddObserver(const std::string& name, Handler handler) = 0;
};

// The service in use: the one installed, else the X11 backend of the process's display.
Service& Current();
void Install(std::shared_ptr<Service> service);

}  // namespace platform::workspace
