// An entry of the Window menu: it carries its window's title as text and the window's handle as
// tag, and brings that window forward when chosen.
#pragma once

#include <cstdint>
#include <string>

#include "fw/MenuItem.h"

class MenuItem_Window : public fw::MenuItem {
public:
    MenuItem_Window(const std::string& title, int64_t windowHandle);

    // Shows the open base window whose handle is the tag; false when it has gone.
    bool Action() override;
    // Entries are enabled only by the Window menu's own enabling.
    void EnableMenu() override {}
};
