// The combo box with an undo history of whole texts and a contextual edit menu of its own
// (Undo, Cut, Copy, Paste, Delete, Select All and Speech). The menu bar's Edit commands do not
// act on it.
#pragma once

#include <string>
#include <vector>

#include "fw/ComboBox.h"
#include "fw/Variant.h"
#include "ui/window/UndoHistoryTVX.h"

namespace fw {
class MenuItem;
}

class ComboBoxUndo : public fw::ComboBox, public UndoHistoryTVX {
public:
    explicit ComboBoxUndo(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // Starts the history again from the current text; the last reported text stays.
    void ResetHistory() override;
    // Raises TextChanged when the text differs (ignoring case) from the last text reported.
    void ForceCheckTextChanged();
    // Adds a row at the end of the list and gives it the tag.
    void AddRowWithTagTVX(const std::string& text, const fw::Variant& tag);

    // Raised for every change of the text, by the user or by code.
    fw::Event<void()> TextChanged;

protected:
    void OnOpen() override;
    void OnGotFocus() override;
    void OnLostFocus() override;
    void OnTextChange() override;
    bool OnMouseDown(int64_t x, int64_t y) override;
    bool OnConstructContextualMenu(fw::MenuItem& base, int64_t x, int64_t y) override;
    bool OnContextualMenuAction(fw::MenuItem& hitItem) override;

private:
    void Record(const std::string& text);
    void UndoAction();
    void PopulateBase(fw::MenuItem& base);
    void HandleItem(const fw::MenuItem& item);
    void ReplaceSelection(const std::string& replacement);
    void SpeakText();

    std::vector<std::string> undoString;
    bool Undoing = false;
    bool mHasFocus = false;
    std::string LastChangedText;
};
