/*
 * Searches a text area for the typed words and selects the match in the area itself. The buttons
 * and the public methods all lead to Find, which continues from the area's current selection,
 * wraps round once and reports a failure in the status label.
 */
#include "ui/text/TextAreaUndoFindPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

TextAreaUndoFindPanel::TextAreaUndoFindPanel(QPlainTextEdit& area)
    : QDialog(&area, Qt::Tool), area_(area), field_(new QLineEdit), status_(new QLabel) {
    setWindowTitle("Find");
    auto* previous = new QPushButton("Previous");
    auto* next = new QPushButton("Next");
    next->setDefault(true);
    // Stops Previous from becoming the default button, so Return stays with Next.
    previous->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel("Find:"));
    layout->addWidget(field_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(status_);
    field_->setMinimumWidth(200);
    QObject::connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    QObject::connect(previous, &QPushButton::clicked, this, [this] { FindPrevious(); });
    // The textEdited signal comes only from typing, not from setText, which is why SetSearchText
    // clears the status itself.
    QObject::connect(field_, &QLineEdit::textEdited, status_, &QLabel::clear);
}

void TextAreaUndoFindPanel::ShowPanel() {
    show();
    raise();
    activateWindow();
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

bool TextAreaUndoFindPanel::FindNext() {
    return Find(false);
}

bool TextAreaUndoFindPanel::FindPrevious() {
    return Find(true);
}

std::string TextAreaUndoFindPanel::SearchText() const {
    return field_->text().toStdString();
}

void TextAreaUndoFindPanel::SetSearchText(const std::string& text) {
    field_->setText(QString::fromStdString(text));
    status_->clear();
}

std::string TextAreaUndoFindPanel::Status() const {
    return status_->text().toStdString();
}

bool TextAreaUndoFindPanel::Find(bool backward) {
    const QString wanted = field_->text();
    // With nothing to look for, the panel opens to ask for it.
    if (wanted.isEmpty()) {
        ShowPanel();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    const QTextDocument* document = area_.document();
    // Starting beyond the selected match makes repeated calls move on. Without a case flag, the
    // search ignores case.
    QTextCursor found = document->find(wanted, area_.textCursor(), flags);
    if (found.isNull()) {
        // The second pass starts from the far end of the document, so a sole match that is already
        // selected is found again.
        QTextCursor wrapped(area_.document());
        if (backward) wrapped.movePosition(QTextCursor::End);
        found = document->find(wanted, wrapped, flags);
    }
    if (found.isNull()) {
        status_->setText("Not found");
        QApplication::beep();
        return false;
    }
    status_->clear();
    area_.setTextCursor(found);
    area_.ensureCursorVisible();
    return true;
}
