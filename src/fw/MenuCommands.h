// The menu-enabling pass and the routing of a chosen command, shared by the menu bars,
// the shortcuts and the context menus.
#pragma once

#include <memory>

namespace fw {

class MenuItem;
class Window;

namespace MenuCommands {

// Disables every item of the tree whose AutoEnable is off, lets each item enable itself, then
// the focused control of the window, the window and the application enable theirs. The window
// may be nullptr (no window in front).
void RunEnablingPass(MenuItem& root, Window* front);

// The item's own Action first; then, by the item's name, the focused control and the group
// boxes around it, the window and the application. True when someone handled it.
bool Dispatch(MenuItem& item, Window* front);

}  // namespace MenuCommands

}  // namespace fw
