// Painting of ListBox: cells, folder triangles, check boxes, the heading and the drop line.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

#include "fw/Application.h"
#include "fw/Colors.h"
#include "fw/ListBox.h"

namespace fw {

namespace {

constexpr int64_t kCheckIndicatorSize = 14;
constexpr int64_t kTextInset = 4;

}  // namespace

// ---- Painting ----

void ListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int64_t rowHeight = DefaultRowHeight();
    const int64_t visibleHeight = viewport()->height() - ContentTop();
    // Rounded up so that a partly visible last row is painted too: 100 pixels with rows of 18 give
    // 117 / 18 = 6 rows.
    const int64_t rowsShown = (visibleHeight + rowHeight - 1) / rowHeight;
    for (int64_t i = 0; i < rowsShown; ++i) {
        // The row may lie past the last one. PaintCell then draws a background without content,
        // which carries the stripes down to the bottom.
        const int64_t row = ScrollPosition() + i;
        const int64_t top = ContentTop() + i * rowHeight;
        int64_t left = -ScrollPositionX();
        for (int64_t column = 0; column < ColumnCount(); ++column) {
            int64_t w = columns_[column].width;
            // The last column is stretched to the right border: at left = 220 in a viewport of
            // 300, a width of 50 becomes 80. This affects the painted cell alone; the stored width
            // stays.
            if (column == ColumnCount() - 1) w = std::max(w, viewport()->width() - left);
            QRect cell(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                       static_cast<int>(rowHeight));
            if (w > 0 && cell.intersects(viewport()->rect()))
                Application::Guard([&] { PaintCell(painter, row, column, cell); });
            left += columns_[column].width;
        }
    }
    // Painted after the cells, whose backgrounds would otherwise cover the line.
    PaintInsertionLine(painter);
    if (hasHeading_) PaintHeading(painter);
}

void ListBox::PaintInsertionLine(QPainter& painter) {
    if (!dragging_ || !EnableDragReorder || dropPosition_ < 0) return;
    // dropPosition_ counts gaps between rows, so the line lies on the top edge of the row with
    // that index, and a value equal to the row count puts it below the last row.
    const int64_t y = ContentTop() + (dropPosition_ - ScrollPosition()) * DefaultRowHeight();
    // The line is two pixels high and centred on the gap, hence y - 1. At the topmost gap with
    // content starting at 20 that would be 19, inside the heading, so it is moved to 20.
    const int64_t top = std::clamp<int64_t>(y - 1, ContentTop(), viewport()->height() - 2);
    painter.fillRect(QRect(0, static_cast<int>(top), viewport()->width(), 2),
                     palette().highlight());
}

void ListBox::PaintCell(QPainter& painter, int64_t row, int64_t column, const QRect& cell) {
    // Paired with the restore at the end: translation, clip and whatever the owner's paint hooks
    // change must not reach the next cell.
    painter.save();
    painter.translate(cell.topLeft());
    // Set after the translation, so the clip is in cell coordinates. It keeps long text and the
    // owner's drawing out of neighbouring cells.
    painter.setClipRect(QRect(QPoint(0, 0), cell.size()));
    Graphics g(&painter, cell.width(), cell.height());
    g.SetTextFont(TextFont());
    g.SetTextSize(static_cast<double>(TextSize()));
    // A true result means that the owner painted the background. Triangle, check box and text
    // still follow on top of it.
    if (!OnCellBackgroundPaint(g, row, column)) DrawDefaultBackground(g, row);
    if (ShowsDisclosure(row, column)) DrawDisclosureTriangle(g, row);
    // Filler rows below the list have no cell data, so nothing that reads a cell may run for them.
    if (row < ListCount()) {
        if (CellType(row, column) == TypeCheckBox) DrawCheckIndicator(g, row, column);
        DrawDefaultText(g, row, column);
    }
    painter.restore();
}

void ListBox::DrawDefaultBackground(Graphics& g, int64_t row) {
    // The range test must come first, because this is also called for filler rows that have no
    // entry in rows_.
    const bool selected = row < ListCount() && rows_[row].selected;
    // The stripe depends on the row index, not on the screen position, so a row keeps its colour
    // while scrolling.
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

// The condition mirrors DrawDefaultBackground: highlighted text belongs on the focused highlight,
// while a selected row without focus has the secondary fill and takes the normal text colour.
// Change both together or the text may become hard to read.
Color ListBox::RowTextColor(int64_t row) const {
    return rows_[row].selected && hasFocus()
               ? Colors::FromQColor(palette().highlightedText().color())
               : Colors::TextColor();
}

// In cell coordinates, centred vertically: a row of 20 puts the top at (20 - 14) / 2 = 3.
// HandleRowPress tests clicks against this same rectangle, so moving it here moves the picture and
// the clickable area together.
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
    // Must follow initFrom, which fills in a state of its own. The assignment replaces it, so the
    // box shows just enabled plus on or off.
    option.state =
        QStyle::State_Enabled | (CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off);
    g.WithPainter([&](QPainter& painter) {
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    });
}

void ListBox::DrawDefaultText(Graphics& g, int64_t row, int64_t column) {
    const CellData& cell = CellAt(row, column);
    int64_t x = kTextInset + cell.offset + ContentLeft(row, column);
    // Text starts behind the box. With no offset and no content indent, x goes from 4 to 4 + 14 +
    // 4 = 22.
    if (cell.type == TypeCheckBox) x += kCheckIndicatorSize + kTextInset;
    g.SetBold(cell.bold);
    g.SetItalic(cell.italic);
    g.SetUnderline(cell.underline);
    g.SetForeColor(RowTextColor(row));
    // The baseline for vertically centred text, measured once the style is set: a height of 20, a
    // text height of 14 and an ascent of 11 give 11 + 3 = 14.
    const int64_t y = static_cast<int64_t>(g.TextAscent() + (g.Height() - g.TextHeight()) / 2);
    // Font style and colour are already set, so an owner that draws the text itself starts from
    // the cell's own look.
    if (OnCellTextPaint(g, row, column, x, y)) return;
    // The same inset is kept free on the right: a cell of 100 with x = 22 leaves 74. Without at
    // least one pixel nothing is drawn.
    const double room = static_cast<double>(g.Width() - x - kTextInset);
    if (room >= 1)
        g.DrawString(cell.text, static_cast<double>(x), static_cast<double>(y), room, true);
}

void ListBox::PaintHeading(QPainter& painter) {
    const int64_t h = HeadingHeight();
    // Filled over the whole viewport width, since the columns may end before the right border.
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
            // Since y grows downwards, d = -1 puts the tip at cy - 2 and the arrow points up for
            // ascending order; d = 1 turns it down.
            const double d = columns_[column].sortDirection > 0 ? -1 : 1;
            g.FillPolygon({cx - 4, cy - 2 * d, cx + 4, cy - 2 * d, cx, cy + 2 * d});
        }
        left += w;
    }
    g.SetForeColor(Colors::ControlShadowColor());
    g.DrawLine(0, static_cast<double>(h - 1), static_cast<double>(viewport()->width()),
               static_cast<double>(h - 1));
}

}  // namespace fw
