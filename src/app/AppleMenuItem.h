// The menu-item kind for an item that belongs in the application menu (About, Check for Updates and
// their separators); Linux has no application menu, so it stays where it stands in its menu.
#pragma once

#include "fw/MenuItem.h"

class AppleMenuItem : public fw::MenuItem {
public:
    using fw::MenuItem::MenuItem;
};
