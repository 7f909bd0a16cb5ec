/*
 * Turns Qt's paint and double-click events into the canvas's own overridable hooks, each run
 * inside Application::Guard. The painter handed to OnPaint lives only for that one paint event and
 * must not be kept.
 */
#include "fw/Canvas.h"

#include <QPainter>

#include "fw/Application.h"

namespace fw {

Canvas::Canvas(ControlOwner& owner, Control* parent) : ControlWidget<QWidget>(owner, parent) {
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void Canvas::SetTransparent(bool on) {
    transparent_ = on;
    setAttribute(Qt::WA_TranslucentBackground, on);
}

void Canvas::paintEvent([[maybe_unused]] QPaintEvent* event) {
    QPainter painter(this);
    if (eraseBackground_ && !transparent_) painter.fillRect(rect(), palette().window());
    Application::Guard([&] { OnPaint(&painter); });
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    Application::Guard([this] { OnDoubleClick(); });
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace fw
