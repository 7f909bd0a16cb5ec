/*
 * Keeps a framework list box's rows and cells paired with private records, and derives indents and
 * column widths from them. The records live in the framework's own row and cell tag slots, while
 * the overridden tag methods hand callers a tag stored inside the record, so code here reaches the
 * slots through calls qualified with fw::ListBox. A method that adds a row lets the framework
 * create it, takes its index from LastIndex, attaches a record and then refreshes scrolling. The
 * width calculation builds on the text indent, which sums the level, picture and check box of a
 * cell.
 */
#include "ui/sidebar/SidebarListbox.h"

#include <algorithm>
#include <cmath>

#include "fw/Exceptions.h"
#include "fw/Picture.h"

namespace {

// Makes a new record per call, because rows holding the same pointer would share their tag, level
// and picture. The row type is 0 for a plain row and 1 for a folder.
std::shared_ptr<SidebarListboxData> FreshRecord(int64_t rowType) {
    return std::make_shared<SidebarListboxData>(false, nullptr, rowType, fw::Variant(), false);
}

}  // namespace

SidebarListbox::SidebarListbox(fw::ControlOwner& owner, fw::Control* parent)
    : fw::ListBox(owner, parent) {}

// ---- Properties ----

void SidebarListbox::SetBackgroundStyle(int64_t style) {
    mBackgroundStyle = style;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetHasRightBorder(bool on) {
    mHasRightBorder = on;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetShowGridLines(bool on) {
    mShowGridLines = on;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextSize(int64_t size) {
    mCellTextSize = size;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextFont(const std::string& font) {
    mCellTextFont = font;
    InvalidateCell(-1, -1);
}

// ---- Rows ----

void SidebarListbox::AttachRecord(int64_t row, std::shared_ptr<SidebarListboxData> data) {
    SetPrivateRowData(row, std::move(data));
}

// Expects the record to be attached already: UpdateScrollbar raises an event to the owner and
// reads the record of row 0. If the new row were row 0 and still had none, a plain record would be
// created and read there.
void SidebarListbox::AfterRowAdded(int64_t row) {
    UpdateScrollbar();
    InvalidateCell(row, -1);
}

void SidebarListbox::AddRow(const std::vector<std::string>& texts) {
    fw::ListBox::AddRow(texts);
    // LastIndex is read after the framework call, because only then does it name the new row.
    AttachRecord(LastIndex(), FreshRecord(0));
    AfterRowAdded(LastIndex());
}

void SidebarListbox::AddFolder(const std::string& text) {
    fw::ListBox::AddFolder(text);
    AttachRecord(LastIndex(), FreshRecord(1));
    AfterRowAdded(LastIndex());
}

void SidebarListbox::InsertRow(int64_t row, const std::string& text, int64_t indent) {
    // The framework gets an indent of 0; the caller's indent goes into the alignment offset of the
    // first cell instead.
    fw::ListBox::InsertRow(row, text, 0);
    // The record goes to LastIndex rather than to the requested row, so it lands where the
    // framework put the new row.
    AttachRecord(LastIndex(), FreshRecord(0));
    SetCellAlignmentOffset(LastIndex(), 0, indent);
    AfterRowAdded(LastIndex());
}

void SidebarListbox::AddRowSmartTVX(const std::string& text, bool isHeader,
                                    const fw::Variant& rowTag, PictureTVXRef picture,
                                    int64_t indent) {
    fw::ListBox::AddRow(std::vector<std::string>{text});
    const int64_t row = LastIndex();
    SetCellAlignmentOffset(row, 0, indent);
    // The closing false means an appended row does not start as the entire-list header;
    // InsertRowSmartTVX or SetActualRowIsEntireListHeaderTVX can make one.
    AttachRecord(
        row, std::make_shared<SidebarListboxData>(isHeader, std::move(picture), 0, rowTag, false));
    AfterRowAdded(row);
}

void SidebarListbox::InsertRowSmartTVX(int64_t row, const std::string& text, bool isHeader,
                                       const fw::Variant& rowTag, PictureTVXRef picture,
                                       int64_t indent, bool isEntireListHeader) {
    fw::ListBox::InsertRow(row, text, 0);
    const int64_t at = LastIndex();
    // The record has to be in place before AfterRowAdded. For an insertion at row 0 the
    // entire-list header flag is read there to decide which rows are drawn again.
    AttachRecord(at, std::make_shared<SidebarListboxData>(isHeader, std::move(picture), 0, rowTag,
                                                          isEntireListHeader));
    SetCellAlignmentOffset(at, 0, indent);
    AfterRowAdded(at);
}

void SidebarListbox::AddFolderSmartTVX(const std::string& text, bool isHeader,
                                       const fw::Variant& rowTag, PictureTVXRef picture,
                                       int64_t indent) {
    fw::ListBox::AddFolder(text);
    const int64_t row = LastIndex();
    SetCellAlignmentOffset(row, 0, indent);
    // Type 1 is what RowTypeForIndex later reports for a folder.
    AttachRecord(
        row, std::make_shared<SidebarListboxData>(isHeader, std::move(picture), 1, rowTag, false));
    AfterRowAdded(row);
}

void SidebarListbox::InsertFolder(int64_t row, const std::string& text, bool isHeader,
                                  const fw::Variant& rowTag, PictureTVXRef picture,
                                  int64_t indent) {
    fw::ListBox::InsertFolder(row, text, 0);
    const int64_t at = LastIndex();
    AttachRecord(
        at, std::make_shared<SidebarListboxData>(isHeader, std::move(picture), 1, rowTag, false));
    SetCellAlignmentOffset(at, 0, indent);
    UpdateScrollbar();
}

void SidebarListbox::AddRowWithCellTagsTVX(const std::string& text,
                                           const std::vector<fw::Variant>& cellTags) {
    AddRow(text);
    const int64_t row = LastIndex();
    // The tag at position i belongs to column i. SetCellTag is the override, so each tag ends up
    // inside a cell record and not directly in the framework's slot.
    for (size_t i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, static_cast<int64_t>(i), cellTags[i]);
}

void SidebarListbox::AddRowWithRowTagAndCellTagsTVX(const std::string& text,
                                                    const fw::Variant& rowTag,
                                                    const std::vector<fw::Variant>& cellTags) {
    AddRow(text);
    const int64_t row = LastIndex();
    // Goes through PrivateRowData, which supplies a record if the row has none yet.
    SetRowTag(row, rowTag);
    for (size_t i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, static_cast<int64_t>(i), cellTags[i]);
}

void SidebarListbox::AddRowWithColumnsTVX(const std::vector<std::string>& texts) {
    constexpr size_t kMostTexts = 65;
    // No texts means no row at all, and it keeps texts[0] below valid.
    if (texts.empty()) return;
    AddRow(texts[0]);
    const int64_t row = LastIndex();
    // The smallest of the three limits wins: five texts in a list of three columns fill columns 0
    // to 2 and the last two texts are dropped. The loop starts at 1 because AddRow has already
    // placed the first text.
    const size_t count = std::min({texts.size(), kMostTexts, static_cast<size_t>(ColumnCount())});
    for (size_t i = 1; i < count; ++i) SetCell(row, static_cast<int64_t>(i), texts[i]);
}

void SidebarListbox::RemoveRow(int64_t row) {
    // An expanded folder is collapsed while the index still names it; after the removal the same
    // index belongs to another row or to none.
    if (RowInBounds(row) && RowIsFolder(row) && Expanded(row)) SetExpanded(row, false);
    fw::ListBox::RemoveRow(row);
    // Corrected before UpdateScrollbar, so the owner's handler does not see a scroll position
    // beyond the shortened list.
    if (ScrollPosition() > ListCount()) SetScrollPosition(ListCount());
    UpdateScrollbar();
}

void SidebarListbox::DeleteAllRows() {
    // Scrolling back first means the position never points past the emptied list.
    SetScrollPosition(0);
    fw::ListBox::DeleteAllRows();
    UpdateScrollbar();
}

// ---- Bounds ----

bool SidebarListbox::RowInBounds(int64_t row) const {
    return row >= 0 && row <= ListCount() - 1;
}

bool SidebarListbox::ColumnInBounds(int64_t column) const {
    return column >= 0 && column <= ColumnCount() - 1;
}

bool SidebarListbox::CellInBounds(int64_t row, int64_t column) const {
    return RowInBounds(row) && ColumnInBounds(column);
}

// ---- Records ----

std::shared_ptr<SidebarListboxData> SidebarListbox::PrivateRowData(int64_t row) {
    // The qualified call reads the slot itself. The unqualified RowTag would return the caller's
    // tag from inside the record.
    auto data = fw::ListBox::RowTag(row).As<SidebarListboxData>();
    if (data) return data;
    // A slot without a record of this type gets a plain one, overwriting what it held. Getters
    // that come through here can therefore write to the row, which is why they are not const.
    data = FreshRecord(0);
    fw::ListBox::SetRowTag(row, fw::Variant(data));
    return data;
}

void SidebarListbox::SetPrivateRowData(int64_t row, std::shared_ptr<SidebarListboxData> data) {
    fw::ListBox::SetRowTag(row, fw::Variant(std::move(data)));
}

std::shared_ptr<SidebarListboxCellData> SidebarListbox::PrivateCellData(int64_t row,
                                                                        int64_t column) {
    auto data = fw::ListBox::CellTag(row, column).As<SidebarListboxCellData>();
    if (data) return data;
    // The new cell record is stored before it is returned, so a change the caller makes through
    // the pointer persists in the list.
    data = std::make_shared<SidebarListboxCellData>();
    fw::ListBox::SetCellTag(row, column, fw::Variant(data));
    return data;
}

void SidebarListbox::SetPrivateCellData(int64_t row, int64_t column,
                                        std::shared_ptr<SidebarListboxCellData> data) {
    fw::ListBox::SetCellTag(row, column, fw::Variant(std::move(data)));
}

fw::Variant SidebarListbox::RowTag(int64_t row) const {
    // Reads without creating a record, which keeps the method const; a row without one yields an
    // empty variant.
    auto data = fw::ListBox::RowTag(row).As<SidebarListboxData>();
    return data ? data->RowTag : fw::Variant();
}

void SidebarListbox::SetRowTag(int64_t row, const fw::Variant& tag) {
    // Only the tag field changes, so the header flag, picture and level of the row survive.
    PrivateRowData(row)->RowTag = tag;
}

fw::Variant SidebarListbox::CellTag(int64_t row, int64_t column) const {
    auto data = fw::ListBox::CellTag(row, column).As<SidebarListboxCellData>();
    return data ? data->Tag : fw::Variant();
}

void SidebarListbox::SetCellTag(int64_t row, int64_t column, const fw::Variant& tag) {
    PrivateCellData(row, column)->Tag = tag;
}

void SidebarListbox::SetCellCheck(int64_t row, int64_t column, bool checked) {
    fw::ListBox::SetCellCheck(row, column, checked);
    // Raised after the framework call, so a handler that reads the check state finds the new one.
    CellAction.Raise(row, column);
}

int64_t SidebarListbox::RowTypeForIndex(int64_t row) {
    return PrivateRowData(row)->RowType;
}

bool SidebarListbox::RowShowCount(int64_t row) {
    return PrivateRowData(row)->RowShowCount;
}

void SidebarListbox::SetRowShowCount(int64_t row, bool on) {
    PrivateRowData(row)->RowShowCount = on;
    InvalidateCell(row, -1);
}

fw::Variant SidebarListbox::RowCountBoxValue(int64_t row) {
    return PrivateRowData(row)->RowCountBoxValue;
}

void SidebarListbox::SetRowCountBoxValue(int64_t row, const fw::Variant& value) {
    auto data = PrivateRowData(row);
    data->RowCountBoxValue = value;
    // A value set while the badge is hidden is kept without a repaint; SetRowShowCount requests
    // one when the badge is turned on.
    if (data->RowShowCount) InvalidateCell(row, -1);
}

bool SidebarListbox::RowIsHeader(int64_t row) {
    // The bounds test comes first because PrivateRowData does not check the row itself.
    return RowInBounds(row) && PrivateRowData(row)->RowIsHeader;
}

void SidebarListbox::SetRowIsHeader(int64_t row, bool on) {
    PrivateRowData(row)->RowIsHeader = on;
    InvalidateCell(row, -1);
}

void SidebarListbox::SetRowPictureRetina(int64_t row, PictureTVXRef picture) {
    PrivateRowData(row)->RowPicture = std::move(picture);
    // Only the first cell is drawn again, matching AbsoluteCellExtrasWidthTVX, which counts the
    // picture in column 0 alone.
    InvalidateCell(row, 0);
}

PictureTVXRef SidebarListbox::RowPictureRetina(int64_t row, bool askOwner) {
    auto data = PrivateRowData(row);
    if (askOwner && !data->RowPicture) {
        PictureTVXRef fromOwner = GetCustomRowIcon.Raise(row);
        // The owner's picture is kept in the record, so the event is not raised again for this
        // row. An empty answer is not remembered, and the next call asks again.
        if (fromOwner) data->RowPicture = fromOwner;
    }
    return data->RowPicture;
}

bool SidebarListbox::UseAltRowTextColor(int64_t row) {
    return PrivateRowData(row)->UseAltRowTextColor;
}

void SidebarListbox::SetUseAltRowTextColor(int64_t row, bool on) {
    PrivateRowData(row)->UseAltRowTextColor = on;
    InvalidateCell(row, -1);
}

fw::Color SidebarListbox::RowTextColor(int64_t row) {
    return PrivateRowData(row)->RowTextColor;
}

void SidebarListbox::SetRowTextColor(int64_t row, fw::Color color) {
    PrivateRowData(row)->RowTextColor = color;
    InvalidateCell(row, -1);
}

bool SidebarListbox::ActualRowIsEntireListHeaderTVX(int64_t row) {
    // The row at the scroll position stands in for row 0 when row 0 is the entire-list header.
    // With a scroll position of 12, row 12 answers true, while row 13 answers from its own record.
    if (ListCount() > 0 && PrivateRowData(0)->RowIsEntireListHeader && row == ScrollPosition())
        row = 0;
    return RowInBounds(row) && PrivateRowData(row)->RowIsEntireListHeader;
}

void SidebarListbox::SetActualRowIsEntireListHeaderTVX(int64_t row, bool on) {
    PrivateRowData(row)->RowIsEntireListHeader = on;
    InvalidateCell(row, -1);
}

bool SidebarListbox::VisualRowIsEntireListHeaderTVX(int64_t row) {
    if (ListCount() > 0 && PrivateRowData(0)->RowIsEntireListHeader && row == ScrollPosition())
        return true;
    return ActualRowIsEntireListHeaderTVX(row);
}

int64_t SidebarListbox::RowLevelTVX(int64_t row) {
    return PrivateRowData(row)->RowLevel;
}

void SidebarListbox::SetRowLevelTVX(int64_t row, int64_t level) {
    PrivateRowData(row)->RowLevel = level;
    InvalidateCell(row, -1);
}

void SidebarListbox::CellHasCheckBoxTVX(int64_t row, int64_t column, bool on) {
    PrivateCellData(row, column)->HasCheckbox = on;
    InvalidateCell(row, column);
}

bool SidebarListbox::CellHasCheckboxTVX(int64_t row, int64_t column) {
    return PrivateCellData(row, column)->HasCheckbox;
}

void SidebarListbox::SetListIndex(int64_t row) {
    if (row == -1) {
        fw::ListBox::SetListIndex(-1);
        return;
    }
    // A refused row leaves the current selection as it was.
    if (!RowInBounds(row) || RowIsHeader(row)) return;
    fw::ListBox::SetListIndex(row);
}

// ---- Columns, header and scrolling ----

void SidebarListbox::AdjustColumnWidths() {
    // Measuring text needs a graphics context, and a 1 by 1 picture supplies one without touching
    // the screen.
    fw::PictureRef measure = fw::Picture::Make(1, 1, 32);
    fw::Graphics& g = measure->Graphics();
    g.SetTextFont(CellTextFont());
    g.SetTextSize(static_cast<double>(CellTextSize()));
    std::string widths;
    for (int64_t c = 0; c < ColumnCount(); ++c) {
        int64_t width = 0;
        for (int64_t r = 0; r < ListCount(); ++r) {
            int64_t custom = 0;
            // A width supplied by the owner replaces the measurement for this cell but still
            // competes with the other rows for the maximum.
            if (GetCustomCellWidth.Raise(r, c, custom)) {
                width = std::max(width, custom);
                continue;
            }
            g.SetBold(CellBold(r, c));
            // Text 50.6 wide with an indent of 8 gives 62.6, cut to 62. With a heading 30 wide, 62
            // beats 30 + 12, and the closing 4 make the column 66.
            const double candidate = g.StringWidth(Cell(r, c)) +
                                     static_cast<double>(AbsoluteCellTextIndentTVX(r, c)) + 4;
            width =
                static_cast<int64_t>(std::trunc(std::max(static_cast<double>(width), candidate)));
        }
        // An empty list keeps its present width: 100 becomes 96 here and returns to 100 with the 4
        // added below, unless the heading needs more.
        if (ListCount() == 0) width = ColumnWidthActual(c) - 4;
        width = static_cast<int64_t>(
            std::trunc(std::max(static_cast<double>(width), g.StringWidth(Heading(c)) + 12) + 4));
        // A limit of -1 means there is none. The minimum is applied last and wins if the two
        // contradict each other.
        if (ColumnMaxWidthActual(c) != -1) width = std::min(width, ColumnMaxWidthActual(c));
        if (ColumnMinWidthActual(c) != -1) width = std::max(width, ColumnMinWidthActual(c));
        // Added after the limits, so a first column capped at 200 comes out as 213 in a
        // hierarchical list.
        if (c == 0 && Hierarchical()) width += 13;
        widths += (c > 0 ? "," : "") + std::to_string(width);
    }
    SetColumnWidths(widths);
}

std::string SidebarListbox::GetActualColumnWidths(int64_t minimumWidth) {
    std::string widths;
    for (int64_t c = 0; c < ColumnCount(); ++c)
        widths += (c > 0 ? "," : "") + std::to_string(std::max(ColumnWidthActual(c), minimumWidth));
    return widths;
}

void SidebarListbox::SetColumnCount(int64_t count) {
    if (count < 1) throw fw::OutOfBoundsException("column count " + std::to_string(count));
    if (count < ColumnCount() && (HeadingIndex() > count - 1 || SortedColumn() > count - 1)) {
        // Reset while the old columns still exist. Shrinking to 3 columns with column 3 sorted
        // meets the test, since 3 is greater than 2.
        SetHeadingIndex(-1);
        SetSortedColumn(-1);
    }
    fw::ListBox::SetColumnCount(count);
}

void SidebarListbox::SetSortedColumn(int64_t column) {
    // This test also ends the nested call below once -1 is already set.
    if (column == SortedColumn()) return;
    if (column > ColumnCount() - 1) {
        SetSortedColumn(-1);
        return;
    }
    fw::ListBox::SetHeadingIndex(column);
    fw::ListBox::SetSortedColumn(column);
}

void SidebarListbox::SetHeadingIndex(int64_t column) {
    fw::ListBox::SetHeadingIndex(column);
    fw::ListBox::SetSortedColumn(column);
}

void SidebarListbox::PressHeader(int64_t column) {
    if (column == SortedColumn()) return;
    fw::ListBox::PressHeader(column);
}

void SidebarListbox::UpdateScrollbar() {
    UpdateScrollbarEvent.Raise();
    // Checked after the event, so it also catches a position that the owner's handler has set.
    if (ListCount() < ScrollPosition()) SetScrollPosition(ListCount());
    if (ListCount() > 0 && ActualRowIsEntireListHeaderTVX(0) &&
        LastCustomHeaderRowDrawnAs != ScrollPosition()) {
        // The header is shown at the scroll position, so moving from 5 to 9 redraws row 5, which
        // shows its own content again, and row 9, which takes over the header.
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
        LastCustomHeaderRowDrawnAs = ScrollPosition();
        InvalidateCell(LastCustomHeaderRowDrawnAs, -1);
    }
}

// ---- Geometry ----

int64_t SidebarListbox::AbsoluteCellIndentTVX(int64_t row, int64_t column) {
    if (!CellInBounds(row, column)) return 0;
    // The entire-list header ignores level, hierarchy and check box and sits at a fixed indent.
    if (VisualRowIsEntireListHeaderTVX(row)) return 4;
    int64_t indent = (column == 0 && Hierarchical()) ? 20 : 4;
    if (CellType(row, column) == TypeCheckBox) indent += 20;
    if (column == 0) {
        indent += 12 * std::max<int64_t>(RowLevelTVX(row), 0);
        // In style 2 a level 2 row of a hierarchical list gets 20 + 24 + 12 = 56 in column 0,
        // without a framework check box. A header row stays at 44.
        if (BackgroundStyle() == 2 && !RowIsHeader(row) && !SkipDefaultIndent) indent += 12;
    }
    return indent;
}

int64_t SidebarListbox::AbsoluteCellExtrasWidthTVX(int64_t row, int64_t column) {
    if (!CellInBounds(row, column)) return 0;
    int64_t extras = 0;
    const bool entireHeader = VisualRowIsEntireListHeaderTVX(row);
    if (column == 0 && !entireHeader) {
        // Asking the owner here means that mere measuring can raise GetCustomRowIcon.
        PictureTVXRef picture = RowPictureRetina(row, true);
        if (picture) extras += picture->WidthTVX() + 4;
    }
    // The unchecked image is measured whatever the cell's state, so the text does not shift when
    // the check changes.
    if (CellHasCheckboxTVX(row, column) && !entireHeader)
        extras += GetCheckboxImage(false)->WidthTVX() + 4;
    return extras;
}

int64_t SidebarListbox::AbsoluteCellTextIndentTVX(int64_t row, int64_t column) {
    if (!CellInBounds(row, column)) return 0;
    if (ColumnAlignment(column) == AlignRight) return 4;
    int64_t indent = AbsoluteCellIndentTVX(row, column) + AbsoluteCellExtrasWidthTVX(row, column);
    // A selected row in style 9 moves its first text further in: an indent of 8 with a row height
    // of 22 gives 8 + 4 + 5.5, cut to 17.
    if (BackgroundStyle() == 9 && column == 0 && Selected(row))
        indent = static_cast<int64_t>(static_cast<double>(indent) + 4 +
                                      static_cast<double>(DefaultRowHeight()) / 4);
    return indent;
}

int64_t SidebarListbox::AbsoluteCellTextRightIndentTVX(int64_t row, int64_t column) {
    if (!CellInBounds(row, column)) return 0;
    if (ColumnAlignment(column) == AlignRight) return 4;
    if (BackgroundStyle() == 9 && column == ColumnCount() - 1 && Selected(row))
        return static_cast<int64_t>(4 + static_cast<double>(DefaultRowHeight()) / 4);
    return 0;
}

int64_t SidebarListbox::VisibleRowCountTVX() {
    // Counts whole rows only: a height of 230 with rows of 22 gives 10.
    return static_cast<int64_t>(
        std::floor(static_cast<double>(Height()) / static_cast<double>(DefaultRowHeight())));
}

int64_t SidebarListbox::GetTotalColumnWidths() {
    int64_t total = 0;
    for (int64_t c = 0; c < ColumnCount(); ++c) total += ColumnWidthActual(c);
    return total;
}
