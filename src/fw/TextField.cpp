/*
 * Adapts Qt's line edit: Qt signals become the field's overridable change methods, menu commands
 * map to the built-in editing operations, and limits and masks become Qt's maximum length and
 * validator. The limit and mask are also kept as given, since Qt's settings cannot return them
 * unchanged.
 */
#include "fw/TextField.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "fw/Application.h"
#include "fw/Colors.h"

namespace fw {

TextField::TextField(ControlOwner& owner, Control* parent)
    : ControlWidget<QLineEdit>(owner, parent) {
    QObject::connect(this, &QLineEdit::textChanged, this,
                     [this] { Application::Guard([this] { OnTextChange(); }); });
    // One action can emit both signals, for example when a selection is dragged, so OnSelChange
    // may run more than once for it.
    const auto selChange = [this] { Application::Guard([this] { OnSelChange(); }); };
    QObject::connect(this, &QLineEdit::selectionChanged, this, selChange);
    QObject::connect(this, &QLineEdit::cursorPositionChanged, this, selChange);
    BindEditCommands();
}

// The framework field answers the Edit menu's commands itself while it has the focus.
void TextField::BindEditCommands() {
    AddMenuHandler("EditUndo", [this] {
        undo();
        return true;
    });
    AddMenuHandler("EditCut", [this] {
        cut();
        return true;
    });
    AddMenuHandler("EditCopy", [this] {
        copy();
        return true;
    });
    AddMenuHandler("EditPaste", [this] {
        paste();
        return true;
    });
    AddMenuHandler("EditClear", [this] {
        // Without a selection, del would remove the character after the caret.
        if (hasSelectedText()) del();
        return true;
    });
    AddMenuHandler("EditSelectAll", [this] {
        selectAll();
        return true;
    });
}

// Negative limits count as 0, no limit, for which Qt gets 32767, its own default. Larger limits
// are capped for Qt only: 40000 sets 32767, yet LimitText returns 40000.
void TextField::SetLimitText(int64_t characters) {
    limit_ = std::max<int64_t>(0, characters);
    setMaxLength(limit_ == 0 ? 32767 : static_cast<int>(std::min<int64_t>(limit_, 32767)));
}

// The mask "##-#" becomes the pattern [0-9]?[0-9]?\-?[0-9]?, which accepts "12" as well as "12-3".
// The validator restrains typing and pasting, not SetText.
void TextField::SetMask(const std::string& mask) {
    mask_ = mask;
    if (mask.empty()) {
        setValidator(nullptr);
        return;
    }
    // Typing may stop at any place of the mask, so every place is optional.
    QString pattern;
    for (const QChar c : QString::fromStdString(mask)) {
        pattern += (c == '#' ? QStringLiteral("[0-9]") : QRegularExpression::escape(c)) + "?";
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

// Qt reports -1 as the selection start when nothing is selected, so the caret position stands in.
int64_t TextField::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

Color TextField::TextColor() const {
    return Colors::FromQColor(palette().color(QPalette::Text));
}

// Edits a copy of the palette and sets it back, keeping the other colours.
void TextField::SetTextColor(Color color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Colors::ToQColor(color));
    setPalette(colours);
}

void TextField::SetUnderline(bool underline) {
    QFont shown = font();
    shown.setUnderline(underline);
    setFont(shown);
}

void TextField::SetSelection(int64_t start, int64_t length) {
    setSelection(static_cast<int>(start), static_cast<int>(length));
}

}  // namespace fw
