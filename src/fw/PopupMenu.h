// Stands in for the framework's pop-up menu control: a list of rows with tags, one chosen.
#pragma once

#include "fw/ComboRows.h"

namespace fw {

class PopupMenu : public ComboRows {
public:
    explicit PopupMenu(ControlOwner& owner, Control* parent = nullptr) : ComboRows(owner, parent) {}
};

}  // namespace fw
