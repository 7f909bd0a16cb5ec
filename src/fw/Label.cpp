/*
 * Shows static plain text, with its own drawing for wrapped text. The setters store their choices
 * in the Qt label and its palette, and paintEvent reads them back from there, so both the
 * toolkit's drawing and this one follow the same settings.
 */
#include "fw/Label.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace fw {

Label::Label(ControlOwner& owner, Control* parent) : ControlWidget<QLabel>(owner, parent) {
    // Without this QLabel would guess the format, and text that looks like markup would be
    // rendered as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

bool Label::Selectable() const {
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

void Label::SetSelectable(bool on) {
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                               : Qt::NoTextInteraction);
}

void Label::SetTextAlignment(Alignment alignment) {
    // Kept apart from the widget's own alignment, because Qt gives AlignLeading and AlignLeft the
    // same value and the choice could not be read back.
    alignment_ = alignment;
    Qt::Alignment horizontal = Qt::AlignLeading;
    if (alignment == Alignment::Left) horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Center) horizontal = Qt::AlignHCenter;
    if (alignment == Alignment::Right) horizontal = Qt::AlignRight;
    setAlignment(horizontal | Qt::AlignTop);
}

void Label::SetTextColor(Color color) {
    QPalette palette = this->palette();
    QColor qcolor = QColor::fromRgb(color.rgb);
    // The two alpha scales run opposite ways: a color alpha of 0 becomes Qt's 255, fully opaque,
    // and 255 becomes fully transparent.
    qcolor.setAlpha(255 - color.alpha);
    palette.setColor(QPalette::WindowText, qcolor);
    setPalette(palette);
}

QTextOption Label::WrapOption(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The toolkit's label would let a word wider than the label run past its edge.
void Label::paintEvent(QPaintEvent* event) {
    // Single-line and selectable labels stay with QLabel, which also draws the selection.
    if (!wordWrap() || textInteractionFlags() != Qt::NoTextInteraction) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(contentsRect()), text(),
                     WrapOption(QStyle::visualAlignment(layoutDirection(), alignment())));
}

}  // namespace fw
