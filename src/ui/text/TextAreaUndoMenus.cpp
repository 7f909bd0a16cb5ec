// The Edit, Find and Speech commands of the area and their enabling.
#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>

#include "app/MenuItemAccessors.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextAreaUndoFindPanel.h"
#include "ui/text/TextAreaUndoSpeech.h"

namespace {

// The text view's find panel actions.
constexpr int kShowFindPanel = 1;
constexpr int kFindNext = 2;
constexpr int kFindPrevious = 3;

// A null item is skipped, so callers can pass an accessor's result unchecked. The item is only
// turned on here, never off.
void Enable(const std::shared_ptr<fw::MenuItem>& item) {
    if (item) item->SetEnabled(true);
}

}  // namespace

void TextAreaUndo::BindMenuHandlers() {
    // Wraps a command that takes and returns nothing as a menu handler. The handler returns true
    // even when the command did nothing, as when UndoAction leaves early on a read-only area.
    const auto handled = [this](void (TextAreaUndo::*command)()) {
        return [this, command] {
            (this->*command)();
            return true;
        };
    };
    AddMenuHandler("EditUndo", handled(&TextAreaUndo::UndoAction));
    AddMenuHandler("EditCut", handled(&TextAreaUndo::Cut));
    AddMenuHandler("EditPaste", handled(&TextAreaUndo::paste));
    AddMenuHandler("EditClear", handled(&TextAreaUndo::Clear));
    AddMenuHandler("EditSelectAll", handled(&TextAreaUndo::selectAll));
    AddMenuHandler("SpeechStartSpeaking", handled(&TextAreaUndo::StartSpeaking));
    // There is no separate stop call: Speak cancels what is being spoken before it starts, so
    // speaking a single space silences it.
    AddMenuHandler("SpeechStopSpeaking", [] {
        TextAreaUndoSpeech::Speak(" ");
        return true;
    });
    for (const auto& [name, action] :
         {std::pair{"EditFind", kShowFindPanel}, std::pair{"FindNext", kFindNext},
          std::pair{"FindPrevious", kFindPrevious}}) {
        // The init capture copies the number into the handler, since a structured binding could
        // not be captured by its plain name before C++20.
        AddMenuHandler(name, [this, action = action] {
            FindPanelAction(action);
            return true;
        });
    }
}

// The area sets its own items first, so a handler of the event finds them set and can still change
// them.
void TextAreaUndo::OnEnableMenuItems() {
    EnableEditItems();
    EnableMenuItems.Raise();
}

void TextAreaUndo::EnableEditItems() {
    if (!ReadOnly()) {
        if (const auto undo = EditUndo()) {
            if (NativeRoad()) {
                if (document()->isUndoAvailable()) undo->SetEnabled(true);
                for (const auto& item : {EditFind(), FindNext(), FindPrevious()}) Enable(item);
            } else if (UndoString.size() >= 2) {
                undo->SetEnabled(true);
            }
        }
    }
    if (const auto selectAll = EditSelectAll()) {
        const int64_t length = toPlainText().size();
        // Unlike the other items this one is set both ways: with 5 characters it is on while 3 are
        // selected, and off when all 5 are or when the text is empty.
        selectAll->SetEnabled(SelLength() != length && length > 0);
    }
    if (TextAreaUndoSpeech::Available()) {
        if (!toPlainText().isEmpty()) Enable(SpeechStartSpeaking());
        // Stop stays available even for an empty area, because speech runs in a detached process
        // and nothing here records whether it is still going.
        Enable(SpeechStopSpeaking());
    }
}

// A single-line area never holds a second snapshot, so only the text view's own undo acts.
void TextAreaUndo::UndoAction() {
    if (ReadOnly() || DisableUndo) return;
    if (NativeRoad()) undo();
}

// Text that cannot be edited is left alone, as the text view's own cut and delete do.
void TextAreaUndo::Cut() {
    if (NativeRoad()) {
        cut();
        return;
    }
    if (ReadOnly()) return;
    // The copy has to come first, since the next line removes the selected text from the area.
    QGuiApplication::clipboard()->setText(QString::fromStdString(SelText()));
    SetSelText("");
}

void TextAreaUndo::Clear() {
    if (ReadOnly()) return;
    if (NativeRoad()) {
        // textCursor() returns a copy, but removing through it edits the shared document, so the
        // deletion also enters the document's own undo stack.
        textCursor().removeSelectedText();
    } else {
        SetSelText("");
    }
}

void TextAreaUndo::StartSpeaking() {
    TextAreaUndoSpeech::Speak(SelLength() > 0 ? SelText() : Text());
}

void TextAreaUndo::FindPanelAction(int action) {
    if (!usesFindPanel_) return;
    // Created on first use and then kept, so the text to find survives between commands. A Find
    // Next without a text to find ends up showing the panel.
    if (findPanel_ == nullptr) findPanel_ = new TextAreaUndoFindPanel(*this);
    switch (action) {
        case kShowFindPanel:
            findPanel_->ShowPanel();
            break;
        case kFindNext:
            findPanel_->FindNext();
            break;
        case kFindPrevious:
            findPanel_->FindPrevious();
            break;
        default:
            break;
    }
}
