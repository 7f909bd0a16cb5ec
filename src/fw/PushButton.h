// Stands in for the framework's push button.
#pragma once

#include <QPushButton>
#include <string>

#include "fw/ControlWidget.h"

class QShortcut;

namespace fw {

class PushButton : public ControlWidget<QPushButton> {
public:
    explicit PushButton(ControlOwner& owner, Control* parent = nullptr);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    // Return and Enter press the default button, Escape the cancel button, anywhere in its
    // window.
    bool Default() const { return isDefault(); }
    void SetDefault(bool on);
    bool Cancel() const { return cancelKey_ != nullptr; }
    void SetCancel(bool on);
    // Presses the button as a click would.
    void Push();

    Event<void()> Action;

protected:
    virtual void OnAction() { Action.Raise(); }

private:
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
    QShortcut* cancelKey_ = nullptr;
};

}  // namespace fw
