/*
 * Implements the text area on a Qt plain-text document, in which a paragraph is a text block and a
 * run of equally styled characters is a fragment. Styles and alignments live only in that
 * document: setters write formats through a cursor, and getters and the RTF export read them back
 * from blocks and fragments. Input takes another path, since focus, key and viewport events are
 * filtered here before the Qt base class acts on them. Text changes come back through Qt's signal
 * to OnTextChange, whatever caused them.
 */
#include "fw/TextArea.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "fw/Application.h"
#include "fw/Exceptions.h"

namespace fw {

namespace {

// AlignDefault falls to the empty result; ApplyAlignment clears the property instead of asking for
// it.
Qt::Alignment QtAlignment(int64_t code) {
    switch (code) {
        case TextArea::AlignLeft:
            return Qt::AlignLeft;
        case TextArea::AlignCenter:
            return Qt::AlignHCenter;
        case TextArea::AlignRight:
            return Qt::AlignRight;
        default:
            return {};
    }
}

// A plain range check, so the codes must stay contiguous from AlignDefault to AlignRight.
bool KnownAlignment(int64_t code) {
    return code >= TextArea::AlignDefault && code <= TextArea::AlignRight;
}

// A block without the alignment property reads as AlignDefault, which keeps it distinct from one
// explicitly set to the left. An alignment outside the three known ones, such as justified, also
// reads as default.
int64_t AlignmentCode(const QTextBlockFormat& format) {
    if (!format.hasProperty(QTextFormat::BlockAlignment)) return TextArea::AlignDefault;
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter) return TextArea::AlignCenter;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing)) return TextArea::AlignRight;
    if (horizontal & (Qt::AlignLeft | Qt::AlignLeading)) return TextArea::AlignLeft;
    return TextArea::AlignDefault;
}

// The cursor is a copy, so the visible caret and selection stay put. With a selection, the format
// goes to each paragraph it touches.
void ApplyAlignment(QTextCursor cursor, int64_t code) {
    QTextBlockFormat format = cursor.blockFormat();
    if (code == TextArea::AlignDefault) {
        format.clearProperty(QTextFormat::BlockAlignment);
    } else {
        format.setAlignment(QtAlignment(code));
    }
    // Replaces the block format instead of merging it; a merge would leave a cleared alignment
    // property in place.
    cursor.setBlockFormat(format);
}

bool IsBold(const QTextCharFormat& format) {
    return format.fontWeight() >= QFont::Bold;
}
bool IsItalic(const QTextCharFormat& format) {
    return format.fontItalic();
}
bool IsUnderlined(const QTextCharFormat& format) {
    return format.fontUnderline();
}

// Rich Text Format escapes: the three control characters, tabs, and every character beyond
// ASCII as its UTF-16 units.
std::string RtfEscaped(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == '\\' || unit == '{' || unit == '}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == '\t') {
            out += "\\tab ";
        } else if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
        }
    }
    return out;
}

// Braces confine the styles to this run, so nothing has to be switched off afterwards: bold italic
// "Hi" becomes {\b\i Hi}. The space ends the last control word and is not part of the text. An
// unstyled run needs no group.
std::string RtfRun(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    std::string controls;
    if (IsBold(format)) controls += "\\b";
    if (IsItalic(format)) controls += "\\i";
    if (IsUnderlined(format)) controls += "\\ul";
    const std::string text = RtfEscaped(fragment.text());
    return controls.empty() ? text : "{" + controls + " " + text + "}";
}

// RTF output makes no difference between default and left; both give \ql.
const char* RtfAlignment(int64_t code) {
    switch (code) {
        case TextArea::AlignCenter:
            return "\\qc";
        case TextArea::AlignRight:
            return "\\qr";
        default:
            return "\\ql";
    }
}

}  // namespace

// Qt emits textChanged for formatting changes too, so styling also reaches OnTextChange. The
// handler runs inside Application::Guard.
TextArea::TextArea(ControlOwner& owner, Control* parent)
    : ControlWidget<QPlainTextEdit>(owner, parent) {
    QObject::connect(this, &QPlainTextEdit::textChanged, this,
                     [this] { Application::Guard([this] { OnTextChange(); }); });
}

// Counts UTF-16 units, with a paragraph break as one; zero when nothing is selected.
int64_t TextArea::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Places the anchor at start and the caret at start + length. Both are document positions in
// UTF-16 units, not offsets into the UTF-8 string that Text returns.
void TextArea::SetSelection(int64_t start, int64_t length) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Qt separates selected paragraphs with U+2029, which becomes a line feed here to agree with Text.
std::string TextArea::SelText() const {
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString();
}

void TextArea::SetSelText(const std::string& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(QString::fromStdString(text));
    // textCursor returns a copy, so the widget's own caret moves only when the cursor is set back.
    setTextCursor(cursor);
}

void TextArea::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The vertical scroll bar of a QPlainTextEdit counts in lines, not pixels, so its value serves
// directly as a line number.
int64_t TextArea::ScrollPosition() const {
    return verticalScrollBar()->value();
}

void TextArea::SetScrollPosition(int64_t line) {
    verticalScrollBar()->setValue(static_cast<int>(line));
}

// Changes wrapping and the handling of Return only; line breaks already in the text stay.
void TextArea::SetMultiLine(bool on) {
    multiLine_ = on;
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TextArea::ScrollbarHorizontal() const {
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// On means shown when needed, so the getter may report true while no bar is visible.
void TextArea::SetScrollbarHorizontal(bool on) {
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TextArea::ScrollbarVertical() const {
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TextArea::SetScrollbarVertical(bool on) {
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Walks the blocks from the one holding the selection's start and stops at the first overlapping
// fragment without the style. With nothing selected, the format at the caret decides. Paragraph
// breaks belong to no fragment and do not count.
bool TextArea::EverySelectedCharacter(bool (*hasStyle)(const QTextCharFormat&)) const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return hasStyle(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = fragment.position();
            const int to = from + fragment.length();
            // Both ranges exclude their end: for a selection from 3 to 7, a fragment from 0 to 3
            // is skipped, while one from 3 to 5 is tested.
            if (to > start && from < end && !hasStyle(fragment.charFormat())) return false;
        }
    }
    return true;
}

bool TextArea::SelBold() const {
    return EverySelectedCharacter(IsBold);
}

// The format carries the weight alone, so merging it leaves italics, underlining and the font as
// they are. The other style setters work the same way.
void TextArea::SetSelBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(format);
}

bool TextArea::SelItalic() const {
    return EverySelectedCharacter(IsItalic);
}

void TextArea::SetSelItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeCurrentCharFormat(format);
}

bool TextArea::SelUnderline() const {
    return EverySelectedCharacter(IsUnderlined);
}

void TextArea::SetSelUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeCurrentCharFormat(format);
}

int64_t TextArea::SelAlignment() const {
    return AlignmentCode(document()->findBlock(textCursor().selectionStart()).blockFormat());
}

// Covers every paragraph the selection touches, although SelAlignment reports only the first.
void TextArea::SetSelAlignment(int64_t code) {
    if (KnownAlignment(code)) ApplyAlignment(textCursor(), code);
}

int64_t TextArea::ParagraphAlignment(int64_t paragraph) const {
    if (paragraph < 0 || paragraph >= ParagraphCount()) throw OutOfBoundsException();
    return AlignmentCode(document()->findBlockByNumber(static_cast<int>(paragraph)).blockFormat());
}

void TextArea::SetParagraphAlignment(int64_t paragraph, int64_t code) {
    // The paragraph is checked before the code, so a bad paragraph throws even with an unknown
    // code. The check also precedes the narrowing to int.
    if (paragraph < 0 || paragraph >= ParagraphCount()) throw OutOfBoundsException();
    if (!KnownAlignment(code)) return;
    ApplyAlignment(QTextCursor(document()->findBlockByNumber(static_cast<int>(paragraph))), code);
}

// Each paragraph opens with \pard, which resets paragraph settings so that no alignment carries
// over from the one before. \par stands only between paragraphs; one after the last would add an
// empty paragraph.
std::string TextArea::StyledTextRTF() const {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + RtfEscaped(font().family()) + ";}}\n";
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        rtf += "\\pard";
        rtf += RtfAlignment(AlignmentCode(block.blockFormat()));
        rtf += " ";
        for (auto it = block.begin(); !it.atEnd(); ++it) rtf += RtfRun(it.fragment());
        if (block.next().isValid()) rtf += "\\par\n";
    }
    return rtf + "}";
}

// Popup focus events go straight to the Qt class, bypassing ControlWidget. The type is tested
// first because only focus events may be cast to QFocusEvent.
bool TextArea::event(QEvent* event) {
    const bool focusChange = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (focusChange && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
        return QPlainTextEdit::event(event);
    }
    return ControlWidget<QPlainTextEdit>::event(event);
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (lineBreak && !multiLine_) {
        // An ignored key event travels on to the parent widget, which is how the window gets to
        // see it.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// DeliverInput gets each listed event first; when it returns true, the event is consumed and Qt's
// own handling is skipped.
bool TextArea::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            // The second click of a double-click is a mouse-down like any other.
            auto* mouse = static_cast<QMouseEvent*>(event);
            QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
            if (DeliverInput(&press)) return true;
            // Only the delivery used the made-up press; Qt still receives the original
            // double-click and can select the word.
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (DeliverInput(event)) return true;
            break;
        default:
            break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

}  // namespace fw
