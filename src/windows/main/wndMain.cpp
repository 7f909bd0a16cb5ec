/*
 * Builds the main window's controls, wires their events to the watcher commands and takes the
 * window through opening and closing. The constructor creates the controls first and connects them
 * afterwards; ConfigureControls then fills the list and asks for the saved frame, and
 * OnPositioningComplete shows the window. The flag assigningValues is shared with the list's
 * refill: while it is up, a changed check box is not taken for a user's click. Clicks on the
 * buttons and the toolbar meet in ToolbarHandleClickTVX.
 */
#include "windows/main/wndMain.h"

#include <QCursor>

#include <initializer_list>

#include "app/ImageResources.h"
#include "fw/Keys.h"
#include "fw/MessageDialog.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/WindowPrefs.h"

namespace {

// The first layout follows from these sizes: the list is 350 - 23 = 327 high, and the bar segments
// start at that height.
constexpr int64_t kWidth = 600;
constexpr int64_t kHeight = 350;
constexpr int64_t kBarHeight = 23;
constexpr int64_t kButtonWidth = 32;
constexpr int64_t kRowHeight = 20;
const fw::Color kBarBorderColor{0xB8B8B8, 0};

// Only a text of exactly one byte can match, so an empty key or a multi-byte character is never
// taken for a command key.
bool IsKey(const std::string& key, std::initializer_list<char> codes) {
    if (key.size() != 1) return false;
    for (char wanted : codes)
        if (key[0] == wanted) return true;
    return false;
}

}  // namespace

// The list, the button bar and the toolbar must exist before ConnectEvents, which dereferences
// their pointers at once.
wndMain::wndMain() : WindowTVX(fw::Window::Frame::Document) {
    LayOutWindow();
    CreateWatcherList();
    CreateButtonBar();
    xToolbar_ = new CrossToolbarTVX(*this);
    xToolbar_->Name = "xToolbar";
    ConnectEvents();
    BindMenuHandlers();
}

// Defined here and not in the header, because wMsg's unique_ptr needs the complete MessageDialog
// type to delete it and the header only declares that type.
wndMain::~wndMain() = default;

void wndMain::LayOutWindow() {
    SetTitle("Orvanel");
    SetMinimumSize(300, 150);
    SetMaximumSize(32000, 32000);
    SetWidth(kWidth);
    SetHeight(kHeight);
    SetHasCloseBoxTVX(true);
    SetHasMinimizeBoxTVX(true);
    SetHasMaximizeBoxTVX(true);
    SetResizeableTVX(true);
}

void wndMain::CreateWatcherList() {
    auto* list = new SidebarListbox(*this);
    list->Name = "lstWatchers";
    list->SetBounds(0, 0, kWidth, kHeight - kBarHeight);
    list->SetLocks(true, true, true, true);
    list->SetColumnCount(1);
    list->SetHasHeading(false);
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    list->SetRequiresSelection(false);
    list->SetDefaultRowHeight(kRowHeight);
    list->SetTextFont("SmallSystem");
    list->SetColumnsResizable(true);
    list->SetHierarchical(false);
    list->EnableDrag = false;
    list->EnableDragReorder = false;
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetTabStop(true);
    list->SetBackgroundStyle(1);
    list->SearchOnKeydown = true;
    list->DefaultSearchColumn = 0;
    list->CustomRowPictureColumn = -1;
    list->RowPicturesAreInvertable = false;
    list->TextShadowEnabled = false;
    list->SmallTextShadowEnabled = false;
    list->SkipDefaultIndent = false;
    list->SetHasRightBorder(false);
    list->SetShowGridLines(false);
    list->SetColumnsResizableFromRows(false);
    lstWatchers_ = list;
}

UtilityButtonBar* wndMain::CreateBarSegment(const std::string& name, int64_t left, int64_t width,
                                            bool isButton) {
    auto* segment = new UtilityButtonBar(*this);
    segment->Name = name;
    segment->SetBounds(left, kHeight - kBarHeight, width, kBarHeight);
    // Each segment keeps to the left and bottom edges; only the filler, which is no button, also
    // holds the right edge and so stretches with the window.
    segment->SetLocks(true, false, !isButton, true);
    segment->IsButton = isButton;
    segment->IsPopupButton = false;
    segment->IsResizerHandle = false;
    segment->HasTopBorder = true;
    segment->HasLeftBorder = false;
    segment->HasBottomBorder = false;
    // The buttons' right lines part them from each other and from the rest of the bar.
    segment->HasRightBorder = isButton;
    segment->SetBorderColor(kBarBorderColor);
    segment->SetDrawPressed(false);
    segment->SetCaption("");
    segment->TextFont = "SmallSystem";
    return segment;
}

void wndMain::CreateButtonBar() {
    btnAdd_ = CreateBarSegment("btnAdd", 0, kButtonWidth, true);
    btnRemove_ = CreateBarSegment("btnRemove", kButtonWidth, kButtonWidth, true);
    // Nothing is selected yet; lstWatchers_Change turns the button on with the first selected row.
    btnRemove_->SetEnabled(false);
    btnActions_ = CreateBarSegment("btnActions", 2 * kButtonWidth, kButtonWidth, true);
    // The filler takes what three buttons leave: it starts at 96 and is 600 - 96 = 504 wide.
    cvsRightBar_ =
        CreateBarSegment("cvsRightBar", 3 * kButtonWidth, kWidth - 3 * kButtonWidth, false);
}

void wndMain::ConnectEvents() {
    lstWatchers_->Change.Handle([this] { lstWatchers_Change(); });
    lstWatchers_->CellAction.Handle(
        [this](int64_t row, int64_t column) { lstWatchers_CellAction(row, column); });
    lstWatchers_->KeyDown.Handle(
        [this](const std::string& key) { return lstWatchers_KeyDown(key); });
    lstWatchers_->DoubleClick.Handle([this] { EditWatchers(); });
    lstWatchers_->ConstructContextualMenu.Handle([this](fw::MenuItem&, int64_t, int64_t) {
        const QPoint mouse = QCursor::pos();
        ShowActionMenu(mouse.x(), mouse.y());
        return false;
    });
    btnAdd_->Action.Handle([this](int64_t, int64_t) { ToolbarHandleClickTVX("btnNewWatcher"); });
    btnRemove_->Action.Handle(
        [this](int64_t, int64_t) { ToolbarHandleClickTVX("btnDeleteWatcher"); });
    btnActions_->Action.Handle([this](int64_t x, int64_t y) { btnActions_Action(x, y); });
    btnAdd_->ProvideIcons.Handle([] { return PictureTVX::Make(picGlyphAdd(), picGlyphAdd2x()); });
    btnRemove_->ProvideIcons.Handle(
        [] { return PictureTVX::Make(picGlyphRemove(), picGlyphRemove2x()); });
    btnActions_->ProvideIcons.Handle(
        [] { return PictureTVX::Make(picGlyphMenu(), picGlyphMenu2x()); });
    xToolbar_->Action.Handle([this](const CrossToolbarItemTVXRef& item) {
        // A null item becomes an empty identifier, which matches no command and ends in the
        // dispatch's beep and message.
        ToolbarHandleClickTVX(item ? item->Identifier : std::string());
    });
}

// ---- Opening ----

void wndMain::ConfigureControls() {
    const bool before = assigningValues;
    assigningValues = true;
    // ReloadList saves and restores the guard itself, so it hands it back still raised and the
    // guard holds until the placement completes.
    ReloadList();
    // Both placement fields are set before the frame is asked for: OnPositioningComplete does
    // nothing while the flag is false, and the window would stay hidden.
    PositionWindow_Waiting4Resize = true;
    PositionWindow_bAssOrig = before;
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(kWindowKey);
    PositionWindowStrTVX(saved.Top, saved.Left, saved.Width, saved.Height);
}

void wndMain::OnPositioningComplete() {
    // Lets only the placement begun by ConfigureControls through, so a later one neither
    // overwrites the guard with an old value nor shows the window again.
    if (!PositionWindow_Waiting4Resize) return;
    PositionWindow_Waiting4Resize = false;
    assigningValues = PositionWindow_bAssOrig;
    Show("", false);
}

// ---- Closing ----

bool wndMain::OnCancelClose(bool) {
    // True refuses the close. DeleteWatchers holds wMsg while it waits in the modal call and goes
    // on using this window afterwards, so the window must outlive the question.
    return wMsg != nullptr;
}

void wndMain::OnClose() {
    CoreBasicUI::SetPrefsValue(this, kWindowKey, 0);
}

// ---- The list and the buttons ----

void wndMain::lstWatchers_Change() {
    ToolbarButtonsEnableDisable();
    btnRemove_->SetEnabled(lstWatchers_->SelCount() > 0);
}

void wndMain::ToolbarButtonsEnableDisable() {
    const bool any = lstWatchers_->SelCount() > 0;
    xToolbar_->SetButtonEnabled("btnEditWatcher", any);
    xToolbar_->SetButtonEnabled("btnDeleteWatcher", any);
}

void wndMain::lstWatchers_CellAction(int64_t row, int64_t column) {
    if (assigningValues) return;
    const int64_t id = lstWatchers_->RowTag(row).Int64Value();
    // The row may be older than the engine's list, so the position is looked up by id at each
    // click and not taken from the row number.
    const int64_t position = CoreAccessibility::ReturnWatcherArrayPosFromUID(id);
    // A row whose watcher has left the list: show the list as it now stands instead.
    if (position < 0) {
        ReloadList();
        return;
    }
    CoreAccessibility::xWatchers[static_cast<size_t>(position)]->Enabled =
        lstWatchers_->CellCheck(row, column);
    CoreAccessibility::WatcherDetailsChanged();
}

// Handling the delete and edit keys here keeps them from starting type-to-select.
bool wndMain::lstWatchers_KeyDown(const std::string& key) {
    if (IsKey(key, {fw::keys::kBackspace, fw::keys::kDelete})) {
        DeleteWatchers();
        return true;
    }
    if (IsKey(key, {fw::keys::kEnter, fw::keys::kReturn})) {
        EditWatchers();
        return true;
    }
    return false;
}

// The menu drops from the button's lower-left corner: the mouse less the click's place in the
// button is the button's top-left on the screen.
void wndMain::btnActions_Action(int64_t x, int64_t y) {
    const QPoint mouse = QCursor::pos();
    // With the mouse at (510, 410), a click at (10, 5) and a height of 23, the menu opens at (500,
    // 427), the button's last pixel row.
    ShowActionMenu(mouse.x() - x, mouse.y() - y + btnActions_->Height() - 1);
}
