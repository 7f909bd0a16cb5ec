// The walks over the control list of one window or embedded pane. None descends into an
// embedded pane: its controls are reached by the pane's own walks.
#pragma once

namespace fw {
class ControlOwner;
}

namespace ControlWalksTVX {

// Restarts the undo history of every undoable text control, first to last.
void ResetUndo(const fw::ControlOwner& owner);

// Marks for repainting, last to first, the controls whose look follows the window's active
// state: button bars without erasing, canvases as their own setting says, lists entirely.
void RepaintWindowControls(const fw::ControlOwner& owner);

// Marks every canvas (button bars included) for repainting, last to first, as its own
// setting says.
void RepaintPaneCanvases(const fw::ControlOwner& owner);

}  // namespace ControlWalksTVX
