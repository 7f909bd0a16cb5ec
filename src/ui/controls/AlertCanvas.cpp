/*
 * Shows a 16 by 16 alert icon: opening fixes the size, and painting draws the picture with its 2x
 * variant for the window's scale.
 */
#include "ui/controls/AlertCanvas.h"

#include "app/ImageResources.h"
#include "ui/controls/ExtensionGraphics.h"

AlertCanvas::AlertCanvas(fw::ControlOwner& owner, fw::Control* parent) : CanvasTVX(owner, parent) {}

void AlertCanvas::CanvasOpen() {
    SetWidth(16);
    SetHeight(16);
    CanvasTVX::CanvasOpen();
}

void AlertCanvas::CanvasPaint(fw::Graphics& g) {
    fw::PictureRef pic = ImageResources::PictureOpenFromApp("picModernAlert16px");
    // Without the base picture nothing is painted.
    if (!pic) return;
    fw::PictureRef pic2x = ImageResources::PictureOpenFromApp("picModernAlert16px2x");
    ExtensionGraphics::DrawPictureTVX(g, PictureTVX::Make(pic, pic2x), 0, 0, WindowScale());
}
