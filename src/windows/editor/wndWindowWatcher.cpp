// The editor's window and controls: the four panes on the page panel, the toolbar control and
// the picker's timer, each control with its design values and its handlers.
#include "windows/editor/wndWindowWatcher.h"

#include <tuple>
#include <utility>

#include "fw/BevelButton.h"
#include "fw/CheckBox.h"
#include "fw/Label.h"
#include "fw/MessageDialog.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "fw/RadioButton.h"
#include "fw/Separator.h"
#include "fw/TextField.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/editor/TitlePatternListTVX.h"
#include "windows/editor/WindowSelectionTimer.h"

namespace {

// Rows on the panes run from x = 20 to 436, which leaves a margin of 20 on both sides of this
// width. The window and panMain both take their size from these two constants.
constexpr int64_t kWidth = 456;
constexpr int64_t kHeight = 304;
constexpr int64_t kCheckBoxHeight = 20;
constexpr int64_t kFieldHeight = 22;
constexpr int64_t kNumberFieldWidth = 60;
// The list boxes start here and end at 42 + 125 = 167, where the strip beneath them begins. The
// strip ends at 167 + 23 = 190, and the scope page's separator at 202 is placed by hand to clear
// it, so a change here means moving that separator and the window types too.
constexpr int64_t kListTop = 42;
constexpr int64_t kListHeight = 125;
constexpr int64_t kStripHeight = 23;
constexpr int64_t kRowHeight = 20;
constexpr int64_t kSampleWindowPeriod = 100;
const fw::Color kStripBorderColor{0xB8B8B8, 0};

// The makers give these names to the controls and the lookups at the end of the file search by
// them, so both sides have to use the same constant.
const char* const kSepMain = "sepMain";
const char* const kLblBigInfo = "lblBigInfo";
const char* const kRadWhere = "radWhere";

}  // namespace

// The order matters. The panel needs its pages before a builder can select one, the builders need
// the panel as the parent of their controls, and AttachTitleLists dereferences pointers that
// BuildScopePage sets. The window is only filled with design values here; the watcher's own values
// come later through ConfigureControls.
wndWindowWatcher::wndWindowWatcher() : WindowTVX(fw::Window::Frame::Document) {
    LayOutWindow();
    panMain_ = new fw::PagePanel(*this);
    panMain_->Name = "panMain";
    panMain_->SetBounds(0, 0, kWidth, kHeight);
    panMain_->SetLocks(true, true, true, true);
    while (panMain_->PanelCount() < kPageCount) panMain_->AppendPanel();
    BuildBasicsPage();
    BuildTriggersPage();
    BuildSizePositionPage();
    BuildScopePage();
    // The last builder leaves the panel on the scope page, so the first pane has to be selected
    // again.
    panMain_->SetValue(kPaneBasics);
    BuildWindowControls();
    AttachTitleLists();
    AddMenuHandlers();
}

// Defined here rather than in the header because the unique_ptr members hold types that the header
// only declares. Deleting them needs the full definitions, which this file includes.
wndWindowWatcher::~wndWindowWatcher() = default;

void wndWindowWatcher::LayOutWindow() {
    SetTitle("Edit Window Watcher");
    // The limits are wide because the user cannot resize the window anyway, while its content
    // height still changes with the pane.
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetWidth(kWidth);
    SetHeight(kHeight);
    SetHasCloseBoxTVX(true);
    SetHasMinimizeBoxTVX(true);
    SetHasMaximizeBoxTVX(false);
    SetResizeableTVX(false);
}

// ---- Control makers: each control lands on the page panMain shows while it is made ----

fw::CheckBox* wndWindowWatcher::NewCheckBox(const std::string& name, const std::string& caption,
                                            int64_t left, int64_t top, int64_t width,
                                            int64_t height) {
    // No handler is attached here. The caller follows up with ConnectDependentCheckBox when a text
    // field hangs on the box, and with ConnectCheckBox otherwise; a new box needs one of the two.
    auto* box = new fw::CheckBox(*this, panMain_);
    box->Name = name;
    box->SetCaption(caption);
    box->SetBounds(left, top, width, height);
    return box;
}

fw::TextField* wndWindowWatcher::NewTextField(const std::string& name, int64_t left, int64_t top,
                                              int64_t width, int64_t height) {
    auto* field = new fw::TextField(*this, panMain_);
    field->Name = name;
    field->SetBounds(left, top, width, height);
    // Connected in the maker, so the number fields, which are built on this method, get the same
    // handling without a second call.
    ConnectTextField(field);
    return field;
}

// Seven digits at most and nothing else, so no sign can be typed.
fw::TextField* wndWindowWatcher::NewNumberField(const std::string& name, int64_t left,
                                                int64_t top) {
    fw::TextField* field = NewTextField(name, left, top, kNumberFieldWidth, kFieldHeight);
    // The mask has seven places and the limit below is seven, so the largest entry is 9999999.
    // Change both together.
    field->SetMask("#######");
    field->SetLimitText(7);
    // The field starts unusable because its check box has not been ticked yet;
    // ConnectDependentCheckBox ties the two together afterwards.
    field->SetEnabled(false);
    return field;
}

fw::Label* wndWindowWatcher::NewLabel(int64_t index, const std::string& text, int64_t left,
                                      int64_t top, int64_t width, bool bold) {
    auto* label = new fw::Label(*this, panMain_);
    // The labels share one name and are told apart by index alone, across pages as well: 2 and 4
    // are taken on Basics, 6 to 9 on Size & Position. A new label needs a free number, or
    // lblBigInfo could not tell the two apart.
    label->Name = kLblBigInfo;
    label->Index = index;
    label->SetText(text);
    label->SetBounds(left, top, width, 17);
    label->SetBold(bold);
    return label;
}

fw::Separator* wndWindowWatcher::NewSeparator(int64_t index, int64_t left, int64_t top,
                                              int64_t width) {
    auto* separator = new fw::Separator(*this, panMain_);
    // The separators form a set of their own, so their indexes may equal those of labels. Taken
    // are 2 and 4 on Basics, 0 on Size & Position and 1 on Scope; the numbers do not follow the
    // order of the pages.
    separator->Name = kSepMain;
    separator->Index = index;
    separator->SetBounds(left, top, width, 2);
    return separator;
}

fw::RadioButton* wndWindowWatcher::NewRadioButton(int64_t index, const std::string& caption,
                                                  int64_t top) {
    auto* radio = new fw::RadioButton(*this, panMain_);
    radio->Name = kRadWhere;
    radio->Index = index;
    radio->SetCaption(caption);
    radio->SetBounds(20, top, 416, kCheckBoxHeight);
    // A radio button has no value field to switch, so it goes straight to MarkChanged, which
    // ignores the event while the controls are being filled from the watcher.
    radio->Action.Handle([this] { MarkChanged(); });
    return radio;
}

// ---- The pages ----

void wndWindowWatcher::BuildBasicsPage() {
    // Selecting the page comes before making its controls, since a control joins the page that is
    // showing at that moment.
    panMain_->SetValue(kPaneBasics);
    // The line starts just after the heading's text, not after the label's 100-wide box, and ends
    // at the right margin: 62 + 374 = 436. "Where" is a longer word, so its line starts at 66 and
    // is 370 wide, ending at 436 as well.
    NewSeparator(4, 62, 27, 374);
    NewLabel(4, "Name", 20, 14, 100, true);
    txtName_ = NewTextField("txtName", 20, 44, 416, kFieldHeight);
    chkEnabled_ =
        NewCheckBox("chkEnabled", "Enable this window watcher", 20, 74, 416, kCheckBoxHeight);
    ConnectCheckBox(chkEnabled_);
    NewSeparator(2, 66, 124, 370);
    NewLabel(2, "Where", 20, 111, 100, true);
    NewRadioButton(0, "Process windows in a specific application:", 140);
    chkMatchAppNameEnabled_ =
        NewCheckBox("chkMatchAppNameEnabled", "Match Name:", 40, 170, 106, kCheckBoxHeight);
    txtMatchAppNameEnabled_ = NewTextField("txtMatchAppNameEnabled", 154, 168, 246, kFieldHeight);
    txtMatchAppNameEnabled_->SetEnabled(false);
    ConnectDependentCheckBox(chkMatchAppNameEnabled_, txtMatchAppNameEnabled_);

    btnShowOpenApps_ = new fw::BevelButton(*this, panMain_);
    btnShowOpenApps_->Name = "btnShowOpenApps";
    // The button stands midway beside the two match fields. They span 168 to 220 together and end
    // at x = 400; the button spans 184 to 206 and starts at 412.
    btnShowOpenApps_->SetBounds(412, 184, 24, 22);
    btnShowOpenApps_->SetButtonType(fw::BevelButton::Type::Button);
    // A small drop-down arrow says what the button opens better than a caption would.
    btnShowOpenApps_->setArrowType(Qt::DownArrow);
    btnShowOpenApps_->SetTabStop(false);
    // Without a focus policy a click on the button leaves the keyboard focus in the field that is
    // being edited.
    btnShowOpenApps_->setFocusPolicy(Qt::NoFocus);
    btnShowOpenApps_->Action.Handle([this] { btnShowOpenApps_Action(); });

    // The caption names the desktop entry's id, a longer text than the box had room for.
    chkMatchAppBundleIDEnabled_ = NewCheckBox(
        "chkMatchAppBundleIDEnabled", "Match Application ID:", 40, 200, 160, kCheckBoxHeight);
    // The wider caption pushes this field to 204; its width of 196 makes it end at 400, level with
    // the name field above (154 + 246).
    txtMatchAppBundleIDEnabled_ =
        NewTextField("txtMatchAppBundleIDEnabled", 204, 198, 196, kFieldHeight);
    txtMatchAppBundleIDEnabled_->SetEnabled(false);
    ConnectDependentCheckBox(chkMatchAppBundleIDEnabled_, txtMatchAppBundleIDEnabled_);
    NewRadioButton(1, "Process windows in all open applications", 232);
    chkAllAppWindows_ = NewCheckBox("chkAllAppWindows", "Affect all windows in an application", 20,
                                    264, 416, kCheckBoxHeight);
    ConnectCheckBox(chkAllAppWindows_);
}

void wndWindowWatcher::BuildTriggersPage() {
    panMain_->SetValue(kPaneTriggers);
    // The order is fixed: the accessors in the header pick these boxes by position, so
    // chkDuringEventsShown is entry 3, and the saved codes follow the same order. A row inserted
    // in the middle would shift the ones after it.
    const std::pair<const char*, const char*> boxes[] = {
        {"chkDuringEventsAppGotFocus", "Application receives focus"},
        {"chkDuringEventsAppLostFocus", "Application loses focus"},
        {"chkDuringEventsAppHidden", "Application is hidden"},
        {"chkDuringEventsShown", "Application is shown"},
        {"chkDuringEventsWindowOpened", "Window is opened"},
        {"chkDuringEventsGotFocus", "Window receives focus"},
        {"chkDuringEventsWindowMoved", "Window is moved"},
        {"chkDuringEventsWindowResized", "Window is resized"},
        {"chkDuringEventsDeminiaturized", "Window is deminiaturized"},
    };
    // Rows are 24 apart, so the ninth box sits at 14 + 8 * 24 = 206 and ends at 226.
    int64_t top = 14;
    for (const auto& [name, caption] : boxes) {
        fw::CheckBox* box = NewCheckBox(name, caption, 20, top, 192, kCheckBoxHeight);
        ConnectCheckBox(box);
        chkDuringEvents_.push_back(box);
        top += 24;
    }
}

void wndWindowWatcher::BuildSizePositionPage() {
    panMain_->SetValue(kPaneSizePosition);
    // In these rows the field starts 8 after its box and the unit label 12 after the field. For
    // the width: 20 + 125 + 8 = 153, then 153 + 60 + 12 = 225. A longer caption therefore moves
    // both neighbours.
    chkResizeWidth_ = NewCheckBox("chkResizeWidth", "Resize width to:", 20, 16, 125, 20);
    txtNewSizeWidth_ = NewNumberField("txtNewSizeWidth", 153, 14);
    NewLabel(6, "pixels", 225, 16, 48, false);
    chkResizeHeight_ = NewCheckBox("chkResizeHeight", "Resize height to:", 20, 48, 128, 20);
    txtNewSizeHeight_ = NewNumberField("txtNewSizeHeight", 156, 46);
    NewLabel(7, "pixels", 228, 49, 48, false);
    chkMoveTop_ = NewCheckBox("chkMoveTop", "Move top to:", 20, 80, 102, 20);
    txtNewPositionTop_ = NewNumberField("txtNewPositionTop", 130, 78);
    NewLabel(8, "pixels", 202, 82, 48, false);
    chkMoveLeft_ = NewCheckBox("chkMoveLeft", "Move left to:", 20, 112, 102, 20);
    txtNewPositionLeft_ = NewNumberField("txtNewPositionLeft", 130, 110);
    NewLabel(9, "pixels", 202, 114, 48, false);
    NewSeparator(0, 20, 143, 416);
    ConnectDependentCheckBox(chkResizeWidth_, txtNewSizeWidth_);
    ConnectDependentCheckBox(chkResizeHeight_, txtNewSizeHeight_);
    ConnectDependentCheckBox(chkMoveTop_, txtNewPositionTop_);
    ConnectDependentCheckBox(chkMoveLeft_, txtNewPositionLeft_);

    btnChooseSampleWindow_ = new fw::PushButton(*this, panMain_);
    btnChooseSampleWindow_->Name = "btnChooseSampleWindow";
    btnChooseSampleWindow_->SetCaption("Choose Sample Window...");
    // Centred in the window: 132 on the left, 192 wide, and 456 - 324 = 132 on the right.
    btnChooseSampleWindow_->SetBounds(132, 157, 192, 20);
    btnChooseSampleWindow_->Action.Handle([this] { btnChooseSampleWindow_Action(); });
}

// Made in focus order: the two list boxes, the window types, then each list's strip and list.
void wndWindowWatcher::BuildScopePage() {
    panMain_->SetValue(kPaneScope);
    chkSkipWindowsWithTitles_ =
        NewCheckBox("chkSkipWindowsWithTitles", "Skip windows with titles:", 20, 14, 180, 20);
    // Plain connection, because a list and not a text field belongs to this box and the one beside
    // it.
    ConnectCheckBox(chkSkipWindowsWithTitles_);
    chkOnlyAllowWindowsWithTitles_ = NewCheckBox(
        "chkOnlyAllowWindowsWithTitles", "Only affect windows with titles:", 212, 14, 222, 20);
    ConnectCheckBox(chkOnlyAllowWindowsWithTitles_);
    NewSeparator(1, 20, 202, 416);
    // Position counts here too: the header's accessors read entries 0 to 3 as normal, floating,
    // modal and other.
    const std::tuple<const char*, const char*, int64_t, int64_t, int64_t> types[] = {
        {"chkWindowTypesNormal", "Normal windows", 20, 216, 180},
        {"chkWindowTypesFloating", "Floating windows", 212, 216, 177},
        {"chkWindowTypesModal", "Modal windows", 20, 244, 180},
        {"chkWindowTypesOther", "Other windows", 212, 244, 177},
    };
    for (const auto& [name, caption, left, top, width] : types) {
        fw::CheckBox* box = NewCheckBox(name, caption, left, top, width, kCheckBoxHeight);
        ConnectCheckBox(box);
        chkWindowTypes_.push_back(box);
    }

    // From left to right the strip is add (40 to 73), remove (73 to 105) and the bar (105 to 200),
    // which together match the list's width of 160. Remove draws both of its side lines, so add
    // leaves out its right one and the bar its left one; otherwise the joints would be two lines
    // thick.
    btnWindowTitlesSkipTheseRemove_ =
        NewStripSegment("btnWindowTitlesSkipTheseRemove", 73, 32, true, true, true);
    btnWindowTitlesSkipTheseAdd_ =
        NewStripSegment("btnWindowTitlesSkipTheseAdd", 40, 33, true, false, true);
    barWindowTitlesSkipThese_ =
        NewStripSegment("barWindowTitlesSkipThese", 105, 95, false, true, false);
    lstWindowTitlesSkipThese_ = NewTitleList("lstWindowTitlesSkipThese", 40, 160);

    // The same strip under the second list: 232 to 265, 265 to 297 and 297 to 434, matching the
    // list's 232 + 202.
    btnWindowTitlesAllowOnlyRemove_ =
        NewStripSegment("btnWindowTitlesAllowOnlyRemove", 265, 32, true, true, true);
    btnWindowTitlesAllowOnlyAdd_ =
        NewStripSegment("btnWindowTitlesAllowOnlyAdd", 232, 33, true, false, true);
    barWindowTitlesAllowOnly_ =
        NewStripSegment("barWindowTitlesAllowOnly", 297, 137, false, true, false);
    lstWindowTitlesAllowOnly_ = NewTitleList("lstWindowTitlesAllowOnly", 232, 202);
}

SidebarListbox* wndWindowWatcher::NewTitleList(const std::string& name, int64_t left,
                                               int64_t width) {
    auto* list = new SidebarListbox(*this, panMain_);
    list->Name = name;
    list->SetBounds(left, kListTop, width, kListHeight);
    list->SetLocks(false, false, false, false);
    list->SetColumnCount(1);
    list->SetHasHeading(false);
    list->SetDefaultRowHeight(kRowHeight);
    list->SetTextFont("SmallSystem");
    list->SetSelectionType(fw::ListBox::SelectionKind::Single);
    list->SetRequiresSelection(false);
    list->SetColumnsResizable(false);
    list->SetHierarchical(false);
    list->EnableDrag = false;
    list->EnableDragReorder = false;
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long titles get no sideways scrolling; only the vertical bar appears when the rows need it.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetBackgroundStyle(1);
    list->SearchOnKeydown = true;
    list->DefaultSearchColumn = 0;
    list->CustomRowPictureColumn = -1;
    list->SetHasRightBorder(false);
    list->SetShowGridLines(false);
    list->SetColumnsResizableFromRows(false);
    list->CompareRowsCellTag = false;
    list->SkipDefaultIndent = false;
    list->RowPicturesAreInvertable = false;
    return list;
}

// The list's own bottom edge is the strip's top line, and neighbours share one line.
UtilityButtonBar* wndWindowWatcher::NewStripSegment(const std::string& name, int64_t left,
                                                    int64_t width, bool isButton,
                                                    bool hasRightBorder, bool hasLeftBorder) {
    auto* segment = new UtilityButtonBar(*this, panMain_);
    segment->Name = name;
    segment->SetBounds(left, kListTop + kListHeight, width, kStripHeight);
    segment->SetLocks(false, false, false, false);
    // False for the bar, which only fills the strip beside the two buttons.
    segment->IsButton = isButton;
    segment->HasTopBorder = false;
    segment->HasRightBorder = hasRightBorder;
    segment->HasBottomBorder = true;
    segment->HasLeftBorder = hasLeftBorder;
    segment->SetBorderColor(kStripBorderColor);
    segment->SetCaption("");
    segment->SetCaptionAlignment(0);
    segment->TextFont = "SmallSystem";
    segment->SetDrawPressed(false);
    segment->IsPopupButton = false;
    segment->IsResizerHandle = false;
    return segment;
}

void wndWindowWatcher::BuildWindowControls() {
    tmrSelectWindow_ = new WindowSelectionTimer(this);
    tmrSelectWindow_->SetPeriod(kSampleWindowPeriod);
    // Built idle: no polling and no overlay until a pick switches the mode.
    tmrSelectWindow_->SetMode(fw::Timer::Mode::Off);
    // Action does nothing while the window found equals this number. Stopping the timer does not
    // reset it, so a later pick that keeps the old number would skip that window until the pointer
    // has been over another one.
    tmrSelectWindow_->LastWindowNumber = 0;
    // Attached once here, not per pick, so repeated picks do not stack up handlers. A click on the
    // overlay stops the timer and hides the overlay before this runs; Escape or a right click
    // never gets here. The frame arrives in device pixels, as the window list counts them.
    tmrSelectWindow_->GotWindowEvent.Handle([this](int64_t number, int64_t left, int64_t top,
                                                   int64_t width, int64_t height,
                                                   const fw::DictionaryRef& info) {
        tmrSelectWindow_GotWindow(number, left, top, width, height, info);
    });

    // Made without panMain as parent, so the toolbar belongs to no page and stays while the panes
    // change. Its items are added later by ToolbarInitialize.
    xToolbar_ = new CrossToolbarTVX(*this);
    xToolbar_->Name = "xToolbar";
    xToolbar_->Action.Handle([this](const CrossToolbarItemTVXRef& item) { xToolbar_Action(item); });
}

void wndWindowWatcher::AttachTitleLists() {
    // This callback sets the mark unconditionally, unlike MarkChanged; the state of
    // assigning_values is handed over separately by the next one.
    const auto changed = [this] { SetContentsChanged(true); };
    // A function and not a plain bool, so the flag is read at the moment of the call. A value
    // copied here would stay false even while ConfigureControls fills the lists.
    const auto assigning = [this] { return assigning_values; };
    skipTitles_ = std::make_unique<TitlePatternListTVX>(
        *lstWindowTitlesSkipThese_, *btnWindowTitlesSkipTheseAdd_, *btnWindowTitlesSkipTheseRemove_,
        changed, assigning);
    allowTitles_ = std::make_unique<TitlePatternListTVX>(
        *lstWindowTitlesAllowOnly_, *btnWindowTitlesAllowOnlyAdd_, *btnWindowTitlesAllowOnlyRemove_,
        changed, assigning);
}

// ---- Control sets ----

fw::Separator* wndWindowWatcher::sepMain(int64_t index) const {
    // Searched anew on every call. The cast gives nullptr both when nothing is found and when the
    // control is of another type, so callers with a computed index have to check the result.
    return dynamic_cast<fw::Separator*>(FindControl(kSepMain, index));
}

fw::Label* wndWindowWatcher::lblBigInfo(int64_t index) const {
    return dynamic_cast<fw::Label*>(FindControl(kLblBigInfo, index));
}

fw::RadioButton* wndWindowWatcher::radWhere(int64_t index) const {
    return dynamic_cast<fw::RadioButton*>(FindControl(kRadWhere, index));
}
