#include "fw/ComboBox.h"

#include "fw/Application.h"

namespace fw {

ComboBox::ComboBox(ControlOwner& owner, Control* parent) : ComboRows(owner, parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(this, &QComboBox::editTextChanged, this,
                     [this] { Application::Guard([this] { OnTextChange(); }); });
}

}  // namespace fw
