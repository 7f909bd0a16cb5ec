// The editor's toolbar, one toggle item per pane, and the switch between panes.
#include <QApplication>
#include <QString>

#include "app/ImageResources.h"
#include "fw/CheckBox.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/ToolbarPanes.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowPrefs.h"
#include "windows/editor/wndWindowWatcher.h"

namespace {

const char* const kToolbarIdentifier = "wndWindowWatcher.R1";
// The editor keeps no state of its own: its toolbar looks like the preferences window's.
const char* const kToolbarModesKey = "WindowPreferences";
// Space kept under a pane's lowest control when PaneHeight works out the height.
constexpr int64_t kBottomMargin = 20;

using PaneEntry = ToolbarPanes::Entry;
using ToolbarPanes::kUnhandledItemMessage;

// Ties each pane number to its toolbar item and window title. The identifiers must match those
// given in ToolbarItems: an item whose identifier is not listed here ends in the beep and message
// of xToolbar_Action instead of opening a pane.
const PaneEntry kPanes[] = {
    {wndWindowWatcher::kPaneBasics, "btnBasics", "Basics"},
    {wndWindowWatcher::kPaneTriggers, "btnTriggers", "Triggers"},
    {wndWindowWatcher::kPaneSizePosition, "btnSizePosition", "Size & Position"},
    {wndWindowWatcher::kPaneScope, "btnScope", "Scope"},
};

const PaneEntry* EntryOfPane(int64_t pane) {
    return ToolbarPanes::OfPane(kPanes, pane);
}

const PaneEntry* EntryOfIdentifier(const std::string& identifier) {
    return ToolbarPanes::OfIdentifier(kPanes, identifier);
}

// Toggle style lets an item stay pushed, which is how ChangeTitle shows the current pane.
CrossToolbarItemTVXRef PaneItem(const std::string& identifier, const std::string& caption,
                                const fw::PictureRef& icon, const fw::PictureRef& icon2x) {
    return CrossToolbarItemTVX::Make(identifier, caption, fw::Variant(),
                                     PictureTVX::Make(icon, icon2x),
                                     CrossToolbarItemTVX::kStyleToggle, true, false);
}

// Not in page order: Size & Position comes before Triggers.
std::vector<CrossToolbarItemTVXRef> ToolbarItems() {
    return {
        PaneItem("btnBasics", "Basics", picSetupBasics(), picSetupBasics2x()),
        PaneItem("btnSizePosition", "Size & Position", picSetupSizePosition(),
                 picSetupSizePosition2x()),
        PaneItem("btnTriggers", "Triggers", picSetupWhen(), picSetupWhen2x()),
        PaneItem("btnScope", "Scope", picSetupScope(), picSetupScope2x()),
    };
}

int64_t BottomOf(const fw::Control& control) {
    return control.Top() + control.Height();
}

}  // namespace

void wndWindowWatcher::ToolbarInitialize() {
    // The saved view mode and size are read once, as the toolbar is created. This has to run
    // before the first ChangeTitle, which pushes one of the items made here.
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(kToolbarModesKey);
    xToolbar_->CreateToolbar(kToolbarIdentifier, false, false, saved.ToolbarViewMode,
                             saved.ToolbarViewSize, true, ToolbarItems());
}

void wndWindowWatcher::xToolbar_Action(const CrossToolbarItemTVXRef& item) {
    // A null item is looked up as an empty identifier, which no entry has, so it takes the same
    // path as an unknown item.
    const PaneEntry* entry = EntryOfIdentifier(item ? item->Identifier : std::string());
    if (entry == nullptr) {
        QApplication::beep();
        CoreBasicUI::MsgBoxTVX(kUnhandledItemMessage, false, true, false, nullptr);
        return;
    }
    // A click animates the change of pane, while OpenWatcherEditor passes false because its window
    // is not shown yet.
    ChangeTitle(entry->pane, true, false);
}

// Each height comes from the control taken as the pane's lowest: one at top 200 with height 20
// gives 200 + 20 + 20 = 240. A control added below it must take its place here, or the pane ends
// above the new control.
int64_t wndWindowWatcher::PaneHeight(int64_t pane) const {
    switch (pane) {
        case kPaneBasics:
            return BottomOf(*chkAllAppWindows_) + kBottomMargin;
        case kPaneTriggers:
            // The last box counts as the lowest, and back() needs the list to be filled already.
            return BottomOf(*chkDuringEvents_.back()) + kBottomMargin;
        case kPaneSizePosition:
            return BottomOf(*btnChooseSampleWindow_) + kBottomMargin;
        case kPaneScope:
            return BottomOf(*chkWindowTypes_.back()) + kBottomMargin;
        default:
            return -1;
    }
}

// A pane number without a pane changes nothing.
void wndWindowWatcher::ChangeTitle(int64_t pane, bool animate, bool) {
    const PaneEntry* entry = EntryOfPane(pane);
    if (entry == nullptr) return;
    SetTitle(entry->title);
    // Pushed from code because an opening editor gets here without a click on the item.
    xToolbar_->SetButtonPushed(entry->identifier, true);
    ToolbarPanes::ShowPane(*this, *panMain_, pane, PaneHeight(pane), animate);
}
