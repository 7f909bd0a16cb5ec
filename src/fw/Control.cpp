/*
 * Turns Qt events on a control's widget into framework hooks and keeps the widget's bounds, font
 * and place in its owner's list. Input enters through DeliverInput, which leaves keys, mouse and
 * context menus to helpers and reports whether a hook consumed the event. Press, move and release
 * share one capture flag, and wheel events share a remainder that carries from one to the next.
 */
#include "fw/Control.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "fw/Application.h"
#include "fw/ControlLocks.h"
#include "fw/Font.h"
#include "fw/Keys.h"
#include "fw/MenuItem.h"

namespace fw {

// The framework's key texts for keys that type no character.
std::string KeyText(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Left:
            return std::string(1, keys::kLeft);
        case Qt::Key_Right:
            return std::string(1, keys::kRight);
        case Qt::Key_Up:
            return std::string(1, keys::kUp);
        case Qt::Key_Down:
            return std::string(1, keys::kDown);
        case Qt::Key_Return:
        // The keypad's Enter gives the same text as Return, so hooks cannot tell them apart.
        case Qt::Key_Enter:
            return std::string(1, keys::kReturn);
        case Qt::Key_Tab:
            return std::string(1, keys::kTab);
        case Qt::Key_Backspace:
            return std::string(1, keys::kBackspace);
        case Qt::Key_Delete:
            return std::string(1, keys::kDelete);
        case Qt::Key_Escape:
            return std::string(1, keys::kEscape);
        case Qt::Key_Home:
            return std::string(1, keys::kHome);
        case Qt::Key_End:
            return std::string(1, keys::kEnd);
        case Qt::Key_PageUp:
            return std::string(1, keys::kPageUp);
        case Qt::Key_PageDown:
            return std::string(1, keys::kPageDown);
        default:
            // A key without text, such as Shift alone, gives an empty string, and DeliverKey still
            // passes it to the hook.
            return key.text().toStdString();
    }
}

Control::Control(QWidget* self, ControlOwner& owner, Control* parent)
    : self_(self), owner_(&owner), parent_(parent) {
    owner.Add(this);
    // The widget must already sit inside its host, because Track uses the parent widget without a
    // null check.
    ControlLocks::Track(self->parentWidget());
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it is shown
    // explicitly.
    self->show();
}

Control::~Control() {
    // An owner that is destroyed first clears owner_ in its controls, and then there is no list
    // left to leave.
    if (owner_ != nullptr) owner_->Remove(this);
}

QWidget* Control::HostFor(ControlOwner& owner, Control* parent) {
    // A parent that hosts no children falls back to the owner's content, and the bounds then count
    // from there.
    if (parent != nullptr && parent->ChildHost() != nullptr) return parent->ChildHost();
    return owner.ContentWidget();
}

Window* Control::TrueWindow() const {
    return owner_ == nullptr ? nullptr : owner_->TrueWindow();
}

void Control::SetBounds(int64_t left, int64_t top, int64_t width, int64_t height) {
    self_->setGeometry(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                       static_cast<int>(height));
    // A hidden widget gets no resize event yet, so the locks inside it are applied now.
    SyncChildHosts();
}

void Control::SetLocks(bool left, bool top, bool right, bool bottom) {
    // Nothing moves here; the locks count from the host's next change of size.
    LockLeft = left;
    LockTop = top;
    LockRight = right;
    LockBottom = bottom;
}

std::string Control::HelpTag() const {
    return self_->toolTip().toStdString();
}

void Control::SetHelpTag(const std::string& text) {
    self_->setToolTip(QString::fromStdString(text));
}

bool Control::TabStop() const {
    return (self_->focusPolicy() & Qt::TabFocus) != 0;
}

void Control::SetTabStop(bool tabStop) {
    const int policy = self_->focusPolicy();
    // Only the tab bit changes, so focus by click survives: ClickFocus (2) becomes 3 with the tab
    // stop and 2 again without it.
    self_->setFocusPolicy(
        static_cast<Qt::FocusPolicy>(tabStop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
}

void Control::SetTextFont(const std::string& name) {
    textFont_ = name;
    ApplyFont();
}

void Control::SetTextSize(int64_t points) {
    textSize_ = points;
    ApplyFont();
}

void Control::SetBold(bool bold) {
    QFont font = self_->font();
    font.setBold(bold);
    self_->setFont(font);
}

void Control::ApplyFont() {
    // MakeFont builds a complete font, so the styles are read back from the widget; otherwise a
    // new name or size would drop an earlier SetBold.
    const QFont current = self_->font();
    self_->setFont(MakeFont(textFont_, static_cast<double>(textSize_), current.bold(),
                            current.italic(), current.underline()));
}

void Control::SetFocus() {
    self_->setFocus(Qt::OtherFocusReason);
}

void Control::Invalidate(bool eraseBackground) {
    // An opaque widget promises to paint all its pixels, so Qt does not clear the background
    // first. The attribute stays set until the next call here.
    self_->setAttribute(Qt::WA_OpaquePaintEvent, !eraseBackground);
    self_->update();
}

void Control::RaiseOpen() {
    if (opened_) return;
    // Set before the hook runs, so a handler that leads back here does not raise Open twice.
    opened_ = true;
    OnOpen();
}

void Control::MoveInto(QWidget* host, Control* parent) {
    // Qt moves a reparented widget to (0, 0) and hides it, so the bounds are saved first and the
    // widget is shown again last. The owner's list is not touched.
    const QRect bounds = self_->geometry();
    self_->setParent(host);
    parent_ = parent;
    ControlLocks::Track(host);
    SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    self_->show();
}

bool Control::DeliverInput(QEvent* event) {
    // Focus, enter and leave events keep this false, so ControlWidget also passes them to the Qt
    // class.
    bool consumed = false;
    Application::Guard([&] {
        switch (event->type()) {
            case QEvent::FocusIn:
                OnGotFocus();
                break;
            case QEvent::FocusOut:
                OnLostFocus();
                break;
            case QEvent::Enter:
                OnMouseEnter();
                break;
            case QEvent::Leave:
                OnMouseExit();
                break;
            case QEvent::KeyPress:
                consumed = DeliverKey(event);
                break;
            case QEvent::ContextMenu:
                consumed = DeliverContextMenu(event);
                break;
            default:
                consumed = DeliverMouse(event);
                break;
        }
    });
    return consumed;
}

bool Control::DeliverKey(QEvent* event) {
    return OnKeyDown(KeyText(*static_cast<QKeyEvent*>(event)));
}

bool Control::DeliverMouse(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = wheel->position().toPoint();
        lastWheelSteps_ = TakeWheelSteps(*wheel);
        // Less than a whole step raises no hook and goes on to the Qt class; the fraction stays in
        // wheelRest_.
        if (lastWheelSteps_.isNull()) return false;
        return OnMouseWheel(at.x(), at.y(), lastWheelSteps_.x(), lastWheelSteps_.y());
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseMove) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The hook's answer decides the capture: after true, moves become drags and the
            // release is consumed; after false, moves stay plain and OnMouseUp is not called.
            mouseCaptured_ = OnMouseDown(at.x(), at.y());
            return mouseCaptured_;
        case QEvent::MouseButtonRelease: {
            if (!mouseCaptured_) return false;
            // Capture ends before the hook, so moves that arrive while a handler runs its own
            // event loop are no longer drags.
            mouseCaptured_ = false;
            OnMouseUp(at.x(), at.y());
            return true;
        }
        default:
            if (mouseCaptured_) {
                OnMouseDrag(at.x(), at.y());
                return true;
            }
            OnMouseMove(at.x(), at.y());
            return false;
    }
}

double Control::WheelStepPixels() const {
    // At least 1, because TakeWheelSteps divides by it.
    return std::max(1, self_->fontMetrics().height());
}

// A notch (120 eighths of a degree) moves as many lines as the desktop says; a touchpad's pixels
// move a line per WheelStepPixels. What is left below a whole step waits for the next event,
// unless the direction turns.
QPoint Control::TakeWheelSteps(const QWheelEvent& wheel) {
    QPointF steps;
    if (!wheel.pixelDelta().isNull()) {
        steps = QPointF(wheel.pixelDelta()) / WheelStepPixels();
    } else {
        // With 3 lines per notch, an angle of 120 makes 3 steps and an angle of 40 makes 1.
        steps = QPointF(wheel.angleDelta()) / 120.0 * QApplication::wheelScrollLines();
    }
    // Qt counts away from the user as positive; the steps count down the content.
    steps = -steps;
    const auto carry = [](double rest, double next) {
        // An axis that did not move keeps its rest; without this, a zero would count as a turn and
        // clear a negative rest.
        if (next == 0) return rest;
        // A rest of 0.6 and another 0.6 make 1.2, so one step goes out and 0.2 waits. If -0.5
        // comes next, the 0.2 is dropped.
        return (rest < 0) != (next < 0) ? next : rest + next;
    };
    wheelRest_ = QPointF(carry(wheelRest_.x(), steps.x()), carry(wheelRest_.y(), steps.y()));
    // Rounding toward zero keeps the rest on the side of the movement: -1.4 gives -1 and leaves
    // -0.4.
    const QPoint whole(static_cast<int>(std::trunc(wheelRest_.x())),
                       static_cast<int>(std::trunc(wheelRest_.y())));
    wheelRest_ -= QPointF(whole);
    return whole;
}

bool Control::DeliverContextMenu(QEvent* event) {
    auto* request = static_cast<QContextMenuEvent*>(event);
    auto base = std::make_shared<MenuItem>();
    if (!OnConstructContextualMenu(*base, request->pos().x(), request->pos().y())) return false;
    // A hook that returns true without adding items still consumes the event, so nothing pops up
    // and the Qt class does not see it.
    if (base->Count() == 0) return true;
    std::shared_ptr<MenuItem> chosen = base->PopUp(request->globalPos());
    if (chosen) OnContextualMenuAction(*chosen);
    return true;
}

}  // namespace fw
