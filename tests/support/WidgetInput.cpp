/*
 * Builds Qt mouse and key events and delivers them through sendEvent, so the widget has handled
 * each one when the call returns.
 */
#include "support/WidgetInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

void SendMouse(QWidget* widget, QEvent::Type type, int x, int y) {
    const QPointF at(x, y);
    // Qt describes a move as caused by no button while the left one is held, and a release as
    // caused by the left button, which is then no longer held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, int x, int y) {
    SendMouse(widget, QEvent::MouseButtonPress, x, y);
    SendMouse(widget, QEvent::MouseButtonRelease, x, y);
}

void Click(QWidget* widget, QPoint at) {
    Click(widget, at.x(), at.y());
}

void Click(QWidget* widget) {
    Click(widget, widget->rect().center());
}

bool SendKey(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    return QApplication::sendEvent(widget, &press) && press.isAccepted();
}

}  // namespace testsupport
