// A pop-up menu whose rows carry a tag and an optional icon, with one call that chooses a row
// by its tag or its text and falls back when nothing matches.
#pragma once

#include <cstdint>
#include <string>

#include "fw/PopupMenu.h"
#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

class PopupMenuTVX : public fw::PopupMenu {
public:
    explicit PopupMenuTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // For the owner; the control never reads it.
    fw::Variant Tag;

    // Adds the row at the end. A pop-up shows its rows' texts as they stand, so an "&" needs no
    // escape either way. The icon may be none.
    virtual void AddRowWithTagTVX(const std::string& text, const fw::Variant& tag,
                                  const PictureTVXRef& icon, bool escape);
    // Chooses the first row whose tag (byTag) or text matches the value. Without a match:
    // searchFallback looks for the fallback the same way and clears the choice when it finds
    // none; otherwise the fallback is the row index to choose, -2 clearing the choice.
    virtual void SetPopupSelectionTVX(const fw::Variant& value, bool byTag,
                                      const fw::Variant& fallback, bool searchFallback);
    // Puts the picture pair on the row as a 16 × 16 icon. A missing icon fails with the
    // nil-object error, a missing row with the out-of-bounds error.
    virtual void PopMenuIconTVX(int64_t row, const PictureTVXRef& icon);

private:
    int64_t FindRow(const fw::Variant& value, bool byTag) const;
    int64_t WindowScale() const;
};
