/*
 * Translates between Qt's check states and CheckedState, and reports changes through OnAction
 * inside Application::Guard.
 */
#include "fw/CheckBox.h"

#include "fw/Application.h"

namespace fw {

CheckBox::CheckBox(ControlOwner& owner, Control* parent) : ControlWidget<QCheckBox>(owner, parent) {
    // Listening to stateChanged rather than clicked makes SetValue and SetState raise the action
    // too, but only when the state really changes.
    QObject::connect(this, &QCheckBox::stateChanged, this,
                     [this] { Application::Guard([this] { OnAction(); }); });
}

CheckBox::CheckedState CheckBox::State() const {
    switch (checkState()) {
        case Qt::Checked:
            return CheckedState::Checked;
        case Qt::PartiallyChecked:
            return CheckedState::Indeterminate;
        default:
            return CheckedState::Unchecked;
    }
}

void CheckBox::SetState(CheckedState state) {
    // Three-state mode is not switched off again here, so later clicks by the user can also reach
    // the indeterminate state.
    if (state == CheckedState::Indeterminate) setTristate(true);
    setCheckState(state == CheckedState::Checked         ? Qt::Checked
                  : state == CheckedState::Indeterminate ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
}

}  // namespace fw
