#include "app/ImageResources.h"

#include <QImage>
#include <QImageReader>
#include <vector>

#include "system/FolderItemExtension.h"

namespace ImageResources {

namespace {

Loader& InstalledLoader() {
    static Loader loader;
    return loader;
}

std::vector<fw::PictureRef*>& Holders() {
    static std::vector<fw::PictureRef*> holders;
    return holders;
}

fw::PictureRef Load(const std::string& fileName) {
    return InstalledLoader() ? InstalledLoader()(fileName) : PictureOpenFromApp(fileName);
}

}  // namespace

fw::PictureRef PictureOpenFromApp(const std::string& fileName) {
    const fw::FolderItemRef file = FolderItemExtension::GetLocalSupportFileTVX(false, fileName);
    if (!file || !file->Exists()) return nullptr;
    // The reader looks at the contents, so names without an extension load too.
    QImageReader reader(QString::fromStdString(file->NativePath()));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    // Qt gives "@2x" files a pixel ratio of 2; the picture pair does its own scaling.
    image.setDevicePixelRatio(1.0);
    return fw::Picture::FromImage(image);
}

void SetLoaderForTesting(Loader loader) {
    InstalledLoader() = std::move(loader);
}

void ForgetAllForTesting() {
    for (fw::PictureRef* held : Holders()) held->reset();
}

// Each accessor's holder registers itself once so tests can empty them all.
static fw::PictureRef& Holder(fw::PictureRef& held, bool& registered) {
    if (!registered) {
        Holders().push_back(&held);
        registered = true;
    }
    return held;
}

fw::PictureRef Accessor(fw::PictureRef& held, bool& registered, const std::string& fileName) {
    fw::PictureRef& holder = Holder(held, registered);
    if (!holder) holder = Load(fileName);
    return holder;
}

}  // namespace ImageResources

#define ORVANEL_DEFINE_IMAGE(name, file)                         \
    fw::PictureRef name() {                                      \
        static fw::PictureRef held;                              \
        static bool registered = false;                          \
        return ImageResources::Accessor(held, registered, file); \
    }
ORVANEL_IMAGES(ORVANEL_DEFINE_IMAGE)
#undef ORVANEL_DEFINE_IMAGE
