/*
 * Turns clicks and window-wide keys into one path: a key shortcut calls Push, Push clicks, and the
 * clicked signal runs OnAction under Application::Guard.
 */
#include "fw/PushButton.h"

#include <QShortcut>

#include "fw/Application.h"

namespace fw {

namespace {

// The shortcut belongs to the window that holds the button at the time of the call. A disabled or
// hidden target ignores the key.
QShortcut* WindowKey(QPushButton* button, Qt::Key key, PushButton* target) {
    auto* shortcut = new QShortcut(QKeySequence(key), button->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [target] {
        if (target->isEnabled() && target->isVisible()) target->Push();
    });
    return shortcut;
}

}  // namespace

PushButton::PushButton(ControlOwner& owner, Control* parent)
    : ControlWidget<QPushButton>(owner, parent) {
    QObject::connect(this, &QPushButton::clicked, this,
                     [this] { Application::Guard([this] { OnAction(); }); });
}

void PushButton::SetDefault(bool on) {
    setDefault(on);
    // Old shortcuts go first, so repeated calls leave one per key.
    delete returnKey_;
    delete enterKey_;
    returnKey_ = on ? WindowKey(this, Qt::Key_Return, this) : nullptr;
    enterKey_ = on ? WindowKey(this, Qt::Key_Enter, this) : nullptr;
}

void PushButton::SetCancel(bool on) {
    delete cancelKey_;
    cancelKey_ = on ? WindowKey(this, Qt::Key_Escape, this) : nullptr;
}

void PushButton::Push() {
    click();
}

}  // namespace fw
