// The menu-item accessors: each returns the item of its name from the application's installed
// menu bar, searched afresh on every call, or nullptr when the bar holds no such item. They
// throw fw::NilObjectException when there is no application object or no installed bar.
#pragma once

#include <memory>

#include "app/AppleMenuItem.h"
#include "app/PrefsMenuItem.h"
#include "app/QuitMenuItem.h"
#include "fw/MenuItem.h"

#define ORVANEL_MENU_ACCESSORS(X)          \
    X(FileSave, fw::MenuItem)              \
    X(FileClose, fw::MenuItem)             \
    X(FileQuit, QuitMenuItem)              \
    X(EditUndo, fw::MenuItem)              \
    X(EditSelectAll, fw::MenuItem)         \
    X(EditFind, fw::MenuItem)              \
    X(FindNext, fw::MenuItem)              \
    X(FindPrevious, fw::MenuItem)          \
    X(SpeechStartSpeaking, fw::MenuItem)   \
    X(SpeechStopSpeaking, fw::MenuItem)    \
    X(EditPreferences, PrefsMenuItem)      \
    X(ViewMenu, fw::MenuItem)              \
    X(ViewHideShowToolbar, fw::MenuItem)   \
    X(ViewToolbarView, fw::MenuItem)       \
    X(ToolbarViewIcons, fw::MenuItem)      \
    X(ToolbarViewIconsText, fw::MenuItem)  \
    X(ToolbarViewText, fw::MenuItem)       \
    X(ToolbarViewSmall, fw::MenuItem)      \
    X(ViewCustomizeToolbar, fw::MenuItem)  \
    X(WindowMenu, fw::MenuItem)            \
    X(WindowMinimize, fw::MenuItem)        \
    X(WindowZoom, fw::MenuItem)            \
    X(WindowMainWindow, fw::MenuItem)      \
    X(WindowProgramLog, fw::MenuItem)      \
    X(WindowBringAlltoFront, fw::MenuItem) \
    X(HelpHelp, fw::MenuItem)              \
    X(HelpReportaBug, fw::MenuItem)        \
    X(HelpReleaseNotes, fw::MenuItem)      \
    X(HelpAbout, AppleMenuItem)            \
    X(HelpCheckforUpdates, AppleMenuItem)  \
    X(HelpDividerSection4, AppleMenuItem)

#define ORVANEL_DECLARE_MENU_ACCESSOR(name, kind) std::shared_ptr<kind> name();
ORVANEL_MENU_ACCESSORS(ORVANEL_DECLARE_MENU_ACCESSOR)
#undef ORVANEL_DECLARE_MENU_ACCESSOR

namespace MenuItemAccessors {
// The item of that name at any depth of the installed bar, or nullptr.
std::shared_ptr<fw::MenuItem> FindInstalledItem(const std::string& name);
}  // namespace MenuItemAccessors
