/*
 * Fills a pop-up menu with tagged, icon-bearing rows and turns a tag or a text into a row index.
 * Both searches of SetPopupSelectionTVX go through FindRow, whose -1 for no match reaches
 * SetListIndex as the cleared choice. AddRowWithTagTVX picks one picture of the pair for the
 * window's scale at that moment, while PopMenuIconTVX hands over both and leaves the choice to the
 * icon.
 */
#include "ui/controls/PopupMenuTVX.h"

#include <QIcon>
#include <QPixmap>

#include <cmath>

#include "fw/Exceptions.h"
#include "fw/Text.h"
#include "fw/Window.h"

namespace {

// Numbers meet as numbers only when both sides are numbers; a number never equals a text that
// is not one (and nothing equals a missing tag by being read as 0), so matching stays an
// equivalence.
bool TagsMatch(const fw::Variant& tag, const fw::Variant& value) {
    if (tag.IsNumeric() && value.IsNumeric()) return tag.DoubleValue() == value.DoubleValue();
    return tag == value;
}

bool TextsMatch(const std::string& text, const fw::Variant& value) {
    return fw::SameTextIgnoringCase(text, value.StringValue());
}

QPixmap PixmapOf(const fw::PictureRef& picture) {
    return QPixmap::fromImage(picture->ToImage());
}

}  // namespace

PopupMenuTVX::PopupMenuTVX(fw::ControlOwner& owner, fw::Control* parent)
    : fw::PopupMenu(owner, parent) {}

// Truncated, so a ratio of 1.5 counts as 1; without a window the scale is 1.
int64_t PopupMenuTVX::WindowScale() const {
    const fw::Window* window = TrueWindow();
    return window == nullptr ? 1 : static_cast<int64_t>(std::trunc(window->devicePixelRatioF()));
}

void PopupMenuTVX::AddRowWithTagTVX(const std::string& text, const fw::Variant& tag,
                                    const PictureTVXRef& icon, bool) {
    AddRow(text, tag);
    if (!icon) return;
    const int row = count() - 1;
    if (WindowScale() == 2 && icon->Pic2x) {
        QPixmap pixmap = PixmapOf(icon->Pic2x);
        // Two pixels per point: a 32-pixel picture is laid out 16 points wide.
        pixmap.setDevicePixelRatio(2);
        setItemIcon(row, QIcon(pixmap));
    } else if (icon->Pic) {
        setItemIcon(row, QIcon(PixmapOf(icon->Pic)));
    }
}

int64_t PopupMenuTVX::FindRow(const fw::Variant& value, bool byTag) const {
    for (int64_t row = 0; row < ListCount(); ++row) {
        if (byTag ? TagsMatch(RowTag(row), value) : TextsMatch(List(row), value)) return row;
    }
    return -1;
}

void PopupMenuTVX::SetPopupSelectionTVX(const fw::Variant& value, bool byTag,
                                        const fw::Variant& fallback, bool searchFallback) {
    const int64_t row = FindRow(value, byTag);
    if (row >= 0) {
        SetListIndex(row);
    } else if (searchFallback) {
        SetListIndex(FindRow(fallback, byTag));
    } else {
        const int64_t index = fallback.Int64Value();
        // A fallback of -2 becomes -1, the index that FindRow also gives for no match.
        SetListIndex(index == -2 ? -1 : index);
    }
}

void PopupMenuTVX::PopMenuIconTVX(int64_t row, const PictureTVXRef& icon) {
    if (!icon || !icon->Pic) throw fw::NilObjectException("the menu icon is missing");
    // Checked before the icon size changes, so a bad row leaves the menu as it was.
    CheckRow(row);
    QIcon both(PixmapOf(icon->Pic));
    if (icon->Pic2x) {
        QPixmap large = PixmapOf(icon->Pic2x);
        large.setDevicePixelRatio(2);
        both.addPixmap(large);
    }
    // The icon size belongs to the whole control, not to this row alone.
    setIconSize(QSize(16, 16));
    setItemIcon(static_cast<int>(row), both);
}
