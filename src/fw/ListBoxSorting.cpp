// Sorting ListBox rows by a column, and the heading clicks that ask for it.
#include <QCollator>

#include <algorithm>

#include "fw/Exceptions.h"
#include "fw/ListBox.h"

namespace fw {

namespace {

// A merge sort of our own: it never reads outside the range whatever the comparison answers,
// and keeps equal rows in their order.
template <class Less>
void StableMergeSort(std::vector<int64_t>& items, Less less) {
    std::vector<int64_t> buffer(items.size());
    // Sorted runs double in length with each pass: 1, 2, 4 and so on. The limits on mid and hi cut
    // the last run short, or leave it without a partner.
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

// Zero counts as ascending. Storing just 1 or -1 lets ClickHeading reverse the order by negation.
// Rows are not sorted here.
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
    // Reduced to a sign first, because an owner's 64-bit result could lose its value when narrowed
    // to int. The direction then applies to owner and default comparisons alike.
    const int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return columns_[column].sortDirection < 0 ? -sign : sign;
}

// Entry k holds the present index of the row that belongs at position k. Rows stay in place
// meanwhile, so OnCompareRows gets valid indexes.
std::vector<int64_t> ListBox::SortedOrder(int64_t column) {
    std::vector<int64_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int64_t>(i);
    StableMergeSort(order, [&](int64_t a, int64_t b) { return CompareForSort(a, b, column) < 0; });
    return order;
}

void ListBox::Sort() {
    if (sortedColumn_ < 0 || sortedColumn_ >= ColumnCount() || rows_.size() < 2) return;
    // The editor remembers its cell by row number, so the edit must be committed before rows move.
    FinishEdit(true);
    std::vector<int64_t> order = SortedOrder(sortedColumn_);
    std::vector<RowData> sorted;
    sorted.reserve(rows_.size());
    // Each index occurs once in the order, so no row is moved from twice. The selected flag
    // travels with its row.
    for (int64_t index : order) sorted.push_back(std::move(rows_[index]));
    rows_.swap(sorted);
    // The old anchor number may now name another row, so it restarts at the first selected one.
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
    // A second click on the sorted column reverses it; another column starts with its own stored
    // direction.
    if (sortedColumn_ == column) {
        columns_[column].sortDirection = -columns_[column].sortDirection;
    } else {
        sortedColumn_ = column;
        headingIndex_ = column;
    }
    // Sorted first, so that OnHeaderPressed finds the rows in their new order.
    Sort();
    OnHeaderPressed(column);
}

}  // namespace fw
