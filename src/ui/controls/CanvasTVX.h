// The base of the program's custom-drawn controls: a canvas with a backdrop picture pair drawn
// centred at the window's scale, and tracking of the pointer and of a press on the control.
#pragma once

#include <cstdint>

#include "fw/Canvas.h"
#include "fw/Event.h"
#include "fw/Graphics.h"
#include "fw/Picture.h"
#include "ui/controls/PictureTVX.h"

class CanvasTVX : public fw::Canvas {
public:
    explicit CanvasTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    PictureTVXRef BackdropTVX() const { return mBackdropTVX; }
    void SetBackdropTVX(PictureTVXRef backdrop);

    // Edges at Width and Height lie outside: the pixels run from 0 to Width - 1.
    bool CheckMouseWithin(int64_t x, int64_t y) const;

    bool MouseIsWithin = false;
    bool MouseIsDown = false;
    int64_t MouseLastDragX = 0;
    int64_t MouseLastDragY = 0;

    // Raised to the owner; subclasses take them over through the Canvas... hooks below.
    // Paint hands over the framework's drawing context in place of the canvas's painter.
    fw::Event<void(fw::Graphics& g)> Paint;
    fw::Event<void()> Activate;
    fw::Event<void()> Deactivate;

protected:
    // The events this canvas raises, as seen by subclasses: each default raises the owner's
    // event of the same name.
    virtual void CanvasPaint(fw::Graphics& g) { Paint.Raise(g); }
    virtual bool CanvasMouseDown(int64_t x, int64_t y) { return MouseDown.Raise(x, y); }
    virtual void CanvasMouseUp(int64_t x, int64_t y) { MouseUp.Raise(x, y); }
    virtual void CanvasMouseDrag(int64_t x, int64_t y) { MouseDrag.Raise(x, y); }
    virtual void CanvasMouseEnter() { MouseEnter.Raise(); }
    virtual void CanvasMouseExit() { MouseExit.Raise(); }
    virtual void CanvasMouseMove(int64_t x, int64_t y) { MouseMove.Raise(x, y); }
    virtual void CanvasActivate() { Activate.Raise(); }
    virtual void CanvasDeactivate() { Deactivate.Raise(); }
    virtual void CanvasOpen() { Open.Raise(); }

    // The scale factor of the window that finally holds the control, truncated; 1 without one.
    int64_t WindowScale() const;
    // The window is active, and the control and every control that holds it are enabled.
    bool LooksEnabled() const;

    void OnPaint(QPainter* painter) final;
    bool OnMouseDown(int64_t x, int64_t y) final;
    void OnMouseUp(int64_t x, int64_t y) final;
    void OnMouseDrag(int64_t x, int64_t y) final;
    void OnMouseEnter() final;
    void OnMouseExit() final;
    void OnMouseMove(int64_t x, int64_t y) final;
    void OnOpen() final { CanvasOpen(); }

    // The window's activation reaches each control inside it.
    bool event(QEvent* event) override;

private:
    void DrawBackdrop(fw::Graphics& g);

    PictureTVXRef mBackdropTVX;
    bool WantsMouseUpEvent = false;
};
