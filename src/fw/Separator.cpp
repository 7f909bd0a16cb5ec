/*
 * Draws a sunken line whose direction is chosen again at each resize: 2 by 100 gives a vertical
 * line, a square a horizontal one.
 */
#include "fw/Separator.h"

namespace fw {

Separator::Separator(ControlOwner& owner, Control* parent) : ControlWidget<QFrame>(owner, parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Separator::resizeEvent(QResizeEvent* event) {
    setFrameShape(height() > width() ? QFrame::VLine : QFrame::HLine);
    QFrame::resizeEvent(event);
}

}  // namespace fw
