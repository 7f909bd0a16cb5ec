/*
 * Answers the single-process and id-only queries from a fresh RunningApplications list, so a
 * backend that supplies just the list gets both; each call costs one full listing.
 */
#include "platform/workspace/Workspace.h"

namespace platform::workspace {

std::optional<RunningApplication> Service::RunningApplicationOf(int64_t processId) {
    for (RunningApplication& application : RunningApplications())
        if (application.processIdentifier == processId) return std::move(application);
    return std::nullopt;
}

std::vector<int64_t> Service::RunningProcessIds() {
    std::vector<int64_t> ids;
    for (const RunningApplication& application : RunningApplications())
        ids.push_back(application.processIdentifier);
    return ids;
}

}  // namespace platform::workspace
