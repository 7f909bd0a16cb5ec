// A window whose toolbar items switch between panes: the table of its panes, looked up by pane
// or by the item identifier (without regard to case), and the message for an item that no pane
// answers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fw {
class PagePanel;
class Window;
}  // namespace fw

namespace ToolbarPanes {

inline constexpr const char* kUnhandledItemMessage =
    "Event was not handled for this toolbar item. Please contact Tarvex Software.";

struct Entry {
    int64_t pane;
    const char* identifier;
    const char* title;
};

// nullptr when no entry has it.
const Entry* OfPane(std::span<const Entry> entries, int64_t pane);
const Entry* OfIdentifier(std::span<const Entry> entries, const std::string& identifier);

// Shows the page of the pane with the window's content at that height. Animated, the blank last
// page stands in while the height changes, so no pane is seen cut off or stretched; a pane
// already shown is then left alone.
void ShowPane(fw::Window& window, fw::PagePanel& pages, int64_t pane, int64_t height, bool animate);

}  // namespace ToolbarPanes
