/*
 * Gives an embedded pane its own life cycle: it opens its controls before itself and passes
 * activation and resizing on to hooks.
 */
#include "fw/ContainerControl.h"

#include "fw/Application.h"
#include "fw/ControlLocks.h"

namespace fw {

ContainerControl::ContainerControl(ControlOwner& owner, Control* parent)
    : ControlWidget<QWidget>(owner, parent) {
    // The base constructor tracks only the widget around the pane, so the pane registers itself as
    // host for its own controls.
    ControlLocks::Track(this);
}

void ContainerControl::SyncChildHosts() {
    ControlLocks::Sync(this);
}

void ContainerControl::WindowActivationChanged(bool active) {
    Application::Guard([&] {
        if (active) {
            OnActivate();
        } else {
            OnDeactivate();
        }
    });
}

void ContainerControl::OnOpen() {
    for (int64_t i = 0; i < ControlCount(); ++i) ControlAt(i)->RaiseOpen();
    Open.Raise();
}

void ContainerControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Application::Guard([this] { OnResized(); });
}

}  // namespace fw
