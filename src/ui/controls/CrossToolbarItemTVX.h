// One record of a toolbar's description: a button, toggle, drop-down menu button or spacing
// item. Records are shared between the window that describes the toolbar and the toolbar, so a
// change of Highlighted is seen by both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

class CrossToolbarItemTVX;
using CrossToolbarItemTVXRef = std::shared_ptr<CrossToolbarItemTVX>;

class CrossToolbarItemTVX {
public:
    // Values of Style; any other value is a plain button.
    static constexpr int64_t kStyleSeparator = 1;
    static constexpr int64_t kStyleToggle = 2;
    static constexpr int64_t kStyleDropDownMenu = 3;
    static constexpr int64_t kStyleSpace = 5;
    static constexpr int64_t kStyleFlexibleSpace = 6;

    CrossToolbarItemTVX() = default;
    CrossToolbarItemTVX(std::string identifier, std::string caption, fw::Variant tag,
                        PictureTVXRef icon, int64_t style, bool enabled, bool pushed)
        : Identifier(std::move(identifier)),
          Tag(std::move(tag)),
          Caption(std::move(caption)),
          Enabled(enabled),
          Style(style),
          Icon(std::move(icon)),
          Pushed(pushed) {}
    CrossToolbarItemTVX(std::string identifier, std::string caption, fw::Variant tag,
                        PictureTVXRef icon, PictureTVXRef selectedIcon, int64_t style, bool enabled,
                        bool pushed)
        : CrossToolbarItemTVX(std::move(identifier), std::move(caption), std::move(tag),
                              std::move(icon), style, enabled, pushed) {
        SelectedIcon = std::move(selectedIcon);
    }

    template <class... Args>
    static CrossToolbarItemTVXRef Make(Args&&... args) {
        return std::make_shared<CrossToolbarItemTVX>(std::forward<Args>(args)...);
    }

    std::string Identifier;
    // For the owner; the toolbar never reads it.
    fw::Variant Tag;
    std::string Caption;
    bool Enabled = false;
    int64_t Style = 0;
    PictureTVXRef Icon;
    // For the owner; the toolbar never reads it.
    bool Pushed = false;
    PictureTVXRef SelectedIcon;
    // Shows SelectedIcon; set by the toolbar's SetButtonHighlighted.
    bool Highlighted = false;
};
