// The history of whole-text snapshots, the change handling that feeds it, the menu commands
// and the replacing operations.
#include "ui/text/TextFieldUndo.h"

#include "app/MenuItemAccessors.h"
#include "ui/text/TextAreaUndoSpeech.h"

namespace {

// 20 undo steps.
constexpr size_t kMaxSnapshots = 21;

// The length of the one line end at the end of the text (CR LF, else CR, else LF), or 0.
int TrailingLineEndLength(const QString& text) {
    if (text.endsWith(QStringLiteral("\r\n"))) return 2;
    if (text.endsWith('\r') || text.endsWith('\n')) return 1;
    return 0;
}

}  // namespace

TextFieldUndo::TextFieldUndo(fw::ControlOwner& owner, fw::Control* parent)
    : fw::TextField(owner, parent) {
    BindMenuHandlers();
}

void TextFieldUndo::BindMenuHandlers() {
    AddMenuHandler("EditSelectAll", [this] {
        selectAll();
        return true;
    });
    AddMenuHandler("EditUndo", [this] {
        UndoAction();
        return true;
    });
    AddMenuHandler("SpeechStartSpeaking", [this] {
        StartSpeaking();
        return true;
    });
    AddMenuHandler("SpeechStopSpeaking", [] {
        TextAreaUndoSpeech::Speak(" ");
        return true;
    });
}

void TextFieldUndo::ResetHistory() {
    undoString.assign(1, text());
    sLastText = text();
}

void TextFieldUndo::OnTextChange() {
    if (!Undoing) {
        // A change of letter case alone is not worth an undo step.
        if (text().compare(sLastText, Qt::CaseInsensitive) != 0) undoString.push_back(text());
        while (undoString.size() > kMaxSnapshots) undoString.erase(undoString.begin());
    }
    // A single-line field keeps no line end: one is taken off per run, and setting the shorter
    // text runs this handling again to its end before this run goes on.
    if (const int lineEnd = TrailingLineEndLength(text()); lineEnd > 0) {
        setText(text().chopped(lineEnd));
        setCursorPosition(static_cast<int>(text().size()));
        Action.Raise();
    }
    sLastText = text();
    OwnerTextChange();
}

bool TextFieldUndo::CanUndo() const {
    return undoString.size() >= 2 && !ReadOnly();
}

void TextFieldUndo::UndoAction() {
    if (!CanUndo()) return;
    Undoing = true;
    const QString previous = undoString[undoString.size() - 2];
    setText(previous);
    // An owner's TextChange handler may have reset the history meanwhile.
    if (undoString.size() >= 2) undoString.pop_back();
    setCursorPosition(static_cast<int>(text().size()));
    Undoing = false;
}

void TextFieldUndo::StartSpeaking() {
    TextAreaUndoSpeech::Speak(hasSelectedText() ? SelText() : Text());
}

void TextFieldUndo::OnEnableMenuItems() {
    const bool canSpeak = TextAreaUndoSpeech::Available();
    if (const auto undo = EditUndo(); undo && CanUndo()) undo->SetEnabled(true);
    if (const auto selectAllItem = EditSelectAll()) {
        selectAllItem->SetEnabled(SelLength() != text().size() && !text().isEmpty());
    }
    if (const auto start = SpeechStartSpeaking(); start && !text().isEmpty() && canSpeak) {
        start->SetEnabled(true);
    }
    if (const auto stop = SpeechStopSpeaking(); stop && canSpeak) stop->SetEnabled(true);
    EnableMenuItems.Raise();
}

void TextFieldUndo::StyleReplace(const std::string& find, const std::string& replacement) {
    if (ReadOnly() || find.empty()) return;
    const QString wanted = QString::fromStdString(find);
    const qsizetype found = text().indexOf(wanted, 0, Qt::CaseInsensitive);
    if (found < 0) return;
    setSelection(static_cast<int>(found), static_cast<int>(wanted.size()));
    SetSelText(replacement);
}

void TextFieldUndo::StyleReplaceAll(const std::string& find, const std::string& replacement) {
    if (ReadOnly() || find.empty()) return;
    const QString wanted = QString::fromStdString(find);
    const QString inserted = QString::fromStdString(replacement);
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text().indexOf(wanted, from, Qt::CaseInsensitive);
        if (found < 0) return;
        const QString before = text();
        setSelection(static_cast<int>(found), static_cast<int>(wanted.size()));
        insert(inserted);
        // A mask or length limit that refuses the replacement would otherwise never end.
        if (text() == before) return;
        from = found + inserted.size();
    }
}
