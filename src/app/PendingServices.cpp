#include "app/PendingServices.h"

#include "fw/System.h"

namespace {

void NotYetAvailable(const std::string& operation) {
    fw::System::DebugLog(operation + ": not available in this build yet");
}

}  // namespace

namespace BugReporter {
void Initialize() {
    NotYetAvailable("Crash reserve");
}
void CrashLogCheck() {
    NotYetAvailable("Crash-log check");
}
void ShowInteractiveBugReporter() {
    NotYetAvailable("Contact-support form");
}
void HandleCrash(const std::string& kind, std::exception_ptr, const std::string&,
                 const std::string&) {
    NotYetAvailable("Crash report (" + kind + ")");
}
}  // namespace BugReporter
