// Mouse, wheel and keys of ListBox.
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

#include "fw/Application.h"
#include "fw/ListBox.h"

namespace fw {

namespace {

// The comparison with this value is strict, so the grip reaches two pixels to either side of an
// edge: an edge at x = 100 is caught from 98 to 102.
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

}  // namespace

// ---- Input ----

bool ListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The owner sees the press first. When it takes the event, HandlePress does not run,
            // so focus, selection and resizing stay as they are.
            if (DeliverInput(event)) return true;
            Application::Guard([&] { HandlePress(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseMove: {
            if (DeliverInput(event)) return true;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            Application::Guard([&] { HandleUncapturedMove(mouse->buttons(), at); });
            // This comes after the move was handled, so the edge is looked up with the width a
            // running resize has just set.
            viewport()->setCursor(hasHeading_ && at.y() < HeadingHeight() &&
                                          ResizableEdgeAt(at.x()) >= 0
                                      ? Qt::SplitHCursor
                                      : Qt::ArrowCursor);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Both states end before any handler runs, so a later move can neither resize nor
            // extend the selection, whatever the owner does with the release.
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
    // One gesture wins per move: a row drag first, then a column resize, then sweeping over rows.
    // resizingColumn_ stays set from the heading press until the release puts it back to -1.
    if (dragRow_ >= 0 && (buttons & Qt::LeftButton)) {
        TrackRowDrag(at);
    } else if (resizingColumn_ >= 0) {
        // The grab offset keeps the edge at the same distance from the pointer. With the column's
        // left at 50 and a width of 100, a press at 148 stores 2; moving to 170 gives 170 - 50 + 2
        // = 122, so edge and pointer both travel 22 pixels.
        SetColumnWidthActual(resizingColumn_,
                             at.x() - ColumnLeft(resizingColumn_) + resizeGrabOffset_);
    } else if (pressHandledByList_ && (buttons & Qt::LeftButton) &&
               selectionType_ == SelectionKind::Multiple) {
        // Passing Shift rebuilds the range from the anchor on every move, so dragging back towards
        // the pressed row shrinks the selection again.
        const int64_t row = RowFromXY(at.x(), at.y());
        if (row >= 0) SelectFromClick(row, Qt::ShiftModifier);
    }
}

// Gives the column whose right edge lies under x, or -1. With widths 80 and 60 and a scroll of 20
// the edges are at 60 and 120, so x = 118 finds column 1. The leftmost match wins, and a column
// that the user may not resize is passed over.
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
    // An open cell editor loses the focus here, so text typed into it is committed before the
    // press acts on heading or rows.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (hasHeading_ && at.y() < HeadingHeight()) {
        HandleHeadingPress(at.x());
        return true;
    }
    // Set for the row area alone: a press in the heading returns earlier and cannot start a
    // selection sweep.
    pressHandledByList_ = event->button() == Qt::LeftButton;
    return HandleRowPress(event);
}

// The edge is tried before the column, so a press within the grip starts a resize and does not
// sort.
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

// The order of the tests is the priority: empty space, the area beside the columns, the triangle,
// the owner's OnCellClick, the check box, and last dragging or selecting. A step that takes the
// press returns, so toggling a folder or a check box leaves the selection alone.
bool ListBox::HandleRowPress(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int64_t row = RowFromXY(at.x(), at.y());
    const int64_t column = ColumnFromXY(at.x(), at.y());
    // A press below the rows clears the selection unless one is required. OnChange follows only if
    // a row was selected before.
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
    // Measured from the top of the row. With content starting at 20, rows 18 high and row 5
    // scrolled to the top, y = 60 on row 7 gives 60 - 20 - 36 = 4.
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
        // Flipped before OnCellAction, so the owner reads the new state there.
        cell.check = !cell.check;
        InvalidateCell(row, column);
        OnCellAction(row, column);
        return true;
    }
    // A right click on a selected row keeps a multiple selection whole, so a context menu can
    // apply to all of it.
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
    // The column may be -1 beside the columns; ColumnLeft then gets 0 instead, while DisclosureHit
    // still sees the -1.
    if (DisclosureHit(row, column, at.x() - ColumnLeft(std::max<int64_t>(column, 0))))
        SetExpanded(row, !Expanded(row));
    else
        OnDoubleClick();
}

// The steps were counted when the event went to the owner's hooks, which did not take it.
bool ListBox::HandleWheel() {
    const int64_t row = ScrollPosition();
    const int64_t left = ScrollPositionX();
    const QPoint steps = LastWheelSteps();
    SetScrollPosition(row + steps.y());
    SetScrollPositionX(left + steps.x() * DefaultRowHeight());
    // Positions are read back instead of trusting the steps: if the setters leave both as they
    // were, the result is false and viewportEvent leaves the event unaccepted.
    return ScrollPosition() != row || ScrollPositionX() != left;
}

double ListBox::WheelStepPixels() const {
    return static_cast<double>(std::max<int64_t>(1, DefaultRowHeight()));
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    Application::Guard([&] { handled = HandleNavigationKey(event->key(), event->modifiers()); });
    // An ignored key event travels on to the parent widget.
    if (!handled) event->ignore();
}

void ListBox::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) Application::Guard([&] { OnKeyUp(KeyUpText(*event)); });
}

// Keys that the owner's KeyDown left alone.
bool ListBox::HandleNavigationKey(int key, Qt::KeyboardModifiers modifiers) {
    // Past this point ListCount() - 1 is a valid row, which the targets below rely on.
    if (ListCount() == 0) return false;
    const int64_t visible =
        std::max<int64_t>((viewport()->height() - ContentTop()) / DefaultRowHeight(), 1);
    // Shift+arrow moves the end of a range away from its anchor.
    const bool extentSelected = extentRow_ >= 0 && extentRow_ < ListCount() && Selected(extentRow_);
    // With rows 3 to 6 selected from anchor 3, the extent is 6 and Shift+Down goes to 7;
    // ListIndex() would give 3 and shrink the range to row 4. With nothing selected current is -1,
    // and both Up and Down land on row 0.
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
    // Shift alone is passed on, so Ctrl with an arrow selects the target like the plain key and
    // does not toggle it.
    SelectFromClick(target, modifiers & Qt::ShiftModifier);
    return true;
}

}  // namespace fw
