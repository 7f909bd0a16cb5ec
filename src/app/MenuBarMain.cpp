/*
 * Builds the menu bar as a tree of named items and keeps one shared instance of it. The
 * constructor runs one builder per menu; each first appends its top-level menu and then its
 * entries, group by group. Entries are placed by looking up their parent's name among the items
 * appended so far, so a parent must come before its children, and the order of the calls is the
 * order in the menus. A parent that cannot be found raises an exception, which ends the
 * construction.
 */
#include "app/MenuBarMain.h"

#include "app/AppleMenuItem.h"
#include "app/PrefsMenuItem.h"
#include "app/QuitMenuItem.h"
#include "fw/Exceptions.h"

// Empty until the first Shared() and again after ForgetForTesting().
std::shared_ptr<MenuBarMain> MenuBarMain::_implicitInstance;

namespace {

// "Cmd" is the command key of the menu texts; on Linux the same role is Ctrl's.
std::string NativeShortcut(const std::string& shortcut) {
    // rfind with position 0 tests the prefix alone, so "Cmd+Shift+G" becomes "Ctrl+Shift+G", and a
    // shortcut that does not start with "Cmd+" comes back unchanged.
    const std::string command = "Cmd+";
    if (shortcut.rfind(command, 0) != 0) return shortcut;
    return "Ctrl+" + shortcut.substr(command.size());
}

// Looks one level down only and returns the first match; an item deeper in the tree is not found,
// which is why AppendEntry goes to a submenu in two steps.
std::shared_ptr<fw::MenuItem> DirectChild(const fw::MenuItem& parent, const std::string& name) {
    for (const auto& child : parent.Children()) {
        if (child->Name() == name) return child;
    }
    // A missing parent means that a builder's names or order disagree, so it stops the build
    // instead of dropping the entry.
    throw fw::NilObjectException("The menu bar has no item named " + name);
}

}  // namespace

std::shared_ptr<MenuBarMain> MenuBarMain::Shared() {
    if (!_implicitInstance) _implicitInstance = std::make_shared<MenuBarMain>();
    return _implicitInstance;
}

void MenuBarMain::ForgetForTesting() {
    // Only this reference is dropped: a caller that still holds the old bar keeps it alive, apart
    // from the one built next.
    _implicitInstance.reset();
}

// The order of the calls is the order of the menus in the bar. During construction a virtual call
// runs this class's own version, so an override in a derived class is not reached from here.
MenuBarMain::MenuBarMain() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled4();
    Untitled5();
}

void MenuBarMain::AppendMenu(const std::string& name, const std::string& text) {
    auto menu = std::make_shared<fw::MenuItem>(text);
    // The name, not the visible text, is what AppendEntry looks for afterwards.
    menu->SetName(name);
    menu->SetAutoEnable(true);
    menu->SetVisible(true);
    Append(menu);
}

void MenuBarMain::AppendEntry(const std::string& menu, const std::string& submenu,
                              const Entry& entry) {
    std::shared_ptr<fw::MenuItem> item;
    // The kind decides the item's class, and the accessors in MenuItemAccessors cast to that
    // class: FileQuit has to be a QuitMenuItem, or its accessor throws.
    switch (entry.kind) {
        case Kind::Apple:
            item = std::make_shared<AppleMenuItem>(entry.text);
            break;
        case Kind::Prefs:
            item = std::make_shared<PrefsMenuItem>(entry.text);
            break;
        case Kind::Quit:
            item = std::make_shared<QuitMenuItem>(entry.text);
            break;
        case Kind::Plain:
            item = std::make_shared<fw::MenuItem>(entry.text);
            break;
    }
    item->SetName(entry.name);
    item->SetAutoEnable(entry.autoEnable);
    item->SetVisible(true);
    // An empty string means no shortcut; the test reads the first character, so the pointer itself
    // must not be null.
    if (*entry.shortcut) item->SetShortcut(NativeShortcut(entry.shortcut));
    // The parent is found before anything is appended, so a failed lookup leaves the tree as it
    // was.
    std::shared_ptr<fw::MenuItem> parent = DirectChild(*this, menu);
    if (!submenu.empty()) parent = DirectChild(*parent, submenu);
    parent->Append(item);
}

void MenuBarMain::Untitled0() {
    AppendMenu("FileMenu", "&File");
    // The names are also the keys of the menu accessors: rename FileSave here alone and FileSave()
    // returns nullptr.
    for (const Entry& entry : {
             Entry{"FileSave", "Save", "Cmd+S", Kind::Plain, false},
             Entry{"UntitledSeparator0", "-", "", Kind::Plain, true},
             Entry{"FileClose", "&Close", "Cmd+W", Kind::Plain, false},
             Entry{"FileDivider1", "-", "", Kind::Plain, false},
             Entry{"FileQuit", "&Quit", "", Kind::Quit, true},
         }) {
        AppendEntry("FileMenu", "", entry);
    }
}

void MenuBarMain::Untitled1() {
    AppendMenu("EditMenu", "&Edit");
    for (const Entry& entry : {
             Entry{"EditUndo", "&Undo", "Cmd+Z", Kind::Plain, true},
             Entry{"UntitledMenu1", "-", "", Kind::Plain, true},
             Entry{"EditCut", "Cu&t", "Cmd+X", Kind::Plain, true},
             Entry{"EditCopy", "&Copy", "Cmd+C", Kind::Plain, true},
             Entry{"EditPaste", "&Paste", "Cmd+V", Kind::Plain, true},
             Entry{"EditClear", "&Delete", "", Kind::Plain, true},
             Entry{"EditSelectAll", "Select &All", "Cmd+A", Kind::Plain, true},
             Entry{"UntitledSeparator2", "-", "", Kind::Plain, true},
             Entry{"EditFindSubMenu", "Find", "", Kind::Plain, false},
         }) {
        AppendEntry("EditMenu", "", entry);
    }
    // These go below EditFindSubMenu, so they must follow the loop above, which appends that
    // header.
    for (const Entry& entry : {
             Entry{"EditFind", "Find", "Cmd+F", Kind::Plain, false},
             Entry{"FindNext", "Next", "Cmd+G", Kind::Plain, false},
             Entry{"FindPrevious", "Previous", "Cmd+Shift+G", Kind::Plain, false},
         }) {
        AppendEntry("EditMenu", "EditFindSubMenu", entry);
    }
    // The header comes first and its two entries after it; appended here, Speech stands between
    // Find and the divider that follows.
    AppendEntry("EditMenu", "", Entry{"EditSpeech", "Speech", "", Kind::Plain, false});
    for (const Entry& entry : {
             Entry{"SpeechStartSpeaking", "Start Speaking", "", Kind::Plain, false},
             Entry{"SpeechStopSpeaking", "Stop Speaking", "", Kind::Plain, false},
         }) {
        AppendEntry("EditMenu", "EditSpeech", entry);
    }
    // Back at the top level of the Edit menu, below the Speech header.
    for (const Entry& entry : {
             Entry{"UntitledSeparator", "-", "", Kind::Plain, true},
             Entry{"EditSpecialCharactersCarbon", "Special Characters...", "", Kind::Plain, false},
             Entry{"EditPreferences", "Preferences...", "Cmd+,", Kind::Prefs, false},
         }) {
        AppendEntry("EditMenu", "", entry);
    }
}

void MenuBarMain::Untitled2() {
    AppendMenu("ViewMenu", "&View");
    AppendEntry("ViewMenu", "",
                Entry{"ViewHideShowToolbar", "Show Toolbar", "Cmd+|", Kind::Plain, false});
    // An ordinary entry that becomes a submenu header once the loop below appends children to it.
    AppendEntry("ViewMenu", "", Entry{"ViewToolbarView", "Toolbar View", "", Kind::Plain, true});
    for (const Entry& entry : {
             Entry{"ToolbarViewIcons", "Icons", "", Kind::Plain, false},
             Entry{"ToolbarViewIconsText", "Icons && Text", "", Kind::Plain, false},
             Entry{"ToolbarViewText", "Text", "", Kind::Plain, false},
             Entry{"UntitledSeparator30", "-", "", Kind::Plain, true},
             Entry{"ToolbarViewSmall", "Small", "", Kind::Plain, false},
         }) {
        AppendEntry("ViewMenu", "ViewToolbarView", entry);
    }
    AppendEntry("ViewMenu", "",
                Entry{"ViewCustomizeToolbar", "Customize Toolbar...", "", Kind::Plain, false});
}

void MenuBarMain::Untitled4() {
    AppendMenu("WindowMenu", "&Window");
    for (const Entry& entry : {
             Entry{"WindowMinimize", "Mi&nimize", "Cmd+M", Kind::Plain, false},
             Entry{"WindowZoom", "Zoom", "", Kind::Plain, false},
             Entry{"WindowDivider3", "-", "", Kind::Plain, true},
             Entry{"WindowMainWindow", "Main Window", "Cmd+1", Kind::Plain, false},
             Entry{"WindowProgramLog", "Program Log", "Cmd+2", Kind::Plain, false},
             Entry{"WindowDivider1", "-", "", Kind::Plain, false},
             Entry{"WindowBringAlltoFront", "Bring All to Front", "", Kind::Plain, false},
             Entry{"WindowDivider2", "-", "", Kind::Plain, false},
         }) {
        AppendEntry("WindowMenu", "", entry);
    }
}

void MenuBarMain::Untitled5() {
    AppendMenu("HelpMenu", "&Help");
    // HelpAbout, HelpCheckforUpdates and HelpDividerSection4 have accessors that expect
    // AppleMenuItem, so their kind must stay Apple.
    for (const Entry& entry : {
             Entry{"HelpHelp", "^0 Help", "Cmd+?", Kind::Plain, false},
             Entry{"HelpReportaBug", "Contact Support...", "", Kind::Plain, false},
             Entry{"HelpDividerSection1", "-", "", Kind::Plain, true},
             Entry{"HelpReleaseNotes", "Version History", "", Kind::Plain, false},
             Entry{"HelpDividerSection2", "-", "", Kind::Plain, false},
             Entry{"HelpAbout", "About ^0", "", Kind::Apple, false},
             Entry{"HelpDividerSection3", "-", "", Kind::Apple, false},
             Entry{"HelpCheckforUpdates", "Check for Updates", "", Kind::Apple, false},
             Entry{"HelpDividerSection4", "-", "", Kind::Apple, false},
         }) {
        AppendEntry("HelpMenu", "", entry);
    }
}
