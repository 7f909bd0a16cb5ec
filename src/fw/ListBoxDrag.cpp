// Dragging ListBox rows, and moving them where they are dropped.
#include <QApplication>

#include <algorithm>
#include <iterator>

#include "fw/ListBox.h"

namespace fw {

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

}  // namespace fw
