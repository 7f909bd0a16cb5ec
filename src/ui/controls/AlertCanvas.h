// The 16 × 16 alert icon.
#pragma once

#include "ui/controls/CanvasTVX.h"

// Overrides the opening and painting hooks of its canvas base, which draws any backdrop first.
class AlertCanvas : public CanvasTVX {
public:
    explicit AlertCanvas(fw::ControlOwner& owner, fw::Control* parent = nullptr);

protected:
    void CanvasOpen() override;
    void CanvasPaint(fw::Graphics& g) override;
};
