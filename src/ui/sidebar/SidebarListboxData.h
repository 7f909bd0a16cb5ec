// The private record of one row of a SidebarListbox, kept in the list's own row tag slot so
// that it travels with its row through sorting, inserting and removing.
#pragma once

#include <cstdint>

#include "fw/Object.h"
#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

class SidebarListboxData : public fw::Object {
public:
    SidebarListboxData(bool rowIsHeader, PictureTVXRef rowPicture, int64_t rowType,
                       fw::Variant rowTag, bool rowIsEntireListHeader)
        : RowIsHeader(rowIsHeader),
          RowPicture(std::move(rowPicture)),
          RowType(rowType),
          RowTag(std::move(rowTag)),
          RowIsEntireListHeader(rowIsEntireListHeader) {}

    bool RowIsHeader = false;
    PictureTVXRef RowPicture;
    // 0 for a plain row, 1 for a folder row.
    int64_t RowType = 0;
    fw::Variant RowTag;
    bool RowShowCount = false;
    fw::Variant RowCountBoxValue;
    fw::Color RowTextColor;
    bool UseAltRowTextColor = false;
    bool RowIsEntireListHeader = false;
    int64_t RowLevel = 0;
};
