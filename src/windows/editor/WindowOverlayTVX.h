// The picker's overlay: a borderless window above all others, laid exactly over one window,
// that shows its picture through its mask. A click on it ends the pick and names the window.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "fw/Variant.h"
#include "windows/editor/WindowOverlayTVX_Interface.h"

class WindowOverlayTVX : public QWidget {
public:
    // The width of the red edge that frames the covered window, in the picture's pixels.
    static constexpr int kFrameEdge = 3;

    // The frame in the window list's units (device pixels, root coordinates). The overlay is
    // created hidden; UpdateShow shows it.
    WindowOverlayTVX(int64_t left, int64_t top, int64_t width, int64_t height);

    int64_t TargetWindowNumber = 0;
    fw::DictionaryRef TargetInfo;
    // Not owned: the picker owns its overlays and detaches one before it lets it go.
    WindowOverlayTVX_Interface* xInterface = nullptr;
    // Both as large as the frame; the mask's grey level is the picture's opacity.
    QImage Pict;
    QImage Mask;

    // Draws the picture through the mask and shows the overlay above all other windows.
    void UpdateShow();
    void Hide();
    bool IgnoreMouseClicks() const { return ignoreMouseClicks_; }
    void SetIgnoreMouseClicks(bool ignore);

    uint64_t WindowID();
    int64_t Left() const { return left_; }
    int64_t Top() const { return top_; }
    int64_t Width() const { return width_; }
    int64_t Height() const { return height_; }

    // A press on the overlay is taken; the release that follows ends the pick.
    bool MouseDown(int64_t x, int64_t y, int64_t buttons);
    bool MouseUp(int64_t x, int64_t y, int64_t buttons);
    // Escape or a right click: the pick ends with no window and the overlay lets go.
    void Cancel();

    // Whether the window lets the windows beneath show through (a compositor runs); without
    // one only the frame's red edge is shown and the veil is left out.
    bool Translucent() const { return translucent_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceOverFrame();
    QImage PictureThroughMask() const;
    QRegion FrameEdge() const;
    void UpdateMouseGrab();

    int64_t left_, top_, width_, height_;
    bool translucent_;
    bool ignoreMouseClicks_ = false;
    bool pressed_ = false;
    QImage shown_;
};
