// Operations added to menu items: append a fully described child in one call, append a
// separator, and set an icon from a picture pair. Menu icons always come from the pair's
// double-resolution picture, marked 144 dots per inch.
#pragma once

#include <cstdint>
#include <string>

#include "fw/MenuItem.h"
#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

namespace ExtensionMenu {

// Appends a new last child to the parent. An index of -1 leaves the child's Index unset.
void AppendTVX(fw::MenuItem& parent, const std::string& text, const fw::Variant& tag, bool enabled,
               const PictureTVXRef& icon = nullptr, bool checked = false,
               const std::string& name = "", bool autoEnable = true, int64_t index = -1);

// Appends a separator: text "-", disabled, automatic enabling off.
void AddSeparatorTVX(fw::MenuItem& parent);

// Sets the item's icon from a copy of the pair's double picture; none removes the icon. The
// pair's own pictures are not changed.
void IconTVX(fw::MenuItem& item, const PictureTVXRef& icon);

}  // namespace ExtensionMenu
