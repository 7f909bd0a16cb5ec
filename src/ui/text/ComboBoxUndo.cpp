/*
 * Keeps whole-text snapshots of a combo box and offers them through an edit menu. A text change
 * arrives in OnTextChange, is recorded unless an undo is running, and is then announced through
 * TextChanged; losing focus runs a further check for unreported changes. The newest snapshot
 * stands for the current text, so undoing needs at least two. Both ways of opening the menu share
 * PopulateBase and HandleItem, which are tied together by the command texts.
 */
#include "ui/text/ComboBoxUndo.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <memory>

#include "fw/MenuItem.h"
#include "fw/Text.h"
#include "ui/text/TextAreaUndoSpeech.h"
#include "ui/window/ExtensionMenu.h"

namespace {

// The history keeps this many whole texts, the oldest dropped first.
constexpr size_t kMostSnapshots = 21;

// Qt may return a null pointer for the clipboard data.
bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

// The tag stays empty because HandleItem recognises a command by its text; a label changed in
// PopulateBase must change there too.
void AppendCommand(fw::MenuItem& menu, const std::string& text, bool enabled) {
    ExtensionMenu::AppendTVX(menu, text, fw::Variant(std::string()), enabled);
}

}  // namespace

ComboBoxUndo::ComboBoxUndo(fw::ControlOwner& owner, fw::Control* parent)
    : fw::ComboBox(owner, parent) {
    LastChangedText = Text();
    ResetHistory();
}

void ComboBoxUndo::ResetHistory() {
    undoString = {Text()};
}

void ComboBoxUndo::ForceCheckTextChanged() {
    const std::string text = Text();
    // A change of case alone, "abc" to "ABC", counts as no change here, though OnTextChange does
    // report it.
    if (fw::SameTextIgnoringCase(text, LastChangedText)) return;
    if (!Undoing) Record(text);
    // Set before the event, so a handler that calls back into this method finds nothing new and
    // does not loop.
    LastChangedText = text;
    TextChanged.Raise();
}

void ComboBoxUndo::AddRowWithTagTVX(const std::string& text, const fw::Variant& tag) {
    AddRow(text);
    SetRowTag(ListCount() - 1, tag);
}

// Every reported edit adds the new text, so the snapshot before the newest is always the text
// before the last edit.
void ComboBoxUndo::Record(const std::string& text) {
    // This comparison is exact, so a change of case gets its own snapshot while a repeated report
    // of the same text does not.
    if (!undoString.empty() && undoString.back() == text) return;
    undoString.push_back(text);
    if (undoString.size() > kMostSnapshots) {
        // At 22 snapshots this drops the first one; the 21 kept allow 20 undo steps.
        undoString.erase(undoString.begin(), undoString.end() - kMostSnapshots);
    }
}

void ComboBoxUndo::OnOpen() {
    Open.Raise();
}

void ComboBoxUndo::OnGotFocus() {
    mHasFocus = true;
    GotFocus.Raise();
}

void ComboBoxUndo::OnLostFocus() {
    mHasFocus = false;
    ForceCheckTextChanged();
    LostFocus.Raise();
}

void ComboBoxUndo::OnTextChange() {
    const std::string text = Text();
    if (!Undoing) Record(text);
    LastChangedText = text;
    TextChanged.Raise();
}

bool ComboBoxUndo::OnMouseDown(int64_t x, int64_t y) {
    if (!mHasFocus) SetFocus();
    if (!IsContextualClick()) return MouseDown.Raise(x, y);
    auto root = std::make_shared<fw::MenuItem>();
    PopulateBase(*root);
    if (const auto chosen = root->PopUp(QCursor::pos())) HandleItem(*chosen);
    return true;
}

bool ComboBoxUndo::OnConstructContextualMenu(fw::MenuItem& base, int64_t, int64_t) {
    PopulateBase(base);
    return true;
}

bool ComboBoxUndo::OnContextualMenuAction(fw::MenuItem& hitItem) {
    HandleItem(hitItem);
    return true;
}

void ComboBoxUndo::UndoAction() {
    if (undoString.size() < 2) return;
    // From {"a", "ab", "abc"} the text becomes "ab" and "abc" is popped. Without the flag, a
    // change reported during SetText would push "ab" again, and the pop would remove that copy
    // instead of "abc".
    Undoing = true;
    SetText(undoString[undoString.size() - 2]);
    undoString.pop_back();
    SetSelection(QString::fromStdString(Text()).size(), 0);
    Undoing = false;
}

void ComboBoxUndo::PopulateBase(fw::MenuItem& base) {
    const bool selection = SelLength() != 0;
    // Lengths and positions are counted in QString's UTF-16 units, not in the bytes of the
    // std::string: "é" counts as 1, not 2.
    const int64_t length = QString::fromStdString(Text()).size();
    AppendCommand(base, "Undo", undoString.size() >= 2);
    ExtensionMenu::AddSeparatorTVX(base);
    AppendCommand(base, "Cut", selection);
    AppendCommand(base, "Copy", selection);
    AppendCommand(base, "Paste", ClipboardHasText());
    AppendCommand(base, "Delete", selection);
    ExtensionMenu::AddSeparatorTVX(base);
    AppendCommand(base, "Select All", SelLength() != length && length > 0);
    ExtensionMenu::AddSeparatorTVX(base);
    const bool speech = TextAreaUndoSpeech::Available();
    auto speechMenu = std::make_shared<fw::MenuItem>("Speech");
    AppendCommand(*speechMenu, "Start Speaking", speech && length > 0);
    AppendCommand(*speechMenu, "Stop Speaking", speech);
    base.Append(speechMenu);
}

void ComboBoxUndo::HandleItem(const fw::MenuItem& item) {
    const std::string& command = item.Text();
    if (command == "Undo") {
        UndoAction();
    } else if (command == "Cut") {
        QGuiApplication::clipboard()->setText(QString::fromStdString(SelText()));
        ReplaceSelection("");
    } else if (command == "Copy") {
        QGuiApplication::clipboard()->setText(QString::fromStdString(SelText()));
    } else if (command == "Paste") {
        ReplaceSelection(QGuiApplication::clipboard()->text().toStdString());
    } else if (command == "Delete") {
        ReplaceSelection("");
    } else if (command == "Select All") {
        SetSelection(0, QString::fromStdString(Text()).size());
    } else if (command == "Start Speaking") {
        SpeakText();
    } else if (command == "Stop Speaking") {
        TextAreaUndoSpeech::Speak(" ");
    }
}

// The caret lands after the inserted text.
void ComboBoxUndo::ReplaceSelection(const std::string& replacement) {
    const QString text = QString::fromStdString(Text());
    // Read before SetText, which may move the selection. With "hello", start 1, length 3 and "X",
    // the text becomes "hXo" and the caret goes to 2.
    const int64_t start = SelStart();
    const QString inserted = QString::fromStdString(replacement);
    SetText((text.left(start) + inserted + text.mid(start + SelLength())).toStdString());
    SetSelection(start + inserted.size(), 0);
}

void ComboBoxUndo::SpeakText() {
    TextAreaUndoSpeech::Speak(SelLength() != 0 ? SelText() : Text());
}
