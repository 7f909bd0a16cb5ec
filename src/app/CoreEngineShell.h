// The shell's share of the engine module: the login item that follows "StartAtLogin", and the
// openers of the main window and the program log.
#pragma once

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

}  // namespace CoreEngine
