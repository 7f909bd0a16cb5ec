// The operations that start-up, the menus and the main window call in subsystems that are not
// built yet (the watcher editor, the preferences window, software update and web notices).
// Each stands under the name its owner will give it and, until that owner lands,
// writes one line to the system log and does nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class WindowWatcherTVX;

namespace CoreBasicUI {
// Starts an update check; automatic checks are quiet.
void ShowCheckForUpdates(const std::string& unused, bool automatic);
}  // namespace CoreBasicUI

namespace CoreWhiteLabel {
// Opens the preferences window, or brings the open one forward (defined with that window).
void ShowPreferencesWindow();
void ShowReleaseNotes();
// The menu of the maker's other installed applications.
void StartupExtras();
// Creates the web-notice checker (held for the run).
void CreateWebNoticeChecker();
void CheckForWebNotices();
}  // namespace CoreWhiteLabel

namespace PendingServices {
// The updater set-up, from the options.
void ConfigureUpdater();
// Opens a watcher editor on the watcher, an editor's own copy, at the pane (0 Basics,
// 1 Triggers, 2 Size & Position, 3 Scope). A watcher of the list keeps its id in the copy;
// when an editor is already open on that id, that editor comes forward unchanged instead. A
// new watcher (id -1) always gets an editor of its own (defined with the editor).
void OpenWatcherEditor(const std::shared_ptr<WindowWatcherTVX>& watcher, int64_t pane);
}  // namespace PendingServices
