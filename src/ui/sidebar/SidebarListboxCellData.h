// The private record of one cell of a SidebarListbox, kept in the list's own cell tag slot.
#pragma once

#include "fw/Object.h"
#include "fw/Variant.h"

class SidebarListboxCellData : public fw::Object {
public:
    SidebarListboxCellData() = default;
    SidebarListboxCellData(fw::Variant tag, bool hasCheckbox)
        : HasCheckbox(hasCheckbox), Tag(std::move(tag)) {}

    bool HasCheckbox = false;
    fw::Variant Tag;
};
