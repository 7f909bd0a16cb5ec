// Stands in for the framework's combo box: a text field with a list of suggestions.
#pragma once

#include <string>

#include "fw/ComboRows.h"

namespace fw {

class ComboBox : public ComboRows {
public:
    explicit ComboBox(ControlOwner& owner, Control* parent = nullptr);

    void SetText(const std::string& text) { setEditText(QString::fromStdString(text)); }

    // Raised whenever the typed text changes, by the user or by code.
    Event<void()> TextChange;

protected:
    virtual void OnTextChange() { TextChange.Raise(); }
};

}  // namespace fw
