/*
 * Finds toolbar panes in a table that the caller owns, and switches the shown page together with
 * the window's height.
 */
#include "ui/controls/ToolbarPanes.h"

#include "fw/PagePanel.h"
#include "fw/Text.h"
#include "fw/Window.h"

namespace ToolbarPanes {

// The result points into the caller's table; the first of several matching entries wins.
const Entry* OfPane(std::span<const Entry> entries, int64_t pane) {
    for (const Entry& entry : entries)
        if (entry.pane == pane) return &entry;
    return nullptr;
}

const Entry* OfIdentifier(std::span<const Entry> entries, const std::string& identifier) {
    for (const Entry& entry : entries) {
        if (fw::SameTextIgnoringCase(identifier, entry.identifier)) return &entry;
    }
    return nullptr;
}

void ShowPane(fw::Window& window, fw::PagePanel& pages, int64_t pane, int64_t height,
              bool animate) {
    const bool heightDiffers = window.Height() != height;
    // Leaves before the height is compared, so a pane already shown keeps the current height.
    if (animate && pages.Value() == pane) return;
    if (animate && heightDiffers) pages.SetValue(pages.PanelCount() - 1);
    if (heightDiffers) window.SetHeight(height);
    pages.SetValue(pane);
}

}  // namespace ToolbarPanes
