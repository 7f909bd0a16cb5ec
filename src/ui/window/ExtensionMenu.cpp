/*
 * Builds menu items and their icons on top of the framework's menu type. AppendTVX and IconTVX
 * share one conversion, which turns a picture pair into an icon at half the pixel size of its
 * larger picture.
 */
#include "ui/window/ExtensionMenu.h"

#include <QPixmap>
#include <memory>

#include "ui/controls/ExtensionGraphics.h"

namespace {

constexpr double kMenuIconResolution = 144;
constexpr double kStandardResolution = 72;

// The icon shows the picture at its resolution: 144 dpi draws it at half its pixel size.
QIcon MenuIconFrom(const PictureTVX& pair) {
    // The resolutions are written to a clone, since the pair may be in use elsewhere.
    const fw::PictureRef copy = ExtensionGraphics::CloneTVX(pair.Pic2x);
    copy->SetHorizontalResolution(kMenuIconResolution);
    copy->SetVerticalResolution(kMenuIconResolution);
    QPixmap pixmap = QPixmap::fromImage(copy->ToImage());
    // 144 / 72 gives a ratio of 2, so a picture of 32 pixels is drawn 16 units wide.
    pixmap.setDevicePixelRatio(copy->HorizontalResolution() / kStandardResolution);
    return QIcon(pixmap);
}

}  // namespace

namespace ExtensionMenu {

void AppendTVX(fw::MenuItem& parent, const std::string& text, const fw::Variant& tag, bool enabled,
               const PictureTVXRef& icon, bool checked, const std::string& name, bool autoEnable,
               int64_t index) {
    auto item = std::make_shared<fw::MenuItem>();
    if (icon) item->SetIcon(MenuIconFrom(*icon));
    item->SetText(text);
    item->SetTag(tag);
    item->SetEnabled(enabled);
    item->SetChecked(checked);
    item->SetName(name);
    item->SetAutoEnable(autoEnable);
    if (index != -1) item->SetIndex(index);
    parent.Append(item);
}

void AddSeparatorTVX(fw::MenuItem& parent) {
    auto separator = std::make_shared<fw::MenuItem>("-");
    separator->SetAutoEnable(false);
    separator->SetEnabled(false);
    parent.Append(separator);
}

void IconTVX(fw::MenuItem& item, const PictureTVXRef& icon) {
    // Unlike a new item, this one may already have an icon, so an empty one must be set to clear
    // it.
    item.SetIcon(icon ? MenuIconFrom(*icon) : QIcon());
}

}  // namespace ExtensionMenu
