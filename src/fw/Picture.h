// Stands in for the framework's picture: pixels of one of two kinds (with an alpha channel, or
// masked: colour pixels plus an optional greyscale mask in which black is opaque and white
// transparent), its own horizontal and vertical resolution and a persistent drawing context.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

#include "fw/FolderItem.h"
#include "fw/Graphics.h"
#include "fw/Object.h"

namespace fw {

class Picture;
using PictureRef = std::shared_ptr<Picture>;

class Picture : public Object {
public:
    enum class Kind { Alpha, Masked };

    // A fully transparent picture with an alpha channel. Sizes must be at least 1 and
    // allocatable, else the constructors fail with an out-of-bounds error.
    Picture(int64_t width, int64_t height);
    // A white masked picture of that colour depth in bits, without a mask.
    Picture(int64_t width, int64_t height, int64_t depth);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    static PictureRef Make(int64_t width, int64_t height) {
        return std::make_shared<Picture>(width, height);
    }
    static PictureRef Make(int64_t width, int64_t height, int64_t depth) {
        return std::make_shared<Picture>(width, height, depth);
    }
    // A picture with an alpha channel holding the image; none for a null image.
    static PictureRef FromImage(const QImage& image);
    // The image file (PNG and the other formats Qt reads) as a picture with an alpha channel;
    // none when it cannot be read.
    static PictureRef Open(const FolderItemRef& file);

    int64_t Width() const { return pixels_.width(); }
    int64_t Height() const { return pixels_.height(); }
    // 32 for pictures with an alpha channel; the depth given to a masked picture.
    int64_t Depth() const { return depth_; }
    Kind PictureKind() const { return kind_; }
    bool HasAlphaChannel() const { return kind_ == Kind::Alpha; }

    // Dots per inch, 72 for a new picture; they do not change how the picture is drawn.
    double HorizontalResolution() const { return horizontalResolution_; }
    void SetHorizontalResolution(double dpi) { horizontalResolution_ = dpi; }
    double VerticalResolution() const { return verticalResolution_; }
    void SetVerticalResolution(double dpi) { verticalResolution_ = dpi; }
    void SetResolution(double dpi);

    // The picture's own drawing context; its drawing state lasts as long as the picture.
    fw::Graphics& Graphics();

    // ---- The mask ----
    bool HasMask() const { return static_cast<bool>(mask_); }
    // The mask itself, to draw into; created fully black (opaque) when missing and asked for.
    // A picture with an alpha channel has none to give: that fails as unsupported.
    PictureRef Mask(bool createIfMissing = true);
    // Takes over a copy of the mask picture's pixels as its grey levels; none removes the mask.
    // On a picture with an alpha channel it sets the alpha channel (white transparent). A mask
    // of another size fails with an out-of-bounds error.
    void SetMask(const PictureRef& mask);
    // A copy of the mask as a greyscale masked picture: the alpha channel of a picture that has
    // one, none for a masked picture without a mask.
    PictureRef CopyMask() const;

    // ---- Copies ----
    // A copy of the same kind, depth, resolution and mask.
    PictureRef Copy() const;
    // The colour pixels alone as a masked picture of the same depth (without a mask).
    PictureRef CopyWithoutMask() const;
    // Copies of the same kind: each row reversed (with its alpha and mask), each colour channel
    // c turned into 255 - c (alpha and mask kept), each colour channel raised by the amount
    // and limited to 0..255 (alpha and mask kept).
    PictureRef Mirrored() const;
    PictureRef Inverted() const;
    PictureRef Lightened(int64_t amount) const;

    // The picture as it is drawn: the colour pixels with the mask or alpha channel applied.
    QImage ToImage() const;

private:
    Picture(QImage pixels, Kind kind, int64_t depth);
    PictureRef SameKindWith(QImage pixels) const;
    void CopyAttributesTo(Picture& other) const;

    QImage pixels_;  // ARGB32 premultiplied for alpha pictures, RGB32 for masked ones
    Kind kind_;
    int64_t depth_;
    double horizontalResolution_ = 72;
    double verticalResolution_ = 72;
    PictureRef mask_;
    std::unique_ptr<fw::Graphics> graphics_;
};

}  // namespace fw
