// The shell's share of the engine module: the login item that follows "StartAtLogin", the
// openers of the main window and the program log, and the running-application menu.
#pragma once

#include <memory>

namespace fw {
class MenuItem;
}

namespace CoreEngine {

// True when one of the user's login items is this application's bundle or is named "Orvanel".
bool LoginItemInstalled();
// Rebuilds this bundle's login item from "StartAtLogin": removes it when it exists, then adds
// a fresh, hidden one at the end when the setting is on.
void LoginItemSetStatus();
// Shows the open main window, or opens one.
void ShowMainWindow();
// Shows the open program log window, or opens one.
void ShowProgramLog();
// Puts a new menu into the variable, whatever it held: one item per running application,
// sorted by name and then bundle identifier, with the name as text, the bundle identifier as
// the tag (text) and the application's icon.
void PopulateAppPopup(std::shared_ptr<fw::MenuItem>& menu);

}  // namespace CoreEngine
