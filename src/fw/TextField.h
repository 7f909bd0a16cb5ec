// Stands in for the framework's single-line text field.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"
#include "fw/Variant.h"

namespace fw {

class TextField : public ControlWidget<QLineEdit> {
public:
    explicit TextField(ControlOwner& owner, Control* parent = nullptr);

    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    bool Password() const { return echoMode() == QLineEdit::Password; }
    void SetPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    // 0 for no limit.
    int64_t LimitText() const { return limit_; }
    void SetLimitText(int64_t characters);
    // The framework's input mask as far as the program uses it: each "#" takes one digit,
    // other characters stand for themselves; empty for none.
    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask);
    std::string CueText() const { return placeholderText().toStdString(); }
    void SetCueText(const std::string& text) { setPlaceholderText(QString::fromStdString(text)); }
    int64_t SelStart() const;
    int64_t SelLength() const { return selectedText().size(); }
    void SetSelection(int64_t start, int64_t length);
    std::string SelText() const { return selectedText().toStdString(); }
    // Replaces the selection, or inserts at the caret, as typing would.
    void SetSelText(const std::string& text) { insert(QString::fromStdString(text)); }
    Color TextColor() const;
    void SetTextColor(Color color);
    bool Underline() const { return font().underline(); }
    void SetUnderline(bool underline);

    // Raised whenever the text changes, by the user or by code.
    Event<void()> TextChange;
    // Raised whenever the selection or the caret moves, by the user or by code.
    Event<void()> SelChange;

protected:
    virtual void OnTextChange() { TextChange.Raise(); }
    virtual void OnSelChange() { SelChange.Raise(); }

private:
    void BindEditCommands();

    int64_t limit_ = 0;
    std::string mask_;
};

}  // namespace fw
