// Mouse and key events sent straight to a widget, as the left mouse button and the keyboard
// deliver them.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>

class QWidget;

namespace testsupport {

// A press or release of the left button, or a move with it held, at the point (the widget's
// own coordinates).
void SendMouse(QWidget* widget, QEvent::Type type, int x, int y);
// A press and a release of the left button at the point, or at the widget's centre.
void Click(QWidget* widget, int x, int y);
void Click(QWidget* widget, QPoint at);
void Click(QWidget* widget);
// A key press without modifiers; true when the receiver took the key.
bool SendKey(QWidget* widget, int key, const QString& text = QString());

}  // namespace testsupport
