/*
 * Examines drawn pictures pixel by pixel through their QImage form and, on request, stores them as
 * image files.
 */
#include "support/TestPictures.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace testsupport {

QColor PixelAt(const fw::PictureRef& picture, int x, int y) {
    return picture->ToImage().pixelColor(x, y);
}

std::array<int, 4> PaintedBox(const fw::PictureRef& picture) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            if (PixelAt(picture, x, y).alpha() < 64) continue;
            if (box[0] < 0 || x < box[0]) box[0] = x;
            // Rows are visited top down, so the first hit fixes the top and the latest hit is the
            // bottom; only left and right need comparing. Painted pixels at (3,1) and (1,2) give
            // 1, 1, 3, 2.
            if (box[1] < 0) box[1] = y;
            box[2] = std::max(box[2], x);
            box[3] = y;
        }
    return box;
}

void SavePicture(const QImage& image, const std::string& name) {
    const char* folder = std::getenv("ORVANEL_TEST_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code ec;
    // An error here is not reported by itself; if the folder is unusable, the save below fails and
    // gives the note.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!image.save(QString::fromStdString(path.string())))
        std::cerr << "note: the picture " << path << " could not be saved\n";
}

void SavePicture(const QPixmap& pixmap, const std::string& name) {
    SavePicture(pixmap.toImage(), name);
}

}  // namespace testsupport
