// The operations that start-up, the menus and the main window call in the watcher editor and
// the preferences window; each is defined with its window, so that callers need not include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class WindowWatcherTVX;

namespace CoreWhiteLabel {
// Opens the preferences window, or brings the open one forward (defined with that window).
void ShowPreferencesWindow();
}  // namespace CoreWhiteLabel

namespace PendingServices {
// Opens a watcher editor on the watcher, an editor's own copy, at the pane (0 Basics,
// 1 Triggers, 2 Size & Position, 3 Scope). A watcher of the list keeps its id in the copy;
// when an editor is already open on that id, that editor comes forward unchanged instead. A
// new watcher (id -1) always gets an editor of its own (defined with the editor).
void OpenWatcherEditor(const std::shared_ptr<WindowWatcherTVX>& watcher, int64_t pane);
}  // namespace PendingServices
