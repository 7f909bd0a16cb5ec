// The operations that start-up and the menus call in subsystems that are not built yet (the
// main, about, welcome, preferences and program-log windows, software update and web notices,
// the bug reporter). Each stands under the name its owner will give it and, until that owner
// lands, writes one line to the system log and does nothing else.
#pragma once

#include <exception>
#include <string>

namespace CoreBasicUI {
// Starts an update check; automatic checks are quiet.
void ShowCheckForUpdates(const std::string& unused, bool automatic);
}  // namespace CoreBasicUI

namespace CoreWhiteLabel {
void ShowPreferencesWindow();
void ShowReleaseNotes();
// The menu of the maker's other installed applications.
void StartupExtras();
// Creates the web-notice checker (held for the run).
void CreateWebNoticeChecker();
void CheckForWebNotices();
}  // namespace CoreWhiteLabel

namespace BugReporter {
// The crash reserve.
void Initialize();
void CrashLogCheck();
void ShowInteractiveBugReporter();
void HandleCrash(const std::string& kind, std::exception_ptr error, const std::string& crashFile,
                 const std::string& extra);
}  // namespace BugReporter

namespace PendingServices {
// The updater set-up, from the options.
void ConfigureUpdater();
// Shows the welcome window.
void ShowWelcomeWindow();
}  // namespace PendingServices
