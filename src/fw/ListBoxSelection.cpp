// The selection of ListBox rows.
#include <algorithm>

#include "fw/Exceptions.h"
#include "fw/ListBox.h"

namespace fw {

// ---- Selection ----

int64_t ListBox::ListIndex() const {
    // With several rows selected the lowest index counts.
    for (int64_t i = 0; i < ListCount(); ++i)
        if (rows_[i].selected) return i;
    return -1;
}

void ListBox::SetListIndex(int64_t row) {
    if (row < -1 || row >= ListCount()) throw OutOfBoundsException("row " + std::to_string(row));
    std::vector<bool> selection(rows_.size(), false);
    if (row >= 0) selection[row] = true;
    // Anchor and extent restart here, so a later Shift+click ranges from this row. After -1 there
    // is no anchor, and Shift+click acts as a plain click.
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
    // Single selection goes through SetListIndex, which also deselects the row chosen before.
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

// Needs one flag for each row. It reports a change but raises no event; callers call OnChange
// afterwards, when all flags are in place.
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

// Shift replaces the selection with the range from the anchor and leaves the anchor alone: with
// anchor 2, a click on 5 selects 2 to 5, and a following one on 3 selects 2 to 3. Ctrl flips one
// row and keeps the others.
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

}  // namespace fw
