// Stands in for the framework's radio button; the buttons of one host exclude each other.
#pragma once

#include <QRadioButton>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class RadioButton : public ControlWidget<QRadioButton> {
public:
    explicit RadioButton(ControlOwner& owner, Control* parent = nullptr);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }

    // Raised when the button becomes the selected one.
    Event<void()> Action;

protected:
    virtual void OnAction() { Action.Raise(); }
};

}  // namespace fw
