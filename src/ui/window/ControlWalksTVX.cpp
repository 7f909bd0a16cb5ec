/*
 * Goes over the direct controls of one owner and picks those to act on by their runtime type,
 * passing over the rest. Nothing is kept between calls; the repainting walks only invalidate, and
 * the undo walk restarts histories through the UndoHistoryTVX interface.
 */
#include "ui/window/ControlWalksTVX.h"

#include <cstdint>

#include "fw/Canvas.h"
#include "fw/ControlOwner.h"
#include "fw/ListBox.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/window/UndoHistoryTVX.h"

namespace ControlWalksTVX {

// A combo box also tells its owner of a text that changed unreported, now that its history
// starts from that text.
void ResetUndo(const fw::ControlOwner& owner) {
    for (int64_t i = 0; i < owner.ControlCount(); ++i) {
        fw::Control* control = owner.ControlAt(i);
        // A cast across to a second base: a text control such as TextFieldUndo derives from both
        // its framework class and UndoHistoryTVX, so null means no undo history.
        auto* undoable = dynamic_cast<UndoHistoryTVX*>(control);
        if (undoable == nullptr) continue;
        undoable->ResetHistory();
        if (auto* combo = dynamic_cast<ComboBoxUndo*>(control)) combo->ForceCheckTextChanged();
    }
}

void RepaintWindowControls(const fw::ControlOwner& owner) {
    for (int64_t i = owner.ControlCount() - 1; i >= 0; --i) {
        fw::Control* control = owner.ControlAt(i);
        // Button bars are canvases too, so they must be tested first; otherwise the canvas branch
        // would take them and use their erase setting.
        if (auto* bar = dynamic_cast<UtilityButtonBar*>(control)) {
            bar->Invalidate(false);
        } else if (auto* canvas = dynamic_cast<fw::Canvas*>(control)) {
            canvas->Invalidate(canvas->EraseBackground());
        } else if (auto* list = dynamic_cast<fw::ListBox*>(control)) {
            list->InvalidateCell(-1, -1);
        }
    }
}

void RepaintPaneCanvases(const fw::ControlOwner& owner) {
    for (int64_t i = owner.ControlCount() - 1; i >= 0; --i) {
        if (auto* canvas = dynamic_cast<fw::Canvas*>(owner.ControlAt(i))) {
            canvas->Invalidate(canvas->EraseBackground());
        }
    }
}

}  // namespace ControlWalksTVX
