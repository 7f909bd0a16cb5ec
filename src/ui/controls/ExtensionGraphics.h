// Operations added to drawing contexts and pictures: two-colour gradients, drawing a picture
// pair at the window's scale factor, and derived pictures (disabled look, proportional scaling,
// masked copies and clones of the same kind).
#pragma once

#include <cstdint>

#include "fw/Graphics.h"
#include "fw/Picture.h"
#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

namespace ExtensionGraphics {

// Vertical colour change (hsv off): height + 1 lines from y = top + start to top + height, from
// left to left + width - 1 (to the context's width when width is -1). Horizontal change in
// hue, saturation and value (hsv on): vertical lines from x = left + start to left + width,
// each from y = top to height - top - 1.
void PaintGradientTVX(fw::Graphics& g, int64_t start, int64_t height, int64_t top, fw::Color first,
                      fw::Color second, int64_t left, int64_t width, bool hsv);

// Sets the pen to 1 × 1. Vertical change over the lines y + start to y + height - 1 (hsv and
// native off), as one smooth band across the whole context (native on), or horizontal change
// in hue, saturation and value (hsv on).
void PaintGradientNewTVX(fw::Graphics& g, bool hsv, int64_t x, int64_t y, int64_t width,
                         int64_t height, fw::Color first, fw::Color second, int64_t start,
                         bool native);

// Draws the pair's double picture at half its size when the scale factor is above 1, else its
// normal picture; nothing for a missing pair or picture.
void DrawPictureTVX(fw::Graphics& g, const PictureTVXRef& pair, int64_t x, int64_t y,
                    int64_t scale);

// Two stacked vertical gradients: the upper floor(height / 2) lines from topStart to topEnd,
// the rest from bottomStart to bottomEnd.
void PaintGlassTVX(fw::Graphics& g, int64_t x, int64_t y, int64_t width, int64_t height,
                   fw::Color topStart, fw::Color topEnd, fw::Color bottomStart, fw::Color bottomEnd,
                   bool native);

// A new picture with an alpha channel holding the picture drawn at 75 % transparency.
fw::PictureRef MakeDisabledTVX(const fw::PictureRef& picture);

// The picture fitted into width × height keeping its proportions (stretched with exactSize):
// the same object when it already fits and neither enlarge nor exactSize is on, a clone when it
// has the size already, else a new picture with an alpha channel. None for none.
fw::PictureRef ScaleTVX(const fw::PictureRef& picture, int64_t width, int64_t height, bool enlarge,
                        bool centre, bool exactSize, bool fourth);

// A masked copy (depth 32 when the source reports 0) at 72 dpi.
fw::PictureRef MakeLegacyPictureTVX(const fw::PictureRef& picture);

// A copy of the same kind at 72 dpi.
fw::PictureRef CloneTVX(const fw::PictureRef& picture);

}  // namespace ExtensionGraphics
