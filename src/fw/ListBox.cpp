#include "fw/ListBox.h"

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "fw/Application.h"
#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/Font.h"

namespace fw {

namespace {

constexpr int64_t kCheckIndicatorSize = 14;
constexpr int64_t kTextInset = 4;
constexpr int64_t kResizeGrip = 3;

// Key releases carry the framework's key text only for the arrows and Return.
std::string KeyUpText(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyText(key);
        default:
            return key.text().toStdString();
    }
}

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

// A merge sort of our own: it never reads outside the range whatever the comparison answers,
// and keeps equal rows in their order.
template <class Less>
void StableMergeSort(std::vector<int64_t>& items, Less less) {
    std::vector<int64_t> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, items.size());
            size_t hi = std::min(lo + 2 * width, items.size());
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
                buffer[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
            while (a < mid) buffer[out++] = items[a++];
            while (b < hi) buffer[out++] = items[b++];
        }
        items.swap(buffer);
    }
}

}  // namespace

ListBox::ListBox(ControlOwner& owner, Control* parent) : ControlWidget(owner, parent) {
    columns_.resize(1);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(1);
    Relayout();
}

ListBox::~ListBox() = default;

// ---- Rows ----

ListBox::RowData ListBox::NewRow(const std::string& text, bool folder, int64_t indent) const {
    RowData data;
    data.cells.resize(columns_.size());
    data.cells[0].text = text;
    data.cells[0].offset = indent;
    data.folder = folder;
    return data;
}

void ListBox::InsertRowData(int64_t row, RowData data) {
    rows_.insert(rows_.begin() + row, std::move(data));
    lastIndex_ = row;
    Relayout();
}

void ListBox::AddRow(const std::vector<std::string>& texts) {
    RowData data = NewRow(texts.empty() ? std::string() : texts[0], false, 0);
    for (size_t i = 1; i < texts.size() && i < data.cells.size(); ++i)
        data.cells[i].text = texts[i];
    InsertRowData(ListCount(), std::move(data));
}

void ListBox::AddFolder(const std::string& text) {
    InsertRowData(ListCount(), NewRow(text, true, 0));
}

void ListBox::InsertRow(int64_t row, const std::string& text, int64_t indent) {
    InsertRowData(std::clamp<int64_t>(row, 0, ListCount()), NewRow(text, false, indent));
}

void ListBox::InsertFolder(int64_t row, const std::string& text, int64_t indent) {
    InsertRowData(std::clamp<int64_t>(row, 0, ListCount()), NewRow(text, true, indent));
}

void ListBox::RemoveRow(int64_t row) {
    RowAt(row);
    if (editor_ && row == editRow_) FinishEdit(false);
    if (editor_ && row < editRow_) --editRow_;
    bool wasSelected = rows_[row].selected;
    rows_.erase(rows_.begin() + row);
    if (anchorRow_ >= ListCount()) anchorRow_ = ListCount() - 1;
    if (extentRow_ >= row) extentRow_ = -1;
    Relayout();
    if (wasSelected) OnChange();
}

void ListBox::DeleteAllRows() {
    FinishEdit(false);
    bool hadSelection = SelCount() > 0;
    rows_.clear();
    anchorRow_ = -1;
    extentRow_ = -1;
    Relayout();
    if (hadSelection) OnChange();
}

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
    CheckColumn(column);
    return RowAt(row).cells[static_cast<size_t>(column)];
}

const ListBox::CellData& ListBox::CellAt(int64_t row, int64_t column) const {
    CheckColumn(column);
    return RowAt(row).cells[static_cast<size_t>(column)];
}

// ---- Columns ----

void ListBox::SetColumnCount(int64_t count) {
    if (count < 1) throw OutOfBoundsException("column count " + std::to_string(count));
    columns_.resize(static_cast<size_t>(count));
    for (RowData& row : rows_) row.cells.resize(columns_.size());
    if (sortedColumn_ >= count) sortedColumn_ = -1;
    if (headingIndex_ >= count) headingIndex_ = -1;
    ApplyColumnWidths();
}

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
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].widthText = i < parts.size() ? parts[i] : "";
    ApplyColumnWidths();
}

// Fixed and percentage widths first; "*" columns and columns without a width share the rest.
void ListBox::ApplyColumnWidths() {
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
        int64_t each = std::max<int64_t>((total - used) / shares, 0);
        for (ColumnData& column : columns_)
            if (column.widthText.empty() || column.widthText == "*") column.width = each;
    }
    for (ColumnData& column : columns_) {
        if (column.maxWidth >= 0) column.width = std::min(column.width, column.maxWidth);
        if (column.minWidth >= 0) column.width = std::max(column.width, column.minWidth);
    }
    Relayout();
}

int64_t ListBox::ColumnWidthActual(int64_t column) const {
    CheckColumn(column);
    return columns_[column].width;
}

void ListBox::SetColumnWidthActual(int64_t column, int64_t width) {
    CheckColumn(column);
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
    InvalidateCell(-1, column);
}

int64_t ListBox::TotalColumnWidth() const {
    int64_t total = 0;
    for (const ColumnData& column : columns_) total += column.width;
    return total;
}

int64_t ListBox::ColumnLeft(int64_t column) const {
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < column; ++i) left += columns_[i].width;
    return left;
}

// ---- Heading ----

void ListBox::SetHasHeading(bool on) {
    hasHeading_ = on;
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

void ListBox::EditCell(int64_t row, int64_t column) {
    CellAt(row, column);
    FinishEdit(true);
    ScrollToShow(row);
    editRow_ = row;
    editColumn_ = column;
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setText(QString::fromStdString(Cell(row, column)));
    const int64_t top = ContentTop() + (row - ScrollPosition()) * DefaultRowHeight();
    editor_->setGeometry(static_cast<int>(ColumnLeft(column)), static_cast<int>(top),
                         static_cast<int>(columns_[column].width),
                         static_cast<int>(DefaultRowHeight()));
    QObject::connect(editor_, &QLineEdit::editingFinished, editor_, [this] { FinishEdit(true); });
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

// Committing a changed text raises CellAction, as the framework does for an edited cell.
void ListBox::FinishEdit(bool commit) {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    const std::string text = editor->text().toStdString();
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    if (!commit || editRow_ >= ListCount() || editColumn_ >= ColumnCount()) return;
    if (Cell(editRow_, editColumn_) == text) return;
    SetCell(editRow_, editColumn_, text);
    OnCellAction(editRow_, editColumn_);
}

// Return and Enter end the edit here and go no further: the list's own key handling would
// otherwise take the same key as a command (an owner that edits on Return would reopen it).
bool ListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            Application::Guard([&] { FinishEdit(false); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Application::Guard([&] { FinishEdit(true); });
            return true;
        default:
            return false;
    }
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
    if (!data.folder || data.expanded == expanded) return;
    data.expanded = expanded;
    if (expanded) {
        const int64_t before = ListCount();
        OnExpandRow(row);
        for (int64_t i = row + 1; i < row + 1 + (ListCount() - before); ++i)
            rows_[i].depth = rows_[row].depth + 1;
    } else {
        const int64_t depth = data.depth;
        int64_t end = row + 1;
        while (end < ListCount() && rows_[end].depth > depth) ++end;
        rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
        OnCollapseRow(row);
    }
    Relayout();
}

int64_t ListBox::DisclosureLeft(int64_t row) {
    return RowAt(row).depth * kLevelIndent;
}

bool ListBox::ShowsDisclosure(int64_t row, int64_t column) const {
    return hierarchical_ && column == 0 && row >= 0 && row < ListCount() && rows_[row].folder;
}

// In a hierarchical list the first cell's content starts after the room of the triangle.
int64_t ListBox::ContentLeft(int64_t row, int64_t column) {
    if (!hierarchical_ || column != 0) return 0;
    return DisclosureLeft(row) + kDisclosureWidth;
}

bool ListBox::DisclosureHit(int64_t row, int64_t column, int64_t cellX) {
    if (!ShowsDisclosure(row, column)) return false;
    const int64_t left = DisclosureLeft(row);
    return cellX >= left && cellX < left + kDisclosureWidth;
}

// ---- Selection ----

int64_t ListBox::ListIndex() const {
    for (int64_t i = 0; i < ListCount(); ++i)
        if (rows_[i].selected) return i;
    return -1;
}

void ListBox::SetListIndex(int64_t row) {
    if (row < -1 || row >= ListCount()) throw OutOfBoundsException("row " + std::to_string(row));
    std::vector<bool> selection(rows_.size(), false);
    if (row >= 0) selection[row] = true;
    anchorRow_ = row;
    extentRow_ = row;
    if (row >= 0) ScrollToShow(row);
    if (ReplaceSelection(selection)) OnChange();
}

bool ListBox::Selected(int64_t row) const {
    return RowAt(row).selected;
}

void ListBox::SetSelected(int64_t row, bool selected) {
    RowData& data = RowAt(row);
    if (data.selected == selected) return;
    if (selected && selectionType_ == SelectionKind::Single) {
        SetListIndex(row);
        return;
    }
    data.selected = selected;
    InvalidateCell(row, -1);
    OnChange();
}

int64_t ListBox::SelCount() const {
    return std::count_if(rows_.begin(), rows_.end(), [](const RowData& r) { return r.selected; });
}

bool ListBox::ReplaceSelection(const std::vector<bool>& selection) {
    bool changed = false;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected == selection[i]) continue;
        rows_[i].selected = selection[i];
        changed = true;
    }
    if (changed) viewport()->update();
    return changed;
}

void ListBox::SelectFromClick(int64_t row, Qt::KeyboardModifiers modifiers) {
    std::vector<bool> selection(rows_.size(), false);
    const bool multiple = selectionType_ == SelectionKind::Multiple;
    if (multiple && (modifiers & Qt::ShiftModifier) && anchorRow_ >= 0 &&
        anchorRow_ < ListCount()) {
        for (int64_t i = std::min(anchorRow_, row); i <= std::max(anchorRow_, row); ++i)
            selection[i] = true;
    } else if (multiple && (modifiers & Qt::ControlModifier)) {
        for (size_t i = 0; i < rows_.size(); ++i) selection[i] = rows_[i].selected;
        selection[row] = !selection[row];
        anchorRow_ = row;
    } else {
        selection[row] = true;
        anchorRow_ = row;
    }
    extentRow_ = row;
    if (ReplaceSelection(selection)) OnChange();
}

// ---- Scrolling and geometry ----

int64_t ListBox::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void ListBox::SetScrollPosition(int64_t row) {
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<int64_t>(row, 0, ListCount())));
}

int64_t ListBox::ScrollPositionX() const {
    return horizontalScrollBar()->value();
}

void ListBox::SetScrollPositionX(int64_t pixels) {
    horizontalScrollBar()->setValue(static_cast<int>(std::max<int64_t>(pixels, 0)));
}

int64_t ListBox::DefaultRowHeight() const {
    if (rowHeight_ > 0) return rowHeight_;
    QFontMetrics metrics(
        MakeFont(TextFont(), static_cast<double>(TextSize()), false, false, false));
    return metrics.height() + 4;
}

// The last page may scroll one row further, leaving an empty line under the last row.
void ListBox::Relayout() {
    const int64_t visible = std::max<int64_t>(
        (viewport()->height() - ContentTop()) / std::max<int64_t>(DefaultRowHeight(), 1), 1);
    verticalScrollBar()->setRange(
        0, static_cast<int>(ListCount() > visible ? ListCount() - visible + 1 : 0));
    verticalScrollBar()->setPageStep(static_cast<int>(visible));
    horizontalScrollBar()->setRange(
        0, static_cast<int>(std::max<int64_t>(TotalColumnWidth() - viewport()->width(), 0)));
    horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
    viewport()->update();
}

void ListBox::ScrollToShow(int64_t row) {
    const int64_t visible =
        std::max<int64_t>((viewport()->height() - ContentTop()) / DefaultRowHeight(), 1);
    if (row < ScrollPosition())
        SetScrollPosition(row);
    else if (row >= ScrollPosition() + visible)
        SetScrollPosition(row - visible + 1);
}

int64_t ListBox::RowFromXY(int64_t x, int64_t y) const {
    if (x < 0 || x >= width() || y < ContentTop()) return -1;
    const int64_t row = ScrollPosition() + (y - ContentTop()) / DefaultRowHeight();
    return row < ListCount() ? row : -1;
}

int64_t ListBox::ColumnFromXY(int64_t x, int64_t y) const {
    if (y < 0 || y >= height()) return -1;
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        if (x >= left && x < left + columns_[i].width) return i;
        left += columns_[i].width;
    }
    return -1;
}

void ListBox::InvalidateCell(int64_t row, int64_t column) {
    if (row < 0 || column < 0) {
        viewport()->update();
        return;
    }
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
    ApplyColumnWidths();
}

void ListBox::scrollContentsBy(int, int) {
    if (editor_) FinishEdit(true);
    viewport()->update();
}

// ---- Sorting ----

void ListBox::SetSortedColumn(int64_t column) {
    if (column < -1 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column));
    sortedColumn_ = column;
    viewport()->update();
}

void ListBox::SetHeadingIndex(int64_t column) {
    if (column < -1 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column));
    headingIndex_ = column;
    viewport()->update();
}

int64_t ListBox::ColumnSortDirection(int64_t column) const {
    CheckColumn(column);
    return columns_[column].sortDirection;
}

void ListBox::SetColumnSortDirection(int64_t column, int64_t direction) {
    CheckColumn(column);
    columns_[column].sortDirection = direction >= 0 ? 1 : -1;
}

int ListBox::CompareForSort(int64_t row1, int64_t row2, int64_t column) {
    int64_t result = 0;
    if (!OnCompareRows(row1, row2, column, result)) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        result = collator.compare(QString::fromStdString(rows_[row1].cells[column].text),
                                  QString::fromStdString(rows_[row2].cells[column].text));
    }
    const int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return columns_[column].sortDirection < 0 ? -sign : sign;
}

std::vector<int64_t> ListBox::SortedOrder(int64_t column) {
    std::vector<int64_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int64_t>(i);
    StableMergeSort(order, [&](int64_t a, int64_t b) { return CompareForSort(a, b, column) < 0; });
    return order;
}

void ListBox::Sort() {
    if (sortedColumn_ < 0 || sortedColumn_ >= ColumnCount() || rows_.size() < 2) return;
    FinishEdit(true);
    std::vector<int64_t> order = SortedOrder(sortedColumn_);
    std::vector<RowData> sorted;
    sorted.reserve(rows_.size());
    for (int64_t index : order) sorted.push_back(std::move(rows_[index]));
    rows_.swap(sorted);
    anchorRow_ = ListIndex();
    extentRow_ = anchorRow_;
    viewport()->update();
}

void ListBox::PressHeader(int64_t column) {
    ClickHeading(column);
}

void ListBox::ClickHeading(int64_t column) {
    CheckColumn(column);
    if (columns_[column].headerType == kNoSortHeaderType) {
        OnHeaderPressed(column);
        return;
    }
    if (sortedColumn_ == column) {
        columns_[column].sortDirection = -columns_[column].sortDirection;
    } else {
        sortedColumn_ = column;
        headingIndex_ = column;
    }
    Sort();
    OnHeaderPressed(column);
}

// ---- Painting ----

void ListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int64_t rowHeight = DefaultRowHeight();
    const int64_t visibleHeight = viewport()->height() - ContentTop();
    const int64_t rowsShown = (visibleHeight + rowHeight - 1) / rowHeight;
    for (int64_t i = 0; i < rowsShown; ++i) {
        const int64_t row = ScrollPosition() + i;
        const int64_t top = ContentTop() + i * rowHeight;
        int64_t left = -ScrollPositionX();
        for (int64_t column = 0; column < ColumnCount(); ++column) {
            int64_t w = columns_[column].width;
            if (column == ColumnCount() - 1) w = std::max(w, viewport()->width() - left);
            QRect cell(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                       static_cast<int>(rowHeight));
            if (w > 0 && cell.intersects(viewport()->rect()))
                Application::Guard([&] { PaintCell(painter, row, column, cell); });
            left += columns_[column].width;
        }
    }
    PaintInsertionLine(painter);
    if (hasHeading_) PaintHeading(painter);
}

void ListBox::PaintInsertionLine(QPainter& painter) {
    if (!dragging_ || !EnableDragReorder || dropPosition_ < 0) return;
    const int64_t y = ContentTop() + (dropPosition_ - ScrollPosition()) * DefaultRowHeight();
    const int64_t top = std::clamp<int64_t>(y - 1, ContentTop(), viewport()->height() - 2);
    painter.fillRect(QRect(0, static_cast<int>(top), viewport()->width(), 2),
                     palette().highlight());
}

void ListBox::PaintCell(QPainter& painter, int64_t row, int64_t column, const QRect& cell) {
    painter.save();
    painter.translate(cell.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), cell.size()));
    Graphics g(&painter, cell.width(), cell.height());
    g.SetTextFont(TextFont());
    g.SetTextSize(static_cast<double>(TextSize()));
    if (!OnCellBackgroundPaint(g, row, column)) DrawDefaultBackground(g, row);
    if (ShowsDisclosure(row, column)) DrawDisclosureTriangle(g, row);
    if (row < ListCount()) {
        if (CellType(row, column) == TypeCheckBox) DrawCheckIndicator(g, row, column);
        DrawDefaultText(g, row, column);
    }
    painter.restore();
}

void ListBox::DrawDefaultBackground(Graphics& g, int64_t row) {
    const bool selected = row < ListCount() && rows_[row].selected;
    Color fill = row % 2 == 0 ? Colors::AlternatingContentBackgroundColors()[0]
                              : Colors::AlternatingContentBackgroundColors()[1];
    if (selected)
        fill = hasFocus() ? Colors::HighlightColor() : Colors::SecondarySelectedControlColor();
    g.SetForeColor(fill);
    g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
}

// Points right while the folder is closed, down while it is open.
void ListBox::DrawDisclosureTriangle(Graphics& g, int64_t row) {
    const double cx = static_cast<double>(DisclosureLeft(row) + kDisclosureWidth / 2);
    const double cy = static_cast<double>(g.Height() / 2);
    g.SetForeColor(RowTextColor(row));
    if (rows_[row].expanded)
        g.FillPolygon({cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2});
    else
        g.FillPolygon({cx - 2, cy - 4, cx + 2, cy, cx - 2, cy + 4});
}

Color ListBox::RowTextColor(int64_t row) const {
    return rows_[row].selected && hasFocus()
               ? Colors::FromQColor(palette().highlightedText().color())
               : Colors::TextColor();
}

QRect ListBox::CheckIndicatorRect(int64_t row, int64_t column) {
    const int64_t left = kTextInset + CellAlignmentOffset(row, column) + ContentLeft(row, column);
    const int64_t top = (DefaultRowHeight() - kCheckIndicatorSize) / 2;
    return QRect(static_cast<int>(left), static_cast<int>(top), kCheckIndicatorSize,
                 kCheckIndicatorSize);
}

void ListBox::DrawCheckIndicator(Graphics& g, int64_t row, int64_t column) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = CheckIndicatorRect(row, column);
    option.state =
        QStyle::State_Enabled | (CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
    g.WithPainter([&](QPainter& painter) {
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    });
}

void ListBox::DrawDefaultText(Graphics& g, int64_t row, int64_t column) {
    const CellData& cell = CellAt(row, column);
    int64_t x = kTextInset + cell.offset + ContentLeft(row, column);
    if (cell.type == TypeCheckBox) x += kCheckIndicatorSize + kTextInset;
    g.SetBold(cell.bold);
    g.SetItalic(cell.italic);
    g.SetUnderline(cell.underline);
    g.SetForeColor(RowTextColor(row));
    const int64_t y = static_cast<int64_t>(g.TextAscent() + (g.Height() - g.TextHeight()) / 2);
    if (OnCellTextPaint(g, row, column, x, y)) return;
    const double room = static_cast<double>(g.Width() - x - kTextInset);
    if (room >= 1)
        g.DrawString(cell.text, static_cast<double>(x), static_cast<double>(y), room, true);
}

void ListBox::PaintHeading(QPainter& painter) {
    const int64_t h = HeadingHeight();
    painter.fillRect(QRect(0, 0, viewport()->width(), static_cast<int>(h)), palette().button());
    Graphics g(&painter, viewport()->width(), h);
    g.SetTextFont(TextFont());
    g.SetTextSize(static_cast<double>(TextSize()));
    int64_t left = -ScrollPositionX();
    for (int64_t column = 0; column < ColumnCount(); ++column) {
        const int64_t w = columns_[column].width;
        g.SetForeColor(Colors::ControlShadowColor());
        g.DrawLine(static_cast<double>(left + w - 1), 0, static_cast<double>(left + w - 1),
                   static_cast<double>(h - 1));
        g.SetBold(column == sortedColumn_);
        g.SetForeColor(Colors::FromQColor(palette().buttonText().color()));
        g.DrawString(columns_[column].heading, static_cast<double>(left + kTextInset),
                     (h - g.TextHeight()) / 2 + g.TextAscent(),
                     static_cast<double>(std::max<int64_t>(w - 2 * kTextInset - 10, 1)), true);
        if (column == sortedColumn_) {
            const double cx = static_cast<double>(left + w - 10);
            const double cy = static_cast<double>(h / 2);
            const double d = columns_[column].sortDirection > 0 ? -1 : 1;
            g.FillPolygon({cx - 4, cy - 2 * d, cx + 4, cy - 2 * d, cx, cy + 2 * d});
        }
        left += w;
    }
    g.SetForeColor(Colors::ControlShadowColor());
    g.DrawLine(0, static_cast<double>(h - 1), static_cast<double>(viewport()->width()),
               static_cast<double>(h - 1));
}

// ---- Input ----

bool ListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (DeliverInput(event)) return true;
            Application::Guard([&] { HandlePress(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseMove: {
            if (DeliverInput(event)) return true;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            Application::Guard([&] { HandleUncapturedMove(mouse->buttons(), at); });
            viewport()->setCursor(hasHeading_ && at.y() < HeadingHeight() &&
                                          ResizableEdgeAt(at.x()) >= 0
                                      ? Qt::SplitHCursor
                                      : Qt::ArrowCursor);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            resizingColumn_ = -1;
            pressHandledByList_ = false;
            Application::Guard([&] { HandleRelease(at); });
            DeliverInput(event);
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            Application::Guard([&] { HandleDoubleClick(at); });
            return true;
        }
        case QEvent::Wheel: {
            // A wheel that moves nothing goes on to what holds the list.
            bool moved = DeliverInput(event);
            if (!moved) Application::Guard([&] { moved = HandleWheel(); });
            event->setAccepted(moved);
            return true;
        }
        case QEvent::ContextMenu:
            DeliverInput(event);
            return true;
        default:
            return QAbstractScrollArea::viewportEvent(event);
    }
}

// A drag that the owner did not take: resizing a column from the heading, dragging rows, or
// extending the selection.
void ListBox::HandleUncapturedMove(Qt::MouseButtons buttons, const QPoint& at) {
    if (dragRow_ >= 0 && (buttons & Qt::LeftButton)) {
        TrackRowDrag(at);
    } else if (resizingColumn_ >= 0) {
        SetColumnWidthActual(resizingColumn_,
                             at.x() - ColumnLeft(resizingColumn_) + resizeGrabOffset_);
    } else if (pressHandledByList_ && (buttons & Qt::LeftButton) &&
               selectionType_ == SelectionKind::Multiple) {
        const int64_t row = RowFromXY(at.x(), at.y());
        if (row >= 0) SelectFromClick(row, Qt::ShiftModifier);
    }
}

int64_t ListBox::ResizableEdgeAt(int64_t x) const {
    if (!columnsResizable_) return -1;
    int64_t left = -ScrollPositionX();
    for (int64_t i = 0; i < ColumnCount(); ++i) {
        left += columns_[i].width;
        if (std::abs(x - left) < kResizeGrip && columns_[i].userResizable) return i;
    }
    return -1;
}

bool ListBox::HandlePress(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (hasHeading_ && at.y() < HeadingHeight()) {
        HandleHeadingPress(at.x());
        return true;
    }
    pressHandledByList_ = event->button() == Qt::LeftButton;
    return HandleRowPress(event);
}

void ListBox::HandleHeadingPress(int64_t x) {
    const int64_t edge = ResizableEdgeAt(x);
    if (edge >= 0) {
        resizingColumn_ = edge;
        resizeGrabOffset_ = ColumnLeft(edge) + columns_[edge].width - x;
        return;
    }
    const int64_t column = ColumnFromXY(x, 0);
    if (column >= 0) ClickHeading(column);
}

bool ListBox::HandleRowPress(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int64_t row = RowFromXY(at.x(), at.y());
    const int64_t column = ColumnFromXY(at.x(), at.y());
    if (row < 0) {
        if (!requiresSelection_ && ReplaceSelection(std::vector<bool>(rows_.size(), false)))
            OnChange();
        return true;
    }
    if (column < 0) {
        SelectFromClick(row, event->modifiers());
        return true;
    }
    const int64_t cellX = at.x() - ColumnLeft(column);
    const int64_t cellY = at.y() - ContentTop() - (row - ScrollPosition()) * DefaultRowHeight();
    if (DisclosureHit(row, column, cellX)) {
        SetExpanded(row, !Expanded(row));
        return true;
    }
    if (OnCellClick(row, column, cellX, cellY)) return true;
    if (CellType(row, column) == TypeCheckBox &&
        CheckIndicatorRect(row, column)
            .contains(static_cast<int>(cellX), static_cast<int>(cellY))) {
        CellData& cell = CellAt(row, column);
        cell.check = !cell.check;
        InvalidateCell(row, column);
        OnCellAction(row, column);
        return true;
    }
    if (event->button() == Qt::RightButton && Selected(row)) return true;
    if (event->button() == Qt::LeftButton && DragEnabled()) {
        NoteDragCandidate(row, at, event->modifiers());
        return true;
    }
    SelectFromClick(row, event->modifiers());
    return true;
}

// Two quick clicks on a triangle open and close the folder again, as two single clicks would.
void ListBox::HandleDoubleClick(const QPoint& at) {
    const int64_t row = RowFromXY(at.x(), at.y());
    if (row < 0) return;
    const int64_t column = ColumnFromXY(at.x(), at.y());
    if (DisclosureHit(row, column, at.x() - ColumnLeft(std::max<int64_t>(column, 0))))
        SetExpanded(row, !Expanded(row));
    else
        OnDoubleClick();
}

// ---- Dragging rows ----

void ListBox::NoteDragCandidate(int64_t row, const QPoint& at, Qt::KeyboardModifiers modifiers) {
    dragRow_ = row;
    dragStart_ = at;
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
    if (plain && Selected(row))
        pendingSelectRow_ = row;
    else
        SelectFromClick(row, modifiers);
}

void ListBox::TrackRowDrag(const QPoint& at) {
    if (!dragging_) {
        if ((at - dragStart_).manhattanLength() >= QApplication::startDragDistance())
            StartRowDrag(at);
        return;
    }
    const int64_t position = DropPositionAt(at);
    if (position == dropPosition_) return;
    dropPosition_ = position;
    viewport()->update();
}

// A refused drag leaves the press as an ordinary one: the deferred selection happens and a
// further move extends the selection.
void ListBox::StartRowDrag(const QPoint& at) {
    const int64_t row = dragRow_;
    dragRow_ = -1;
    DragItem item;
    if (row >= ListCount() || !Selected(row) || !OnDragRow(item, row)) {
        if (pendingSelectRow_ >= 0) SelectFromClick(pendingSelectRow_, Qt::NoModifier);
        pendingSelectRow_ = -1;
        return;
    }
    FinishEdit(true);
    dragRow_ = row;
    pendingSelectRow_ = -1;
    dragging_ = true;
    dropPosition_ = DropPositionAt(at);
    viewport()->update();
}

void ListBox::HandleRelease(const QPoint& at) {
    if (dragging_ && EnableDragReorder) {
        const int64_t position = DropPositionAt(at);
        if (position >= 0) MoveSelectedRows(position);
    } else if (pendingSelectRow_ >= 0 && pendingSelectRow_ < ListCount()) {
        SelectFromClick(pendingSelectRow_, Qt::NoModifier);
    }
    EndRowDrag();
}

void ListBox::EndRowDrag() {
    const bool wasDragging = dragging_;
    dragRow_ = -1;
    dragging_ = false;
    dropPosition_ = -1;
    pendingSelectRow_ = -1;
    if (wasDragging) viewport()->update();
}

// The boundary between rows nearest to the point: 0 above the first row, ListCount below the
// last; -1 outside the rows' area.
int64_t ListBox::DropPositionAt(const QPoint& at) const {
    if (!viewport()->rect().contains(at) || at.y() < ContentTop()) return -1;
    const int64_t h = DefaultRowHeight();
    const int64_t position = ScrollPosition() + (at.y() - ContentTop() + h / 2) / h;
    return std::clamp<int64_t>(position, 0, ListCount());
}

// The selected rows, with the rows inside each open folder among them.
std::vector<int64_t> ListBox::RowsToMove() const {
    std::vector<int64_t> moving;
    for (int64_t i = 0; i < ListCount(); ++i) {
        if (!rows_[i].selected) continue;
        const int64_t folder = i;
        moving.push_back(i);
        if (!rows_[folder].expanded) continue;
        while (i + 1 < ListCount() && rows_[i + 1].depth > rows_[folder].depth)
            moving.push_back(++i);
    }
    return moving;
}

// The nearest row above the moved rows' new place that is shallower than the first of them,
// as a row of the list after the move; -1 at the top level.
int64_t ListBox::ParentRowBefore(const std::vector<bool>& moving, int64_t target) const {
    if (!hierarchical_) return -1;
    const int64_t first = std::find(moving.begin(), moving.end(), true) - moving.begin();
    std::vector<int64_t> staying;
    for (int64_t i = 0; i < ListCount(); ++i)
        if (!moving[i]) staying.push_back(i);
    for (int64_t k = std::min<int64_t>(target, staying.size()) - 1; k >= 0; --k)
        if (rows_[staying[k]].depth < rows_[first].depth) return k;
    return -1;
}

void ListBox::MoveSelectedRows(int64_t position) {
    const std::vector<int64_t> rows = RowsToMove();
    if (rows.empty()) return;
    std::vector<bool> moving(rows_.size(), false);
    for (int64_t row : rows) moving[row] = true;
    const int64_t target =
        position - std::count_if(rows.begin(), rows.end(), [&](int64_t r) { return r < position; });
    const bool together = rows.back() - rows.front() + 1 == static_cast<int64_t>(rows.size());
    if (together && target == rows.front()) return;
    if (OnDragReorderRows(target, ParentRowBefore(moving, target))) return;
    FinishEdit(true);
    std::vector<RowData> taken;
    std::vector<RowData> staying;
    for (size_t i = 0; i < rows_.size(); ++i)
        (moving[i] ? taken : staying).push_back(std::move(rows_[i]));
    staying.insert(staying.begin() + target, std::make_move_iterator(taken.begin()),
                   std::make_move_iterator(taken.end()));
    rows_.swap(staying);
    anchorRow_ = ListIndex();
    extentRow_ = anchorRow_;
    viewport()->update();
}

// The steps were counted when the event went to the owner's hooks, which did not take it.
bool ListBox::HandleWheel() {
    const int64_t row = ScrollPosition();
    const int64_t left = ScrollPositionX();
    const QPoint steps = LastWheelSteps();
    SetScrollPosition(row + steps.y());
    SetScrollPositionX(left + steps.x() * DefaultRowHeight());
    return ScrollPosition() != row || ScrollPositionX() != left;
}

double ListBox::WheelStepPixels() const {
    return static_cast<double>(std::max<int64_t>(1, DefaultRowHeight()));
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    Application::Guard([&] { handled = HandleNavigationKey(event->key(), event->modifiers()); });
    if (!handled) event->ignore();
}

void ListBox::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) Application::Guard([&] { OnKeyUp(KeyUpText(*event)); });
}

// Keys that the owner's KeyDown left alone.
bool ListBox::HandleNavigationKey(int key, Qt::KeyboardModifiers modifiers) {
    if (ListCount() == 0) return false;
    const int64_t visible =
        std::max<int64_t>((viewport()->height() - ContentTop()) / DefaultRowHeight(), 1);
    // Shift+arrow moves the end of a range away from its anchor.
    const bool extentSelected = extentRow_ >= 0 && extentRow_ < ListCount() && Selected(extentRow_);
    const int64_t current = extentSelected ? extentRow_ : ListIndex();
    int64_t target = -1;
    switch (key) {
        case Qt::Key_Up:
            target = std::max<int64_t>(current - 1, 0);
            break;
        case Qt::Key_Down:
            target = std::min<int64_t>(current + 1, ListCount() - 1);
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = ListCount() - 1;
            break;
        case Qt::Key_PageUp:
            target = std::max<int64_t>(current - visible, 0);
            break;
        case Qt::Key_PageDown:
            target = std::min<int64_t>(current + visible, ListCount() - 1);
            break;
        default:
            return false;
    }
    ScrollToShow(target);
    SelectFromClick(target, modifiers & Qt::ShiftModifier);
    return true;
}

}  // namespace fw
