// A picture of one colour, in the form the controls that show pictures take.
#pragma once

#include <QImage>
#include <QRgb>

#include "fw/Picture.h"
#include "ui/controls/PictureTVX.h"

namespace testsupport {

inline PictureTVXRef SolidPicture(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return PictureTVX::Make(fw::Picture::FromImage(image), nullptr);
}

}  // namespace testsupport
