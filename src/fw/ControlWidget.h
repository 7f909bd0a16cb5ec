// Joins a Qt widget class with the control base, so each control kind is one widget.
#pragma once

#include <QEvent>
#include <utility>

#include "fw/Control.h"

namespace fw {

// Offers a Qt widget's input events to the control's hooks before the Qt class sees them. An event
// that a hook consumed stops there; the others, and events that are not input, go on to W.
template <class W>
class ControlWidget : public W, public Control {
public:
    // The Qt base must be built first, inside its host, because the Control constructor already
    // uses its parent widget and shows it.
    ControlWidget(ControlOwner& owner, Control* parent)
        : W(Control::HostFor(owner, parent)), Control(this, owner, parent) {}

protected:
    bool event(QEvent* event) override {
        if (IsInput(event->type()) && DeliverInput(event)) return true;
        return W::event(event);
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::KeyPress:
            case QEvent::ContextMenu:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace fw
