#include "fw/TextArea.h"

#include <QScrollBar>
#include <QTextCursor>

#include "fw/Application.h"

namespace fw {

TextArea::TextArea(ControlOwner& owner, Control* parent)
    : ControlWidget<QPlainTextEdit>(owner, parent) {
    QObject::connect(this, &QPlainTextEdit::textChanged, this,
                     [this] { Application::Guard([this] { OnTextChange(); }); });
}

int64_t TextArea::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextArea::SetSelection(int64_t start, int64_t length) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::string TextArea::SelText() const {
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString();
}

void TextArea::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool TextArea::viewportEvent(QEvent* event) {
    switch (event->type()) {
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
