// The main window's refill of its list and its watcher commands. Each command works from the
// ids of the selected rows and looks a watcher's position up only when it needs it: the list
// may change under a command that waits for the user (an editor can save meanwhile).
#include <QPoint>

#include <algorithm>

#include "app/PendingServices.h"
#include "fw/MenuItem.h"
#include "fw/MessageDialog.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/ExtensionMenu.h"
#include "windows/main/wndMain.h"

namespace {

constexpr int64_t kBasicsPane = 0;

WindowWatcherRef WatcherWithId(int64_t id) {
    const int64_t position = CoreAccessibility::ReturnWatcherArrayPosFromUID(id);
    if (position < 0) return nullptr;
    return CoreAccessibility::xWatchers[static_cast<size_t>(position)];
}

bool Contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Empty when the one watcher asked about is no longer listed.
std::string DeleteQuestion(const std::vector<int64_t>& ids) {
    if (ids.size() > 1) return "Are you sure you wish to disable and delete the selected watchers?";
    const WindowWatcherRef watcher = WatcherWithId(ids.front());
    if (!watcher) return "";
    return "Are you sure you wish to disable and delete the watcher \"" +
           watcher->GetDisplayName() + "\"?";
}

}  // namespace

std::vector<int64_t> wndMain::SelectedIds() const {
    std::vector<int64_t> ids;
    for (int64_t row = 0; row < lstWatchers_->ListCount(); ++row)
        if (lstWatchers_->Selected(row)) ids.push_back(lstWatchers_->RowTag(row).Int64Value());
    return ids;
}

// ---- Refill ----

// The guard keeps the check boxes set here from being taken for the user's clicks, which
// would store each one and refill the list again.
void wndMain::ReloadList() {
    const bool before = assigningValues;
    assigningValues = true;
    const std::vector<int64_t> selected = SelectedIds();
    const int64_t scrollRow = lstWatchers_->ScrollPosition();
    const int64_t scrollX = lstWatchers_->ScrollPositionX();
    lstWatchers_->DeleteAllRows();
    for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
        AddWatcherRow(*watcher, selected);
    lstWatchers_->SetScrollPositionX(scrollX);
    lstWatchers_->SetScrollPosition(scrollRow);
    assigningValues = before;
}

void wndMain::AddWatcherRow(const WindowWatcherTVX& watcher,
                            const std::vector<int64_t>& selectedIds) {
    lstWatchers_->AddRow(watcher.GetDisplayName());
    const int64_t row = lstWatchers_->LastIndex();
    lstWatchers_->SetRowTag(row, fw::Variant(watcher.UniqueID));
    lstWatchers_->SetCellType(row, 0, fw::ListBox::TypeCheckBox);
    lstWatchers_->SetCellCheck(row, 0, watcher.Enabled);
    if (Contains(selectedIds, watcher.UniqueID)) lstWatchers_->SetSelected(row, true);
}

// ---- Commands ----

// The new watcher enters the engine's list only when its editor saves it.
void wndMain::NewWatcher() {
    auto watcher = std::make_shared<WindowWatcherTVX>();
    watcher->PopulateStandards();
    PendingServices::OpenWatcherEditor(watcher, kBasicsPane);
}

// Each editor works on a copy that keeps the watcher's id, by which it writes back.
void wndMain::EditWatchers() {
    for (int64_t id : SelectedIds()) {
        if (const WindowWatcherRef watcher = WatcherWithId(id))
            PendingServices::OpenWatcherEditor(watcher->DuplicateMe(), kBasicsPane);
    }
}

void wndMain::DeleteWatchers() {
    const std::vector<int64_t> ids = SelectedIds();
    if (ids.empty()) return;
    const std::string question = DeleteQuestion(ids);
    if (question.empty()) return;
    wMsg = std::make_unique<fw::MessageDialog>();
    wMsg->Message = question;
    wMsg->Explanation = "This action cannot be undone.";
    wMsg->Icon = fw::MessageDialog::IconKind::Stop;
    wMsg->CancelButton = {"Cancel", true};
    wMsg->ActionButton = {"Delete", true};
    wMsg->AlternateButton.Visible = false;
    const fw::MessageDialog::Choice answer = wMsg->ShowModalWithin(*this);
    wMsg.reset();
    if (answer == fw::MessageDialog::Choice::Cancel) return;
    RemoveWatchers(ids);
    CoreAccessibility::WatcherDetailsChanged();
}

void wndMain::RemoveWatchers(const std::vector<int64_t>& ids) {
    auto& watchers = CoreAccessibility::xWatchers;
    for (int64_t id : ids) {
        const int64_t position = CoreAccessibility::ReturnWatcherArrayPosFromUID(id);
        if (position >= 0) watchers.erase(watchers.begin() + position);
    }
}

void wndMain::Handle_EnableWatchers() {
    SetSelectedEnabled(true);
}

void wndMain::Handle_DisableWatchers() {
    SetSelectedEnabled(false);
}

void wndMain::SetSelectedEnabled(bool enabled) {
    const std::vector<int64_t> ids = SelectedIds();
    if (ids.empty()) return;
    for (int64_t id : ids) {
        if (const WindowWatcherRef watcher = WatcherWithId(id)) watcher->Enabled = enabled;
    }
    CoreAccessibility::WatcherDetailsChanged();
}

// A copy differs from its source only in its id: same name, same state.
void wndMain::Handle_DuplicateWatchers() {
    const std::vector<int64_t> ids = SelectedIds();
    if (ids.empty()) return;
    for (int64_t id : ids) {
        const WindowWatcherRef source = WatcherWithId(id);
        if (!source) continue;
        WindowWatcherRef copy = source->DuplicateMe();
        copy->UniqueID = CoreAccessibility::GenerateNewWatcherUID();
        CoreAccessibility::xWatchers.push_back(copy);
    }
    CoreAccessibility::WatcherDetailsChanged();
}

// ---- The action menu ----

void wndMain::ShowActionMenu(int64_t x, int64_t y) {
    auto menu = std::make_shared<fw::MenuItem>();
    const fw::Variant noTag;
    ExtensionMenu::AppendTVX(*menu, "New", noTag, true);
    if (lstWatchers_->SelCount() > 0) {
        ExtensionMenu::AppendTVX(*menu, "Edit", noTag, true);
        ExtensionMenu::AppendTVX(*menu, "Delete...", noTag, true);
        ExtensionMenu::AddSeparatorTVX(*menu);
        ExtensionMenu::AppendTVX(*menu, "Duplicate", noTag, true);
        ExtensionMenu::AddSeparatorTVX(*menu);
        ExtensionMenu::AppendTVX(*menu, "Disable", noTag, true);
        ExtensionMenu::AppendTVX(*menu, "Enable", noTag, true);
    }
    const std::shared_ptr<fw::MenuItem> chosen =
        menu->PopUp(QPoint(static_cast<int>(x), static_cast<int>(y)));
    if (!chosen) return;
    const std::string& text = chosen->Text();
    if (text == "New") {
        ToolbarHandleClickTVX("btnNewWatcher");
    } else if (text == "Edit") {
        ToolbarHandleClickTVX("btnEditWatcher");
    } else if (text == "Delete...") {
        ToolbarHandleClickTVX("btnDeleteWatcher");
    } else if (text == "Duplicate") {
        Handle_DuplicateWatchers();
    } else if (text == "Disable") {
        Handle_DisableWatchers();
    } else if (text == "Enable") {
        Handle_EnableWatchers();
    }
}
