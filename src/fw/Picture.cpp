/*
 * Holds pictures as 32-bit images of two kinds: those with transparency in their own pixels, and
 * opaque ones with an optional separate mask picture. In a mask, black is opaque and white is
 * transparent, so alpha is 255 minus the grey level. ToImage joins both kinds into one
 * premultiplied image for showing. The copying methods build new pixels, pass them through
 * SameKindWith where the kind stays the same, and handle the mask themselves.
 */
#include "fw/Picture.h"

#include <QPainter>

#include <algorithm>

#include "fw/Exceptions.h"

namespace fw {

namespace {

// Premultiplied pixels store colours already scaled by alpha, so the colour changes further down
// convert to plain ARGB32 first and back afterwards.
constexpr QImage::Format kAlphaFormat = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format kMaskedFormat = QImage::Format_RGB32;
constexpr int64_t kMaxSide = 32767;

QImage NewImage(int64_t width, int64_t height, QImage::Format format) {
    // The check comes before the cast to int, so a huge 64-bit size cannot be cut down to a valid
    // one.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        throw OutOfBoundsException("a picture needs a width and height from 1 to 32767");
    QImage image(static_cast<int>(width), static_cast<int>(height), format);
    // Qt returns a null image when it cannot allocate the pixels.
    if (image.isNull()) throw OutOfBoundsException("a picture of that size cannot be made");
    return image;
}

// Applies f to every pixel of a 32-bit image in place.
template <class F>
void ForEachPixel(QImage& image, F f) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] = f(row[x]);
    }
}

// The grey levels of what a picture shows, laid on white.
QImage GreyLevels(const QImage& shown) {
    QImage grey(shown.size(), kMaskedFormat);
    // On white, a transparent spot of a mask picture gets level 255 and so counts as transparent
    // in the mask.
    grey.fill(Qt::white);
    QPainter painter(&grey);
    painter.drawImage(0, 0, shown);
    // Painting has to end before the pixels are edited directly.
    painter.end();
    ForEachPixel(grey, [](QRgb p) {
        int g = qGray(p);
        return qRgb(g, g, g);
    });
    return grey;
}

int Limited(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

Picture::Picture(int64_t width, int64_t height)
    : pixels_(NewImage(width, height, kAlphaFormat)), kind_(Kind::Alpha), depth_(32) {
    // A new QImage has undefined contents, so it must be filled.
    pixels_.fill(Qt::transparent);
}

// The depth is only recorded; the pixels are stored in 32 bits whatever its value.
Picture::Picture(int64_t width, int64_t height, int64_t depth)
    : pixels_(NewImage(width, height, kMaskedFormat)), kind_(Kind::Masked), depth_(depth) {
    pixels_.fill(Qt::white);
}

// Takes the pixels unchecked: the image must already have the format that belongs to its kind.
Picture::Picture(QImage pixels, Kind kind, int64_t depth)
    : pixels_(std::move(pixels)), kind_(kind), depth_(depth) {}

PictureRef Picture::FromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    return PictureRef(new Picture(image.convertToFormat(kAlphaFormat), Kind::Alpha, 32));
}

PictureRef Picture::Open(const FolderItemRef& file) {
    if (!file) throw NilObjectException("Picture::Open was given no file");
    // A file that Qt cannot read as an image gives nullptr, while a null reference throws.
    return FromImage(QImage(QString::fromStdString(file->NativePath())));
}

void Picture::SetResolution(double dpi) {
    horizontalResolution_ = dpi;
    verticalResolution_ = dpi;
}

fw::Graphics& Picture::Graphics() {
    // Made at the first call and kept, so later calls return the same object drawing into pixels_.
    // Its clear colour matches what a new picture of that kind is filled with.
    if (!graphics_) {
        QColor clear = HasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white);
        graphics_ = std::make_unique<fw::Graphics>(&pixels_, clear);
    }
    return *graphics_;
}

// ---- The mask ----

PictureRef Picture::Mask(bool createIfMissing) {
    if (HasAlphaChannel())
        throw UnsupportedOperationException("a picture with an alpha channel has no mask");
    if (!mask_ && createIfMissing) {
        mask_ = Make(Width(), Height(), 8);
        // All black means fully opaque, so creating the mask does not change how the picture
        // looks. The caller gets the live mask, and drawing in it changes the picture.
        mask_->pixels_.fill(Qt::black);
    }
    return mask_;
}

void Picture::SetMask(const PictureRef& mask) {
    if (!mask) {
        if (HasAlphaChannel())
            ForEachPixel(pixels_, [](QRgb p) { return p | 0xFF000000u; });
        else
            mask_.reset();
        return;
    }
    if (mask->Width() != Width() || mask->Height() != Height())
        throw OutOfBoundsException("the mask's size differs from the picture's");
    // The mask is flattened to grey levels in a new image, so later changes to the given picture
    // have no effect here.
    QImage grey = GreyLevels(mask->ToImage());
    if (HasAlphaChannel()) {
        // The old alpha is replaced, not combined with the new one: level 64 gives alpha 191
        // whatever was there before.
        QImage colours = pixels_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < colours.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(colours.scanLine(y));
            const auto* levels = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
            for (int x = 0; x < colours.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - qRed(levels[x]));
        }
        pixels_ = colours.convertToFormat(kAlphaFormat);
        return;
    }
    PictureRef own(new Picture(grey, Kind::Masked, 8));
    mask_ = own;
}

// The reverse of setting a mask: alpha 191 gives level 64. Without an alpha channel or a mask the
// result is nullptr.
PictureRef Picture::CopyMask() const {
    if (!HasAlphaChannel()) return mask_ ? mask_->Copy() : nullptr;
    QImage grey(pixels_.size(), kMaskedFormat);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(pixels_.constScanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            int level = 255 - qAlpha(source[x]);
            row[x] = qRgb(level, level, level);
        }
    }
    PictureRef copy(new Picture(grey, Kind::Masked, 8));
    CopyAttributesTo(*copy);
    return copy;
}

// ---- Copies ----

void Picture::CopyAttributesTo(Picture& other) const {
    other.horizontalResolution_ = horizontalResolution_;
    other.verticalResolution_ = verticalResolution_;
}

// Leaves the mask out; each caller adds the one that fits its change.
PictureRef Picture::SameKindWith(QImage pixels) const {
    PictureRef copy(new Picture(std::move(pixels), kind_, depth_));
    CopyAttributesTo(*copy);
    return copy;
}

PictureRef Picture::Copy() const {
    PictureRef copy = SameKindWith(pixels_.copy());
    if (mask_) copy->mask_ = mask_->Copy();
    return copy;
}

PictureRef Picture::CopyWithoutMask() const {
    // Undoing the premultiplication first restores full colours: half-transparent red stored as
    // 128 comes back as about 255 before the alpha is forced to opaque.
    QImage colours = pixels_.convertToFormat(QImage::Format_ARGB32);
    ForEachPixel(colours, [](QRgb p) { return p | 0xFF000000u; });
    PictureRef copy(new Picture(colours.convertToFormat(kMaskedFormat), Kind::Masked,
                                HasAlphaChannel() ? 32 : depth_));
    CopyAttributesTo(*copy);
    return copy;
}

PictureRef Picture::Mirrored() const {
    PictureRef copy = SameKindWith(pixels_.mirrored(true, false));
    // The mask must turn with the pixels, or the transparent parts would stay on the old side.
    if (mask_) copy->mask_ = mask_->Mirrored();
    return copy;
}

PictureRef Picture::Inverted() const {
    QImage colours = pixels_.convertToFormat(QImage::Format_ARGB32);
    // Only the colours are inverted, so 200 becomes 55, while alpha and the mask stay as they are.
    colours.invertPixels(QImage::InvertRgb);
    PictureRef copy = SameKindWith(colours.convertToFormat(pixels_.format()));
    if (mask_) copy->mask_ = mask_->Copy();
    return copy;
}

PictureRef Picture::Lightened(int64_t amount) const {
    // A change of 255 already reaches white or black, so clamping loses nothing and makes the cast
    // to int fit. Negative amounts darken.
    int add = static_cast<int>(std::clamp<int64_t>(amount, -255, 255));
    QImage colours = pixels_.convertToFormat(QImage::Format_ARGB32);
    // Each channel is limited on its own: 240 plus 30 stops at 255 instead of spilling over.
    ForEachPixel(colours, [add](QRgb p) {
        return qRgba(Limited(qRed(p) + add), Limited(qGreen(p) + add), Limited(qBlue(p) + add),
                     qAlpha(p));
    });
    PictureRef copy = SameKindWith(colours.convertToFormat(pixels_.format()));
    if (mask_) copy->mask_ = mask_->Copy();
    return copy;
}

QImage Picture::ToImage() const {
    if (HasAlphaChannel()) return pixels_;
    QImage shown = pixels_.convertToFormat(QImage::Format_ARGB32);
    if (mask_) {
        // Reads the mask's raw pixels by this picture's size, so both sizes must agree, as Mask
        // and SetMask ensure. Anything coloured drawn into the mask counts by its grey level.
        const QImage& levels = mask_->pixels_;
        for (int y = 0; y < shown.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            const auto* mask = reinterpret_cast<const QRgb*>(levels.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - qGray(mask[x]));
        }
    }
    return shown.convertToFormat(kAlphaFormat);
}

}  // namespace fw
