// The menu-item kind for the quit entry of the application menu; it stays in the File menu on
// Linux.
#pragma once

#include "fw/MenuItem.h"

class QuitMenuItem : public fw::MenuItem {
public:
    using fw::MenuItem::MenuItem;
};
