// The editor's work on its copy of the watcher: opening an editor, filling the controls, the
// changed mark, Save by id, and the question before a changed editor closes.
#include <algorithm>
#include <cctype>
#include <limits>

#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "core/GlobalMethods.h"
#include "engine/CoreAccessibility.h"
#include "fw/BevelButton.h"
#include "fw/CheckBox.h"
#include "fw/MenuItem.h"
#include "fw/MessageDialog.h"
#include "fw/RadioButton.h"
#include "fw/TextField.h"
#include "windows/editor/AppChooserTVX.h"
#include "windows/editor/TitlePatternListTVX.h"
#include "windows/editor/WindowSelectionTimer.h"
#include "windows/editor/wndWindowWatcher.h"

namespace {

// Codes in the order of the Triggers boxes, which is the order they are saved in.
constexpr int64_t kEventCodes[] = {
    WindowWatcherTVX::kEventApplicationActivated, WindowWatcherTVX::kEventApplicationDeactivated,
    WindowWatcherTVX::kEventApplicationHidden,    WindowWatcherTVX::kEventApplicationShown,
    WindowWatcherTVX::kEventWindowCreated,        WindowWatcherTVX::kEventFocusedWindowChanged,
    WindowWatcherTVX::kEventWindowMoved,          WindowWatcherTVX::kEventWindowResized,
    WindowWatcherTVX::kEventWindowDeminiaturized,
};

constexpr int64_t kWindowTypeCodes[] = {
    WindowWatcherTVX::kWindowTypeNormal,
    WindowWatcherTVX::kWindowTypeFloating,
    WindowWatcherTVX::kWindowTypeModal,
    WindowWatcherTVX::kWindowTypeOther,
};

bool Contains(const std::vector<int64_t>& codes, int64_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The boxes that are on, as their codes in box order: codes without a box and repeats drop out.
std::vector<int64_t> CodesOfBoxes(const std::vector<fw::CheckBox*>& boxes, const int64_t* codes) {
    std::vector<int64_t> result;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->Value()) result.push_back(codes[i]);
    return result;
}

void SetBoxes(const std::vector<fw::CheckBox*>& boxes, const int64_t* codes,
              const std::vector<int64_t>& stored) {
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetValue(Contains(stored, codes[i]));
}

// The text as a decimal number with any fraction dropped; 0 when it does not start with one.
int64_t NumberRead(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int64_t digit = text[at] - '0';
        value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace

// ---- Opening ----

namespace PendingServices {

void OpenWatcherEditor(const std::shared_ptr<WindowWatcherTVX>& watcher, int64_t pane) {
    if (watcher->UniqueID != -1) {
        for (fw::Window* window : fw::Window::OpenWindows()) {
            auto* open = dynamic_cast<wndWindowWatcher*>(window);
            if (open && open->xThisWatcher && open->xThisWatcher->UniqueID == watcher->UniqueID) {
                open->Show("", false);
                return;
            }
        }
    }
    auto* editor = fw::Window::Create<wndWindowWatcher>();
    editor->ToolbarInitialize();
    editor->xThisWatcher = watcher;
    editor->ConfigureControls();
    editor->ChangeTitle(pane, false, true);
    editor->Show("", false);
}

}  // namespace PendingServices

void wndWindowWatcher::ConfigureControls() {
    const bool before = assigning_values;
    assigning_values = true;
    const WindowWatcherTVX& watcher = *xThisWatcher;
    radWhere(watcher.ProcessAllApps ? 1 : 0)->SetValue(true);
    txtName_->SetText(watcher.Name);
    chkEnabled_->SetValue(watcher.Enabled);
    FillNumber(chkResizeWidth_, watcher.ResizeWidth, txtNewSizeWidth_, watcher.NewSize->Width);
    FillNumber(chkResizeHeight_, watcher.ResizeHeight, txtNewSizeHeight_, watcher.NewSize->Height);
    FillNumber(chkMoveTop_, watcher.MoveTop, txtNewPositionTop_, watcher.NewPosition->Y);
    FillNumber(chkMoveLeft_, watcher.MoveLeft, txtNewPositionLeft_, watcher.NewPosition->X);
    chkAllAppWindows_->SetValue(watcher.AllAppWindows);
    SetBoxes(chkDuringEvents_, kEventCodes, watcher.DuringEvents);
    chkMatchAppNameEnabled_->SetValue(watcher.MatchAppNameEnabled);
    txtMatchAppNameEnabled_->SetText(watcher.MatchApp->Name);
    chkMatchAppBundleIDEnabled_->SetValue(watcher.MatchAppBundleIDEnabled);
    txtMatchAppBundleIDEnabled_->SetText(watcher.MatchApp->BundleID);
    SetBoxes(chkWindowTypes_, kWindowTypeCodes, watcher.WindowTypes);
    chkSkipWindowsWithTitles_->SetValue(watcher.SkipWindowsWithTitles);
    skipTitles_->Fill(watcher.WindowTitlesSkipThese);
    chkOnlyAllowWindowsWithTitles_->SetValue(watcher.OnlyAllowWindowsWithTitles);
    allowTitles_->Fill(watcher.WindowTitlesAllowOnly);
    // A box set to the value it already had raises no event; the fields follow anyway.
    UpdateDependentFields();
    assigning_values = before;
}

// A value whose switch is off stays in its disabled field, so that saving keeps it; only an
// unset one (0) is left empty.
void wndWindowWatcher::FillNumber(fw::CheckBox* box, bool on, fw::TextField* field, int64_t value) {
    box->SetValue(on);
    if (on || value != 0) field->SetText(std::to_string(value));
}

// ---- Saving ----

void wndWindowWatcher::SaveWatcher() {
    CommitOpenEdits();
    WindowWatcherTVX& watcher = *xThisWatcher;
    watcher.ProcessAllApps = radWhere(1)->Value();
    watcher.Name = txtName_->Text();
    watcher.Enabled = chkEnabled_->Value();
    watcher.ResizeWidth = chkResizeWidth_->Value();
    watcher.ResizeHeight = chkResizeHeight_->Value();
    watcher.NewSize->Width = NumberRead(txtNewSizeWidth_->Text());
    watcher.NewSize->Height = NumberRead(txtNewSizeHeight_->Text());
    watcher.MoveLeft = chkMoveLeft_->Value();
    watcher.MoveTop = chkMoveTop_->Value();
    watcher.NewPosition->X = NumberRead(txtNewPositionLeft_->Text());
    watcher.NewPosition->Y = NumberRead(txtNewPositionTop_->Text());
    watcher.AllAppWindows = chkAllAppWindows_->Value();
    watcher.DuringEvents = CodesOfBoxes(chkDuringEvents_, kEventCodes);
    watcher.MatchAppNameEnabled = chkMatchAppNameEnabled_->Value();
    watcher.MatchApp->Name = txtMatchAppNameEnabled_->Text();
    watcher.MatchAppBundleIDEnabled = chkMatchAppBundleIDEnabled_->Value();
    watcher.MatchApp->BundleID = txtMatchAppBundleIDEnabled_->Text();
    watcher.WindowTypes = CodesOfBoxes(chkWindowTypes_, kWindowTypeCodes);
    watcher.SkipWindowsWithTitles = chkSkipWindowsWithTitles_->Value();
    watcher.WindowTitlesSkipThese = skipTitles_->Patterns();
    watcher.OnlyAllowWindowsWithTitles = chkOnlyAllowWindowsWithTitles_->Value();
    watcher.WindowTitlesAllowOnly = allowTitles_->Patterns();

    // A watcher deleted from the list meanwhile comes back at the end under its old id.
    int64_t position = -1;
    if (watcher.UniqueID == -1) {
        watcher.UniqueID = CoreAccessibility::GenerateNewWatcherUID();
    } else {
        position = CoreAccessibility::ReturnWatcherArrayPosFromUID(watcher.UniqueID);
    }
    auto& watchers = CoreAccessibility::xWatchers;
    if (position < 0) {
        watchers.push_back(watcher.DuplicateMe());
    } else {
        watchers.erase(watchers.begin() + position);
        watchers.insert(watchers.begin() + position, watcher.DuplicateMe());
    }
    // A watcher whose save did not reach the disk stays marked as changed: the store has told
    // the user, and the next successful save writes it.
    if (CoreAccessibility::WatcherDetailsChanged()) SetContentsChanged(false);
}

// A title pattern still being typed in a row is part of the watcher as the user sees it.
void wndWindowWatcher::CommitOpenEdits() {
    skipTitles_->CommitEdit();
    allowTitles_->CommitEdit();
}

// ---- Change handlers ----

void wndWindowWatcher::MarkChanged() {
    if (!assigning_values) SetContentsChanged(true);
}

void wndWindowWatcher::UpdateDependentFields() {
    txtMatchAppNameEnabled_->SetEnabled(chkMatchAppNameEnabled_->Value());
    txtMatchAppBundleIDEnabled_->SetEnabled(chkMatchAppBundleIDEnabled_->Value());
    txtNewSizeWidth_->SetEnabled(chkResizeWidth_->Value());
    txtNewSizeHeight_->SetEnabled(chkResizeHeight_->Value());
    txtNewPositionTop_->SetEnabled(chkMoveTop_->Value());
    txtNewPositionLeft_->SetEnabled(chkMoveLeft_->Value());
}

void wndWindowWatcher::ConnectCheckBox(fw::CheckBox* box) {
    box->Action.Handle([this] { MarkChanged(); });
}

// The field follows its box also while the controls are filled.
void wndWindowWatcher::ConnectDependentCheckBox(fw::CheckBox* box, fw::TextField* field) {
    box->Action.Handle([this, box, field] {
        field->SetEnabled(box->Value());
        MarkChanged();
    });
}

void wndWindowWatcher::ConnectTextField(fw::TextField* field) {
    field->TextChange.Handle([this] { MarkChanged(); });
}

void wndWindowWatcher::btnShowOpenApps_Action() {
    if (assigning_values) return;
    AppChooserTVX::Choose(*btnShowOpenApps_, *txtMatchAppNameEnabled_, *txtMatchAppBundleIDEnabled_,
                          [this] { MarkChanged(); });
}

void wndWindowWatcher::RemoveSkipTitles() {
    skipTitles_->RemoveSelected();
}

void wndWindowWatcher::RemoveOnlyTitles() {
    allowTitles_->RemoveSelected();
}

// ---- The sample-window picker ----

// Each pick starts afresh: remembering the window picked last would show no frame over it, and
// the pick could not end while the pointer stays there.
void wndWindowWatcher::btnChooseSampleWindow_Action() {
    tmrSelectWindow_->LastWindowNumber = 0;
    tmrSelectWindow_->SetMode(fw::Timer::Mode::Multiple);
}

// Set as text, so the fields mark the window changed as typing would; the top counts from the
// bottom of the menu bar, as the watcher's position does.
void wndWindowWatcher::tmrSelectWindow_GotWindow(int64_t, int64_t left, int64_t top, int64_t width,
                                                 int64_t height, const fw::DictionaryRef&) {
    txtNewSizeWidth_->SetText(std::to_string(width));
    txtNewSizeHeight_->SetText(std::to_string(height));
    txtNewPositionTop_->SetText(std::to_string(top - GlobalMethods::GetMenuBarHeight()));
    txtNewPositionLeft_->SetText(std::to_string(left));
}

// ---- Menus ----

void wndWindowWatcher::AddMenuHandlers() {
    AddMenuHandler("FileSave", [this] {
        SaveWatcher();
        return true;
    });
}

void wndWindowWatcher::OnEnableMenuItems() {
    if (!ContentsChanged()) return;
    if (const auto save = ::FileSave()) save->SetEnabled(true);
}

// ---- Closing ----

bool wndWindowWatcher::OnCancelClose(bool) {
    if (wMsg) return true;
    CommitOpenEdits();
    if (!ContentsChanged()) return false;
    return AskToSave();
}

// Discarding lets this close go ahead with the mark cleared: a second close from inside this
// one would find the window already closing.
bool wndWindowWatcher::AskToSave() {
    wMsg = std::make_unique<fw::MessageDialog>();
    // The name as typed: that is the watcher the user is being asked about.
    WindowWatcherTVX typed;
    typed.Name = txtName_->Text();
    wMsg->Message = "Do you want to save the changes you made to the watcher \"" +
                    typed.GetDisplayName() + "\"?";
    wMsg->Explanation = "Your changes will be lost if you don\u2019t save them.";
    wMsg->Icon = fw::MessageDialog::IconKind::Stop;
    wMsg->ActionButton = {"&Save Changes", true};
    wMsg->AlternateButton = {"&Discard Changes", true};
    wMsg->CancelButton = {"Cancel", true};
    const fw::MessageDialog::Choice answer = wMsg->ShowModalWithin(*this);
    switch (answer) {
        case fw::MessageDialog::Choice::Action:
            SaveWatcher();
            wMsg.reset();
            return false;
        case fw::MessageDialog::Choice::Alternate:
            SetContentsChanged(false);
            wMsg.reset();
            return false;
        default:
            wMsg.reset();
            return true;
    }
}

// No pick outlives its editor: the overlay leaves the screen and no result arrives later.
void wndWindowWatcher::OnClose() {
    tmrSelectWindow_->StopTimer();
    if (WindowOverlayTVX* overlay = tmrSelectWindow_->o()) overlay->Hide();
}
