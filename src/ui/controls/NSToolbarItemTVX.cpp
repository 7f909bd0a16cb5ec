/*
 * Wraps a QAction as a toolbar item: enabled state, text and image live in the action, while the
 * identifier and the unescaped label stay here. A click reaches Action, which reports the
 * identifier through ButtonInterface if that is set.
 */
#include "ui/controls/NSToolbarItemTVX.h"

#include <QAction>

NSToolbarItemTVX::NSToolbarItemTVX(const std::string& identifier)
    : identifier_(identifier), action_(std::make_unique<QAction>()) {}

NSToolbarItemTVX::~NSToolbarItemTVX() {
    ButtonInterface = nullptr;
}

bool NSToolbarItemTVX::Enabled() const {
    return action_->isEnabled();
}

void NSToolbarItemTVX::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

void NSToolbarItemTVX::SetLabel(const std::string& label) {
    label_ = label;
    // Tool buttons would take "&" for a mnemonic and drop a trailing "...".
    QString shown = QString::fromStdString(label);
    // "Cut & Paste" becomes "Cut && Paste" and shows one ampersand; label_ keeps the original.
    shown.replace("&", "&&");
    action_->setText(shown);
    action_->setIconText(shown);
}

QIcon NSToolbarItemTVX::Image() const {
    return action_->icon();
}

void NSToolbarItemTVX::SetImage(const QIcon& image) {
    action_->setIcon(image);
}

void NSToolbarItemTVX::Action() {
    if (ButtonInterface != nullptr) ButtonInterface->ButtonPressed(identifier_);
}
