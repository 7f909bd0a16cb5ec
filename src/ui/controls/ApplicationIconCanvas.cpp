/*
 * Fixes the control's size on opening and looks the icon up anew at each paint, first in the image
 * resources and then from the window icon. ExtensionGraphics picks the plain or double-size
 * picture of the pair by the window's scale.
 */
#include "ui/controls/ApplicationIconCanvas.h"

#include <QGuiApplication>
#include <QIcon>

#include "app/ImageResources.h"
#include "ui/controls/ExtensionGraphics.h"

namespace {

// Linux has no icon of the bundle folder: the application's own window icon stands in for it.
fw::PictureRef WindowIconAt(int size) {
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) return nullptr;
    return fw::Picture::FromImage(icon.pixmap(size, size).toImage());
}

}  // namespace

ApplicationIconCanvas::ApplicationIconCanvas(fw::ControlOwner& owner, fw::Control* parent)
    : CanvasTVX(owner, parent) {}

void ApplicationIconCanvas::CanvasOpen() {
    // Sized before the base raises Open, so its handlers already see 64 × 64.
    SetWidth(64);
    SetHeight(64);
    CanvasTVX::CanvasOpen();
}

PictureTVXRef ApplicationIconCanvas::IconPair() {
    if (fw::PictureRef pic = picAppIcon()) return PictureTVX::Make(pic, picAppIcon2x());
    if (fw::PictureRef pic = WindowIconAt(64)) return PictureTVX::Make(pic, WindowIconAt(128));
    return nullptr;
}

void ApplicationIconCanvas::CanvasPaint(fw::Graphics& g) {
    if (PictureTVXRef icon = IconPair())
        ExtensionGraphics::DrawPictureTVX(g, icon, 0, 0, WindowScale());
    Paint.Raise(g);
}
