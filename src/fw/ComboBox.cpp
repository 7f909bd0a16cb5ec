/*
 * Adapts an editable QComboBox so that clicks on its text reach the control as clicks on the
 * control itself. The inner line edit receives those mouse events first, so eventFilter catches
 * them and remaps them, while event handles the ones that hit the combo box directly. Presses from
 * both paths meet in DeliverPress, which records whether the control claimed them; event uses that
 * record to swallow the contextual-menu request that follows.
 */
#include "fw/ComboBox.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "fw/Application.h"

namespace fw {

namespace {

bool IsPopupFocusChange(const QEvent& event) {
    const bool focusChange = event.type() == QEvent::FocusIn || event.type() == QEvent::FocusOut;
    return focusChange && static_cast<const QFocusEvent&>(event).reason() == Qt::PopupFocusReason;
}

bool IsMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
}

// The mouse event in the control's coordinates; the second click of a double-click is a
// mouse-down like any other.
QMouseEvent Delivered(const QMouseEvent& mouse, QPointF position) {
    const QEvent::Type type =
        mouse.type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : mouse.type();
    return QMouseEvent(type, position, mouse.scenePosition(), mouse.globalPosition(),
                       mouse.button(), mouse.buttons(), mouse.modifiers());
}

}  // namespace

ComboBox::ComboBox(ControlOwner& owner, Control* parent) : ComboRows(owner, parent) {
    // This creates the line edit, so it must come before lineEdit() is used below and in the
    // selection methods.
    setEditable(true);
    // Keeps Qt from adding the typed text to the list when the user presses Enter.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    QObject::connect(this, &QComboBox::editTextChanged, this,
                     [this] { Application::Guard([this] { OnTextChange(); }); });
}

int64_t ComboBox::SelStart() const {
    const QLineEdit* edit = lineEdit();
    // Qt reports a selection start of -1 when nothing is selected, so the caret position is used
    // instead.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int64_t ComboBox::SelLength() const {
    return lineEdit()->selectionLength();
}

void ComboBox::SetSelection(int64_t start, int64_t length) {
    QLineEdit* edit = lineEdit();
    // A length of 0 means a bare caret, which is placed by itself after any old selection is
    // dropped.
    if (length == 0) {
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(start));
    } else {
        edit->setSelection(static_cast<int>(start), static_cast<int>(length));
    }
}

std::string ComboBox::SelText() const {
    return lineEdit()->selectedText().toStdString();
}

bool ComboBox::DeliverPress(QMouseEvent& press) {
    // The flag is true only while this press is being delivered, so IsContextualClick has a
    // meaning just inside the handlers that DeliverInput runs.
    contextualClick_ = press.button() == Qt::RightButton;
    pressClaimed_ = DeliverInput(&press);
    contextualClick_ = false;
    return pressClaimed_;
}

bool ComboBox::event(QEvent* event) {
    // Opening or closing the list moves the focus with this reason; such changes go straight to
    // QComboBox and bypass ComboRows::event.
    if (IsPopupFocusChange(*event)) return QComboBox::event(event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent press = Delivered(*mouse, mouse->position());
        // An unclaimed press goes on to Qt as the original event, so a double-click keeps its type
        // there.
        return DeliverPress(press) || QComboBox::event(event);
    }
    // Only a request made with the mouse is tied to a press; one from the keyboard passes on.
    // Clearing the flag lets one claimed press swallow one request at most.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse &&
        pressClaimed_) {
        pressClaimed_ = false;
        return true;
    }
    return ComboRows::event(event);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && IsMouseEvent(event->type())) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // With the line edit at 4, 3 inside the combo box, a click at 10, 5 in the text is
        // delivered as 14, 8.
        QMouseEvent mapped = Delivered(*mouse, lineEdit()->mapTo(this, mouse->position()));
        // A true result keeps the event from the line edit, so a claimed press neither moves the
        // caret nor starts a selection.
        if (mapped.type() == QEvent::MouseButtonPress) return DeliverPress(mapped);
        return DeliverInput(&mapped);
    }
    return ComboRows::eventFilter(watched, event);
}

}  // namespace fw
