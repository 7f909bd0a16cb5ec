/*
 * Keeps one picture at two sizes, Pic and the double Pic2x, and repeats drawing and text settings
 * on both, with positions, lengths and text size doubled for Pic2x. Measurements and settings are
 * read back from Pic alone, so callers work in normal-size units throughout. The constructor
 * derives a single missing picture from the other; when both are missing the pair stays empty, and
 * drawing on it throws through Need. Derived pairs are made by treating both pictures alike and
 * joining the results with Make.
 */
#include "ui/controls/PictureTVX.h"

#include <cmath>

#include "fw/Exceptions.h"
#include "ui/controls/ExtensionGraphics.h"

namespace {

fw::Picture& Need(const fw::PictureRef& picture) {
    if (!picture) throw fw::NilObjectException("the picture pair lacks a picture");
    return *picture;
}

fw::Graphics& ContextOf(const fw::PictureRef& picture) {
    return Need(picture).Graphics();
}

// Drops the fraction towards zero: 14.8 becomes 14.
int64_t Truncated(double value) {
    return static_cast<int64_t>(std::trunc(value));
}

// A missing mask counts as fully opaque (black).
fw::PictureRef MaskOrOpaque(fw::Picture& picture) {
    fw::PictureRef mask = picture.CopyMask();
    if (mask) return mask;
    mask = fw::Picture::Make(picture.Width(), picture.Height(), 8);
    mask->Graphics().FillRect(0, 0, static_cast<double>(mask->Width()),
                              static_cast<double>(mask->Height()));
    return mask;
}

// The mask is read from the source, not the target, because the target may already have been
// converted. Black is opaque, so lightening makes the picture more transparent; a source without a
// mask starts from an all-black one.
void LightenMask(const fw::PictureRef& target, const fw::PictureRef& source) {
    Need(target).SetMask(MaskOrOpaque(Need(source))->Lightened(150));
}

// The colour pixels mirrored, with the mirrored mask when the picture has one.
fw::PictureRef MirrorWithMask(const fw::PictureRef& picture) {
    // Colours and mask are separated, flipped one by one and joined again. Flipping only the
    // colours would leave the transparent areas on the wrong side.
    fw::Picture& source = Need(picture);
    fw::PictureRef mirrored = source.CopyWithoutMask()->Mirrored();
    fw::PictureRef mask = source.CopyMask();
    if (mask) mirrored->SetMask(mask->Mirrored());
    return mirrored;
}

fw::PictureRef InvertLegacy(const fw::PictureRef& picture) {
    fw::PictureRef legacy = ExtensionGraphics::MakeLegacyPictureTVX(picture);
    // Only the colours are inverted. The mask goes back unchanged, since inverting it would swap
    // opaque and transparent areas.
    fw::PictureRef inverted = legacy->CopyWithoutMask()->Inverted();
    inverted->SetMask(legacy->CopyMask());
    return inverted;
}

fw::PictureRef InvertWithoutMask(const fw::PictureRef& picture, bool keepMask) {
    fw::Picture& source = Need(picture);
    fw::PictureRef inverted = source.CopyWithoutMask()->Inverted();
    if (keepMask) inverted->SetMask(source.CopyMask());
    return inverted;
}

}  // namespace

PictureTVX::PictureTVX(fw::PictureRef pic, fw::PictureRef pic2x)
    : Pic(std::move(pic)), Pic2x(std::move(pic2x)) {
    if (!Pic && !Pic2x) return;
    if (!Pic) {
        // Odd sizes round down: a double picture of 33 × 21 gives bounds of 16 × 10.
        Pic = ExtensionGraphics::ScaleTVX(Pic2x, Truncated(Pic2x->Width() / 2.0),
                                          Truncated(Pic2x->Height() / 2.0), false, false, false,
                                          false);
    } else if (!Pic2x) {
        // Enlarging has to be on here. Without it ScaleTVX returns a picture that already fits as
        // the same object, and both sizes would share one picture.
        Pic2x = ExtensionGraphics::ScaleTVX(Pic, Pic->Width() * 2, Pic->Height() * 2, true, false,
                                            false, false);
    }
    // Reached only with both pictures present. The resolution is set on the pictures held,
    // including those passed in, not on copies.
    Pic->SetResolution(72);
    Pic2x->SetResolution(72);
}

int64_t PictureTVX::WidthTVX() {
    return Need(Pic).Width();
}

int64_t PictureTVX::HeightTVX() {
    return Need(Pic).Height();
}

void PictureTVX::DrawStringTVX(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth,
                               bool condense) {
    // Text at 10, 20 with a wrap width of 100 goes to 20, 40 with 200 in the double picture. Its
    // font size was doubled by TextSizeTVX, so the lines keep their proportions.
    ContextOf(Pic).DrawString(text, static_cast<double>(x), static_cast<double>(y),
                              static_cast<double>(wrapWidth), condense);
    ContextOf(Pic2x).DrawString(text, static_cast<double>(x * 2), static_cast<double>(y * 2),
                                static_cast<double>(wrapWidth * 2), condense);
}

void PictureTVX::TextFontTVX(const std::string& fontName) {
    ContextOf(Pic).SetTextFont(fontName);
    ContextOf(Pic2x).SetTextFont(fontName);
}

std::string PictureTVX::TextFontTVX() {
    return ContextOf(Pic).TextFont();
}

void PictureTVX::TextSizeTVX(double size) {
    ContextOf(Pic).SetTextSize(size);
    ContextOf(Pic2x).SetTextSize(size * 2);
}

// Gives the size as it applies to Pic: after setting 12, Pic2x uses 24 and this reads the 12.
double PictureTVX::TextSizeTVX() {
    return ContextOf(Pic).TextSize();
}

fw::Color PictureTVX::ForeColorTVX() {
    return ContextOf(Pic).ForeColor();
}

void PictureTVX::ForeColorTVX(fw::Color color) {
    ContextOf(Pic).SetForeColor(color);
    ContextOf(Pic2x).SetForeColor(color);
}

void PictureTVX::FillRectTVX(int64_t x, int64_t y, int64_t width, int64_t height) {
    ContextOf(Pic).FillRect(static_cast<double>(x), static_cast<double>(y),
                            static_cast<double>(width), static_cast<double>(height));
    ContextOf(Pic2x).FillRect(static_cast<double>(x * 2), static_cast<double>(y * 2),
                              static_cast<double>(width * 2), static_cast<double>(height * 2));
}

double PictureTVX::StringWidthTVX(const std::string& text) {
    return ContextOf(Pic).StringWidth(text);
}

int64_t PictureTVX::TextHeightTVX() {
    return Truncated(ContextOf(Pic).TextHeight());
}

// Measured in Pic with the undoubled wrap width, so the result is in the same units that
// DrawStringTVX takes.
int64_t PictureTVX::StringHeightTVX(const std::string& text, int64_t wrapWidth) {
    return Truncated(ContextOf(Pic).StringHeight(text, static_cast<double>(wrapWidth)));
}

void PictureTVX::BoldTVX(bool bold) {
    ContextOf(Pic).SetBold(bold);
    ContextOf(Pic2x).SetBold(bold);
}

int64_t PictureTVX::TextAscentTVX() {
    return Truncated(ContextOf(Pic).TextAscent());
}

PictureTVXRef PictureTVX::CreateDisabledTVX() {
    fw::PictureRef normal = ExtensionGraphics::CloneTVX(Pic);
    fw::PictureRef twice = ExtensionGraphics::CloneTVX(Pic2x);
    // Pic2x alone decides how both pictures are treated, so the two results stay of one kind. A
    // plain pair is only cloned, a masked pair gets lighter masks, and a pair with an alpha
    // channel but no mask is first turned into masked copies.
    if (Pic2x->HasMask() || Pic2x->HasAlphaChannel()) {
        if (!Pic2x->HasMask()) {
            twice = ExtensionGraphics::MakeLegacyPictureTVX(twice);
            normal = ExtensionGraphics::MakeLegacyPictureTVX(normal);
        }
        LightenMask(twice, Pic2x);
        LightenMask(normal, Pic);
    }
    return Make(normal, twice);
}

PictureTVXRef PictureTVX::HMirrorTVX() {
    // Throws for a missing double picture before it is dereferenced below.
    Need(Pic2x);
    // With an alpha channel the transparency is part of the pixels, so one flip moves both.
    if (Pic2x->HasAlphaChannel()) return Make(Need(Pic).Mirrored(), Pic2x->Mirrored());
    // A plain picture (neither alpha channel nor mask) is mirrored as well.
    fw::PictureRef normal = MirrorWithMask(Pic);
    return Make(normal, MirrorWithMask(Pic2x));
}

PictureTVXRef PictureTVX::ScaleTVX(int64_t width, int64_t height, bool enlarge, bool centre,
                                   bool exactSize, bool fourth) {
    // Built in its own statement so that Pic is handled before Pic2x; C++ leaves the order of
    // arguments within one call open. Bounds of 40 × 30 become 80 × 60 for the double picture.
    fw::PictureRef normal =
        ExtensionGraphics::ScaleTVX(Pic, width, height, enlarge, centre, exactSize, fourth);
    return Make(normal, ExtensionGraphics::ScaleTVX(Pic2x, width * 2, height * 2, enlarge, centre,
                                                    exactSize, fourth));
}

PictureTVXRef PictureTVX::InvertTVX() {
    if (Need(Pic2x).HasAlphaChannel()) {
        fw::PictureRef normal = InvertLegacy(Pic);
        return Make(normal, InvertLegacy(Pic2x));
    }
    // Read from Pic2x but applied to both, so either both results carry a mask or neither is given
    // one.
    bool masked = Pic2x->HasMask();
    fw::PictureRef normal = InvertWithoutMask(Pic, masked);
    return Make(normal, InvertWithoutMask(Pic2x, masked));
}

// Fades by redrawing both pictures into new ones with an alpha channel, whereas CreateDisabledTVX
// keeps the kind of picture and lightens masks.
PictureTVXRef PictureTVX::MakeDisabledTVX() {
    fw::PictureRef normal = ExtensionGraphics::MakeDisabledTVX(Pic);
    return Make(normal, ExtensionGraphics::MakeDisabledTVX(Pic2x));
}

// Both pictures are copied, so drawing on the clone leaves this pair unchanged.
PictureTVXRef PictureTVX::CloneTVX() {
    fw::PictureRef normal = ExtensionGraphics::CloneTVX(Pic);
    return Make(normal, ExtensionGraphics::CloneTVX(Pic2x));
}
