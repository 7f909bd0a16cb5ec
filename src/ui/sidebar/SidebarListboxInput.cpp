// Keys, selection, cells, mouse, sorting and type-to-select of SidebarListbox.
#include <QApplication>
#include <QCollator>
#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "fw/Clock.h"
#include "fw/Keys.h"
#include "fw/MenuItem.h"
#include "fw/Text.h"
#include "ui/sidebar/SidebarListbox.h"

namespace {

using fw::keys::kBackspace;
using fw::keys::kDelete;
using fw::keys::kDown;
using fw::keys::kEnd;
using fw::keys::kEnter;
using fw::keys::kEscape;
using fw::keys::kHome;
using fw::keys::kLeft;
using fw::keys::kPageDown;
using fw::keys::kPageUp;
using fw::keys::kReturn;
using fw::keys::kRight;
using fw::keys::kTab;
using fw::keys::kUp;

// Turns the key, mouse and sort callbacks of a row list into selection changes, column resizing,
// header sorting, check box toggles and type-to-select. A mouse press records the row and column
// under it and starts at most one of two modes, a column resize or a header press; the drag and
// release handlers branch on those flags, so they rely on the press having run first. Header rows
// are skipped by the arrow keys, the search and the mouse selection, and OnChange deselects
// headers that still get selected. Sorting goes through OnCompareRows, which tries the list
// header, the event handler and then cell tags or texts.
bool ShiftHeld() {
    // queryKeyboardModifiers reads the keys held down at this moment, whereas keyboardModifiers
    // would give the state as of the last event received.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool ToggleModifierHeld() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

// Shift is not among the tested modifiers, so a capital letter still reaches the type-to-select
// search.
bool CommandModifiersHeld() {
    return QGuiApplication::queryKeyboardModifiers() &
           (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Keys that move, leave or act on the list rather than type a character.
bool IsCommandKey(char c) {
    switch (c) {
        case kEnter:
        case kBackspace:
        case kTab:
        case kPageUp:
        case kPageDown:
        case kReturn:
        case kEscape:
        case kLeft:
        case kRight:
        case kUp:
        case kDown:
        case kHome:
        case kEnd:
        case kDelete:
            return true;
        default:
            // The cast matters where char is signed: the first byte of a non-ASCII UTF-8 character
            // would be negative there and pass for a control character, so such letters could not
            // be searched.
            return static_cast<unsigned char>(c) < 32;
    }
}

// The leading decimal number of a text, 0 when it has none.
double Val(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    const char first = text[start];
    // Rejecting other first characters keeps strtod from reading words such as "inf" or "nan" as
    // numbers. "12 files" gives 12, "-3.5x" gives -3.5 and "files 12" gives 0.
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '+' &&
        first != '.')
        return 0;
    const double value = std::strtod(text.c_str() + start, nullptr);
    // A sign can still be followed by "inf", and a long run of digits can overflow; both become 0,
    // because infinity minus infinity in CompareCellTexts would be NaN.
    return std::isfinite(value) ? value : 0;
}

int Sign(double value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Texts that differ only in case compare as equal. The collator may return any negative or
// positive number, which Sign narrows to -1, 0 or 1.
int CompareTexts(const std::string& a, const std::string& b) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return Sign(collator.compare(QString::fromStdString(a), QString::fromStdString(b)));
}

}  // namespace

// ---- Keys ----

bool SidebarListbox::OnKeyDown(const std::string& key) {
    const char c = key.empty() ? '\0' : key[0];
    // The arrow keys are consumed before the KeyDown event, so a handler sees Left and Right only
    // while ListIndex is -1, and Up and Down not at all.
    if (c == kUp) return HandleArrowUp();
    if (c == kDown) return HandleArrowDown();
    if ((c == kRight || c == kLeft) && ListIndex() != -1) {
        SetExpanded(ListIndex(), c == kRight);
        return true;
    }
    if (KeyDown.Raise(key)) return true;
    if (!SearchOnKeydown) return false;
    return HandleKeyDownSearch(key);
}

bool SidebarListbox::HandleArrowUp() {
    if (ListIndex() == -1) return true;
    // Header rows are stepped over: with rows 3 and 4 as headers and row 5 current, r goes 4, 3, 2
    // and stops. The key counts as handled even when no row is found.
    int64_t r = ListIndex() - 1;
    while (r >= 0 && RowIsHeader(r)) --r;
    if (r < 0) return true;
    if (ShiftHeld()) {
        SetSelected(r, true);
        if (ListIndex() < ScrollPosition()) SetScrollPosition(ListIndex());
    } else {
        SetListIndex(r);
    }
    if (VisualRowIsEntireListHeaderTVX(ListIndex())) SetScrollPosition(ScrollPosition() - 1);
    return true;
}

bool SidebarListbox::HandleArrowDown() {
    if (ListIndex() == -1) return true;
    // Starts below the last selected row, not below ListIndex, so repeated Shift+Down extends a
    // block at its lower end. With rows 2 to 4 selected, r starts at 5.
    int64_t r = SelEndIndex() + 1;
    while (r <= ListCount() - 1 && RowIsHeader(r)) ++r;
    if (r > ListCount() - 1) return true;
    if (ShiftHeld()) {
        SetSelected(r, true);
        const int64_t visible = static_cast<int64_t>(
            std::floor(static_cast<double>(Height()) / static_cast<double>(DefaultRowHeight())));
        const int64_t first = r - visible + 1;
        if (first < SelEndIndex()) SetScrollPosition(first);
    } else {
        SetListIndex(r);
    }
    return true;
}

void SidebarListbox::OnKeyUp(const std::string& key) {
    UpdateScrollbar();
    KeyUp.Raise(key);
}

// Command keys never search, and a prefix that matches nothing leaves the user's selection
// alone.
bool SidebarListbox::HandleKeyDownSearch(const std::string& key) {
    if (key.empty() || CommandModifiersHeld()) return false;
    if (IsCommandKey(key[0])) return false;
    int64_t column = SortedColumn() != -1 ? SortedColumn() : DefaultSearchColumn;
    if (column == -1) column = 0;
    column = std::clamp<int64_t>(column, 0, ColumnCount() - 1);
    const double now = static_cast<double>(fw::Ticks());
    const double elapsed = now - LastKeyPressedAt;
    // The same character again within 20 ticks counts as a key repeat and is dropped without
    // renewing LastKeyPressedAt. An "a" held from tick 100 is ignored at 110, but at 120 it joins
    // the prefix, giving "aa".
    if (elapsed < 20 && !LastKeyPressed.empty()) {
        const std::string last = QString::fromStdString(LastKeyPressed).right(1).toStdString();
        if (fw::SameTextIgnoringCase(last, key)) return false;
    }
    // A pause of 60 ticks or more starts a new prefix: "s" at tick 0 and "a" at 30 search for
    // "sa", while "a" at 60 searches for "a" alone.
    LastKeyPressed = elapsed < 60 ? LastKeyPressed + key : key;
    LastKeyPressedAt = now;
    const QString prefix = QString::fromStdString(LastKeyPressed).toLower();
    for (int64_t row = 0; row < ListCount(); ++row) {
        // This reads the row's record directly, so a row must have one before it is searched;
        // OnOpen attaches them to the rows that exist at that point.
        if (PrivateRowData(row)->RowIsHeader) continue;
        const QString text =
            QString::fromStdString(Cell(row, column)).left(prefix.size()).toLower();
        if (text == prefix) {
            SetListIndex(row);
            return true;
        }
    }
    return false;
}

// ---- Selection changes ----

void SidebarListbox::OnChange() {
    UpdateScrollbar();
    // An index without a row is turned into -1 before Change is raised, so handlers are not given
    // a position outside the list.
    if (!RowInBounds(ListIndex())) {
        if (ListIndex() != -1) SetListIndex(-1);
        Change.Raise();
        mLastListIndex = ListIndex();
        return;
    }
    std::vector<int64_t> headers;
    bool otherSelected = false;
    for (int64_t row = 0; row < ListCount(); ++row) {
        if (!Selected(row)) continue;
        if (RowIsHeader(row))
            headers.push_back(row);
        else
            otherSelected = true;
    }
    // With no ordinary row selected the selection is cleared, and this call returns without
    // raising Change itself.
    if (!otherSelected) {
        SetListIndex(-1);
        return;
    }
    for (int64_t row : headers) SetSelected(row, false);
    Change.Raise();
    mLastListIndex = ListIndex();
}

// ---- Cells ----

bool SidebarListbox::ClickHitsCheckbox(int64_t row, int64_t column, int64_t x, int64_t y) {
    if (!RowInBounds(row) || !CellHasCheckboxTVX(row, column)) return false;
    PictureTVXRef box = GetCheckboxImage(false);
    // The area follows what is painted: the same indent, centred in DefaultRowHeight. With an
    // indent of 4, a 14 by 14 box and a row height of 20, x may run from 4 to 22, as the gap of 4
    // after the box counts too, and y from 3 to 17.
    const int64_t i = AbsoluteCellIndentTVX(row, column);
    const int64_t w = box->WidthTVX();
    const int64_t h = box->HeightTVX();
    const int64_t t = static_cast<int64_t>(static_cast<double>(DefaultRowHeight() - h) / 2);
    return i <= x && x <= i + w + 4 && t <= y && y <= t + h;
}

bool SidebarListbox::OnCellClick(int64_t row, int64_t column, int64_t x, int64_t y) {
    // Stored before the check box test, since a double-click brings no position of its own and
    // Handle_DoubleClick edits the cell remembered here.
    LastCellClickRow = row;
    LastCellClickColumn = column;
    if (ClickHitsCheckbox(row, column, x, y)) {
        SetCellCheck(row, column, !CellCheck(row, column));
        return true;
    }
    return CellClick.Raise(row, column, x, y);
}

void SidebarListbox::OnDoubleClick() {
    Handle_DoubleClick();
    DoubleClick.Raise();
}

// Both parts can apply to one double-click: a folder row is toggled, and its clicked cell is then
// opened for editing if its type allows. The remembered cell may no longer exist, so it is checked
// before its type is read.
void SidebarListbox::Handle_DoubleClick() {
    if (ListIndex() != -1 && Hierarchical() && RowTypeForIndex(ListIndex()) == 1)
        SetExpanded(ListIndex(), !Expanded(ListIndex()));
    if (!CellInBounds(LastCellClickRow, LastCellClickColumn)) return;
    const int64_t type = CellType(LastCellClickRow, LastCellClickColumn);
    if (type == TypeEditable || type == TypeTextField)
        EditCell(LastCellClickRow, LastCellClickColumn);
}

void SidebarListbox::OnOpen() {
    mDragHighlightRow = -1;
    // Records, minimum widths and text style get their defaults before Open is raised, so what an
    // Open handler sets is not overwritten by them.
    for (int64_t row = 0; row < ListCount(); ++row)
        SetPrivateRowData(
            row, std::make_shared<SidebarListboxData>(false, nullptr, 0, fw::Variant(), false));
    if (HasHeading())
        for (int64_t c = 0; c < ColumnCount(); ++c) SetColumnMinWidthActual(c, 20);
    if (CellTextFont().empty()) {
        mCellTextFont = TextFont();
        mCellTextSize = TextSize();
    }
    UpdateScrollbar();
    Open.Raise();
}

void SidebarListbox::OnExpandRow(int64_t row) {
    ExpandRow.Raise(row);
    UpdateScrollbar();
    Invalidate(true);
}

void SidebarListbox::OnCollapseRow(int64_t row) {
    CollapseRow.Raise(row);
    UpdateScrollbar();
}

// ---- Selection and hit testing ----

void SidebarListbox::SetSelectionFromXY(int64_t x, int64_t y) {
    const int64_t row = RowFromXY(x, y);
    if (!RowInBounds(row) || RowIsHeader(row) || row == ListIndex()) return;
    if (ShiftHeld()) {
        // The range leaves out the current row. With row 5 current, a point on row 2 gives rows 2
        // to 4 and one on row 8 gives rows 6 to 8.
        const int64_t current = ListIndex();
        const int64_t from = row < current ? row : current + 1;
        const int64_t to = row < current ? current - 1 : row;
        for (int64_t r = from; r <= to; ++r)
            if (!RowIsHeader(r) && !Selected(r)) SetSelected(r, true);
    } else if (ToggleModifierHeld()) {
        SetSelected(row, !Selected(row));
    } else {
        SetListIndex(row);
    }
}

void SidebarListbox::SetHighlightRow(int64_t row) {
    mDragHighlightRow = row;
    InvalidateCell(-1, -1);
}

int64_t SidebarListbox::ColumnFromXY(int64_t x, int64_t y, bool askFramework) {
    if (askFramework) return fw::ListBox::ColumnFromXY(x, y);
    // Starting at minus the scroll offset puts the column edges in the coordinates of x. Both
    // edges are inclusive, so a shared edge belongs to the column on its left: with widths 100 and
    // 50 and no scrolling, x = 100 gives column 0 and x = 101 gives column 1.
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        const int64_t w = ColumnWidthActual(i);
        if (left <= x && x <= left + w) return i;
        left += w;
    }
    return -1;
}

void SidebarListbox::SetListboxSelection(const fw::Variant& tag, const fw::Variant& fallbackTag,
                                         int64_t fallbackRow) {
    int64_t fallback = -1;
    for (int64_t row = 0; row < ListCount(); ++row) {
        const fw::Variant rowTag = RowTag(row);
        if (rowTag == tag) {
            SetListIndex(row);
            return;
        }
        // Only the first fallback row is noted and the loop goes on, so a match for tag further
        // down still wins. fallbackRow is used when neither tag occurs.
        if (fallback == -1 && rowTag == fallbackTag) fallback = row;
    }
    SetListIndex(fallback != -1 ? fallback : fallbackRow);
}

int64_t SidebarListbox::SelEndIndex() {
    for (int64_t row = ListCount() - 1; row >= 0; --row)
        if (Selected(row)) return row;
    return -1;
}

void SidebarListbox::SetTextSize(double size) {
    fw::Control::SetTextSize(static_cast<int64_t>(static_cast<float>(size)));
    SetCellTextSize(static_cast<int64_t>(size));
}

bool SidebarListbox::ClickWasInCheckbox(int64_t row, int64_t column, int64_t x, int64_t) {
    if (!RowInBounds(row) || column != 0) return false;
    const int64_t left = RowTypeForIndex(row) == 1 ? 20 : 4;
    return left <= x && x <= left + GetCheckboxImage(false)->WidthTVX();
}

int64_t SidebarListbox::GetRowCellIndent(int64_t row, int64_t column) {
    int64_t indent = 4;
    // The 8 is the left margin of 4 plus the gap of 4 that PaintCheckbox leaves after the box, so
    // a 14-wide box gives 22, and 34 with the extra indent of style 2.
    if (CellHasCheckboxTVX(row, column)) indent = GetCheckboxImage(false)->WidthTVX() + 8;
    if (BackgroundStyle() == 2 && !RowIsHeader(row) && !SkipDefaultIndent) indent += 12;
    return indent + CellAlignmentOffset(row, column);
}

// ---- Mouse ----

bool SidebarListbox::StartColumnResize(int64_t x) {
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        const int64_t w = ColumnWidthActual(i);
        if (left <= x && x <= left + w) {
            ColumnDownLocalStart = left;
            ColumnDownDistToEnd = left + w - x;
            // Only the last 2 units before the right edge act as a grip: for a column from 0 to
            // 100, x from 98 to 100 can start a resize.
            if (ColumnDownDistToEnd <= 2) {
                ColumnDownNum = i;
                if (ColumnUserResizable(i)) {
                    CurrentlyResizingColumn = true;
                    return true;
                }
            }
        }
        left += w;
    }
    return false;
}

bool SidebarListbox::OnMouseDown(int64_t x, int64_t y) {
    // The pressed cell is stored because EndHeaderPress sorts by it on release, wherever the
    // pointer is by then.
    LastClickedRow = RowFromXY(x, y);
    LastClickedColumn = ColumnFromXY(x, y, false);
    MouseDownX = x;
    MouseDownY = y;
    int64_t before = 0;
    for (int64_t i = 0; i < LastClickedColumn; ++i) before += ColumnWidthActual(i);
    // The resize test comes before the header test, so gripping a column edge in the list header
    // does not also start a sort.
    if (ColumnsResizable() && ColumnsResizableFromRows() && StartColumnResize(x)) return true;
    if (ColumnInBounds(LastClickedColumn) && VisualRowIsEntireListHeaderTVX(LastClickedRow)) {
        if (QGuiApplication::mouseButtons() & Qt::RightButton) {
            fw::MenuItem base;
            ConstructContextualMenu.Raise(base, x, y);
        } else {
            // Only this flag makes OnMouseUp sort. A right-button press or a column of
            // kNoSortHeaderType does not set it, yet the press still counts as handled.
            if (HeaderType(LastClickedColumn) != kNoSortHeaderType) CurrentlyPressingHeader = true;
            InvalidateCell(LastClickedRow, LastClickedColumn);
        }
        return true;
    }
    return MouseDown.Raise(x, y, x - before, LastClickedRow, LastClickedColumn);
}

void SidebarListbox::OnMouseDrag(int64_t x, int64_t y) {
    MouseDrag.Raise(x, y);
    if (CurrentlyResizingColumn) {
        // Adding the stored distance keeps the edge from jumping to the pointer. A 100-wide column
        // starting at 0 and pressed at 99 has a distance of 1, so a drag to 149 gives 150; the
        // minimum width applies when the result is smaller.
        const int64_t width = std::max(x - ColumnDownLocalStart + ColumnDownDistToEnd,
                                       ColumnMinWidthActual(ColumnDownNum));
        SetColumnWidthActual(ColumnDownNum, width);
        SetColumnWidths(ColumnWidths());
        return;
    }
    if (!CurrentlyPressingHeader) SetSelectionFromXY(x, y);
}

void SidebarListbox::OnMouseUp(int64_t x, int64_t y) {
    if (CurrentlyResizingColumn) {
        CurrentlyResizingColumn = false;
        Widget()->unsetCursor();
        MouseUp.Raise(x, y);
        return;
    }
    if (!CurrentlyPressingHeader) {
        MouseUp.Raise(x, y);
        return;
    }
    // A header press ends without a MouseUp event; HeaderPressed is raised instead, after the
    // sort.
    EndHeaderPress();
}

// Sorting follows the change of column too, so the list is in the order its header shows.
void SidebarListbox::EndHeaderPress() {
    CurrentlyPressingHeader = false;
    const int64_t c = LastClickedColumn;
    const int64_t r = LastClickedRow;
    if (ColumnInBounds(c) && VisualRowIsEntireListHeaderTVX(r)) {
        // A press on another column keeps that column's stored direction. Pressing the sorted
        // column again flips it, with any value other than 1 becoming 1.
        if (SortedColumn() != c)
            SetSortedColumn(c);
        else
            SetColumnSortDirection(c, ColumnSortDirection(c) == 1 ? -1 : 1);
        Sort();
        HeaderPressed.Raise(c);
    }
    InvalidateCell(r, -1);
}

void SidebarListbox::OnMouseMove(int64_t x, int64_t y) {
    MouseMove.Raise(x, y);
    // While a resize is running the cursor is left alone, so the split cursor stays until
    // OnMouseUp clears it, even when the pointer strays from the edge.
    if (!ColumnsResizable() || !ColumnsResizableFromRows() || CurrentlyResizingColumn) return;
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        const int64_t w = ColumnWidthActual(i);
        if (left <= x && x <= left + w) {
            if (left + w - x <= 2)
                Widget()->setCursor(Qt::SplitHCursor);
            else
                Widget()->unsetCursor();
            return;
        }
        left += w;
    }
    Widget()->unsetCursor();
}

// Handled only when the list moved, so that a wheel at the list's end can scroll what holds it.
bool SidebarListbox::OnMouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
    if (MouseWheel.Raise(x, y, deltaX, deltaY)) return true;
    const int64_t row = ScrollPosition();
    const int64_t left = ScrollPositionX();
    SetScrollPosition(std::min(row + deltaY, ListCount() - VisibleRowCountTVX() + 1));
    // The outer limit of 0 covers columns narrower than the list, where the difference is
    // negative. Columns of 500 in a width of 300 scroll to 200 at most.
    SetScrollPositionX(
        std::max<int64_t>(std::min(left + deltaX, GetTotalColumnWidths() - Width()), 0));
    UpdateScrollbar();
    return ScrollPosition() != row || ScrollPositionX() != left;
}

bool SidebarListbox::HandleDragReorderRows(int64_t newPosition, int64_t parentRow) {
    const int64_t s = ListIndex();
    if (s >= 0 && newPosition != s) {
        // The rows from the selected one to the target are checked, both included: moving row 2 to
        // 5 looks at 2, 3, 4 and 5. A header among them cancels the move, and DragReorderRows is
        // not raised.
        const int64_t step = newPosition < s ? -1 : 1;
        for (int64_t r = s;; r += step) {
            if (RowIsHeader(r)) {
                QApplication::beep();
                return true;
            }
            if (r == newPosition) break;
        }
    }
    return DragReorderRows.Raise(newPosition, parentRow);
}

// The dragged text: a line per selected row with its cells joined by tabs, after a line of
// the headings when the whole list is dragged.
bool SidebarListbox::OnDragRow(DragItem& item, int64_t row) {
    // The handler runs before the EnableDrag test, so it can supply its own drag item even while
    // that flag is off.
    if (DragRow.Raise(item, row)) return true;
    if (CurrentlyResizingColumn || !EnableDrag) return false;
    auto joined = [this](auto cellText) {
        std::string line;
        for (int64_t c = 0; c < ColumnCount(); ++c) line += (c > 0 ? "\t" : "") + cellText(c);
        return line;
    };
    std::vector<std::string> lines;
    if (SelCount() == ListCount() && HasHeading())
        lines.push_back(joined([this](int64_t c) { return Heading(c); }));
    for (int64_t r = 0; r < ListCount(); ++r)
        if (Selected(r)) lines.push_back(joined([this, r](int64_t c) { return Cell(r, c); }));
    item.Text.clear();
    for (size_t i = 0; i < lines.size(); ++i) item.Text += (i > 0 ? "\n" : "") + lines[i];
    return true;
}

int64_t SidebarListbox::DisclosureLeft(int64_t row) {
    return 12 * std::max<int64_t>(RowLevelTVX(row), 0);
}

// ---- Sorting ----

bool SidebarListbox::OnCompareRows(int64_t row1, int64_t row2, int64_t column, int64_t& result) {
    // The list header is settled before the event, so a CompareRows handler cannot move it from
    // its place. Answering false hands the pair to the list's own comparison, as happens for
    // column -1.
    if (CompareEntireListHeader(row1, row2, result)) return true;
    if (CompareRows.Raise(row1, row2, column, result)) return true;
    if (column == -1) return false;
    return CompareRowsCellTag ? CompareCellTags(row1, row2, column, result)
                              : CompareCellTexts(row1, row2, column, result);
}

bool SidebarListbox::CompareEntireListHeader(int64_t row1, int64_t row2, int64_t& result) {
    const bool first = ActualRowIsEntireListHeaderTVX(row1);
    const bool second = ActualRowIsEntireListHeaderTVX(row2);
    if (!first && !second) return false;
    // The header has to come out first in both directions, so its result is reversed for a
    // descending sort. Having no sorted column counts as ascending.
    const bool ascending = SortedColumn() == -1 || ColumnSortDirection(SortedColumn()) == 1;
    if (first && second)
        result = 0;
    else if (first)
        result = ascending ? -1 : 1;
    else
        result = ascending ? 1 : -1;
    return true;
}

// Every cell orders by its leading number (0 without one), then numbers before other texts,
// so that any three rows are ordered consistently; two texts of equal value are left to the
// list's own comparison of the texts.
bool SidebarListbox::CompareCellTexts(int64_t row1, int64_t row2, int64_t column, int64_t& result) {
    const std::string s1 = Cell(row1, column);
    const std::string s2 = Cell(row2, column);
    const bool n1 = fw::Variant(s1).IsNumeric();
    const bool n2 = fw::Variant(s2).IsNumeric();
    const double v1 = Val(s1);
    const double v2 = Val(s2);
    if (!n1 && !n2 && v1 == v2) return false;
    // "10" against "9 items" compares 10 with 9 and gives 1; "0" against "abc" ties at 0, so the
    // number goes first with -1; "5" against "5.0" gives 0.
    const int byValue = Sign(v1 - v2);
    result = byValue != 0 ? byValue : (n1 == n2 ? 0 : (n1 ? -1 : 1));
    return true;
}

namespace {

// Kinds of cell tags in their sort order: dates, numbers, Booleans, nothing, texts, others.
int TagRank(const fw::Variant& tag) {
    if (tag.Kind() == fw::VariantKind::Date) return 0;
    if (tag.IsNumeric()) return 1;
    if (tag.Kind() == fw::VariantKind::Boolean) return 2;
    if (tag.IsNil()) return 3;
    if (tag.IsText()) return 4;
    return 5;
}

// Both tags must have the given rank, as the typed reads depend on it. Rank 3 does not arrive
// here, because CompareCellTags returns early for two empty tags. False sorts before true, since 0
// - 1 is -1, and ranks 4 and 5 share the text comparison.
int CompareSameRank(const fw::Variant& t1, const fw::Variant& t2, int rank) {
    switch (rank) {
        case 0:
            return Sign(t1.DateValue()->TotalSeconds() - t2.DateValue()->TotalSeconds());
        case 1:
            return Sign(t1.DoubleValue() - t2.DoubleValue());
        case 2:
            return static_cast<int>(t1.BooleanValue()) - static_cast<int>(t2.BooleanValue());
        default:
            return CompareTexts(t1.StringValue(), t2.StringValue());
    }
}

}  // namespace

// Tags of different kinds order by kind, so mixed tags never form a cycle; tags of one kind
// compare by value. Two empty tags are left to the list's own comparison of the texts.
bool SidebarListbox::CompareCellTags(int64_t row1, int64_t row2, int64_t column, int64_t& result) {
    const fw::Variant t1 = CellTag(row1, column);
    const fw::Variant t2 = CellTag(row2, column);
    if (t1.IsNil() && t2.IsNil()) return false;
    const int rank1 = TagRank(t1);
    const int rank2 = TagRank(t2);
    // A date (0) against a number (1) gives -1 whatever their values, and an empty tag (3) against
    // a text (4) gives -1 too.
    result = rank1 != rank2 ? (rank1 < rank2 ? -1 : 1) : CompareSameRank(t1, t2, rank1);
    return true;
}
