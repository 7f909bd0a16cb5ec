// The report form's message area: an undoable text area whose misspelt words are underlined
// as the user types, with corrections first in its context menu. Without a dictionary of the
// user's language nothing is underlined.
#pragma once

#include <QSyntaxHighlighter>
#include <string>

#include "ui/text/TextAreaUndo.h"

class QMenu;
namespace platform {
class SpellChecker;
}

class SpellingHighlighter : public QSyntaxHighlighter {
public:
    SpellingHighlighter(QTextDocument* document, const platform::SpellChecker* checker);

protected:
    void highlightBlock(const QString& text) override;

private:
    const platform::SpellChecker* checker_;
};

class TextAreaSpelling : public TextAreaUndo {
public:
    // The checker may be none; it must outlive the area.
    TextAreaSpelling(fw::ControlOwner& owner, const platform::SpellChecker* checker);

    // The context menu for a point of the text: the corrections of a misspelt word there (each
    // replaces it), then the standard editing commands. The caller owns the menu.
    QMenu* SpellingMenu(const QPoint& position);
    // True when the word is underlined.
    bool IsMarkedMisspelt(const std::string& word) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const platform::SpellChecker* checker_;
    SpellingHighlighter* highlighter_ = nullptr;
};
