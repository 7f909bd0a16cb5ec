// The main window: the engine's watchers as a list with a check box each, a button bar under
// the list, a toolbar and the watcher commands. It keeps no copy of a watcher: every row is
// rebuilt from the engine's list and names its watcher by id alone, and each change it makes
// goes straight into the engine's list and is stored at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CoreAccessibility.h"
#include "ui/window/WindowTVX.h"

class CrossToolbarTVX;
class SidebarListbox;
class UtilityButtonBar;

namespace fw {
class MessageDialog;
}

class wndMain : public WindowTVX, public CoreAccessibility::WatcherListWindow {
public:
    // The key of the window's saved state.
    static constexpr const char* kWindowKey = "WindowMain";

    // Built hidden; the opener then calls ToolbarInitialize and ConfigureControls, and the
    // window shows itself once it stands at its saved frame.
    wndMain();
    ~wndMain() override;

    SidebarListbox* lstWatchers() const { return lstWatchers_; }
    UtilityButtonBar* btnAdd() const { return btnAdd_; }
    UtilityButtonBar* btnRemove() const { return btnRemove_; }
    UtilityButtonBar* btnActions() const { return btnActions_; }
    UtilityButtonBar* cvsRightBar() const { return cvsRightBar_; }
    CrossToolbarTVX* xToolbar() const { return xToolbar_; }

    // While true, a check box that changes is code filling the list, not the user.
    bool assigningValues = false;
    // The delete confirmation while it is up; the window refuses to close meanwhile.
    std::unique_ptr<fw::MessageDialog> wMsg;
    // From ConfigureControls until the placement completes: the window is not yet shown.
    bool PositionWindow_Waiting4Resize = false;
    // The guard's value from before ConfigureControls, given back when the placement ends.
    bool PositionWindow_bAssOrig = false;

    // ---- Opening ----
    // Fills the list and places the window at the frame saved under "WindowMain".
    void ConfigureControls();
    // Builds the toolbar with the saved display mode, size mode and visibility.
    void ToolbarInitialize();

    // ---- The list ----
    // Rebuilds every row from the engine's list, keeping the selection (by id) and the
    // scroll positions; changes no watcher and stores nothing.
    void ReloadList() override;
    // Edit and Delete of the toolbar follow whether any row is selected.
    void ToolbarButtonsEnableDisable();

    // ---- Commands ----
    // One dispatch for the toolbar, the buttons under the list and the action menu;
    // identifiers are compared without regard to case.
    void ToolbarHandleClickTVX(const std::string& identifier);
    void NewWatcher();
    void EditWatchers();
    // Asks first; removes the selected watchers only on "Delete".
    void DeleteWatchers();
    void Handle_EnableWatchers();
    void Handle_DisableWatchers();
    void Handle_DuplicateWatchers();
    // Pops up the watcher commands at the screen point; "New" alone while nothing is selected.
    // Virtual so that the point it is asked for can be observed.
    virtual void ShowActionMenu(int64_t x, int64_t y);
    // The View menu's toolbar items for the toolbar as it is now.
    void ToolbarMenuBarEnabler();

protected:
    bool OnCancelClose(bool appQuitting) override;
    void OnClose() override;
    void OnPositioningComplete() override;
    void OnEnableMenuItems() override;

private:
    void LayOutWindow();
    void CreateWatcherList();
    UtilityButtonBar* CreateBarSegment(const std::string& name, int64_t left, int64_t width,
                                       bool isButton);
    void CreateButtonBar();
    void ConnectEvents();
    void BindMenuHandlers();

    void lstWatchers_Change();
    void lstWatchers_CellAction(int64_t row, int64_t column);
    bool lstWatchers_KeyDown(const std::string& key);
    void btnActions_Action(int64_t x, int64_t y);

    // The ids of the selected rows, from the top row down.
    std::vector<int64_t> SelectedIds() const;
    void SetSelectedEnabled(bool enabled);
    // Removes the watchers from the engine's list, each looked up by id at that moment.
    static void RemoveWatchers(const std::vector<int64_t>& ids);
    void AddWatcherRow(const WindowWatcherTVX& watcher, const std::vector<int64_t>& selectedIds);

    SidebarListbox* lstWatchers_ = nullptr;
    UtilityButtonBar* btnAdd_ = nullptr;
    UtilityButtonBar* btnRemove_ = nullptr;
    UtilityButtonBar* btnActions_ = nullptr;
    UtilityButtonBar* cvsRightBar_ = nullptr;
    CrossToolbarTVX* xToolbar_ = nullptr;
};
