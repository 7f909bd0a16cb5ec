/*
 * Passes undo resets and active-state repaints on to ControlWalksTVX.
 */
#include "ui/window/ControlWalksTVX.h"
#include "ui/window/WindowTVX.h"

void WindowTVX::ResetUndo() {
    ControlWalksTVX::ResetUndo(*this);
}

void WindowTVX::ActivateDeactivate() {
    ControlWalksTVX::RepaintWindowControls(*this);
}
