// Rows, cells, columns, the heading, folder rows and the geometry of ListBox.
#include "fw/ListBox.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "fw/Exceptions.h"
#include "fw/Font.h"

namespace fw {

namespace {

// Splits at commas and drops spaces, so "100, 20%, *" gives "100", "20%" and "*". An empty entry
// between commas is kept, so later widths stay with their columns.
std::vector<std::string> SplitWidths(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

ListBox::ListBox(ControlOwner& owner, Control* parent) : ControlWidget(owner, parent) {
    // There is at least one column from the start, which NewRow relies on when it fills the first
    // cell.
    columns_.resize(1);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse moves are then reported with no button held down too.
    viewport()->setMouseTracking(true);
    // The vertical scroll bar counts rows, not pixels, so one step is one row.
    verticalScrollBar()->setSingleStep(1);
    Relayout();
}

ListBox::~ListBox() = default;

// ---- Rows ----

ListBox::RowData ListBox::NewRow(const std::string& text, bool folder, int64_t indent) const {
    RowData data;
    // Each row has as many cells as there are columns; SetColumnCount keeps this true later, and
    // CellAt depends on it.
    data.cells.resize(columns_.size());
    data.cells[0].text = text;
    data.cells[0].offset = indent;
    data.folder = folder;
    return data;
}

// The callers pass a row from 0 to ListCount(), as the position is not checked here; the new row's
// index is left in lastIndex_.
void ListBox::InsertRowData(int64_t row, RowData data) {
    rows_.insert(rows_.begin() + row, std::move(data));
    lastIndex_ = row;
    Relayout();
}

void ListBox::AddRow(const std::vector<std::string>& texts) {
    RowData data = NewRow(texts.empty() ? std::string() : texts[0], false, 0);
    // Texts beyond the last column are ignored, and columns without a text keep an empty cell.
    for (size_t i = 1; i < texts.size() && i < data.cells.size(); ++i)
        data.cells[i].text = texts[i];
    InsertRowData(ListCount(), std::move(data));
}

void ListBox::AddFolder(const std::string& text) {
    InsertRowData(ListCount(), NewRow(text, true, 0));
}

void ListBox::InsertRow(int64_t row, const std::string& text, int64_t indent) {
    // An index out of range is clamped instead of refused: in a list of 5 rows, 99 appends at 5
    // and -3 inserts at the top.
    InsertRowData(std::clamp<int64_t>(row, 0, ListCount()), NewRow(text, false, indent));
}

void ListBox::InsertFolder(int64_t row, const std::string& text, int64_t indent) {
    InsertRowData(std::clamp<int64_t>(row, 0, ListCount()), NewRow(text, true, indent));
}

void ListBox::RemoveRow(int64_t row) {
    // Called only for its range check, which throws before anything has changed.
    RowAt(row);
    // An editor on the row being removed is closed first, while its row still exists.
    if (editor_ && row == editRow_) FinishEdit(false);
    // Rows below move up by one, and the edited row's index with them. This comes before Relayout,
    // whose smaller scroll range can scroll the list and so finish the edit.
    if (editor_ && row < editRow_) --editRow_;
    bool wasSelected = rows_[row].selected;
    rows_.erase(rows_.begin() + row);
    // The anchor stays within the list; removing the last remaining row leaves it at -1.
    if (anchorRow_ >= ListCount()) anchorRow_ = ListCount() - 1;
    if (extentRow_ >= row) extentRow_ = -1;
    Relayout();
    // Raised last, so that a handler sees the row gone and the layout up to date.
    if (wasSelected) OnChange();
}

void ListBox::DeleteAllRows() {
    FinishEdit(false);
    // Read before the rows go, since afterwards nothing tells whether a selection was lost.
    bool hadSelection = SelCount() > 0;
    rows_.clear();
    anchorRow_ = -1;
    extentRow_ = -1;
    Relayout();
    if (hadSelection) OnChange();
}

// Throws OutOfBoundsException for an index outside the list. The reference holds only until rows
// are inserted or erased.
ListBox::RowData& ListBox::RowAt(int64_t row) {
    if (row < 0 || row >= ListCount()) throw OutOfBoundsException("row " + std::to_string(row));
    return rows_[static_cast<size_t>(row)];
}

const ListBox::RowData& ListBox::RowAt(int64_t row) const {
    if (row < 0 || row >= ListCount()) throw OutOfBoundsException("row " + std::to_string(row));
    return rows_[static_cast<size_t>(row)];
}

void ListBox::CheckColumn(int64_t column) const {
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column));
}

ListBox::CellData& ListBox::CellAt(int64_t row, int64_t column) {
    // The column is checked before the row, so when both are out of range the exception names the
    // column.
    CheckColumn(column);
    return RowAt(row).cells[static_cast<size_t>(column)];
}

const ListBox::CellData& ListBox::CellAt(int64_t row, int64_t column) const {
    CheckColumn(column);
    return RowAt(row).cells[static_cast<size_t>(column)];
}

// ---- Columns ----

void ListBox::SetColumnCount(int64_t count) {
    // Zero columns would leave rows without the first cell that the rest of the code takes for
    // granted.
    if (count < 1) throw OutOfBoundsException("column count " + std::to_string(count));
    columns_.resize(static_cast<size_t>(count));
    // Existing rows follow the new count: added cells start with defaults, and cells of removed
    // columns are lost for good.
    for (RowData& row : rows_) row.cells.resize(columns_.size());
    // Indexes that pointed at a removed column are reset to -1.
    if (sortedColumn_ >= count) sortedColumn_ = -1;
    if (headingIndex_ >= count) headingIndex_ = -1;
    ApplyColumnWidths();
}

// Gives the computed pixel widths, not the texts set before: "50%,*" in a viewport 300 wide reads
// back as "150,150", if no limits apply.
std::string ListBox::ColumnWidths() const {
    std::string text;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(columns_[i].width);
    }
    return text;
}

void ListBox::SetColumnWidths(const std::string& widths) {
    std::vector<std::string> parts = SplitWidths(widths);
    // Columns without an entry get an empty text and so share the remaining width; entries beyond
    // the last column are dropped.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].widthText = i < parts.size() ? parts[i] : "";
    ApplyColumnWidths();
}

// Fixed and percentage widths first; "*" columns and columns without a width share the rest.
void ListBox::ApplyColumnWidths() {
    // Widths are worked out afresh from the texts each time, so percentages and shares follow the
    // viewport. With 500 pixels and "100,20%,*,*", the first two columns take 100 each and the
    // others (500 - 200) / 2 = 150 each.
    const int64_t total = std::max<int64_t>(viewport()->width(), 0);
    int64_t used = 0;
    int64_t shares = 0;
    for (ColumnData& column : columns_) {
        const std::string& text = column.widthText;
        if (text.empty() || text == "*") {
            ++shares;
            continue;
        }
        double value = std::atof(text.c_str());
        column.width = text.back() == '%' ? static_cast<int64_t>(total * value / 100.0)
                                          : static_cast<int64_t>(value);
        used += column.width;
    }
    if (shares > 0) {
        // When the fixed widths already fill the viewport, the sharing columns get 0, not a
        // negative width.
        int64_t each = std::max<int64_t>((total - used) / shares, 0);
        for (ColumnData& column : columns_)
            if (column.widthText.empty() || column.widthText == "*") column.width = each;
    }
    // Limits come after the sharing, so pixels gained or lost here are not spread over the other
    // columns. A negative limit means none, and the minimum, applied last, wins over a smaller
    // maximum.
    for (ColumnData& column : columns_) {
        if (column.maxWidth >= 0) column.width = std::min(column.width, column.maxWidth);
        if (column.minWidth >= 0) column.width = std::max(column.width, column.minWidth);
    }
    // The total width may have changed, and with it the horizontal scroll range.
    Relayout();
}

int64_t ListBox::ColumnWidthActual(int64_t column) const {
    CheckColumn(column);
    return columns_[column].width;
}

void ListBox::SetColumnWidthActual(int64_t column, int64_t width) {
    CheckColumn(column);
    // Stored as the column's width text, so it survives the next recalculation; a percentage or
    // sharing column becomes a fixed one.
    columns_[column].widthText = std::to_string(std::max<int64_t>(width, 0));
    ApplyColumnWidths();
}

int64_t ListBox::ColumnMinWidthActual(int64_t column) const {
    CheckColumn(column);
    return columns_[column].minWidth;
}

void ListBox::SetColumnMinWidthActual(int64_t column, int64_t width) {
    CheckColumn(column);
    columns_[column].minWidth = width;
    ApplyColumnWidths();
}

int64_t ListBox::ColumnMaxWidthActual(int64_t column) const {
    CheckColumn(column);
    return columns_[column].maxWidth;
}

void ListBox::SetColumnMaxWidthActual(int64_t column, int64_t width) {
    CheckColumn(column);
    columns_[column].maxWidth = width;
    ApplyColumnWidths();
}

bool ListBox::ColumnUserResizable(int64_t column) const {
    CheckColumn(column);
    return columns_[column].userResizable;
}

void ListBox::SetColumnUserResizable(int64_t column, bool on) {
    CheckColumn(column);
    columns_[column].userResizable = on;
}

int64_t ListBox::ColumnAlignment(int64_t column) const {
    CheckColumn(column);
    return columns_[column].alignment;
}

void ListBox::SetColumnAlignment(int64_t column, int64_t alignment) {
    CheckColumn(column);
    columns_[column].alignment = alignment;
    // The negative row makes InvalidateCell repaint the whole viewport, as the change touches each
    // row of the column.
    InvalidateCell(-1, column);
}

int64_t ListBox::TotalColumnWidth() const {
    int64_t total = 0;
    for (const ColumnData& column : columns_) total += column.width;
    return total;
}

int64_t ListBox::ColumnLeft(int64_t column) const {
    // Starts from the scrolled origin, so the result is in viewport coordinates and is negative
    // for a column scrolled off to the left.
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < column; ++i) left += columns_[i].width;
    return left;
}

// ---- Heading ----

void ListBox::SetHasHeading(bool on) {
    hasHeading_ = on;
    // The heading's presence can change the space left for rows, so the scroll ranges are computed
    // again.
    Relayout();
}

std::string ListBox::Heading(int64_t column) const {
    CheckColumn(column);
    return columns_[column].heading;
}

void ListBox::SetHeading(int64_t column, const std::string& text) {
    CheckColumn(column);
    columns_[column].heading = text;
    viewport()->update();
}

int64_t ListBox::HeaderType(int64_t column) const {
    CheckColumn(column);
    return columns_[column].headerType;
}

void ListBox::SetHeaderType(int64_t column, int64_t type) {
    CheckColumn(column);
    columns_[column].headerType = type;
}

int64_t ListBox::HeadingHeight() const {
    // Measured from the control's current font, so the height follows a change of font or size; 6
    // pixels are added to the text height.
    QFontMetrics metrics(
        MakeFont(TextFont(), static_cast<double>(TextSize()), false, false, false));
    return metrics.height() + 6;
}

// ---- Cells ----

std::string ListBox::Cell(int64_t row, int64_t column) const {
    return CellAt(row, column).text;
}

void ListBox::SetCell(int64_t row, int64_t column, const std::string& text) {
    CellAt(row, column).text = text;
    InvalidateCell(row, column);
}

int64_t ListBox::CellType(int64_t row, int64_t column) const {
    return CellAt(row, column).type;
}

void ListBox::SetCellType(int64_t row, int64_t column, int64_t type) {
    CellAt(row, column).type = type;
    InvalidateCell(row, column);
}

bool ListBox::CellCheck(int64_t row, int64_t column) const {
    return CellAt(row, column).check;
}

void ListBox::SetCellCheck(int64_t row, int64_t column, bool checked) {
    CellAt(row, column).check = checked;
    InvalidateCell(row, column);
}

Variant ListBox::CellTag(int64_t row, int64_t column) const {
    return CellAt(row, column).tag;
}

void ListBox::SetCellTag(int64_t row, int64_t column, const Variant& tag) {
    // No repaint is requested here, unlike in the setters for text, type, check and style.
    CellAt(row, column).tag = tag;
}

Variant ListBox::RowTag(int64_t row) const {
    return RowAt(row).tag;
}

void ListBox::SetRowTag(int64_t row, const Variant& tag) {
    RowAt(row).tag = tag;
}

int64_t ListBox::CellAlignment(int64_t row, int64_t column) const {
    return CellAt(row, column).alignment;
}

void ListBox::SetCellAlignment(int64_t row, int64_t column, int64_t alignment) {
    CellAt(row, column).alignment = alignment;
    InvalidateCell(row, column);
}

int64_t ListBox::CellAlignmentOffset(int64_t row, int64_t column) const {
    return CellAt(row, column).offset;
}

void ListBox::SetCellAlignmentOffset(int64_t row, int64_t column, int64_t offset) {
    CellAt(row, column).offset = offset;
    InvalidateCell(row, column);
}

bool ListBox::CellBold(int64_t row, int64_t column) const {
    return CellAt(row, column).bold;
}

void ListBox::SetCellBold(int64_t row, int64_t column, bool on) {
    CellAt(row, column).bold = on;
    InvalidateCell(row, column);
}

bool ListBox::CellItalic(int64_t row, int64_t column) const {
    return CellAt(row, column).italic;
}

void ListBox::SetCellItalic(int64_t row, int64_t column, bool on) {
    CellAt(row, column).italic = on;
    InvalidateCell(row, column);
}

bool ListBox::CellUnderline(int64_t row, int64_t column) const {
    return CellAt(row, column).underline;
}

void ListBox::SetCellUnderline(int64_t row, int64_t column, bool on) {
    CellAt(row, column).underline = on;
    InvalidateCell(row, column);
}

// ---- Folder rows ----

bool ListBox::RowIsFolder(int64_t row) const {
    return RowAt(row).folder;
}

bool ListBox::Expanded(int64_t row) const {
    return RowAt(row).expanded;
}

void ListBox::SetExpanded(int64_t row, bool expanded) {
    RowData& data = RowAt(row);
    // Ordinary rows and repeated calls end here, so no expand or collapse event is raised without
    // a change.
    if (!data.folder || data.expanded == expanded) return;
    // Set before the event, so a handler that asks for Expanded already gets the new state.
    data.expanded = expanded;
    if (expanded) {
        // The count before the event shows how many rows the handler added.
        const int64_t before = ListCount();
        OnExpandRow(row);
        // The added rows are taken to lie directly below the folder. If row 5 has depth 1 and the
        // handler inserts 3 rows, rows 6 to 8 get depth 2. Rows are indexed afresh, because the
        // insertions may have moved the storage that data refers to.
        for (int64_t i = row + 1; i < row + 1 + (ListCount() - before); ++i)
            rows_[i].depth = rows_[row].depth + 1;
    } else {
        const int64_t depth = data.depth;
        // The folder's content is the run of deeper rows below it: with depths 0, 1, 2, 1, 0 and
        // row 0 collapsing, end stops at 4 and rows 1 to 3 go, nested folders included.
        int64_t end = row + 1;
        while (end < ListCount() && rows_[end].depth > depth) ++end;
        // The rows are erased, not hidden, so their cells and tags are lost and OnExpandRow has to
        // supply them again at the next expansion.
        rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
        OnCollapseRow(row);
    }
    Relayout();
}

int64_t ListBox::DisclosureLeft(int64_t row) {
    return RowAt(row).depth * kLevelIndent;
}

bool ListBox::ShowsDisclosure(int64_t row, int64_t column) const {
    // The row is range-checked here instead of through RowAt, so a row of -1 from hit testing
    // gives false and no exception.
    return hierarchical_ && column == 0 && row >= 0 && row < ListCount() && rows_[row].folder;
}

// In a hierarchical list the first cell's content starts after the room of the triangle.
int64_t ListBox::ContentLeft(int64_t row, int64_t column) {
    // Other columns and flat lists need no room for a triangle; they return before the row is
    // looked up.
    if (!hierarchical_ || column != 0) return 0;
    return DisclosureLeft(row) + kDisclosureWidth;
}

bool ListBox::DisclosureHit(int64_t row, int64_t column, int64_t cellX) {
    // Comes first because DisclosureLeft throws for a row outside the list.
    if (!ShowsDisclosure(row, column)) return false;
    // cellX counts from the cell's left edge, as the indent does; the right end of the triangle's
    // room is excluded.
    const int64_t left = DisclosureLeft(row);
    return cellX >= left && cellX < left + kDisclosureWidth;
}

// ---- Scrolling and geometry ----

int64_t ListBox::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void ListBox::SetScrollPosition(int64_t row) {
    // Clamped before the cast to int; the scroll bar then limits the value further to the range
    // that Relayout gave it.
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<int64_t>(row, 0, ListCount())));
}

int64_t ListBox::ScrollPositionX() const {
    return horizontalScrollBar()->value();
}

void ListBox::SetScrollPositionX(int64_t pixels) {
    horizontalScrollBar()->setValue(static_cast<int>(std::max<int64_t>(pixels, 0)));
}

int64_t ListBox::DefaultRowHeight() const {
    // A height set explicitly wins; 0 or less means the height follows the font, plus 4 pixels.
    if (rowHeight_ > 0) return rowHeight_;
    QFontMetrics metrics(
        MakeFont(TextFont(), static_cast<double>(TextSize()), false, false, false));
    return metrics.height() + 4;
}

// The last page may scroll one row further, leaving an empty line under the last row.
void ListBox::Relayout() {
    // Only whole rows count as visible, and at least one does, so a viewport smaller than a row
    // still gives a usable page step.
    const int64_t visible = std::max<int64_t>(
        (viewport()->height() - ContentTop()) / std::max<int64_t>(DefaultRowHeight(), 1), 1);
    // With 10 rows and 4 visible the last position is 7, showing rows 7 to 9 and the empty line. A
    // list that fits has the range 0 and cannot scroll.
    verticalScrollBar()->setRange(
        0, static_cast<int>(ListCount() > visible ? ListCount() - visible + 1 : 0));
    verticalScrollBar()->setPageStep(static_cast<int>(visible));
    // Horizontal scrolling is in pixels and covers just the part of the columns wider than the
    // viewport.
    horizontalScrollBar()->setRange(
        0, static_cast<int>(std::max<int64_t>(TotalColumnWidth() - viewport()->width(), 0)));
    horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
    viewport()->update();
}

void ListBox::ScrollToShow(int64_t row) {
    // Scrolls no further than needed: with 4 rows visible from position 0, row 6 moves the
    // position to 3, making it the last whole row shown. A row already in view moves nothing.
    const int64_t visible =
        std::max<int64_t>((viewport()->height() - ContentTop()) / DefaultRowHeight(), 1);
    if (row < ScrollPosition())
        SetScrollPosition(row);
    else if (row >= ScrollPosition() + visible)
        SetScrollPosition(row - visible + 1);
}

int64_t ListBox::RowFromXY(int64_t x, int64_t y) const {
    // Points in the heading are refused here, since the division below would round a small
    // negative distance to 0 and report the first visible row.
    if (x < 0 || x >= width() || y < ContentTop()) return -1;
    // With rows from y = 20, a height of 18 and position 5, y = 60 gives 5 + 40 / 18 = row 7. The
    // space below the last row gives -1.
    const int64_t row = ScrollPosition() + (y - ContentTop()) / DefaultRowHeight();
    return row < ListCount() ? row : -1;
}

int64_t ListBox::ColumnFromXY(int64_t x, int64_t y) const {
    if (y < 0 || y >= height()) return -1;
    // Walks the columns from the scrolled origin; a column of width 0 can never be hit, and a
    // point right of the last column gives -1.
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        if (x >= left && x < left + columns_[i].width) return i;
        left += columns_[i].width;
    }
    return -1;
}

void ListBox::InvalidateCell(int64_t row, int64_t column) {
    // A negative index stands for a whole row or column and repaints everything.
    if (row < 0 || column < 0) {
        viewport()->update();
        return;
    }
    // Rows scrolled out of view yield a rectangle outside the viewport, which Qt clips away.
    const int64_t top = ContentTop() + (row - ScrollPosition()) * DefaultRowHeight();
    viewport()->update(QRect(static_cast<int>(ColumnLeft(column)), static_cast<int>(top),
                             static_cast<int>(columns_[column].width),
                             static_cast<int>(DefaultRowHeight())));
}

bool ListBox::Active() const {
    return isActiveWindow();
}

double ListBox::ScaleFactor() const {
    return devicePixelRatioF();
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Percentage and sharing columns depend on the viewport's width, and this also renews the
    // scroll ranges through Relayout.
    ApplyColumnWidths();
}

void ListBox::scrollContentsBy(int, int) {
    // The edit is ended before the rows move, so the editor is not left standing over another
    // cell.
    if (editor_) FinishEdit(true);
    viewport()->update();
}

}  // namespace fw
