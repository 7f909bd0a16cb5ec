#include "fw/Label.h"

#include <QPalette>

namespace fw {

Label::Label(ControlOwner& owner, Control* parent) : ControlWidget<QLabel>(owner, parent) {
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
    qcolor.setAlpha(255 - color.alpha);
    palette.setColor(QPalette::WindowText, qcolor);
    setPalette(palette);
}

}  // namespace fw
