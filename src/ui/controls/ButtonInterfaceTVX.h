// The receiver of a toolbar item's click: the toolbar control that made the item.
#pragma once

#include <string>

class ButtonInterfaceTVX {
public:
    virtual ~ButtonInterfaceTVX() = default;

    // The clicked item's identifier, exactly as the item was made with it.
    virtual void ButtonPressed(const std::string& identifier) = 0;
};
