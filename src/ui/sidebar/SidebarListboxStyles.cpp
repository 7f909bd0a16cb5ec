// The background painters of SidebarListbox, one per background style.
#include <QCursor>
#include <QGuiApplication>

#include <cmath>

#include "fw/Colors.h"
#include "fw/Picture.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/CoreBasicUI.h"

namespace {

fw::Color RGB(uint32_t rgb) {
    return fw::Color{rgb, 0};
}

// Any button counts, not just the primary one, so the callers also test CurrentlyPressingHeader.
bool MouseButtonDown() {
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// A vertical two-colour band over lines top .. top + last of the whole cell, or of the one
// pixel column at x when width is 1.
void Band(fw::Graphics& g, int64_t last, int64_t top, uint32_t from, uint32_t to, int64_t left,
          int64_t width) {
    ExtensionGraphics::PaintGradientTVX(g, 0, last, top, RGB(from), RGB(to), left, width, false);
}

// Each From/To pair runs down one half of the cell or of a one-pixel side column. The left colours
// count only with leftEdge and triangleColor only with triangle, so the unsorted sets hold 0
// there.
struct HeaderColors {
    uint32_t topFrom, topTo, bottomFrom, bottomTo;
    uint32_t rightTopFrom, rightTopTo, rightBottomFrom, rightBottomTo;
    bool leftEdge;
    uint32_t leftTopFrom, leftTopTo, leftBottomFrom, leftBottomTo;
    uint32_t bottomLine;
    bool triangle;
    uint32_t triangleColor;
};

// A sorted column gets a left edge and a triangle, an unsorted one neither. The initialisers are
// positional, so inserting or reordering a field in HeaderColors shifts the values here and in
// DarkHeaderColors.
HeaderColors StripedHeaderColors(bool sorted, bool pressed) {
    if (sorted && !pressed)
        return {0x7CA2E2, 0x3E7BDA, 0x3071DC, 0x71AAE1, 0x415DB8, 0x415DB8, 0x415DB8, 0x415DB8,
                true,     0x415DB8, 0x415DB8, 0x415DB8, 0x415DB8, 0x1D4592, true,     0x285AAC};
    if (sorted)
        return {0x536C96, 0x274E8C, 0x1F4A8F, 0x4A7094, 0x25366B, 0x25366B, 0x25366B, 0x25366B,
                true,     0x25366B, 0x25366B, 0x25366B, 0x25366B, 0x0E2145, true,     0x16325E};
    if (!pressed)
        return {0xFFFFFF, 0xF1F1F1, 0xE7E7E7, 0xF6F6F6, 0xC1C1C1, 0xC1C1C1, 0xAFAFAF, 0xAFAFAF,
                false,    0,        0,        0,        0,        0xA6A6A6, false,    0};
    // The right edge repeats the body colours, 0xD9D9D9 to 0xCDCDCD above and 0xC4C4C4 to 0xD1D1D1
    // below, so a pressed unsorted cell shows no divider on its right.
    return {0xD9D9D9, 0xCDCDCD, 0xC4C4C4, 0xD1D1D1, 0xD9D9D9, 0xCDCDCD, 0xC4C4C4, 0xD1D1D1,
            false,    0,        0,        0,        0,        0x8E8E8E, false,    0};
}

HeaderColors DarkHeaderColors(bool sorted, bool pressed) {
    if (sorted && !pressed)
        return {0x608ED0, 0x3875C9, 0x2568C5, 0x4A7FD0, 0x719BD5, 0x4C84D1, 0x3978CB, 0x5C8ED4,
                true,     0x719BD5, 0x4C84D1, 0x3978CB, 0x5C8ED4, 0x1D529D, true,     0x184585};
    if (sorted)
        return {0x3E5C84, 0x264C80, 0x19437E, 0x305383, 0x496488, 0x325685, 0x264E82, 0x3C5C86,
                true,     0x496488, 0x325685, 0x264E82, 0x3C5C86, 0x143564, true,     0x0F274A};
    if (!pressed)
        return {0x3A3A3A, 0x2A2A2A, 0x232323, 0x252525, 0x484848, 0x393939, 0x313131, 0x333333,
                false,    0,        0,        0,        0,        0x202020, false,    0};
    return {0x272727, 0x1D1D1D, 0x181818, 0x1A1A1A, 0x272727, 0x1D1D1D, 0x181818, 0x1A1A1A,
            false,    0,        0,        0,        0,        0x171717, false,    0};
}

// The header cell shared by the striped and the dark look: halves, edges, bottom line and the
// sort triangle.
void PaintHeaderCell(fw::Graphics& g, const HeaderColors& c, int64_t rowHeight, int64_t lowerLast,
                     bool rightEdge, int64_t direction) {
    const int64_t w = g.Width();
    const int64_t h = static_cast<int64_t>(std::floor(static_cast<double>(rowHeight) / 2));
    Band(g, h - 1, 0, c.topFrom, c.topTo, -1, -1);
    Band(g, lowerLast, h, c.bottomFrom, c.bottomTo, -1, -1);
    if (rightEdge) {
        Band(g, h - 1, 0, c.rightTopFrom, c.rightTopTo, w - 1, 1);
        Band(g, lowerLast, h, c.rightBottomFrom, c.rightBottomTo, w - 1, 1);
    }
    if (c.leftEdge) {
        Band(g, h - 1, 0, c.leftTopFrom, c.leftTopTo, 0, 1);
        Band(g, lowerLast, h, c.leftBottomFrom, c.leftBottomTo, 0, 1);
    }
    // Drawn after the bands, which would otherwise cover it.
    g.SetForeColor(RGB(c.bottomLine));
    g.DrawLine(0, static_cast<double>(rowHeight - 1), static_cast<double>(w - 1),
               static_cast<double>(rowHeight - 1));
    if (!c.triangle) return;
    // The half is kept as a fraction until the offset is added: a rowHeight of 21 gives 10.5,
    // hence a = 13 and b = 7.
    const double d = static_cast<double>(rowHeight) / 2;
    const double a = std::trunc(d + 3);
    const double b = std::trunc(d - 3);
    const double wd = static_cast<double>(w);
    g.SetForeColor(RGB(c.triangleColor));
    // Direction 1 puts the base on the lower line a and the tip on b, so the triangle points up;
    // other values turn it down. In a cell 100 wide the base runs from x 83 to 91 with the tip at
    // 87.
    if (direction == 1)
        g.FillPolygon({wd - 17, a, wd - 9, a, wd - 13, b});
    else
        g.FillPolygon({wd - 17, b, wd - 9, b, wd - 13, a});
}

}  // namespace

// ---- Striped ----

void SidebarListbox::PaintBackground_Striped(fw::Graphics& g, int64_t row, int64_t column,
                                             bool allRowsAsHeaders) {
    if (RowInBounds(row) && VisualRowIsEntireListHeaderTVX(row)) {
        PaintStripedHeaderCell(g, row, column);
        return;
    }
    const double w = static_cast<double>(g.Width());
    const double h = static_cast<double>(g.Height());
    const bool active = IsControlActive();
    // Headers are tested before the selection, so a selected header keeps its header gradient.
    // With allRowsAsHeaders this holds for every row within bounds.
    if (RowInBounds(row) && (allRowsAsHeaders || RowIsHeader(row))) {
        if (active)
            PaintGradient(g, RGB(0x68788C), RGB(0x8192A5), RGB(0x435A73));
        else
            PaintGradient(g, RGB(0x7E7E7E), RGB(0x979797), RGB(0x666666));
    } else if (IsSelectedInRange(row)) {
        g.SetForeColor(active && mHasFocus ? CoreBasicUI::DarkHighlightColor
                                           : CoreBasicUI::InactiveHighlightColor);
        g.FillRect(0, 0, w, h);
    } else {
        // Comparing with 0 rather than 1 matters for negative rows: -1 % 2 is -1 in C++ and still
        // has to count as odd. Unselected rows outside the list come here too, so the stripes go
        // on past the last row.
        const bool odd = row % 2 != 0;
        if (fw::Colors::IsDarkMode())
            g.SetForeColor(fw::Colors::AlternatingContentBackgroundColors()[odd ? 1 : 0]);
        else
            g.SetForeColor(odd ? OddRowColor : EvenRowColor);
        g.FillRect(0, 0, w, h);
    }
    PaintStripedGridLines(g, row, column);
}

void SidebarListbox::PaintStripedHeaderCell(fw::Graphics& g, int64_t row, int64_t column) {
    // The hit test uses the stored MouseDownX and MouseDownY, not the live pointer as
    // PaintDarkHeaderCell does. The flags come first, so the position is looked up only while a
    // header is being pressed.
    const bool pressed = CurrentlyPressingHeader && MouseButtonDown() &&
                         ColumnFromXY(MouseDownX, MouseDownY, false) == column &&
                         RowFromXY(MouseDownX, MouseDownY) == row;
    const bool sorted = SortedColumn() == column;
    const int64_t rh = DefaultRowHeight();
    const int64_t h = rh / 2;
    // A sorted cell draws its own left edge, so its left neighbour drops the right one to avoid a
    // double line: with column 3 sorted, column 2 passes false. The direction 1 of an unsorted
    // column is a filler, as no triangle is drawn there.
    PaintHeaderCell(g, StripedHeaderColors(sorted, pressed), rh, h, SortedColumn() != column + 1,
                    sorted ? ColumnSortDirection(column) : 1);
}

void SidebarListbox::PaintStripedGridLines(fw::Graphics& g, int64_t row, int64_t column) {
    if (!ShowGridLines() || VisualRowIsEntireListHeaderTVX(row) || IsSelectedInRange(row) ||
        RowIsHeader(row))
        return;
    const bool odd = row % 2 != 0;
    const bool dark = fw::Colors::IsDarkMode();
    // Light mode pairs a highlight with a shadow, both following the stripe; dark mode draws its
    // lines in one colour and skips the shadow.
    const fw::Color highlight =
        dark ? fw::Colors::GridColor() : (odd ? RGB(0xFEFEFE) : RGB(0xF5F7FB));
    const fw::Color shadow = odd ? RGB(0xE8E9E8) : RGB(0xE2E5E9);
    const double w = static_cast<double>(g.Width());
    const double rh = static_cast<double>(DefaultRowHeight());
    g.SetForeColor(highlight);
    g.DrawLine(0, 0, w, 0);
    if (!dark) {
        g.SetForeColor(shadow);
        g.DrawLine(0, rh - 1, w, rh - 1);
    }
    // The last column has no divider. Elsewhere, with cw 80, the highlight stands at x 79 and the
    // shadow just left of it at 78.
    if (column >= ColumnCount() - 1) return;
    const double cw = static_cast<double>(ColumnWidthActual(column));
    g.SetForeColor(highlight);
    g.DrawLine(cw - 1, 0, cw - 1, rh - 1);
    if (dark) return;
    g.SetForeColor(shadow);
    g.DrawLine(cw - 2, 0, cw - 2, rh - 1);
}

// ---- Dark ----

void SidebarListbox::PaintBackground_Dark(fw::Graphics& g, int64_t row, int64_t column) {
    if (RowInBounds(row) && VisualRowIsEntireListHeaderTVX(row)) {
        PaintDarkHeaderCell(g, row, column);
        return;
    }
    const double w = static_cast<double>(g.Width());
    const int64_t h = DefaultRowHeight();
    const int64_t wc = ColumnWidthActual(column);
    const bool odd = row % 2 != 0;
    // The selection looks the same whether or not the control is active. Its dividers are
    // gradients over the full row height, and the return keeps the stripes and flat grid lines
    // from painting over it.
    if (IsSelectedInRange(row)) {
        PaintGradient(g, RGB(0x7E7E7E), RGB(0x979797), RGB(0x666666));
        if (ShowGridLines()) {
            Band(g, h - 1, 0, 0x747474, 0x424242, wc - 2, 1);
            Band(g, h - 1, 0, 0xC8C8C8, 0x848484, wc - 1, 1);
        }
        return;
    }
    g.SetForeColor(odd ? RGB(0x383838) : RGB(0x262626));
    g.FillRect(0, 0, w, static_cast<double>(g.Height()));
    if (!ShowGridLines()) return;
    const fw::Color light = odd ? RGB(0x545454) : RGB(0x454545);
    const fw::Color dark = odd ? RGB(0x282828) : RGB(0x171717);
    const double hd = static_cast<double>(h);
    const double wcd = static_cast<double>(wc);
    // The verticals come after the horizontals and so win where they cross. Unlike in the striped
    // look, the last column gets its divider too.
    g.SetForeColor(light);
    g.DrawLine(0, 0, w, 0);
    g.SetForeColor(dark);
    g.DrawLine(0, hd - 1, w, hd - 1);
    g.SetForeColor(light);
    g.DrawLine(wcd - 1, 0, wcd - 1, hd - 1);
    g.SetForeColor(dark);
    g.DrawLine(wcd - 2, 0, wcd - 2, hd - 1);
}

void SidebarListbox::PaintDarkHeaderCell(fw::Graphics& g, int64_t row, int64_t column) {
    // QCursor::pos() gives screen coordinates, hence the mapping to the widget before the hit
    // test. As the pointer is read live, a cell repainted after the pointer has left it loses the
    // pressed look even while the button is held.
    const QPoint mouse = Widget()->mapFromGlobal(QCursor::pos());
    const bool pressed = CurrentlyPressingHeader && MouseButtonDown() &&
                         ColumnFromXY(mouse.x(), mouse.y(), false) == column &&
                         RowFromXY(mouse.x(), mouse.y()) == row;
    const bool sorted = SortedColumn() == column;
    const int64_t rh = DefaultRowHeight();
    const int64_t t = static_cast<int64_t>(std::trunc(static_cast<double>(rh) / 2));
    PaintHeaderCell(g, DarkHeaderColors(sorted, pressed), rh, t, SortedColumn() != column + 1,
                    sorted ? ColumnSortDirection(column) : 1);
}

// ---- Minimal, rounded and messages ----

void SidebarListbox::PaintRoundedDragHighlight(fw::Graphics& g, int64_t row) {
    const double w = static_cast<double>(g.Width());
    const double rh = static_cast<double>(DefaultRowHeight());
    g.SetForeColor(RGB(0x4D73D4));
    // Two nested fills make a frame two pixels thick: with w 200 and rh 20 the outer one spans x 1
    // to 199 and y 0 to 20, the inner one x 3 to 197 and y 2 to 18. A selected row skips the inner
    // fill and stays solid.
    g.FillRoundRect(1, 0, w - 2, rh, 8, 8);
    if (Selected(row)) return;
    g.SetForeColor(RGB(0xCFDFF3));
    g.FillRoundRect(3, 2, w - 6, rh - 4, 8, 8);
}

void SidebarListbox::PaintBackground_Minimal(fw::Graphics& g, int64_t row, int64_t column) {
    const double w = static_cast<double>(g.Width());
    g.SetForeColor(RGB(0xFFFFFF));
    g.FillRect(0, 0, w, static_cast<double>(g.Height()));
    // The separator lies on the top line of a row, so row 0 has none; this also keeps row - 1 from
    // going negative below.
    if (ShowGridLines() && row != 0 && RowInBounds(row)) {
        // The first column starts at the indent of the row above, and the last one stops 8 pixels
        // short; a single column does both.
        const double left =
            column == 0 ? static_cast<double>(AbsoluteCellIndentTVX(row - 1, 0)) : 0;
        const double right = column == ColumnCount() - 1 ? w - 8 : w;
        g.SetForeColor(RGB(0xCCCCCC));
        g.DrawLine(left, 0, right, 0);
    }
    if (!RowInBounds(row) || RowIsHeader(row)) return;
    // The drag target wins over the selection; PaintRoundedDragHighlight then checks Selected
    // itself to choose between frame and solid fill.
    if (row == mDragHighlightRow) {
        PaintRoundedDragHighlight(g, row);
    } else if (Selected(row)) {
        if (IsControlActive())
            PaintGradient(g, RGB(0xA1B1C9), RGB(0xB0BFD7), RGB(0x8096B6));
        else
            PaintGradient(g, RGB(0xA8A8A8), RGB(0xC1C1C1), RGB(0x9C9C9C));
    }
}

void SidebarListbox::PaintBackground_MessagesApp(fw::Graphics& g, int64_t row, int64_t) {
    // Dark mode paints nothing here, so the cell keeps what was drawn before.
    if (fw::Colors::IsDarkMode()) return;
    const int64_t w = g.Width();
    const int64_t rh = DefaultRowHeight();
    const double wd = static_cast<double>(w);
    const double bottom = static_cast<double>(rh - 1);
    g.SetForeColor(RGB(0xEFEFEF));
    g.FillRect(0, 0, wd, static_cast<double>(g.Height()));
    if (IsSelectedInRange(row)) {
        g.SetForeColor(RGB(0xCFD6E5));
        g.DrawLine(-1, 0, wd + 2, 0);
        g.SetForeColor(RGB(0x9295AD));
        g.DrawLine(-1, bottom, wd + 2, bottom);
        ExtensionGraphics::PaintGradientNewTVX(g, false, -1, 1, w + 2, rh - 2, RGB(0xBEC6D7),
                                               RGB(0xA5AFC0), 0, false);
        return;
    }
    g.SetForeColor(RGB(0xFBFBFB));
    g.DrawLine(-1, 0, wd + 2, 0);
    g.SetForeColor(RGB(0xD3CECA));
    g.DrawLine(-1, bottom, wd + 2, bottom);
}

void SidebarListbox::PaintBackground_MinimalRounded(fw::Graphics& g, int64_t row, int64_t column) {
    const double w = static_cast<double>(g.Width());
    const double rh = static_cast<double>(DefaultRowHeight());
    const bool odd = row % 2 != 0;
    g.SetForeColor(odd ? OddRowColor : EvenRowColor);
    g.FillRect(0, 0, w, rh);
    if (IsSelectedInRange(row) && CellInBounds(row, column)) {
        g.SetForeColor(IsControlActive() && mHasFocus ? CoreBasicUI::DarkHighlightColor
                                                      : CoreBasicUI::InactiveHighlightColor);
        // The selection is a pill across the whole row: an oval caps each outer end and rectangles
        // fill the rest. The inset d reaches the middle of the oval: with rh 20 the left oval
        // spans x 4 to 24 and the rectangle starts at 14. At w 100 the right oval spans 76 to 96
        // and the rectangle ends at 86.
        const double d = std::trunc(rh / 2 + 4);
        double leftInset = 0;
        double rightInset = 0;
        if (column == 0) {
            g.FillOval(4, 0, rh, rh);
            leftInset = d;
        }
        if (column == ColumnCount() - 1) {
            g.FillOval(w - rh - 4, 0, rh, rh);
            rightInset = d;
        }
        // A narrow cell can be used up by its insets: a single column 28 wide with rh 20 has 28 -
        // 14 - 14 = 0 left, and only the ovals are drawn.
        if (w - leftInset - rightInset > 0)
            g.FillRect(leftInset, 0, w - leftInset - rightInset, rh);
    }
    if (!ShowGridLines() || VisualRowIsEntireListHeaderTVX(row) || IsSelectedInRange(row) ||
        RowIsHeader(row))
        return;
    const fw::Color highlight = odd ? RGB(0xFEFEFE) : RGB(0xF5F7FB);
    const fw::Color shadow = odd ? RGB(0xE8E9E8) : RGB(0xE2E5E9);
    const double cw = static_cast<double>(ColumnWidthActual(column));
    g.SetForeColor(highlight);
    g.DrawLine(0, 0, w, 0);
    g.SetForeColor(shadow);
    g.DrawLine(0, rh - 1, w, rh - 1);
    g.SetForeColor(highlight);
    g.DrawLine(cw - 1, 0, cw - 1, rh - 1);
    g.SetForeColor(shadow);
    g.DrawLine(cw - 2, 0, cw - 2, rh - 1);
}

// ---- Duranium, source list and default ----

void SidebarListbox::PaintBackground_Default(fw::Graphics& g, int64_t row, int64_t) {
    // Nothing at all is painted for these rows, not even a white ground.
    if (!RowInBounds(row) || VisualRowIsEntireListHeaderTVX(row) || RowIsHeader(row)) return;
    if (Selected(row))
        g.SetForeColor(IsControlFocused() ? CoreBasicUI::DarkHighlightColor
                                          : CoreBasicUI::InactiveHighlightColor);
    else
        g.SetForeColor(RGB(0xFFFFFF));
    g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
}

void SidebarListbox::PaintBackground_SourcesList(fw::Graphics& g, int64_t row, int64_t) {
    const bool dark = fw::Colors::IsDarkMode();
    const bool active = IsControlActive();
    const double w = static_cast<double>(g.Width());
    const double h = static_cast<double>(g.Height());
    if (dark)
        g.SetForeColor(fw::Colors::ControlBackgroundColor());
    else
        g.SetForeColor(active ? RGB(0xEBEDF2) : RGB(0xF4F4F4));
    g.FillRect(0, 0, w, h);
    // Headers and rows outside the list keep just the ground colour. Below, the branches only
    // choose a colour for the one fill at the end, and the drag target comes before the selection.
    if (!RowInBounds(row) || RowIsHeader(row)) return;
    if (row == mDragHighlightRow) {
        g.SetForeColor(dark ? fw::Colors::SelectedContentBackgroundColor() : RGB(0x0076FF));
    } else if (Selected(row)) {
        if (dark)
            g.SetForeColor(active ? fw::Colors::SelectedContentBackgroundColor()
                                  : fw::Colors::UnemphasizedSelectedContentBackgroundColor());
        else
            g.SetForeColor(active ? RGB(0xCBD0D9) : RGB(0xC3C3C3));
    } else {
        return;
    }
    g.FillRect(0, 0, w, h);
}

void SidebarListbox::PaintBackground_Duranium(fw::Graphics& g, int64_t row, int64_t,
                                              bool roundedSelection) {
    const int64_t w = g.Width();
    const double wd = static_cast<double>(w);
    g.SetForeColor(RGB(0x202630));
    g.FillRect(0, 0, wd, static_cast<double>(g.Height()));
    if (ShowGridLines() && row != 0 && RowInBounds(row)) {
        g.SetForeColor(RGB(0x0E1014));
        g.DrawLine(0, 0, wd, 0);
        g.SetForeColor(RGB(0x2E3540));
        g.DrawLine(0, 1, wd, 1);
    }
    // A drag target looks exactly like a selected row here. The selection is drawn after the
    // separators and covers them.
    if (!RowInBounds(row) || RowIsHeader(row) || !(Selected(row) || row == mDragHighlightRow))
        return;
    if (roundedSelection) {
        PaintRoundedDuraniumSelection(g);
        return;
    }
    const bool active = IsControlActive();
    const double bottom = static_cast<double>(g.Height() - 1);
    g.SetForeColor(active ? RGB(0x6290D9) : RGB(0x9A9A9A));
    g.DrawLine(0, 0, wd - 1, 0);
    g.SetForeColor(active ? RGB(0x142B50) : RGB(0x2E2E2E));
    g.DrawLine(0, bottom, wd - 1, bottom);
    ExtensionGraphics::PaintGradientNewTVX(g, false, -1, 1, w + 2, DefaultRowHeight() - 2,
                                           active ? RGB(0x3167C2) : RGB(0x737373),
                                           active ? RGB(0x1C4284) : RGB(0x4B4B4B), 0, false);
}

void SidebarListbox::PaintRoundedDuraniumSelection(fw::Graphics& g) {
    const double th = g.TextHeight();
    const int64_t ph = static_cast<int64_t>(th * 2);
    // Drawn at twice the size and halved by DrawPicture, which smooths the curves. With a text
    // height of 15 and a cell 200 wide the picture is 392 by 60 and lands as 196 by 30. The lower
    // limit of 1 keeps the size positive in cells of 4 pixels or less.
    const int64_t pw = std::max<int64_t>((g.Width() - 4) * 2, 1);
    const int64_t phh = std::max<int64_t>(ph * 2, 1);
    fw::PictureRef p = fw::Picture::Make(pw, phh, 32);
    fw::Graphics& pg = p->Graphics();
    ExtensionGraphics::PaintGradientNewTVX(pg, false, 0, 0, pw, phh, RGB(0x3167C2), RGB(0x1C4284),
                                           0, false);
    pg.SetForeColor(fw::Color{0xFFFFFF, 0xBC});
    // Two pixels here come out as one after the halving.
    pg.SetPenWidth(2);
    pg.SetPenHeight(2);
    pg.DrawRoundRect(0, 0, static_cast<double>(pw), static_cast<double>(phh), th * 4, th * 4);
    // The mask cuts the square corners off the gradient. Its rounded rectangle has to match the
    // outline above in size and corners, or the border would be clipped or left with a fringe.
    fw::Graphics& mask = p->Mask(true)->Graphics();
    mask.ClearRect(0, 0, static_cast<double>(pw), static_cast<double>(phh));
    mask.FillRoundRect(0, 0, static_cast<double>(pw), static_cast<double>(phh), th * 4, th * 4);
    // Centred on the row height: 40 with ph 30 gives a top of 5, and a row lower than ph gives a
    // negative top.
    g.DrawPicture(p, 0, static_cast<double>(DefaultRowHeight() - ph) / 2,
                  static_cast<double>(pw) / 2, static_cast<double>(phh) / 2, 0, 0,
                  static_cast<double>(pw), static_cast<double>(phh));
}

void SidebarListbox::PaintBackground_SourcesListLegacy(fw::Graphics& g, int64_t row, int64_t) {
    const bool active = IsControlActive();
    g.SetForeColor(active ? RGB(0xCCD3DD) : RGB(0xE8E8E8));
    g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
    if (!RowInBounds(row) || RowIsHeader(row)) return;
    // As in PaintBackground_Minimal, the drag target takes the place of the selection gradient.
    if (row == mDragHighlightRow) {
        PaintRoundedDragHighlight(g, row);
    } else if (Selected(row)) {
        if (active)
            PaintGradient(g, RGB(0xA1B1C9), RGB(0xB0BFD7), RGB(0x8096B6));
        else
            PaintGradient(g, RGB(0xA8A8A8), RGB(0xC1C1C1), RGB(0x9C9C9C));
    }
}
