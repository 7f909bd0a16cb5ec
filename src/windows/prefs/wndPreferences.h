// The preferences window: General (start at login), Software Update and Debug, one pane at a
// time over a page panel, chosen with the toolbar. Every control writes its setting at once;
// there is no Save step. At most one exists: CoreWhiteLabel::ShowPreferencesWindow (declared
// with the application's services) opens it or brings it forward.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/CrossToolbarItemTVX.h"
#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
class PagePanel;
}  // namespace fw
class CheckboxTVX;
class CrossToolbarTVX;
class ccDebugSettings;
class ccSoftwareUpdate;

class wndPreferences : public WindowTVX {
public:
    // The key of the window's saved state.
    static constexpr const char* kWindowKey = "WindowPreferences";
    // Pages of panMain.
    static constexpr int64_t kPaneGeneral = 0;
    static constexpr int64_t kPaneSoftwareUpdate = 1;
    static constexpr int64_t kPaneDebug = 2;

    // Built hidden with its panes opened; the opener then initialises the toolbar, configures
    // the controls, switches to the stored pane and shows it.
    wndPreferences();

    fw::PagePanel* panMain() const { return panMain_; }
    ccSoftwareUpdate* ccSoftwareUpdate1() const { return ccSoftwareUpdate1_; }
    ccDebugSettings* ccDebugSettings1() const { return ccDebugSettings1_; }
    CheckboxTVX* chkStartAtLogin() const { return chkStartAtLogin_; }
    fw::Label* lblHasInstalledLoginItem() const { return lblHasInstalledLoginItem_; }
    CrossToolbarTVX* xToolbar() const { return xToolbar_; }

    // True while ConfigureControls puts stored values into the controls.
    bool assigningValues = false;

    // Fills the General page from the store and the login items; writes nothing.
    void ConfigureControls();
    void UpdateLoginStatus();
    void chkStartAtLogin_Action();

    // Builds the toolbar; the Debug item only while debugging is enabled.
    void ToolbarInitialize();
    void xToolbar_Action(const CrossToolbarItemTVXRef& item);
    // Shows the pane: title, highlighted item, content height, page. A switch by a click
    // (animate) passes through the blank page while the height changes; the one made while
    // opening is applied at once. The third argument is not read.
    void ChangeTitle(int64_t pane, bool animate, bool unused = false);

    // The stored pane to open on, limited to the panes that have content.
    static int64_t OpeningPane(int64_t lastPanel);

protected:
    void OnOpen() override;
    void OnClose() override;
    void OnEnableMenuItems() override;

private:
    void LayOutWindow();
    void BuildControls();
    void AddMenuHandlers();
    void ToolbarMenuBarEnabler();
    // The content height that shows the pane's lowest control; -1 for a pane without content.
    int64_t PaneHeight(int64_t pane) const;

    fw::PagePanel* panMain_ = nullptr;
    ccSoftwareUpdate* ccSoftwareUpdate1_ = nullptr;
    ccDebugSettings* ccDebugSettings1_ = nullptr;
    CheckboxTVX* chkStartAtLogin_ = nullptr;
    fw::Label* lblHasInstalledLoginItem_ = nullptr;
    CrossToolbarTVX* xToolbar_ = nullptr;
};
