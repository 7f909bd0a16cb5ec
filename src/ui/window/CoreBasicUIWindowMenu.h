// The Window menu's share of the module CoreBasicUI: one entry per open document window below
// the menu's fixed items, the frontmost one checked.
#pragma once

namespace CoreBasicUI {

// Replaces the Window menu's entries with one per listed window, front to back.
void WindowMenuCreate();
// The application's part of each enabling pass: refreshes the entries' texts, check marks and
// enabled states and enables Preferences and Bring All to Front.
void WindowMenuEnable();

}  // namespace CoreBasicUI
