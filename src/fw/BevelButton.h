// Stands in for the framework's bevel button: a flat button with a caption and an icon that
// may stay pressed.
#pragma once

#include <QIcon>
#include <QToolButton>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class BevelButton : public ControlWidget<QToolButton> {
public:
    // The framework's button types: 0 pushes, 1 toggles, 2 stays down once pressed.
    enum class Type { Button = 0, Toggles = 1, Sticky = 2 };

    explicit BevelButton(ControlOwner& owner, Control* parent = nullptr);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption);
    void SetIcon(const QIcon& icon);
    Type ButtonType() const { return type_; }
    void SetButtonType(Type type);
    // Pressed state of a toggling or sticky button.
    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }

    Event<void()> Action;

protected:
    virtual void OnAction() { Action.Raise(); }

private:
    void Pressed();

    Type type_ = Type::Button;
};

}  // namespace fw
