/*
 * Turns the framework's open, activation and resize hooks into the pane's own events, keeping
 * isActive in step and marking the canvases for repainting on the way.
 */
#include "ui/window/ContainerTVX.h"

#include <cstdint>

#include "ui/window/ControlWalksTVX.h"
#include "ui/window/WindowTVX.h"

ContainerTVX::ContainerTVX(fw::ControlOwner& owner, fw::Control* parent)
    : fw::ContainerControl(owner, parent) {}

void ContainerTVX::ResetUndo() {
    ControlWalksTVX::ResetUndo(*this);
}

void ContainerTVX::ActivateDeactivate() {
    ControlWalksTVX::RepaintPaneCanvases(*this);
}

void ContainerTVX::PerformActivation() {
    isActive = true;
}

void ContainerTVX::OnOpen() {
    // The pane's own controls open before the pane.
    for (int64_t i = 0; i < ControlCount(); ++i) ControlAt(i)->RaiseOpen();
    for (int64_t i = 0; i < ControlCount(); ++i) {
        WindowTVX::DebugCheckControlHeightsMacTVX(*ControlAt(i));
    }
    Open();
    isActive = true;
    Activate();
    ActivateDeactivate();
}

void ContainerTVX::OnActivate() {
    isActive = true;
    // Here the canvases are marked before the subclass hears Activate; OnOpen does it the other
    // way round.
    ActivateDeactivate();
    Activate();
}

void ContainerTVX::OnDeactivate() {
    isActive = false;
    ActivateDeactivate();
    Deactivate();
}

void ContainerTVX::OnResized() {
    Resizing();
    Resized();
}
