// The multi-line text entry control. On a multi-line, editable area the Edit menu's Undo and
// the Find commands are the text view's own (its undo stack and its find panel); a single-line
// area keeps only the one snapshot of its last reset, so Undo never applies to it. Both handle
// the Edit and Speech commands while they have the focus, and offer number and currency modes.
#pragma once

#include <QTextCursor>
#include <cstdint>
#include <string>
#include <vector>

#include "fw/TextArea.h"
#include "ui/window/UndoHistoryTVX.h"

class TextAreaUndoFindPanel;

class TextAreaUndo : public fw::TextArea, public UndoHistoryTVX {
public:
    explicit TextAreaUndo(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // Design-time settings.
    bool DisableUndo = false;
    bool NumberField = false;
    bool NumberFieldAllowNegative = false;
    bool NumberFieldAllowDecimal = false;
    bool NumberFieldAllowEmpty = false;
    // Wins over NumberField when both are set.
    bool CurrencyField = false;
    // Time of the last mouse-down in ticks; -1 right after a double-click.
    double LastMouseDownTicks = 0;

    bool KeepSelectionOnLosingFocus() const { return mKeepSelectionOnLosingFocus; }
    void SetKeepSelectionOnLosingFocus(bool keep) { mKeepSelectionOnLosingFocus = keep; }

    // Without a selection the styles read false and alignment left, and setting them does
    // nothing.
    bool SelBold() const override;
    void SetSelBold(bool on) override;
    bool SelItalic() const override;
    void SetSelItalic(bool on) override;
    bool SelUnderline() const override;
    void SetSelUnderline(bool on) override;
    int64_t SelAlignment() const override;
    void SetSelAlignment(int64_t code) override;

    // On a single-line area without DisableUndo: the current text becomes the only snapshot
    // and the last text. Nothing otherwise.
    void ResetHistory() override;
    // The text as the last reset found it.
    std::string LastText() const { return sLastText; }
    // Normalises the text in currency or number mode; nothing otherwise.
    void ValidateFieldTVX();

    // Replace the first occurrence, or every occurrence, of the text (ignoring case) through
    // the selection; nothing on a read-only area or for an empty text to find.
    void StyleReplace(const std::string& find, const std::string& replacement);
    void StyleReplaceAll(const std::string& find, const std::string& replacement);

    // The alignment code of each paragraph; empty when the area is not styled. Setting
    // changes the paragraphs that the list reaches and leaves the others alone.
    std::vector<int64_t> ParaghraphAlignments() const;
    void SetParaghraphAlignments(const std::vector<int64_t>& alignments);

    void SaveSelectionTVX();
    void RestoreSelectionTVX();

    // Bracket a series of edits so that they count as one change (and one undo step). An
    // end without a matching begin does nothing.
    void CocoaBeginEditingTVX();
    void CocoaEndEditingTVX();

    // The find panel of a multi-line, editable area; nullptr until first asked for.
    TextAreaUndoFindPanel* FindPanel() const { return findPanel_; }

    // Events raised to the owner besides the control's own.
    // A single-line area: Return or Enter typed, or a trailing line end removed.
    fw::Event<void()> Action;
    fw::Event<void(int64_t x, int64_t y)> DoubleClick;

protected:
    void OnOpen() override;
    void OnTextChange() override;
    bool OnKeyDown(const std::string& key) override;
    void OnLostFocus() override;
    bool OnMouseDown(int64_t x, int64_t y) override;
    void OnEnableMenuItems() override;
    bool OnConstructContextualMenu(fw::MenuItem& base, int64_t x, int64_t y) override;
    bool OnContextualMenuAction(fw::MenuItem& hitItem) override;

private:
    bool NativeRoad() const { return MultiLine(); }
    bool KeyPassesFilter(const std::string& key) const;
    void RemoveTrailingLineEnd();
    void BindMenuHandlers();
    void EnableEditItems();
    void UndoAction();
    void Cut();
    void Clear();
    void StartSpeaking();
    void FindPanelAction(int action);

    std::string sLastText;
    std::vector<std::string> UndoString;
    bool mKeepSelectionOnLosingFocus = false;
    std::vector<std::string> UndoStringParagraphAlignments;
    int64_t SavedSelLength = 0;
    std::vector<std::string> UndoStringBinary;
    int64_t SavedSelStart = 0;

    // The text view's own switches, which opening sets.
    bool usesFindPanel_ = false;
    TextAreaUndoFindPanel* findPanel_ = nullptr;
    QTextCursor batch_;
    int64_t batchDepth_ = 0;
};
