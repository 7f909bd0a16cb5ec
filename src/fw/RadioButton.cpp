/*
 * Runs OnAction under Application::Guard when the button turns on; turning off is ignored, so a
 * switch between two buttons does not report twice.
 */
#include "fw/RadioButton.h"

#include "fw/Application.h"

namespace fw {

RadioButton::RadioButton(ControlOwner& owner, Control* parent)
    : ControlWidget<QRadioButton>(owner, parent) {
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Application::Guard([this] { OnAction(); });
    });
}

}  // namespace fw
