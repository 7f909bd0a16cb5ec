// Stands in for the framework's container control: an embedded pane with its own control list.
#pragma once

#include <QWidget>

#include "fw/ControlOwner.h"
#include "fw/ControlWidget.h"

namespace fw {

class ContainerControl : public ControlWidget<QWidget>, public ControlOwner {
public:
    explicit ContainerControl(ControlOwner& owner, Control* parent = nullptr);

    QWidget* ContentWidget() const override { return const_cast<ContainerControl*>(this); }
    Window* TrueWindow() const override { return Control::TrueWindow(); }
    void SyncChildHosts() override;

    // Its window became active or inactive.
    void WindowActivationChanged(bool active);

    Event<void()> Activate;
    Event<void()> Deactivate;
    Event<void()> Resized;

protected:
    // The pane's own controls open before the pane.
    void OnOpen() override;
    virtual void OnActivate() { Activate.Raise(); }
    virtual void OnDeactivate() { Deactivate.Raise(); }
    virtual void OnResized() { Resized.Raise(); }

    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace fw
