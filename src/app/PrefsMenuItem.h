// The menu-item kind for the preferences entry of the application menu; it stays in the Edit menu
// on Linux.
#pragma once

#include "fw/MenuItem.h"

class PrefsMenuItem : public fw::MenuItem {
public:
    using fw::MenuItem::MenuItem;
};
