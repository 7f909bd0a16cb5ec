/*
 * Ties a list of editable text rows to its add and remove buttons and reports the user's edits
 * through one callback. The constructor connects the control events to the private handlers, which
 * share their work with the public methods: the Remove button and the delete keys both end in
 * RemoveSelected. The list itself holds the patterns, so Fill writes rows and Patterns reads them
 * back with no second copy to keep in step. While Fill runs, or while the owner says it is
 * assigning, a finished cell edit is not reported.
 */
#include "windows/editor/TitlePatternListTVX.h"

#include <utility>

#include "app/ImageResources.h"
#include "fw/Colors.h"
#include "fw/Keys.h"
#include "ui/controls/PictureTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"

namespace {

using fw::keys::kBackspace;
using fw::keys::kDelete;
using fw::keys::kEnter;
using fw::keys::kReturn;

// None when neither picture could be read, so the button paints without an icon instead of
// failing its paint.
PictureTVXRef Glyph(const fw::PictureRef& pic, const fw::PictureRef& pic2x) {
    return pic || pic2x ? PictureTVX::Make(pic, pic2x) : nullptr;
}

}  // namespace

TitlePatternListTVX::TitlePatternListTVX(SidebarListbox& list, UtilityButtonBar& add,
                                         UtilityButtonBar& remove, std::function<void()> changed,
                                         std::function<bool()> assigning)
    : list_(list),
      add_(add),
      remove_(remove),
      changed_(std::move(changed)),
      assigning_(std::move(assigning)) {
    // The handlers capture this object's address, so a copy would leave the controls still calling
    // the first one.
    Connect();
}

void TitlePatternListTVX::Connect() {
    add_.Action.Handle([this](int64_t, int64_t) { Add(); });
    remove_.Action.Handle([this](int64_t, int64_t) { RemoveSelected(); });
    add_.ProvideIcons.Handle([] { return Glyph(picGlyphAdd(), picGlyphAdd2x()); });
    remove_.ProvideIcons.Handle([] { return Glyph(picGlyphRemove(), picGlyphRemove2x()); });
    list_.Change.Handle([this] { ListChange(); });
    list_.KeyDown.Handle([this](const std::string& key) { return ListKeyDown(key); });
    list_.CellAction.Handle([this](int64_t row, int64_t column) { ListCellAction(row, column); });
    list_.CellTextPaint.Handle(
        [this](fw::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y) {
            return ListCellTextPaint(g, row, column, x, y);
        });
    // The order of the rows is the order in which they came; a drag must not change it.
    list_.DragReorderRows.Handle([](int64_t, int64_t) { return true; });
}

void TitlePatternListTVX::Fill(const std::vector<std::string>& patterns) {
    // The earlier value is kept and put back at the end, so a Fill that runs inside another does
    // not lift the outer guard too soon.
    const bool wasFilling = std::exchange(filling_, true);
    if (list_.ListCount() > 0) list_.DeleteAllRows();
    for (const std::string& pattern : patterns) AppendEditableRow(pattern);
    filling_ = wasFilling;
}

std::vector<std::string> TitlePatternListTVX::Patterns() const {
    std::vector<std::string> patterns;
    for (int64_t row = 0; row < list_.ListCount(); ++row) patterns.push_back(list_.Cell(row, 0));
    return patterns;
}

void TitlePatternListTVX::Add() {
    AppendEditableRow("");
    // The new row was appended, so the last index is the one to open for typing.
    list_.EditCell(list_.LastIndex(), 0);
    // Even an empty row that is removed again at once counts as an edit.
    changed_();
}

void TitlePatternListTVX::CommitEdit() {
    list_.CommitEdit();
}

void TitlePatternListTVX::RemoveSelected() {
    bool removed = false;
    // Goes from the last row up because removing a row shifts those below it. With rows 1 and 2
    // selected, row 2 goes first and row 1 keeps its index; going down, old row 2 would become row
    // 1 and be skipped.
    for (int64_t row = list_.ListCount() - 1; row >= 0; --row) {
        if (!list_.Selected(row)) continue;
        list_.RemoveRow(row);
        removed = true;
    }
    if (removed) changed_();
}

void TitlePatternListTVX::AppendEditableRow(const std::string& text) {
    list_.AddRow(std::vector<std::string>{text});
    // Editability is set per cell, so each appended row needs it.
    list_.SetCellType(list_.LastIndex(), 0, fw::ListBox::TypeEditable);
}

void TitlePatternListTVX::ListChange() {
    // The button needs exactly one selected row, but the delete keys bypass it and remove a
    // selection of several rows too.
    remove_.SetEnabled(list_.SelCount() == 1);
}

bool TitlePatternListTVX::ListKeyDown(const std::string& key) {
    // An empty key string becomes a null character, which falls through to the default case and is
    // left to the list.
    const char code = key.empty() ? '\0' : key[0];
    switch (code) {
        case kEnter:
        case kReturn:
            // Consumed even with nothing to edit, so type-to-select never sees it.
            if (list_.SelCount() == 1) list_.EditCell(list_.ListIndex(), 0);
            return true;
        case kBackspace:
        case kDelete:
            RemoveSelected();
            return true;
        default:
            return false;
    }
}

void TitlePatternListTVX::ListCellAction(int64_t, int64_t) {
    if (!IsAssigning()) changed_();
}

bool TitlePatternListTVX::ListCellTextPaint(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                                            int64_t y) {
    const double room = static_cast<double>(g.Width() - x);
    // When the text starts at or beyond the right edge, no width is left and the placeholder is
    // skipped.
    if (list_.Cell(row, column).empty() && room > 0) {
        g.SetForeColor(fw::Colors::DisabledTextColor());
        g.DrawString(kPlaceholder, static_cast<double>(x), static_cast<double>(y), room, true);
    }
    // The list still draws the cell's own text, which for an empty cell is nothing.
    return false;
}

bool TitlePatternListTVX::IsAssigning() const {
    // The callback is optional and calling an empty std::function throws, so it is tested first.
    return filling_ || (assigning_ && assigning_());
}
