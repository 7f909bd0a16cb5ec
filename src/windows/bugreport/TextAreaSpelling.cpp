/*
 * Underlines misspelt words block by block and offers corrections for the word at a context click.
 * The highlighter and the menu share one word pattern and one checker; a null checker turns both
 * off and leaves the standard editing menu. IsMarkedMisspelt reads the underlines the highlighter
 * left in the text layout and does not ask the checker again.
 */
#include "windows/bugreport/TextAreaSpelling.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextCursor>

#include "platform/spelling/Spelling.h"

namespace {

constexpr int kMostSuggestions = 8;

// A word is a letter followed by letters or apostrophes: "don't" is one word, and "abc1def" gives
// "abc" and "def". The pattern is compiled once and reused.
const QRegularExpression& WordPattern() {
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}][\\p{L}']*"));
    return pattern;
}

}  // namespace

SpellingHighlighter::SpellingHighlighter(QTextDocument* document,
                                         const platform::SpellChecker* checker)
    : QSyntaxHighlighter(document), checker_(checker) {}

void SpellingHighlighter::highlightBlock(const QString& text) {
    if (checker_ == nullptr) return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    QRegularExpressionMatchIterator words = WordPattern().globalMatch(text);
    while (words.hasNext()) {
        const QRegularExpressionMatch word = words.next();
        if (!checker_->IsCorrect(word.captured().toStdString())) {
            // The format goes into the block's layout, not into the document, so underlining adds
            // no undo step.
            setFormat(static_cast<int>(word.capturedStart()),
                      static_cast<int>(word.capturedLength()), misspelt);
        }
    }
}

TextAreaSpelling::TextAreaSpelling(fw::ControlOwner& owner, const platform::SpellChecker* checker)
    : TextAreaUndo(owner), checker_(checker) {
    // The document is the highlighter's parent and deletes it.
    highlighter_ = new SpellingHighlighter(document(), checker_);
}

bool TextAreaSpelling::IsMarkedMisspelt(const std::string& word) const {
    const QString wanted = QString::fromStdString(word);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline) continue;
            // The whole underlined range must equal the word, including case: "Teh" is not found
            // by "teh".
            if (block.text().mid(range.start, range.length) == wanted) return true;
        }
    }
    return false;
}

QMenu* TextAreaSpelling::SpellingMenu(const QPoint& position) {
    QMenu* menu = createStandardContextMenu(position);
    if (checker_ == nullptr) return menu;
    QTextCursor cursor = cursorForPosition(position);
    cursor.select(QTextCursor::WordUnderCursor);
    const QString word = cursor.selectedText();
    // Qt chooses the word by its own boundaries, so a number can come back; it holds no letter and
    // gets no corrections.
    if (word.isEmpty() || !WordPattern().match(word).hasMatch() ||
        checker_->IsCorrect(word.toStdString())) {
        return menu;
    }
    std::vector<std::string> suggestions = checker_->Suggestions(word.toStdString());
    if (suggestions.size() > kMostSuggestions) suggestions.resize(kMostSuggestions);
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    // Each action goes in before the same first entry, which keeps the suggestions in the
    // checker's order. If the menu was empty, first is null and they are appended.
    for (const std::string& suggestion : suggestions) {
        auto* action = new QAction(QString::fromStdString(suggestion), menu);
        // The cursor is copied with its selection, so inserting the suggestion replaces the
        // misspelt word.
        connect(action, &QAction::triggered, this, [this, cursor, suggestion]() mutable {
            cursor.insertText(QString::fromStdString(suggestion));
            setTextCursor(cursor);
        });
        menu->insertAction(first, action);
    }
    if (!suggestions.empty()) menu->insertSeparator(first);
    return menu;
}

void TextAreaSpelling::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = SpellingMenu(event->pos());
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
