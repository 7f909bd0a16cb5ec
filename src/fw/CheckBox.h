// Stands in for the framework's check box.
#pragma once

#include <QCheckBox>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class CheckBox : public ControlWidget<QCheckBox> {
public:
    enum class CheckedState { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    explicit CheckBox(ControlOwner& owner, Control* parent = nullptr);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    bool Value() const { return checkState() == Qt::Checked; }
    void SetValue(bool value) { setCheckState(value ? Qt::Checked : Qt::Unchecked); }
    CheckedState State() const;
    void SetState(CheckedState state);

    // Raised whenever the state changes, by the user or by code.
    Event<void()> Action;

protected:
    virtual void OnAction() { Action.Raise(); }
};

}  // namespace fw
