/*
 * Sends assignments through SetState, which mutes the toolkit's notification and raises Action
 * itself; clicks reach Action through OnAction.
 */
#include "ui/controls/CheckboxTVX.h"

CheckboxTVX::CheckboxTVX(fw::ControlOwner& owner, fw::Control* parent)
    : fw::CheckBox(owner, parent) {}

void CheckboxTVX::SetValue(bool value) {
    SetState(value ? CheckedState::Checked : CheckedState::Unchecked);
}

void CheckboxTVX::SetIndeterminate() {
    SetState(CheckedState::Indeterminate);
}

void CheckboxTVX::SetState(CheckedState state) {
    // An Action handler may assign a state again; restoring the saved flag, not false, keeps the
    // outer call's pause in force.
    const bool wasPaused = ActionPaused;
    ActionPaused = true;
    try {
        fw::CheckBox::SetState(state);
        Action.Raise();
    } catch (...) {
        ActionPaused = wasPaused;
        throw;
    }
    ActionPaused = wasPaused;
}

void CheckboxTVX::OnAction() {
    if (!ActionPaused) Action.Raise();
}

void CheckboxTVX::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
