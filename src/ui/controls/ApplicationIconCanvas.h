// The application's icon, 64 × 64, for the about, rating, update and message windows.
#pragma once

#include "ui/controls/CanvasTVX.h"

class ApplicationIconCanvas : public CanvasTVX {
public:
    explicit ApplicationIconCanvas(fw::ControlOwner& owner, fw::Control* parent = nullptr);

protected:
    void CanvasOpen() override;
    // Draws the icon, then raises Paint so that an owner can draw over it.
    void CanvasPaint(fw::Graphics& g) override;

private:
    static PictureTVXRef IconPair();
};
