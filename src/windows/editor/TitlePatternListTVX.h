// The behaviour of one list of window-title patterns with its Add and Remove buttons: rows are
// added empty and typed in place, selected rows are removed by button or key, empty rows show a
// placeholder, and every edit that the watcher would keep marks the editor changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fw/Graphics.h"

class SidebarListbox;
class UtilityButtonBar;

class TitlePatternListTVX {
public:
    // Connects itself to the events of the list and of both buttons; the controls must outlive
    // this object. `changed` marks the editor changed. `assigning` tells whether the editor is
    // filling its controls from the watcher, so that the end of an in-place edit then counts
    // as no change; without it only Fill's own guard applies.
    TitlePatternListTVX(SidebarListbox& list, UtilityButtonBar& add, UtilityButtonBar& remove,
                        std::function<void()> changed, std::function<bool()> assigning = {});
    TitlePatternListTVX(const TitlePatternListTVX&) = delete;
    TitlePatternListTVX& operator=(const TitlePatternListTVX&) = delete;

    // Replaces the rows with one editable row per pattern, in order, without marking a change.
    // Filling an empty list leaves the selection, and so the Remove button, as it was.
    void Fill(const std::vector<std::string>& patterns);
    // Every row's text in list order, empty rows included.
    std::vector<std::string> Patterns() const;

    // Appends an empty row and opens it for typing; always marks a change.
    void Add();
    // Keeps the text of a row still being typed in, marking a change when it differs.
    void CommitEdit();
    // Removes every selected row; marks a change only when a row went.
    void RemoveSelected();

    // Shown in the disabled-text colour for a row whose text is empty.
    static constexpr const char* kPlaceholder = "not specified";

private:
    void Connect();
    void ListChange();
    bool ListKeyDown(const std::string& key);
    void ListCellAction(int64_t row, int64_t column);
    bool ListCellTextPaint(fw::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y);
    void AppendEditableRow(const std::string& text);
    bool IsAssigning() const;

    SidebarListbox& list_;
    UtilityButtonBar& add_;
    UtilityButtonBar& remove_;
    std::function<void()> changed_;
    std::function<bool()> assigning_;
    bool filling_ = false;
};
