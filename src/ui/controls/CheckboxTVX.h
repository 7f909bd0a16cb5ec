// A check box that raises Action exactly once for every change: a click, or an assignment by
// code, which raises it even when the state stays the same.
#pragma once

#include "fw/CheckBox.h"
#include "fw/Variant.h"

class CheckboxTVX : public fw::CheckBox {
public:
    explicit CheckboxTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // True exactly when checked; an indeterminate box reads false.
    virtual bool Value() const { return State() == CheckedState::Checked; }
    virtual void SetValue(bool value);
    virtual CheckedState State() const { return fw::CheckBox::State(); }
    virtual void SetState(CheckedState state);
    virtual void SetIndeterminate();

    // For the owner; the control never reads it.
    fw::Variant Tag;

protected:
    // The toolkit's change notification: swallowed while code assigns a state.
    void OnAction() override;
    // A click never leads into the indeterminate state: it checks an unchecked or
    // indeterminate box and unchecks a checked one.
    void nextCheckState() override;

private:
    bool ActionPaused = false;
};
