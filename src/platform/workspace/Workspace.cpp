#include "platform/workspace/Workspace.h"

namespace platform::workspace {

std::optional<RunningApplication> Service::RunningApplicationOf(int64_t processId) {
    for (RunningApplication& application : RunningApplications())
        if (application.processIdentifier == processId) return std::move(application);
    return std::nullopt;
}

}  // namespace platform::workspace
