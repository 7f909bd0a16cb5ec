/*
 * Checks what a message dialog returns, both under a capture that answers in its place and as a
 * real QMessageBox. Showing a dialog blocks until it is answered, so the tests that put up a real
 * box first queue a timer that finds it, inspects it and presses a button or rejects it.
 */
#include "fw/MessageDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "fw/Window.h"

namespace {

using fw::MessageDialog;

MessageDialog SaveQuestion() {
    // The alternate button gets no caption here; "Don't Save", which a test presses, is the
    // dialog's default.
    MessageDialog dialog;
    dialog.Icon = MessageDialog::IconKind::Caution;
    dialog.Message = "Save changes?";
    dialog.Explanation = "Your changes are lost if you don't save them.";
    dialog.ActionButton.Caption = "Save";
    dialog.CancelButton.Visible = true;
    dialog.AlternateButton.Visible = true;
    return dialog;
}

TEST(MessageDialogTest, CaptureRecordsDialogsAndAnswersInOrder) {
    fw::MessageDialogCapture capture;
    capture.AnswerNext(MessageDialog::Choice::Alternate);
    MessageDialog dialog = SaveQuestion();
    EXPECT_EQ(dialog.ShowModal(), MessageDialog::Choice::Alternate);
    // Without a queued answer the dialog answers as Escape does.
    EXPECT_EQ(dialog.ShowModal(), MessageDialog::Choice::Cancel);
    // The cancel button isn't made visible in this one, so the same unanswered call gives Action
    // instead of Cancel.
    MessageDialog note;
    note.Message = "Done.";
    EXPECT_EQ(note.ShowModal(), MessageDialog::Choice::Action);

    // The queued answer is used up by the first dialog, but all three are recorded, answered or
    // not.
    ASSERT_EQ(capture.Shown().size(), 3u);
    EXPECT_EQ(capture.Shown()[0].Message, "Save changes?");
    EXPECT_EQ(capture.Shown()[0].ActionButton.Caption, "Save");
    EXPECT_EQ(capture.Shown()[2].Message, "Done.");
}

// Presses the button with that caption in the dialog that is up.
void PressWhenShown(const QString& caption, QString* seenText) {
    // seenText is written when the timer fires, so it must outlive the dialog.
    QTimer::singleShot(10, [caption, seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenText = box->text() + "|" + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == caption) button->click();
        }
    });
}

TEST(MessageDialogTest, ShownDialogReportsThePressedButton) {
    QString seen;
    PressWhenShown("Don't Save", &seen);
    EXPECT_EQ(SaveQuestion().ShowModal(), MessageDialog::Choice::Alternate);
    EXPECT_EQ(seen, "Save changes?|Your changes are lost if you don't save them.");

    PressWhenShown("Save", &seen);
    EXPECT_EQ(SaveQuestion().ShowModal(), MessageDialog::Choice::Action);
}

TEST(MessageDialogTest, SheetIsModalToItsWindow) {
    auto* parent = fw::Window::Create<fw::Window>();
    parent->Show();
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(10, [&modality] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read while the box is still up; rejecting it then ends ShowModalWithin with Cancel.
        modality = box->windowModality();
        box->reject();
    });
    EXPECT_EQ(SaveQuestion().ShowModalWithin(*parent), MessageDialog::Choice::Cancel);
    EXPECT_EQ(modality, Qt::WindowModal);
    delete parent;
}

}  // namespace
