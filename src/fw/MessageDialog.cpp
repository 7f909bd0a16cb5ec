/*
 * Turns a MessageDialog's fields into a QMessageBox, runs it and maps the pressed button back to a
 * Choice. Both ShowModal variants first look for an active MessageDialogCapture; if there is one,
 * it records the dialog and answers, and no box appears. EscapeChoice supplies the answer whenever
 * no particular button was chosen, for real and captured dialogs alike.
 */
#include "fw/MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "fw/Window.h"

namespace fw {

namespace {

// The innermost living capture, or nullptr when dialogs are really shown.
MessageDialogCapture* gCapture = nullptr;

MessageDialog::Choice EscapeChoice(const MessageDialog& dialog) {
    return dialog.CancelButton.Visible ? MessageDialog::Choice::Cancel
                                       : MessageDialog::Choice::Action;
}

QMessageBox::Icon QtIcon(MessageDialog::IconKind icon) {
    switch (icon) {
        case MessageDialog::IconKind::Note:
            return QMessageBox::Information;
        case MessageDialog::IconKind::Caution:
            return QMessageBox::Warning;
        case MessageDialog::IconKind::Stop:
            return QMessageBox::Critical;
        case MessageDialog::IconKind::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

MessageDialog::Choice Run(const MessageDialog& dialog, QWidget* parent) {
    QMessageBox box(parent);
    box.setIcon(QtIcon(dialog.Icon));
    box.setText(QString::fromStdString(dialog.Message));
    box.setInformativeText(QString::fromStdString(dialog.Explanation));
    // With a parent, only that window is blocked; without one, exec makes the box
    // application-modal.
    if (parent != nullptr) box.setWindowModality(Qt::WindowModal);
    // The roles only guide how the platform arranges the buttons. The result comes from comparing
    // button pointers below.
    QPushButton* action =
        box.addButton(QString::fromStdString(dialog.ActionButton.Caption), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (dialog.CancelButton.Visible) {
        cancel = box.addButton(QString::fromStdString(dialog.CancelButton.Caption),
                               QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    QPushButton* alternate = nullptr;
    if (dialog.AlternateButton.Visible) {
        alternate = box.addButton(QString::fromStdString(dialog.AlternateButton.Caption),
                                  QMessageBox::DestructiveRole);
    }
    box.setDefaultButton(action);
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed == action) return MessageDialog::Choice::Action;
    // A hidden alternate button leaves its pointer null, so the null check keeps "nothing pressed"
    // from counting as Alternate.
    if (pressed != nullptr && pressed == alternate) return MessageDialog::Choice::Alternate;
    // Cancel needs no test of its own: when it is shown, EscapeChoice returns Cancel for it too.
    return EscapeChoice(dialog);
}

}  // namespace

MessageDialog::MessageDialog() = default;

MessageDialog::Choice MessageDialog::ShowModal() {
    if (gCapture != nullptr) return gCapture->Take(*this);
    return Run(*this, nullptr);
}

MessageDialog::Choice MessageDialog::ShowModalWithin(Window& parent) {
    if (gCapture != nullptr) return gCapture->Take(*this);
    return Run(*this, &parent);
}

// Captures form a chain through previous_, so nested ones must end in reverse order.
MessageDialogCapture::MessageDialogCapture() : previous_(gCapture) {
    gCapture = this;
}

MessageDialogCapture::~MessageDialogCapture() {
    gCapture = previous_;
}

MessageDialog::Choice MessageDialogCapture::Take(const MessageDialog& dialog) {
    // Stores a copy, so later changes to the dialog do not alter the record.
    shown_.push_back(dialog);
    if (answers_.empty()) return EscapeChoice(dialog);
    // Answers are used up in order and not checked against the visible buttons. With only Cancel
    // queued, the first dialog gets Cancel and the second gets its EscapeChoice.
    const MessageDialog::Choice choice = answers_.front();
    answers_.pop_front();
    return choice;
}

}  // namespace fw
