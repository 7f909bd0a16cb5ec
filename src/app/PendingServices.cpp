/*
 * Each operation here writes one line to the debug log through a shared helper and returns, so
 * callers get neither a result nor an exception to act on.
 */
#include "app/PendingServices.h"

#include "fw/System.h"

namespace {

void NotYetAvailable(const std::string& operation) {
    fw::System::DebugLog(operation + ": not available in this build yet");
}

}  // namespace

namespace CoreBasicUI {
// The text argument is ignored; the flag only picks the wording, "Automatic update check" for true
// and "Update check" for false.
void ShowCheckForUpdates(const std::string&, bool automatic) {
    NotYetAvailable(automatic ? "Automatic update check" : "Update check");
}
}  // namespace CoreBasicUI

namespace CoreWhiteLabel {
void ShowReleaseNotes() {
    NotYetAvailable("Version history window");
}
void StartupExtras() {
    NotYetAvailable("Menu of other applications");
}
void CreateWebNoticeChecker() {
    NotYetAvailable("Web-notice checker");
}
void CheckForWebNotices() {
    NotYetAvailable("Web-notice check");
}
}  // namespace CoreWhiteLabel

namespace PendingServices {
void ConfigureUpdater() {
    NotYetAvailable("Updater set-up");
}
}  // namespace PendingServices
