// Stands in for the framework's multi-line text area: plain text that may carry character styles
// and paragraph alignments.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "fw/ControlWidget.h"

class QTextCharFormat;

namespace fw {

class TextArea : public ControlWidget<QPlainTextEdit> {
public:
    // The framework's paragraph alignment codes.
    static constexpr int64_t AlignDefault = 0;
    static constexpr int64_t AlignLeft = 1;
    static constexpr int64_t AlignCenter = 2;
    static constexpr int64_t AlignRight = 3;

    explicit TextArea(ControlOwner& owner, Control* parent = nullptr);

    std::string Text() const { return toPlainText().toStdString(); }
    void SetText(const std::string& text) { setPlainText(QString::fromStdString(text)); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    int64_t SelStart() const { return textCursor().selectionStart(); }
    int64_t SelLength() const;
    void SetSelection(int64_t start, int64_t length);
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret) and leaves the caret after the new text.
    void SetSelText(const std::string& text);
    void ScrollToEnd();
    // The first visible line.
    int64_t ScrollPosition() const;
    void SetScrollPosition(int64_t line);

    // Off: the area holds one line; Return and Enter type nothing and reach the window.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on);
    // On: the text may carry character styles and paragraph alignments.
    bool Styled() const { return styled_; }
    void SetStyled(bool on) { styled_ = on; }
    bool ScrollbarHorizontal() const;
    void SetScrollbarHorizontal(bool on);
    bool ScrollbarVertical() const;
    void SetScrollbarVertical(bool on);

    // The styles of the selected characters: true only when every one of them has the style.
    // The setters style the selection, or the typing at the caret when nothing is selected.
    virtual bool SelBold() const;
    virtual void SetSelBold(bool on);
    virtual bool SelItalic() const;
    virtual void SetSelItalic(bool on);
    virtual bool SelUnderline() const;
    virtual void SetSelUnderline(bool on);
    // The alignment code of the paragraph where the selection starts.
    virtual int64_t SelAlignment() const;
    virtual void SetSelAlignment(int64_t code);

    int64_t ParagraphCount() const { return document()->blockCount(); }
    // Throws OutOfBoundsException for a paragraph that does not exist; an unknown code is
    // ignored.
    int64_t ParagraphAlignment(int64_t paragraph) const;
    void SetParagraphAlignment(int64_t paragraph, int64_t code);
    // The text with its character styles and paragraph alignments in Rich Text Format.
    std::string StyledTextRTF() const;

    // Raised whenever the text changes, by the user or by code.
    Event<void()> TextChange;

protected:
    virtual void OnTextChange() { TextChange.Raise(); }
    // Focus passing to a menu or list that pops up, and back, is not a focus change.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Mouse input reaches the viewport, not the area itself.
    bool viewportEvent(QEvent* event) override;

private:
    bool EverySelectedCharacter(bool (*hasStyle)(const QTextCharFormat&)) const;

    bool multiLine_ = true;
    bool styled_ = false;
};

}  // namespace fw
