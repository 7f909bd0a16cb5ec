/*
 * Maps the three button types onto Qt's checkable tool button and sends clicks through Pressed to
 * OnAction, inside Application::Guard.
 */
#include "fw/BevelButton.h"

#include "fw/Application.h"

namespace fw {

BevelButton::BevelButton(ControlOwner& owner, Control* parent)
    : ControlWidget<QToolButton>(owner, parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(this, &QToolButton::clicked, this, [this] { Pressed(); });
}

void BevelButton::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
}

void BevelButton::SetIcon(const QIcon& icon) {
    setIcon(icon);
}

void BevelButton::SetButtonType(Type type) {
    type_ = type;
    setCheckable(type != Type::Button);
}

// Qt flips the checked state before it emits clicked, so a second click on a sticky button arrives
// here unchecked and is restored before OnAction can read Value.
void BevelButton::Pressed() {
    // A sticky button cannot be released by clicking it again.
    if (type_ == Type::Sticky && !isChecked()) setChecked(true);
    Application::Guard([this] { OnAction(); });
}

}  // namespace fw
