// Stands in for the framework's multi-line text area (plain text).
#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class TextArea : public ControlWidget<QPlainTextEdit> {
public:
    explicit TextArea(ControlOwner& owner, Control* parent = nullptr);

    std::string Text() const { return toPlainText().toStdString(); }
    void SetText(const std::string& text) { setPlainText(QString::fromStdString(text)); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    int64_t SelStart() const { return textCursor().selectionStart(); }
    int64_t SelLength() const;
    void SetSelection(int64_t start, int64_t length);
    std::string SelText() const;
    void ScrollToEnd();

    // Raised whenever the text changes, by the user or by code.
    Event<void()> TextChange;

protected:
    virtual void OnTextChange() { TextChange.Raise(); }
    // Mouse input reaches the viewport, not the area itself.
    bool viewportEvent(QEvent* event) override;
};

}  // namespace fw
