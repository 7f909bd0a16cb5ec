// A text control that keeps its own undo history: the undoable text field and text area. The
// undo reset walk over a window's or pane's controls reaches them through this.
#pragma once

class UndoHistoryTVX {
public:
    virtual ~UndoHistoryTVX() = default;
    // Empties the undo history and starts it again from the current text.
    virtual void ResetHistory() = 0;
};
