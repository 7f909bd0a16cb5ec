#include "support/TestPictures.h"

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace testsupport {

void SavePicture(const QImage& image, const std::string& name) {
    const char* folder = std::getenv("ORVANEL_TEST_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!image.save(QString::fromStdString(path.string())))
        std::cerr << "note: the picture " << path << " could not be saved\n";
}

void SavePicture(const QPixmap& pixmap, const std::string& name) {
    SavePicture(pixmap.toImage(), name);
}

}  // namespace testsupport
