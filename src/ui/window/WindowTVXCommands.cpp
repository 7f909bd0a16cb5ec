// The base window's share of the menu bar: enabling the window and toolbar commands for the
// frontmost window, and the commands themselves.
#include <memory>
#include <string>

#include "fw/Application.h"
#include "fw/MenuItem.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

// The item of that name anywhere in the application's menu bar, or nullptr.
std::shared_ptr<fw::MenuItem> MenuBarItem(const std::string& name) {
    // Gives nullptr without an application or a menu bar; the callers test for it, so a menu bar
    // that lacks an item is simply left alone.
    fw::Application* app = fw::Application::Current();
    if (app == nullptr || !app->MenuBar()) return nullptr;
    return app->MenuBar()->FindItem(name);
}

void EnableItem(const std::string& name) {
    if (auto item = MenuBarItem(name)) item->SetEnabled(true);
}

void CheckItem(const std::string& name, bool checked) {
    if (auto item = MenuBarItem(name)) item->SetChecked(checked);
}

const char* const kViewModeItems[] = {"ToolbarViewIcons", "ToolbarViewIconsText", "ToolbarViewText",
                                      "ToolbarViewSmall"};

void EnableToolbarItems(const CrossToolbarTVX& toolbar) {
    if (auto hideShow = MenuBarItem("ViewHideShowToolbar")) {
        // The text names what the command will do next, matching the toggle in
        // ViewHideShowToolbar.
        hideShow->SetText(toolbar.Visible() ? "Hide Toolbar" : "Show Toolbar");
        hideShow->SetEnabled(true);
    }
    // The item is shown and enabled only for a customizable toolbar; otherwise its state is not
    // touched here.
    if (auto customize = MenuBarItem("ViewCustomizeToolbar");
        customize && toolbar.IsCustomizable()) {
        if (!customize->Visible()) customize->SetVisible(true);
        customize->SetEnabled(true);
    }
    for (const char* name : kViewModeItems) EnableItem(name);
    // The numbers are those the ToolbarView commands set: 2 for icons, 3 for text. Any other
    // value, including 1, counts as icons with text, so exactly one of the three is checked.
    switch (toolbar.ViewMode()) {
        case 2:
            CheckItem("ToolbarViewIcons", true);
            break;
        case 3:
            CheckItem("ToolbarViewText", true);
            break;
        default:
            CheckItem("ToolbarViewIconsText", true);
            break;
    }
    // Size is separate from mode, so this check can stand beside one of the three above.
    if (toolbar.ViewSize() == 2) CheckItem("ToolbarViewSmall", true);
}

}  // namespace

void WindowTVX::EnableStandardMenuItems() {
    if (MinimizeButton()) EnableItem("WindowMinimize");
    if (MaximizeButton()) EnableItem("WindowZoom");
    if (CloseButton()) EnableItem("FileClose");
    // Cleared even without a toolbar: EnableToolbarItems only sets checks, so those of an earlier
    // mode or another window would otherwise remain.
    for (const char* name : kViewModeItems) CheckItem(name, false);
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) EnableToolbarItems(*toolbar);
}

bool WindowTVX::WindowMinimize() {
    MinimizeTVX();
    return true;
}

bool WindowTVX::WindowZoom() {
    // The flag follows the Maximize and Restore events, not this command, so zooming also undoes a
    // maximize made by other means.
    if (IsMaximizedTVX) {
        Restore();
    } else {
        MaximizeTVX();
    }
    return true;
}

bool WindowTVX::FileClose() {
    // The close can still be refused or put off: CancelClose asks the subclass and makes a
    // full-screen window leave full screen first. The command returns true either way.
    Close();
    return true;
}

bool WindowTVX::ViewHideShowToolbar() {
    // Without a toolbar the command does nothing but still returns true, as do the toolbar
    // commands below.
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) toolbar->SetVisible(!toolbar->Visible());
    return true;
}

bool WindowTVX::ViewCustomizeToolbar() {
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) toolbar->ShowCustomizationSheet();
    return true;
}

bool WindowTVX::ToolbarViewIcons() {
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) toolbar->SetViewMode(2);
    return true;
}

bool WindowTVX::ToolbarViewText() {
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) toolbar->SetViewMode(3);
    return true;
}

bool WindowTVX::ToolbarViewIconsText() {
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) toolbar->SetViewMode(1);
    return true;
}

bool WindowTVX::ToolbarViewSmall() {
    if (CrossToolbarTVX* toolbar = GetToolbarTVX()) {
        // Size 2 goes back to 1; any other size becomes 2.
        toolbar->SetViewSize(toolbar->ViewSize() == 2 ? 1 : 2);
    }
    return true;
}
