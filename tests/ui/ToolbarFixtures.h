// Picture pairs whose two pictures are told apart by colour, and a look at what an icon shows.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdint>

#include "fw/Picture.h"
#include "ui/controls/PictureTVX.h"

namespace testtoolbar {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0xFFFF00;

inline fw::PictureRef Solid(int64_t size, uint32_t rgb) {
    fw::PictureRef picture = fw::Picture::Make(size, size);
    picture->Graphics().SetForeColor(fw::Color{rgb, 0});
    picture->Graphics().FillRect(0, 0, static_cast<double>(size), static_cast<double>(size));
    return picture;
}

// A 16-pixel normal picture and a 32-pixel double picture.
inline PictureTVXRef Pair(uint32_t normal, uint32_t doubled) {
    return PictureTVX::Make(Solid(16, normal), Solid(32, doubled));
}

// The colour the icon shows, and the pixel size of its picture; invalid for a null icon.
struct Shown {
    uint32_t rgb = 0;
    int pixels = 0;
};

inline Shown ShownBy(const QIcon& icon) {
    if (icon.isNull()) return {};
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
    const QImage image = pixmap.toImage();
    return {static_cast<uint32_t>(image.pixelColor(0, 0).rgb() & 0xFFFFFF), image.width()};
}

}  // namespace testtoolbar
