// Pictures that tests draw: what they painted where, and keeping them for a person to look at
// when asked for.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <array>
#include <string>

#include "fw/Picture.h"

namespace testsupport {

// The colour of one pixel of the picture.
QColor PixelAt(const fw::PictureRef& picture, int x, int y);

// The box of the pixels painted at least a quarter opaque: left, top, right, bottom (all -1 when
// nothing is painted).
std::array<int, 4> PaintedBox(const fw::PictureRef& picture);

// Writes the picture as `name` (for example "checkbox.png") into the folder that the environment
// variable ORVANEL_TEST_PICTURES names, creating the folder. Without the variable nothing is
// written. A picture that cannot be saved gives a note on the error stream and never fails the
// test: the pictures are for a person, the test's own checks decide its result.
void SavePicture(const QImage& image, const std::string& name);
void SavePicture(const QPixmap& pixmap, const std::string& name);

}  // namespace testsupport
