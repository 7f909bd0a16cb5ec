// One image at two resolutions: a normal picture for screens with a scale factor of 1 and a
// double-resolution picture for screens with a scale factor of 2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fw/Picture.h"
#include "fw/Variant.h"

class PictureTVX;
using PictureTVXRef = std::shared_ptr<PictureTVX>;

// Either both pictures are there, at 72 dpi, or neither is. Text settings live in the two
// pictures' drawing contexts: setters set both (sizes doubled for the double picture), getters
// and measurements read the normal one. An operation on a missing picture fails with the
// nil-object error, possibly after it changed the normal picture.
class PictureTVX {
public:
    // A missing one of the two is made by scaling the other (as a picture with an alpha
    // channel); both are then set to 72 dpi.
    PictureTVX(fw::PictureRef pic, fw::PictureRef pic2x);
    virtual ~PictureTVX() = default;

    static PictureTVXRef Make(fw::PictureRef pic, fw::PictureRef pic2x) {
        return std::make_shared<PictureTVX>(std::move(pic), std::move(pic2x));
    }

    virtual int64_t WidthTVX();
    virtual int64_t HeightTVX();
    virtual void DrawStringTVX(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth,
                               bool condense);
    virtual void TextFontTVX(const std::string& fontName);
    virtual std::string TextFontTVX();
    virtual void TextSizeTVX(double size);
    virtual double TextSizeTVX();
    virtual fw::Color ForeColorTVX();
    virtual void ForeColorTVX(fw::Color color);
    virtual void FillRectTVX(int64_t x, int64_t y, int64_t width, int64_t height);
    virtual double StringWidthTVX(const std::string& text);
    virtual int64_t TextHeightTVX();
    virtual int64_t StringHeightTVX(const std::string& text, int64_t wrapWidth);
    virtual void BoldTVX(bool bold);
    virtual int64_t TextAscentTVX();
    // The disabled look through the masks: opaque parts become translucent.
    virtual PictureTVXRef CreateDisabledTVX();
    virtual PictureTVXRef HMirrorTVX();
    virtual PictureTVXRef ScaleTVX(int64_t width, int64_t height, bool enlarge, bool centre,
                                   bool exactSize, bool fourth);
    // Colours inverted, transparency kept.
    virtual PictureTVXRef InvertTVX();
    // Copies drawn at 75 % transparency.
    virtual PictureTVXRef MakeDisabledTVX();
    virtual PictureTVXRef CloneTVX();

    fw::PictureRef Pic;
    fw::PictureRef Pic2x;
};
