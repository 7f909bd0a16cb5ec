// The base of the program's composite panes: it takes over the framework container's events,
// keeps the pane's active state, repaints its canvases when that state changes, runs the
// control size check when it opens and raises the events to its subclass.
#pragma once

#include "fw/ContainerControl.h"

class ContainerTVX : public fw::ContainerControl {
public:
    explicit ContainerTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // True from the end of opening and while the window is active; false after deactivation.
    bool isActive = false;

    // Restarts the undo history of the pane's undoable text controls.
    virtual void ResetUndo();
    // Marks the pane's canvases for repainting.
    virtual void ActivateDeactivate();
    // Counts the pane as active, without a walk or an event.
    virtual void PerformActivation();

protected:
    // ---- Events raised to the subclass; they hide the framework's events of these names ----
    // A subclass always hears Activate right after Open.
    virtual void Open() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Both follow every change of the pane's size, Resizing first.
    virtual void Resizing() {}
    virtual void Resized() {}

    // ---- The framework's hooks, taken over ----
    void OnOpen() final;
    void OnActivate() final;
    void OnDeactivate() final;
    void OnResized() final;
};
