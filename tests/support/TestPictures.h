// Pictures that tests draw, kept for a person to look at when asked for.
#pragma once

#include <QImage>
#include <QPixmap>
#include <string>

namespace testsupport {

// Writes the picture as `name` (for example "checkbox.png") into the folder that the environment
// variable ORVANEL_TEST_PICTURES names, creating the folder. Without the variable nothing is
// written. A picture that cannot be saved gives a note on the error stream and never fails the
// test: the pictures are for a person, the test's own checks decide its result.
void SavePicture(const QImage& image, const std::string& name);
void SavePicture(const QPixmap& pixmap, const std::string& name);

}  // namespace testsupport
