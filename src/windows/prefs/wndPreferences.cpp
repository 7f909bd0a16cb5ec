/*
 * Shows a single preferences window and builds its contents: a panel of pages with the
 * start-at-login box, the update pane and the debugging pane, and a toolbar. ShowPreferencesWindow
 * brings back an open window or creates one, fills its controls and turns to the page last used.
 * OnClose stores the current page under the same window key for the next opening. Starting at
 * login exists both as a preference and as a login item, and the window shows the state of each.
 */
#include "windows/prefs/wndPreferences.h"

#include "app/CoreEngineShell.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "core/CorePreferences.h"
#include "fw/Colors.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/PagePanel.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowPrefs.h"
#include "windows/prefs/ccDebugSettings.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/welcome/FrontScreenPlacement.h"

namespace {

constexpr int64_t kWidth = 481;
constexpr int64_t kHeight = 583;
// The General page is lower than the framework's usual 64-point minimum; the user cannot
// resize this window, so the minimum only has to admit the lowest page.
constexpr int64_t kMinimumHeight = 54;
// General, Software Update, Debug, an empty page and the blank page shown while resizing.
constexpr int64_t kPageCount = 5;
const char* const kStartAtLoginKey = "StartAtLogin";

}  // namespace

namespace CoreWhiteLabel {

void ShowPreferencesWindow() {
    // An open window is only shown again: its page and control values stay as they are, and the
    // stored page is not read.
    for (int64_t i = 0; i < fw::Window::WindowCount(); ++i) {
        if (auto* open = dynamic_cast<wndPreferences*>(fw::Window::WindowAt(i))) {
            open->Show("", false);
            return;
        }
    }
    auto* window = fw::Window::Create<wndPreferences>();
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(wndPreferences::kWindowKey);
    window->SetAnimationStyle(1);
    window->ToolbarInitialize();
    window->ConfigureControls();
    // The stored page number passes through OpeningPane first, because it can name a page without
    // content.
    window->ChangeTitle(wndPreferences::OpeningPane(saved.LastPanel), false, true);
    window->IncludeInWindowMenu = false;
    // Placed before Show, so that the window does not appear elsewhere and then jump.
    FrontScreenPlacement::CenterOnFrontWindowScreen(*window);
    window->Show("", false);
    window->panMain()->Invalidate();
}

}  // namespace CoreWhiteLabel

wndPreferences::wndPreferences() : WindowTVX(fw::Window::Frame::Document) {
    LayOutWindow();
    BuildControls();
    AddMenuHandlers();
}

void wndPreferences::LayOutWindow() {
    SetTitle("Preferences");
    SetHasCloseBoxTVX(true);
    SetHasMinimizeBoxTVX(false);
    SetHasMaximizeBoxTVX(false);
    SetResizeableTVX(false);
    SetMinimumSize(64, kMinimumHeight);
    SetWidth(kWidth);
    SetHeight(kHeight);
}

void wndPreferences::BuildControls() {
    panMain_ = new fw::PagePanel(*this);
    panMain_->Name = "panMain";
    panMain_->SetBounds(0, 0, kWidth, kHeight);
    panMain_->SetLocks(true, true, false, false);
    while (panMain_->PanelCount() < kPageCount) panMain_->AppendPanel();
    panMain_->SetValue(kPaneGeneral);

    ccSoftwareUpdate1_ = new ccSoftwareUpdate(*this, panMain_);
    ccSoftwareUpdate1_->Name = "ccSoftwareUpdate1";
    ccSoftwareUpdate1_->SetBounds(0, 0, kWidth, 215);
    // The target page has to exist already, which the AppendPanel loop above sees to.
    panMain_->PlaceOnPage(*ccSoftwareUpdate1_, kPaneSoftwareUpdate);

    ccDebugSettings1_ = new ccDebugSettings(*this, panMain_);
    ccDebugSettings1_->Name = "ccDebugSettings1";
    ccDebugSettings1_->SetBounds(0, 0, kWidth, 431);
    panMain_->PlaceOnPage(*ccDebugSettings1_, kPaneDebug);

    chkStartAtLogin_ = new CheckboxTVX(*this, panMain_);
    chkStartAtLogin_->Name = "chkStartAtLogin";
    chkStartAtLogin_->SetCaption("Start at login");
    chkStartAtLogin_->SetBounds(20, 14, 115, 20);
    chkStartAtLogin_->Action.Handle([this] { chkStartAtLogin_Action(); });

    lblHasInstalledLoginItem_ = new fw::Label(*this, panMain_);
    lblHasInstalledLoginItem_->Name = "lblHasInstalledLoginItem";
    lblHasInstalledLoginItem_->SetBounds(139, 18, 100, 13);
    lblHasInstalledLoginItem_->SetTextFont("SmallSystem");
    lblHasInstalledLoginItem_->SetTextColor(fw::Colors::RGB(0, 0, 0));
    lblHasInstalledLoginItem_->SetEnabled(false);

    xToolbar_ = new CrossToolbarTVX(*this);
    xToolbar_->Name = "xToolbar";
    xToolbar_->Action.Handle([this](const CrossToolbarItemTVXRef& item) { xToolbar_Action(item); });
}

// ---- Opening and closing ----

int64_t wndPreferences::OpeningPane(int64_t lastPanel) {
    // Only General, Software Update and Debug have content: the empty page would open a window
    // with nothing in it and no toolbar item that leads back.
    if (lastPanel < kPaneGeneral || lastPanel > kPaneDebug) return kPaneGeneral;
    // The test takes in both ends and relies on the three panes with content being numbered
    // without a gap.
    return lastPanel;
}

void wndPreferences::ConfigureControls() {
    const bool before = assigningValues;
    // While the flag is set, filling the box cannot store the preference or change the login item.
    // The former value is restored at the end, so a nested call does not lift the guard early.
    assigningValues = true;
    chkStartAtLogin_->SetValue(CorePreferences::GetPrefsBoolValue(kStartAtLoginKey, "", false));
    UpdateLoginStatus();
    ResetUndo();
    assigningValues = before;
}

void wndPreferences::UpdateLoginStatus() {
    // Asks for the login item itself, so label and box can differ: a ticked box beside "Not
    // Installed" means the preference is on but the item is not there.
    lblHasInstalledLoginItem_->SetText(CoreEngine::LoginItemInstalled() ? "Installed"
                                                                        : "Not Installed");
}

// The label reports what the login items hold after the change, not the box.
void wndPreferences::chkStartAtLogin_Action() {
    if (assigningValues) return;
    // The order matters: LoginItemSetStatus gets no argument, so the new choice is stored before
    // it runs, and the label is refreshed only after it.
    CorePreferences::SetPrefsValue(kStartAtLoginKey, chkStartAtLogin_->Value(), false);
    CoreEngine::LoginItemSetStatus();
    UpdateLoginStatus();
}

void wndPreferences::OnOpen() {
    // Repeats what ShowPreferencesWindow sets, so the window also stays out of the Window menu
    // when opened by another route.
    IncludeInWindowMenu = false;
}

void wndPreferences::OnClose() {
    CoreBasicUI::SetPrefsValue(this, kWindowKey, panMain_->Value());
}

// ---- Menus ----

void wndPreferences::AddMenuHandlers() {
    AddMenuHandler("ViewHideShowToolbar", [this] {
        // The menu text is not touched here; ToolbarMenuBarEnabler sets it from the toolbar's
        // visibility when the menus are next enabled.
        xToolbar_->SetVisible(!xToolbar_->Visible());
        return true;
    });
}

void wndPreferences::OnEnableMenuItems() {
    ToolbarMenuBarEnabler();
}

// The toolbar cannot be customised, so only the hide/show item needs this window.
void wndPreferences::ToolbarMenuBarEnabler() {
    // The item may be absent, hence the test. Its text names what a click will do: a visible
    // toolbar gives "Hide Toolbar".
    if (const auto hideShow = ::ViewHideShowToolbar()) {
        hideShow->SetText(xToolbar_->Visible() ? "Hide Toolbar" : "Show Toolbar");
        hideShow->SetEnabled(true);
    }
}
