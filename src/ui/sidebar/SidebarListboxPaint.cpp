// The cell paint pipeline and the cell text style of SidebarListbox.
#include <QWidget>

#include <cmath>

#include "app/ImageResources.h"
#include "core/GlobalMethods.h"
#include "fw/Colors.h"
#include "fw/Picture.h"
#include "fw/Text.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/CoreBasicUI.h"

namespace {

// Paints a list cell by cell: OnCellBackgroundPaint draws the background, right border, check box,
// count badge, text and row picture in that order. The check box passes on the x after it for the
// badge and the picture, the badge answers the width it took, and the text is clipped to the room
// that remains. SetProperListTextStyle resets the graphics and the list's own shadow fields, which
// PaintCellText reads, so it has to run before text is drawn. The number from BackgroundStyle
// picks colours and backgrounds in several separate switches, so a new style has to be considered
// in each of them.
fw::Color RGB(uint32_t rgb) {
    return fw::Color{rgb, 0};
}

// Stands in for a check box image whose file cannot be read, so that the list keeps its
// geometry and stays usable: a flat box with a rounded frame and, when checked, a tick.
fw::PictureRef DrawnCheckboxPicture(bool checked, bool darkLook, int64_t scale) {
    static fw::PictureRef cache[2][2][2];
    // The slot is a reference into the static array, so assigning to it fills the cache and later
    // calls return the same picture. The last index only tells 1 from larger scales, so scales 2
    // and 3 would share a slot; GetCheckboxImage asks for 1 and 2.
    fw::PictureRef& slot = cache[checked][darkLook][scale > 1];
    if (slot) return slot;
    const double s = static_cast<double>(scale);
    slot = fw::Picture::Make(14 * scale, 14 * scale);
    // Pixels and resolution grow together, so the 28-pixel picture at 144 still measures 14 units
    // and lines up with the single-size one.
    slot->SetResolution(72 * s);
    fw::Graphics& g = slot->Graphics();
    const fw::Color fill = checked ? (darkLook ? RGB(0x3167C2) : RGB(0x3B82F6))
                                   : (darkLook ? RGB(0x202630) : RGB(0xFFFFFF));
    g.SetForeColor(fill);
    g.FillRoundRect(0, 0, 14 * s, 14 * s, 5 * s, 5 * s);
    // A checked box draws its frame in the fill colour, so only the unchecked box shows a visible
    // outline.
    g.SetForeColor(checked ? fill : (darkLook ? RGB(0x6A7789) : RGB(0x8A8A8A)));
    g.SetPenWidth(scale);
    g.SetPenHeight(scale);
    g.DrawRoundRect(0, 0, 14 * s, 14 * s, 5 * s, 5 * s);
    if (checked) {
        g.SetForeColor(RGB(0xFFFFFF));
        g.SetPenWidth(2 * scale);
        g.SetPenHeight(2 * scale);
        g.DrawLine(3 * s, 7 * s, 6 * s, 10 * s);
        g.DrawLine(6 * s, 10 * s, 11 * s, 4 * s);
    }
    return slot;
}

}  // namespace

bool SidebarListbox::IsControlActive() const {
    return Active() && Enabled() && CoreBasicUI::ParentsEnabledTVX(this);
}

bool SidebarListbox::IsControlFocused() const {
    return IsControlActive() && mHasFocus;
}

bool SidebarListbox::IsSelectedInRange(int64_t row) {
    return RowInBounds(row) && Selected(row);
}

bool SidebarListbox::IsHighlighted(int64_t row) {
    // A row under a drag counts as highlighted even when it is not selected, while a header row
    // does not, even when it is.
    return !RowIsHeader(row) && RowInBounds(row) && (Selected(row) || row == mDragHighlightRow);
}

int64_t SidebarListbox::WindowScale() const {
    // Fractions are cut off, not rounded: a factor of 1.5 gives 1 and 2.0 gives 2.
    return static_cast<int64_t>(std::trunc(ScaleFactor()));
}

PictureTVXRef SidebarListbox::GetCheckboxImage(bool checked) {
    // The dark pictures follow the list's own style, 4 or 5, and not the system's dark mode.
    const bool darkLook = BackgroundStyle() == 4 || BackgroundStyle() == 5;
    fw::PictureRef pic;
    fw::PictureRef pic2x;
    if (darkLook) {
        pic = checked ? imgDarkCheckboxCheckedNormal() : imgDarkCheckboxUnCheckedNormal();
        pic2x = checked ? imgDarkCheckboxCheckedNormal2x() : imgDarkCheckboxUnCheckedNormal2x();
    } else {
        pic = checked ? picFlatCheckboxOn() : picFlatCheckboxOff();
        pic2x = checked ? picFlatCheckboxOn2x() : picFlatCheckboxOff2x();
    }
    // Drawn pictures replace the files only when both sizes are missing; with one of them present,
    // the pair is passed on as it is. The result also supplies the box width and height for
    // indents and hit testing, so it must not be null.
    if (!pic && !pic2x) {
        pic = DrawnCheckboxPicture(checked, darkLook, 1);
        pic2x = DrawnCheckboxPicture(checked, darkLook, 2);
    }
    return PictureTVX::Make(pic, pic2x);
}

// ---- The pipeline ----

bool SidebarListbox::OnCellTextPaint(fw::Graphics&, int64_t, int64_t, int64_t, int64_t) {
    // The text has already been drawn by OnCellBackgroundPaint, so this only reports the cell as
    // handled.
    return true;
}

bool SidebarListbox::OnCellBackgroundPaint(fw::Graphics& g, int64_t row, int64_t column) {
    // Tied to the first column of the top visible row, so that a full repaint updates the scroll
    // bar once and not for each cell.
    if (column == 0 && row == ScrollPosition()) UpdateScrollbar();
    const bool highlighted = IsHighlighted(row);
    const int64_t scale = WindowScale();
    SetProperListTextStyle(g, row, column);
    PaintBackgroundForStyle(g, row, column);
    PaintRightBorder(g, column);
    int64_t x = AbsoluteCellIndentTVX(row, column);
    int64_t rightInset = AbsoluteCellTextRightIndentTVX(row, column);
    if (CellInBounds(row, column) && !VisualRowIsEntireListHeaderTVX(row)) {
        x = PaintCheckbox(g, row, column, x, scale);
        // The badge is measured and drawn before the text because its width comes off the text
        // area. In a 200-wide cell with a text indent of 22, a right inset of 4 and a badge taking
        // 38, the text gets 200 - 22 - 42 = 136.
        rightInset += PaintCountBadge(g, row, column, x, highlighted);
    }
    // The style is set again here because the badge changes the font, and once more after the
    // event because a handler may change the graphics as well.
    SetProperListTextStyle(g, row, column);
    CellBackgroundPaint.Raise(g, row, column);
    SetProperListTextStyle(g, row, column);
    if (RowInBounds(row) && ColumnInBounds(column)) {
        const int64_t left = AbsoluteCellTextIndentTVX(row, column);
        auto clip =
            g.Clip(static_cast<double>(left), 0, static_cast<double>(g.Width() - left - rightInset),
                   static_cast<double>(g.Height()));
        // The clipped graphics has its own width, so alignment in PaintCellText is measured within
        // the free area and not the whole cell. For a selected header row the CellTextPaint event
        // is skipped.
        PaintCellText(*clip, row, column, RowIsHeader(row) && Selected(row));
    }
    // The picture uses the x after the check box, and is drawn last, so it lies on top of whatever
    // it overlaps.
    if (CellInBounds(row, column)) PaintRowPicture(g, row, column, x, scale);
    return true;
}

void SidebarListbox::PaintBackgroundForStyle(fw::Graphics& g, int64_t row, int64_t column) {
    // Styles 1 and 8 are the two that change over to the dark background in dark mode; style 3
    // uses it in either mode.
    const bool dark = fw::Colors::IsDarkMode();
    switch (BackgroundStyle()) {
        case 1:
            if (dark)
                PaintBackground_Dark(g, row, column);
            else
                PaintBackground_Striped(g, row, column, false);
            break;
        case 2:
            PaintBackground_SourcesList(g, row, column);
            break;
        case 3:
            PaintBackground_Dark(g, row, column);
            break;
        case 4:
        case 5:
            PaintBackground_Duranium(g, row, column, BackgroundStyle() == 5);
            break;
        case 6:
            PaintBackground_Striped(g, row, column, true);
            break;
        case 7:
            PaintBackground_MessagesApp(g, row, column);
            break;
        case 8:
            if (dark)
                PaintBackground_Dark(g, row, column);
            else
                PaintBackground_Minimal(g, row, column);
            break;
        case 9:
            PaintBackground_MinimalRounded(g, row, column);
            break;
        default:
            PaintBackground_Default(g, row, column);
            break;
    }
}

void SidebarListbox::PaintRightBorder(fw::Graphics& g, int64_t column) {
    if (!HasRightBorder() || column != ColumnCount() - 1) return;
    g.SetForeColor(fw::Colors::IsDarkMode() ? fw::Colors::ControlShadowColor() : RGB(0xC3C3C3));
    const double w = static_cast<double>(g.Width());
    // The line runs at w - 1, the last column of pixels inside the cell, since one at w would fall
    // outside it.
    g.DrawLine(w - 1, 0, w - 1, static_cast<double>(g.Height() - 1));
}

int64_t SidebarListbox::PaintCheckbox(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                                      int64_t scale) {
    if (!CellHasCheckboxTVX(row, column)) return x;
    PictureTVXRef picture = GetCheckboxImage(CellCheck(row, column));
    const int64_t y = (DefaultRowHeight() - picture->HeightTVX()) / 2;
    ExtensionGraphics::DrawPictureTVX(g, picture, x, y, scale);
    // The 4 is the gap after the box, which ClickHitsCheckbox also accepts as a hit and
    // GetRowCellIndent includes in its 8. A 14-wide box at x = 4 gives 22.
    return x + picture->WidthTVX() + 4;
}

namespace {

struct BadgeColors {
    bool fill = true;
    fw::Color fillColor;
    fw::Color textColor;
};

}  // namespace

// Answers the room the badge took from the text area (0 when none was drawn).
int64_t SidebarListbox::PaintCountBadge(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                                        bool highlighted) {
    if (!RowShowCount(row) || column != ColumnCount() - 1) return 0;
    const fw::Variant value = RowCountBoxValue(row);
    // A numeric value is turned into a double first, so the number 5 and the text "5" are shown in
    // the same way.
    const std::string text =
        value.IsNumeric() ? fw::Variant(value.DoubleValue()).StringValue() : value.StringValue();
    g.SetTextFont("SmallSystem");
    g.SetTextSize(static_cast<double>(GlobalMethods::Win32FixFontSize("SmallSystem", 0)));
    g.SetBold(true);
    g.SetUnderline(false);
    const int64_t textWidth = static_cast<int64_t>(g.StringWidth(text));
    // The 14 is a margin of 7 on both sides of the text, which is why the text is drawn at left +
    // 7. A text 20 wide gives a badge of 34 and, with the outer 4, takes 38 from the cell.
    const int64_t badgeWidth = textWidth + 14;
    const int64_t badgeHeight = static_cast<int64_t>(g.TextHeight() + 2);
    const int64_t outerWidth = badgeWidth + 4;
    const int64_t rightInset = AbsoluteCellTextRightIndentTVX(row, column);
    // A badge that does not fit to the right of x is left out, and answering 0 gives its room back
    // to the text. The font has already been changed by then, so the caller has to restore the
    // style in this case too.
    if (g.Width() - x - outerWidth <= 0) return 0;
    const int64_t left = g.Width() - outerWidth - rightInset;
    const bool active = IsControlActive();
    BadgeColors colors;
    switch (BackgroundStyle()) {
        case 4:
        case 5:
            colors = {true, highlighted ? RGB(0xFFFFFF) : RGB(0x444F5C),
                      highlighted ? RGB(0x444F5C) : RGB(0xFFFFFF)};
            break;
        case 8:
            // In style 8 the badge is filled only on a highlighted row; elsewhere the bare number
            // is drawn, in the same text colour.
            colors = {highlighted, RGB(0xFFFFFF), RGB(0x4289D6)};
            break;
        case 2:
            colors = {true,
                      highlighted ? (active ? RGB(0x424751) : RGB(0x3E3E3E))
                                  : (active ? RGB(0x5C5F62) : RGB(0x646464)),
                      active ? RGB(0xD4DAD5) : RGB(0xC3C3C3)};
            break;
        default:
            colors = {true,
                      highlighted ? RGB(0xFFFFFF)
                                  : (fw::Colors::IsDarkMode() ? fw::Colors::TertiaryLabelColor()
                                                              : RGB(0x8898BC)),
                      highlighted ? RGB(0x4289D6) : RGB(0xFFFFFF)};
            break;
    }
    const double rowHeight = static_cast<double>(DefaultRowHeight());
    if (colors.fill) {
        g.SetForeColor(colors.fillColor);
        // Corner sizes equal to the badge height make both ends fully round.
        g.FillRoundRect(static_cast<double>(left), (rowHeight - badgeHeight) / 2,
                        static_cast<double>(badgeWidth), static_cast<double>(badgeHeight),
                        static_cast<double>(badgeHeight), static_cast<double>(badgeHeight));
    }
    g.SetForeColor(colors.textColor);
    // Centres the text in the row: with a row height of 20, a text height of 12 and an ascent of
    // 10, d is 4 and the baseline lands at 14.
    const int64_t d = static_cast<int64_t>(rowHeight - g.TextHeight()) / 2;
    g.DrawString(text, static_cast<double>(left + 7), std::trunc(g.TextAscent() + d));
    return outerWidth;
}

void SidebarListbox::PaintRowPicture(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                                     int64_t scale) {
    PictureTVXRef picture = RowPictureRetina(row, true);
    // -1 stands for no custom column, and the picture then goes into column 0.
    const int64_t pictureColumn = CustomRowPictureColumn == -1 ? 0 : CustomRowPictureColumn;
    if (!picture || column != pictureColumn) return;
    if (fw::Colors::IsDarkMode() && RowPicturesAreInvertable) picture = picture->InvertTVX();
    const int64_t y = (DefaultRowHeight() - picture->HeightTVX()) / 2;
    ExtensionGraphics::DrawPictureTVX(g, picture, x, y, scale);
}

// A band of one row or none draws its single line in the top colour instead of dividing by
// its height.
void SidebarListbox::PaintGradient(fw::Graphics& g, fw::Color line, fw::Color top,
                                   fw::Color bottom) {
    const int64_t h = g.Height();
    const double w = static_cast<double>(g.Width());
    for (int64_t i = 0; i <= h; ++i) {
        const double a = h > 0 ? static_cast<double>(i) / static_cast<double>(h) : 0.0;
        const double b = 1.0 - a;
        auto mix = [&](int64_t from, int64_t to) {
            return static_cast<int64_t>(
                std::trunc(static_cast<double>(to) * a + static_cast<double>(from) * b));
        };
        g.SetForeColor(fw::Colors::RGB(mix(fw::Colors::Red(top), fw::Colors::Red(bottom)),
                                       mix(fw::Colors::Green(top), fw::Colors::Green(bottom)),
                                       mix(fw::Colors::Blue(top), fw::Colors::Blue(bottom))));
        g.DrawLine(-1, static_cast<double>(i), w + 1, static_cast<double>(i));
    }
    // Drawn after the loop, so that the separate line colour covers the first line of the
    // gradient.
    g.SetForeColor(line);
    g.DrawLine(-1, 0, w + 1, 0);
}

void SidebarListbox::PaintCellText(fw::Graphics& g, int64_t row, int64_t column, bool skipOwner) {
    // The list header's texts are kept in row 0, so the visual row is swapped for it before cells
    // are read. The bounds check has to follow, as an empty list has no row 0 either.
    if (VisualRowIsEntireListHeaderTVX(row)) row = 0;
    if (!RowInBounds(row)) return;
    const std::string text = Cell(row, column);
    int64_t alignment = ColumnAlignment(column);
    // Later rules win: the cell's own alignment replaces the column's, and a selected row in style
    // 5 is centred whatever either of them says.
    if (CellAlignment(row, column) != AlignDefault) alignment = CellAlignment(row, column);
    if (BackgroundStyle() == 5 && Selected(row)) alignment = AlignCenter;
    SetProperListTextStyle(g, row, column);
    const double w = static_cast<double>(g.Width());
    const double s = g.StringWidth(text);
    double x = 0;
    double width = w;
    if (alignment == AlignRight) {
        // In an area 100 wide, a text 30 wide starts at 66 when aligned right, leaving a margin of
        // 4, and at 35 when centred.
        x = std::trunc(w - s - 4);
        width = w - x;
    } else if (alignment == AlignCenter) {
        x = std::trunc((w - s) / 2);
        width = w - x;
    } else if (alignment == AlignDecimal) {
        width = 0;
    }
    const double rowHeight = static_cast<double>(DefaultRowHeight());
    double h = std::trunc(g.StringHeight(text, 1000000));
    // A text taller than the row, for instance one with line breaks, is placed by its ascent
    // alone, so that its first line stays in view. With a row height of 20 and an ascent of 11, y
    // is 15 however tall the text is.
    if (text.empty() || rowHeight < h) h = g.TextAscent();
    const double y = std::trunc(g.TextAscent() + (rowHeight - h) / 2);
    if (!skipOwner &&
        CellTextPaint.Raise(g, row, column, static_cast<int64_t>(x), static_cast<int64_t>(y)))
        return;
    // Checked only after the event, so a handler can still draw in a cell that has no width left
    // for the plain text.
    if (width < 1) return;
    if (TextShadowEnabled) {
        const fw::Color color = g.ForeColor();
        g.SetForeColor(TextShadowColor);
        // The shadow goes first and one unit lower, so that the text covers it; the colour is
        // saved beforehand because the text needs it again.
        g.DrawString(text, x, y + 1, width, true);
        g.SetForeColor(color);
    }
    g.DrawString(text, x, y, width, true);
}

// ---- Cell text style ----

void SidebarListbox::SetProperListTextStyle(fw::Graphics& g, int64_t row, int64_t column) {
    const bool dark = fw::Colors::IsDarkMode();
    const bool inRange = RowInBounds(row);
    const bool header = RowIsHeader(row);
    const bool entireHeader = VisualRowIsEntireListHeaderTVX(row);
    // The reset comes before the style rules because the same graphics and fields serve one cell
    // after another; without it, a bold header or a shadowed row would carry over into the next
    // cell.
    TextShadowEnabled = false;
    g.SetTextFont(CellTextFont());
    g.SetTextSize(static_cast<double>(CellTextSize()));
    g.SetBold(false);
    g.SetItalic(false);
    g.SetUnderline(false);
    g.SetForeColor(fw::Colors::TextColor());
    g.SetPenWidth(1);
    g.SetPenHeight(1);
    // In dark mode header rows get their look here and skip the style switch, so the header rules
    // further down apply in the light appearance.
    if (dark && (header || entireHeader)) {
        g.SetForeColor(RGB(0xFFFFFF));
        if (inRange && header) {
            g.SetBold(true);
            if (entireHeader) g.SetTextSize(12);
        }
    } else {
        switch (BackgroundStyle()) {
            case 4:
            case 5: {
                g.SetForeColor(RGB(0xD6E6FF));
                if (IsSelectedInRange(row)) {
                    TextShadowEnabled = true;
                    TextShadowColor = RGB(0x1C1F24);
                }
                const std::string font = CellTextFont();
                g.SetTextFont("Helvetica Neue");
                // A size of 0 means none is set, and 11 or 13 is then chosen by the list's own
                // font name, read before Helvetica Neue replaced it. Another size stays as set
                // above.
                if (CellTextSize() == 0) {
                    const bool small = fw::SameTextIgnoringCase(font, "SmallSystem");
                    g.SetTextSize(small ? 11 : 13);
                }
                break;
            }
            case 3:
                ApplyStripedTextStyle(g, row, column, true);
                break;
            case 1:
                ApplyStripedTextStyle(g, row, column, dark);
                break;
            case 2:
                ApplySourceListTextStyle(g, row, dark);
                break;
            case 7:
                ApplyMessagesTextStyle(g, row, dark);
                break;
            default:
                g.SetForeColor(dark || (IsSelectedInRange(row) && IsControlFocused())
                                   ? RGB(0xFFFFFF)
                                   : RGB(0x000000));
                break;
        }
    }
    // Applied after the style so that the row's own colour wins, but not on selected rows, which
    // keep the colour chosen to suit the selection.
    if (inRange && UseAltRowTextColor(row) && !Selected(row)) g.SetForeColor(RowTextColor(row));
    if (CellInBounds(row, column)) {
        // The flags are combined with what the style has set, so a cell can add bold to a plain
        // row but cannot take it away from a header.
        g.SetBold(g.Bold() || CellBold(row, column));
        g.SetItalic(g.Italic() || CellItalic(row, column));
        g.SetUnderline(g.Underline() || CellUnderline(row, column));
    }
}

// Style 1 in the light appearance; with dark, the rule of the dark look (style 3).
void SidebarListbox::ApplyStripedTextStyle(fw::Graphics& g, int64_t row, int64_t column,
                                           bool dark) {
    const bool inRange = RowInBounds(row);
    const bool header = RowIsHeader(row);
    const bool entireHeader = VisualRowIsEntireListHeaderTVX(row);
    if (dark) {
        g.SetForeColor(RGB(0xFFFFFF));
        // Reached in style 3 under the light appearance; in dark mode SetProperListTextStyle has
        // dealt with headers already.
        if (inRange && header) {
            g.SetBold(true);
            if (entireHeader) g.SetTextSize(12);
        }
        return;
    }
    if (inRange && header && entireHeader) {
        const bool sorted = column == SortedColumn();
        // Bold and white mark the sorted column in the list header, while the other headings stay
        // plain and dark grey.
        g.SetBold(sorted);
        g.SetTextSize(12);
        g.SetForeColor(sorted ? RGB(0xFFFFFF) : RGB(0x333333));
    } else if (inRange && header) {
        g.SetBold(true);
        g.SetForeColor(RGB(0xFFFFFF));
    } else {
        g.SetForeColor(IsSelectedInRange(row) && IsControlFocused() ? RGB(0xFFFFFF)
                                                                    : RGB(0x000000));
    }
}

void SidebarListbox::ApplySourceListTextStyle(fw::Graphics& g, int64_t row, bool dark) {
    // A row past the end keeps the plain defaults that SetProperListTextStyle has just set.
    if (!RowInBounds(row)) return;
    const fw::Color systemText = fw::Colors::TextColor();
    if (RowIsHeader(row)) {
        g.SetTextFont("SmallSystem");
        g.SetTextSize(11);
        g.SetBold(true);
        g.SetForeColor(dark ? systemText : RGB(0x646464));
        TextShadowEnabled = false;
        return;
    }
    // The drag target is tested before the selection, so a row that is both gets the drag colours.
    if (row == mDragHighlightRow) {
        g.SetTextSize(static_cast<double>(TextSize()));
        g.SetForeColor(dark ? systemText : RGB(0xFFFFFF));
    } else if (Selected(row)) {
        g.SetTextSize(static_cast<double>(TextSize()));
        const bool active = Active() && Enabled();
        g.SetForeColor(!dark    ? RGB(0x2F3134)
                       : active ? systemText
                                : fw::Colors::UnemphasizedSelectedTextColor());
        TextShadowEnabled = false;
    } else {
        g.SetTextSize(static_cast<double>(TextSize()));
    }
}

void SidebarListbox::ApplyMessagesTextStyle(fw::Graphics& g, int64_t row, bool dark) {
    if (!RowInBounds(row)) return;
    const bool selected = Selected(row);
    g.SetTextFont("Helvetica Neue");
    g.SetTextSize(14);
    g.SetBold(true);
    // The dark look sets no shadow, and the reset in SetProperListTextStyle has already switched
    // it off.
    if (dark) {
        g.SetForeColor(Active() && Enabled() ? fw::Colors::TextColor()
                                             : fw::Colors::DisabledTextColor());
    } else {
        g.SetForeColor(RGB(0x000000));
        TextShadowEnabled = true;
        TextShadowColor = selected ? RGB(0xE3EAF8) : RGB(0xFFFFFF);
    }
    // These are fields of the list and not part of g, so they keep their values after the cell is
    // painted.
    SmallTextFontFont = "Helvetica Neue";
    SmallTextFontSize = 12;
    if (dark) return;
    SmallTextShadowEnabled = true;
    SmallTextColor = selected ? RGB(0x3E424A) : RGB(0x666666);
    SmallTextShadowColor = selected ? RGB(0xE1E7F5) : RGB(0xFFFFFF);
}
