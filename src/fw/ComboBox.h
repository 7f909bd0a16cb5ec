// Stands in for the framework's combo box: a text field with a list of suggestions.
#pragma once

#include <cstdint>
#include <string>

#include "fw/ComboRows.h"

class QMouseEvent;

namespace fw {

class ComboBox : public ComboRows {
public:
    explicit ComboBox(ControlOwner& owner, Control* parent = nullptr);

    void SetText(const std::string& text) { setEditText(QString::fromStdString(text)); }

    // The selection of the typed text, in characters; the caret when nothing is selected.
    int64_t SelStart() const;
    int64_t SelLength() const;
    void SetSelection(int64_t start, int64_t length);
    std::string SelText() const;

    // Whether the mouse-down being handled asks for a contextual menu (the right button).
    bool IsContextualClick() const { return contextualClick_; }

    // Raised whenever the typed text changes, by the user or by code.
    Event<void()> TextChange;

protected:
    virtual void OnTextChange() { TextChange.Raise(); }
    bool event(QEvent* event) override;
    // Clicks on the typed text reach the control's mouse events, in the control's coordinates.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DeliverPress(QMouseEvent& press);

    bool contextualClick_ = false;
    // A mouse-down that the control claimed also claims the contextual-menu request it makes.
    bool pressClaimed_ = false;
};

}  // namespace fw
