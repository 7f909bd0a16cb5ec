// The preferences window's toolbar and its switch between panes.
#include <QApplication>
#include <QString>
#include <vector>

#include "app/ImageResources.h"
#include "core/GlobalMethods.h"
#include "fw/PagePanel.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/ToolbarPanes.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowPrefs.h"
#include "windows/prefs/ccDebugSettings.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/prefs/wndPreferences.h"

namespace {

// Passed to CreateToolbar, which also receives the view mode and size saved for the window.
const char* const kToolbarIdentifier = "wndPreferences_v1";
constexpr int64_t kGeneralBottomMargin = 20;

using PaneEntry = ToolbarPanes::Entry;
using ToolbarPanes::kUnhandledItemMessage;

// Ties each pane number to its toolbar identifier and window title. The identifiers must match the
// ones in ToolbarItems, because a click is looked up here by identifier and a mismatch ends in the
// unhandled-item message. The third text is the title, not the caption: the button reads "Updates"
// while the window is titled "Software Update".
const PaneEntry kPanes[] = {
    {wndPreferences::kPaneGeneral, "btnGeneral", "General"},
    {wndPreferences::kPaneSoftwareUpdate, "btnSoftwareUpdate", "Software Update"},
    {wndPreferences::kPaneDebug, "btnDebug", "Debug"},
};

// Null for a pane outside kPanes; ChangeTitle relies on that to recognise the blank page.
const PaneEntry* EntryOfPane(int64_t pane) {
    return ToolbarPanes::OfPane(kPanes, pane);
}

const PaneEntry* EntryOfIdentifier(const std::string& identifier) {
    return ToolbarPanes::OfIdentifier(kPanes, identifier);
}

CrossToolbarItemTVXRef FlexibleSpace() {
    return CrossToolbarItemTVX::Make("", "", fw::Variant(), nullptr, nullptr,
                                     CrossToolbarItemTVX::kStyleFlexibleSpace, true, false);
}

CrossToolbarItemTVXRef PaneButton(const std::string& identifier, const std::string& caption,
                                  const fw::PictureRef& normal, const fw::PictureRef& normal2x,
                                  const fw::PictureRef& selected,
                                  const fw::PictureRef& selected2x) {
    return CrossToolbarItemTVX::Make(identifier, caption, fw::Variant(),
                                     PictureTVX::Make(normal, normal2x),
                                     PictureTVX::Make(selected, selected2x), 0, true, false);
}

// The flexible spaces at both ends centre the buttons.
std::vector<CrossToolbarItemTVXRef> ToolbarItems(bool withDebug) {
    std::vector<CrossToolbarItemTVXRef> items;
    items.push_back(FlexibleSpace());
    items.push_back(PaneButton("btnGeneral", "General", picToolbarGeneralNormal(),
                               picToolbarGeneralNormal2x(), picToolbarGeneralSelected(),
                               picToolbarGeneralSelected2x()));
    items.push_back(PaneButton("btnSoftwareUpdate", "Updates", picToolbarUpdatesNormal(),
                               picToolbarUpdatesNormal2x(), picToolbarUpdatesSelected(),
                               picToolbarUpdatesSelected2x()));
    // Without debugging only the button is left out; kPanes keeps its Debug entry either way.
    if (withDebug) {
        items.push_back(PaneButton("btnDebug", "Debug", picToolbarDebugNormal(),
                                   picToolbarDebugNormal2x(), picToolbarDebugSelected(),
                                   picToolbarDebugSelected2x()));
    }
    items.push_back(FlexibleSpace());
    return items;
}

}  // namespace

// The toolbar always opens visible; only its display and size modes are restored.
void wndPreferences::ToolbarInitialize() {
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(kWindowKey);
    xToolbar_->CreateToolbar(kToolbarIdentifier, false, false, saved.ToolbarViewMode,
                             saved.ToolbarViewSize, true,
                             ToolbarItems(GlobalMethods::DebuggingEnabledTVX()));
}

void wndPreferences::xToolbar_Action(const CrossToolbarItemTVXRef& item) {
    // A null item becomes an empty identifier. No entry of kPanes has one, so it takes the beep
    // and message path instead of being dereferenced.
    const PaneEntry* entry = EntryOfIdentifier(item ? item->Identifier : std::string());
    if (entry == nullptr) {
        QApplication::beep();
        CoreBasicUI::MsgBoxTVX(kUnhandledItemMessage, false, true, false, nullptr);
        return;
    }
    ChangeTitle(entry->pane, true, false);
}

int64_t wndPreferences::PaneHeight(int64_t pane) const {
    switch (pane) {
        // Measured from the bottom of the checkbox plus a margin: with a top of 20 and a height of
        // 18 the pane is 20 + 18 + 20 = 58 high. The other two panes are single controls whose own
        // bottom edge sets the height. The controls must exist before this is called.
        case kPaneGeneral:
            return chkStartAtLogin_->Top() + chkStartAtLogin_->Height() + kGeneralBottomMargin;
        case kPaneSoftwareUpdate:
            return ccSoftwareUpdate1_->Top() + ccSoftwareUpdate1_->Height();
        case kPaneDebug:
            return ccDebugSettings1_->Top() + ccDebugSettings1_->Height();
        default:
            return -1;
    }
}

// A pane without an entry (the empty page) keeps the title, the highlight and the height.
void wndPreferences::ChangeTitle(int64_t pane, bool animate, bool) {
    const PaneEntry* entry = EntryOfPane(pane);
    // Every pane listed in kPanes has a case in PaneHeight, so -1 does not reach ShowPane from
    // here. A new pane needs both an entry and a case. Without an entry the present height is
    // passed on, so the window keeps its size.
    const int64_t height = entry ? PaneHeight(pane) : Height();
    if (entry) {
        SetTitle(entry->title);
        xToolbar_->SetButtonHighlighted(entry->identifier, true);
    }
    ToolbarPanes::ShowPane(*this, *panMain_, pane, height, animate);
}
