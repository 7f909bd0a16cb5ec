// The watcher editor: one window watcher on four panes (Basics, Triggers, Size & Position,
// Scope) chosen with the toolbar. It edits its own copy of the watcher; Save puts a fresh copy of
// it into the engine's list by id, and closing with unsaved changes asks first. Nothing of the
// window itself is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/WindowWatcherTVX.h"
#include "fw/Variant.h"
#include "ui/controls/CrossToolbarItemTVX.h"
#include "ui/window/WindowTVX.h"

namespace fw {
class BevelButton;
class CheckBox;
class Label;
class MessageDialog;
class PagePanel;
class PushButton;
class RadioButton;
class Separator;
class TextField;
}  // namespace fw
class CrossToolbarTVX;
class SidebarListbox;
class TitlePatternListTVX;
class UtilityButtonBar;
class WindowSelectionTimer;

class wndWindowWatcher : public WindowTVX {
public:
    // Pages of panMain; the last page is left blank.
    static constexpr int64_t kPaneBasics = 0;
    static constexpr int64_t kPaneTriggers = 1;
    static constexpr int64_t kPaneSizePosition = 2;
    static constexpr int64_t kPaneScope = 3;
    static constexpr int64_t kPageCount = 5;

    // Built hidden with the design values; the opener then calls ToolbarInitialize, sets
    // xThisWatcher, calls ConfigureControls and ChangeTitle, and shows it.
    wndWindowWatcher();
    ~wndWindowWatcher() override;

    // ---- Editing state ----
    // The editor's own copy; never itself placed in the engine's list.
    WindowWatcherRef xThisWatcher;
    // While true, the controls' change events are code filling them, not the user.
    bool assigning_values = false;
    // The unsaved-changes question while it is up.
    std::unique_ptr<fw::MessageDialog> wMsg;

    // Fills every control from xThisWatcher without marking the window changed.
    void ConfigureControls();
    // Writes the controls into xThisWatcher, puts a copy into the engine's list by id (a new
    // watcher gets its id here), clears the changed mark and announces the change.
    void SaveWatcher();

    // ---- Toolbar and panes ----
    void ToolbarInitialize();
    void xToolbar_Action(const CrossToolbarItemTVXRef& item);
    // Shows the pane (0 to 3): title, selected item, content height, page. A switch by a click
    // (animate) passes through the blank page while the height changes; the one made while
    // opening is applied at once. The third argument is not read.
    void ChangeTitle(int64_t pane, bool animate, bool unused = false);
    // The content height that shows the pane down to its lowest control.
    int64_t PaneHeight(int64_t pane) const;

    // ---- Control handlers that others raise ----
    void btnChooseSampleWindow_Action();
    void tmrSelectWindow_GotWindow(int64_t windowNumber, int64_t left, int64_t top, int64_t width,
                                   int64_t height, const fw::DictionaryRef& info);
    void btnShowOpenApps_Action();
    void RemoveSkipTitles();
    void RemoveOnlyTitles();

    // ---- Controls ----
    fw::PagePanel* panMain() const { return panMain_; }
    // Members of the control sets; nullptr for an index the set does not have.
    fw::Separator* sepMain(int64_t index) const;
    fw::Label* lblBigInfo(int64_t index) const;
    fw::RadioButton* radWhere(int64_t index) const;
    fw::TextField* txtName() const { return txtName_; }
    fw::CheckBox* chkEnabled() const { return chkEnabled_; }
    fw::CheckBox* chkMatchAppNameEnabled() const { return chkMatchAppNameEnabled_; }
    fw::TextField* txtMatchAppNameEnabled() const { return txtMatchAppNameEnabled_; }
    fw::BevelButton* btnShowOpenApps() const { return btnShowOpenApps_; }
    fw::CheckBox* chkMatchAppBundleIDEnabled() const { return chkMatchAppBundleIDEnabled_; }
    fw::TextField* txtMatchAppBundleIDEnabled() const { return txtMatchAppBundleIDEnabled_; }
    fw::CheckBox* chkAllAppWindows() const { return chkAllAppWindows_; }
    fw::CheckBox* chkDuringEventsAppGotFocus() const { return chkDuringEvents_[0]; }
    fw::CheckBox* chkDuringEventsAppLostFocus() const { return chkDuringEvents_[1]; }
    fw::CheckBox* chkDuringEventsAppHidden() const { return chkDuringEvents_[2]; }
    fw::CheckBox* chkDuringEventsShown() const { return chkDuringEvents_[3]; }
    fw::CheckBox* chkDuringEventsWindowOpened() const { return chkDuringEvents_[4]; }
    fw::CheckBox* chkDuringEventsGotFocus() const { return chkDuringEvents_[5]; }
    fw::CheckBox* chkDuringEventsWindowMoved() const { return chkDuringEvents_[6]; }
    fw::CheckBox* chkDuringEventsWindowResized() const { return chkDuringEvents_[7]; }
    fw::CheckBox* chkDuringEventsDeminiaturized() const { return chkDuringEvents_[8]; }
    fw::CheckBox* chkResizeWidth() const { return chkResizeWidth_; }
    fw::TextField* txtNewSizeWidth() const { return txtNewSizeWidth_; }
    fw::CheckBox* chkResizeHeight() const { return chkResizeHeight_; }
    fw::TextField* txtNewSizeHeight() const { return txtNewSizeHeight_; }
    fw::CheckBox* chkMoveTop() const { return chkMoveTop_; }
    fw::TextField* txtNewPositionTop() const { return txtNewPositionTop_; }
    fw::CheckBox* chkMoveLeft() const { return chkMoveLeft_; }
    fw::TextField* txtNewPositionLeft() const { return txtNewPositionLeft_; }
    fw::PushButton* btnChooseSampleWindow() const { return btnChooseSampleWindow_; }
    fw::CheckBox* chkSkipWindowsWithTitles() const { return chkSkipWindowsWithTitles_; }
    fw::CheckBox* chkOnlyAllowWindowsWithTitles() const { return chkOnlyAllowWindowsWithTitles_; }
    SidebarListbox* lstWindowTitlesSkipThese() const { return lstWindowTitlesSkipThese_; }
    UtilityButtonBar* btnWindowTitlesSkipTheseAdd() const { return btnWindowTitlesSkipTheseAdd_; }
    UtilityButtonBar* btnWindowTitlesSkipTheseRemove() const {
        return btnWindowTitlesSkipTheseRemove_;
    }
    UtilityButtonBar* barWindowTitlesSkipThese() const { return barWindowTitlesSkipThese_; }
    SidebarListbox* lstWindowTitlesAllowOnly() const { return lstWindowTitlesAllowOnly_; }
    UtilityButtonBar* btnWindowTitlesAllowOnlyAdd() const { return btnWindowTitlesAllowOnlyAdd_; }
    UtilityButtonBar* btnWindowTitlesAllowOnlyRemove() const {
        return btnWindowTitlesAllowOnlyRemove_;
    }
    UtilityButtonBar* barWindowTitlesAllowOnly() const { return barWindowTitlesAllowOnly_; }
    fw::CheckBox* chkWindowTypesNormal() const { return chkWindowTypes_[0]; }
    fw::CheckBox* chkWindowTypesFloating() const { return chkWindowTypes_[1]; }
    fw::CheckBox* chkWindowTypesModal() const { return chkWindowTypes_[2]; }
    fw::CheckBox* chkWindowTypesOther() const { return chkWindowTypes_[3]; }
    CrossToolbarTVX* xToolbar() const { return xToolbar_; }
    WindowSelectionTimer* tmrSelectWindow() const { return tmrSelectWindow_; }

protected:
    bool OnCancelClose(bool appQuitting) override;
    void OnEnableMenuItems() override;
    void OnClose() override;

private:
    // ---- Building ----
    void LayOutWindow();
    void BuildBasicsPage();
    void BuildTriggersPage();
    void BuildSizePositionPage();
    void BuildScopePage();
    void BuildWindowControls();
    void AttachTitleLists();
    void AddMenuHandlers();
    void ConnectCheckBox(fw::CheckBox* box);
    void ConnectDependentCheckBox(fw::CheckBox* box, fw::TextField* field);
    void ConnectTextField(fw::TextField* field);
    fw::CheckBox* NewCheckBox(const std::string& name, const std::string& caption, int64_t left,
                              int64_t top, int64_t width, int64_t height);
    fw::TextField* NewTextField(const std::string& name, int64_t left, int64_t top, int64_t width,
                                int64_t height);
    fw::TextField* NewNumberField(const std::string& name, int64_t left, int64_t top);
    fw::Label* NewLabel(int64_t index, const std::string& text, int64_t left, int64_t top,
                        int64_t width, bool bold);
    fw::Separator* NewSeparator(int64_t index, int64_t left, int64_t top, int64_t width);
    fw::RadioButton* NewRadioButton(int64_t index, const std::string& caption, int64_t top);
    SidebarListbox* NewTitleList(const std::string& name, int64_t left, int64_t width);
    UtilityButtonBar* NewStripSegment(const std::string& name, int64_t left, int64_t width,
                                      bool isButton, bool hasRightBorder, bool hasLeftBorder);

    // ---- Editing ----
    // The changed mark, unless the controls are being filled.
    void MarkChanged();
    // Each value field is usable exactly while its check box is on.
    void UpdateDependentFields();
    void FillNumber(fw::CheckBox* box, bool on, fw::TextField* field, int64_t value);
    // The answer of the unsaved-changes question; true keeps the window open.
    bool AskToSave();
    void CommitOpenEdits();

    fw::PagePanel* panMain_ = nullptr;
    fw::TextField* txtName_ = nullptr;
    fw::CheckBox* chkEnabled_ = nullptr;
    fw::CheckBox* chkMatchAppNameEnabled_ = nullptr;
    fw::TextField* txtMatchAppNameEnabled_ = nullptr;
    fw::BevelButton* btnShowOpenApps_ = nullptr;
    fw::CheckBox* chkMatchAppBundleIDEnabled_ = nullptr;
    fw::TextField* txtMatchAppBundleIDEnabled_ = nullptr;
    fw::CheckBox* chkAllAppWindows_ = nullptr;
    // In the order in which their codes are saved.
    std::vector<fw::CheckBox*> chkDuringEvents_;
    fw::CheckBox* chkResizeWidth_ = nullptr;
    fw::TextField* txtNewSizeWidth_ = nullptr;
    fw::CheckBox* chkResizeHeight_ = nullptr;
    fw::TextField* txtNewSizeHeight_ = nullptr;
    fw::CheckBox* chkMoveTop_ = nullptr;
    fw::TextField* txtNewPositionTop_ = nullptr;
    fw::CheckBox* chkMoveLeft_ = nullptr;
    fw::TextField* txtNewPositionLeft_ = nullptr;
    fw::PushButton* btnChooseSampleWindow_ = nullptr;
    fw::CheckBox* chkSkipWindowsWithTitles_ = nullptr;
    fw::CheckBox* chkOnlyAllowWindowsWithTitles_ = nullptr;
    SidebarListbox* lstWindowTitlesSkipThese_ = nullptr;
    UtilityButtonBar* btnWindowTitlesSkipTheseAdd_ = nullptr;
    UtilityButtonBar* btnWindowTitlesSkipTheseRemove_ = nullptr;
    UtilityButtonBar* barWindowTitlesSkipThese_ = nullptr;
    SidebarListbox* lstWindowTitlesAllowOnly_ = nullptr;
    UtilityButtonBar* btnWindowTitlesAllowOnlyAdd_ = nullptr;
    UtilityButtonBar* btnWindowTitlesAllowOnlyRemove_ = nullptr;
    UtilityButtonBar* barWindowTitlesAllowOnly_ = nullptr;
    // In the order in which their codes are saved.
    std::vector<fw::CheckBox*> chkWindowTypes_;
    CrossToolbarTVX* xToolbar_ = nullptr;
    WindowSelectionTimer* tmrSelectWindow_ = nullptr;
    std::unique_ptr<TitlePatternListTVX> skipTitles_;
    std::unique_ptr<TitlePatternListTVX> allowTitles_;
};
