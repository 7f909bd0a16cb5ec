// The main window's toolbar, its one command dispatch and its View menu commands.
#include <QApplication>

#include "app/CoreEngineShell.h"
#include "app/ImageResources.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "fw/Text.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/ToolbarPanes.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowPrefs.h"
#include "windows/main/wndMain.h"

namespace {

const char* const kToolbarIdentifier = "wndMain.R1";
using ToolbarPanes::kUnhandledItemMessage;

// The identifier is what the toolbar's Action event hands to ToolbarHandleClickTVX, so it must be
// a name known there; the caption is only what the user reads.
CrossToolbarItemTVXRef ButtonItem(const std::string& identifier, const std::string& caption,
                                  const fw::PictureRef& icon, const fw::PictureRef& icon2x) {
    return CrossToolbarItemTVX::Make(identifier, caption, fw::Variant(),
                                     PictureTVX::Make(icon, icon2x), 0, true, false);
}

// Spacers carry neither identifier nor picture; the style alone tells them apart.
CrossToolbarItemTVXRef SpacingItem(int64_t style) {
    return CrossToolbarItemTVX::Make("", "", fw::Variant(), nullptr, style, true, false);
}

// The identifiers of Edit and Delete are used a second time in ToolbarButtonsEnableDisable, which
// greys those two out, so a renamed one has to change there and in the dispatch as well.
std::vector<CrossToolbarItemTVXRef> ToolbarItems() {
    return {
        ButtonItem("btnNewWatcher", "New", picToolbarNewMonitor(), picToolbarNewMonitor2x()),
        ButtonItem("btnEditWatcher", "Edit", picToolbarEdit(), picToolbarEdit2x()),
        ButtonItem("btnDeleteWatcher", "Delete", picToolbarDelete(), picToolbarDelete2x()),
        SpacingItem(CrossToolbarItemTVX::kStyleSeparator),
        ButtonItem("btnProgramLog", "Program Log", picToolbarLogs(), picToolbarLogs2x()),
        SpacingItem(CrossToolbarItemTVX::kStyleFlexibleSpace),
        ButtonItem("btnPreferences", "Preferences", picToolbarGeneral(), picToolbarGeneral2x()),
    };
}

bool SameCommand(const std::string& identifier, const char* command) {
    return fw::SameTextIgnoringCase(identifier, command);
}

}  // namespace

void wndMain::ToolbarInitialize() {
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(kWindowKey);
    xToolbar_->CreateToolbar(kToolbarIdentifier, true, true, saved.ToolbarViewMode,
                             saved.ToolbarViewSize, saved.ToolbarVisible, ToolbarItems());
    // Comes after CreateToolbar because the menu texts are read from the toolbar's visibility,
    // which has just been set from the saved state.
    ToolbarMenuBarEnabler();
}

// Duplicate, Disable and Enable have no identifier here; the action menu calls their handlers
// directly. An unknown or empty identifier falls through to the beep and the message, so a new
// toolbar button needs its own branch.
void wndMain::ToolbarHandleClickTVX(const std::string& identifier) {
    if (SameCommand(identifier, "btnNewWatcher")) {
        NewWatcher();
    } else if (SameCommand(identifier, "btnEditWatcher")) {
        EditWatchers();
    } else if (SameCommand(identifier, "btnDeleteWatcher")) {
        DeleteWatchers();
    } else if (SameCommand(identifier, "btnProgramLog")) {
        CoreEngine::ShowProgramLog();
    } else if (SameCommand(identifier, "btnPreferences")) {
        CoreWhiteLabel::ShowPreferencesWindow();
    } else {
        QApplication::beep();
        CoreBasicUI::MsgBoxTVX(kUnhandledItemMessage, false, true, false, nullptr);
    }
}

// The menu bar's items, not the base window's commands of the same names.
void wndMain::ToolbarMenuBarEnabler() {
    // The accessor can yield null, and the item is then skipped.
    if (const auto hideShow = ::ViewHideShowToolbar()) {
        hideShow->SetText(xToolbar_->Visible() ? "Hide Toolbar" : "Show Toolbar");
        hideShow->SetEnabled(true);
    }
    // The hide and show item is already up to date at this point; a toolbar that can't be
    // customized leaves the other item as it was.
    if (!xToolbar_->IsCustomizable()) return;
    if (const auto customize = ::ViewCustomizeToolbar()) {
        if (!customize->Visible()) customize->SetVisible(true);
        customize->SetEnabled(true);
    }
}

void wndMain::OnEnableMenuItems() {
    ToolbarMenuBarEnabler();
}

void wndMain::BindMenuHandlers() {
    AddMenuHandler("ViewCustomizeToolbar", [this] {
        xToolbar_->ShowCustomizationSheet();
        return true;
    });
    AddMenuHandler("ViewHideShowToolbar", [this] {
        // The menu text is not touched here; it follows the new visibility when OnEnableMenuItems
        // next runs.
        xToolbar_->SetVisible(!xToolbar_->Visible());
        return true;
    });
}
