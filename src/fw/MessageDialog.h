// Stands in for the framework's message dialog on QMessageBox: a message, an explanation, an
// icon and up to three buttons (action, cancel, alternate).
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace fw {

class Window;

class MessageDialog {
public:
    enum class IconKind { None = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };
    enum class Choice { Action, Cancel, Alternate };

    struct Button {
        std::string Caption;
        bool Visible = false;
    };

    MessageDialog();

    std::string Message;
    std::string Explanation;
    IconKind Icon = IconKind::Note;
    Button ActionButton{"OK", true};
    Button CancelButton{"Cancel", false};
    Button AlternateButton{"Don't Save", false};

    // Shows the dialog application-modal; returns the pressed button. Escape or closing the
    // dialog chooses Cancel when it is shown, else Action.
    Choice ShowModal();
    // The same as a sheet of the parent's window: modal to that window only.
    Choice ShowModalWithin(Window& parent);
};

// While an instance lives, dialogs are recorded instead of shown, and answered from the queue
// (for tests). An empty queue answers as Escape would.
class MessageDialogCapture {
public:
    MessageDialogCapture();
    ~MessageDialogCapture();
    MessageDialogCapture(const MessageDialogCapture&) = delete;
    MessageDialogCapture& operator=(const MessageDialogCapture&) = delete;

    void AnswerNext(MessageDialog::Choice choice) { answers_.push_back(choice); }
    // Copies of the dialogs as they were shown, in order.
    const std::vector<MessageDialog>& Shown() const { return shown_; }

private:
    friend class MessageDialog;
    MessageDialog::Choice Take(const MessageDialog& dialog);

    MessageDialogCapture* previous_;
    std::deque<MessageDialog::Choice> answers_;
    std::vector<MessageDialog> shown_;
};

}  // namespace fw
