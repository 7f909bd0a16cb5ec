// Stands in for the framework's canvas: a control that its owner or subclass draws.
#pragma once

#include <QWidget>

#include "fw/ControlWidget.h"

class QPainter;

namespace fw {

class Canvas : public ControlWidget<QWidget> {
public:
    explicit Canvas(ControlOwner& owner, Control* parent = nullptr);

    // Off: the old pixels stay under each paint (nothing is cleared first).
    bool EraseBackground() const { return eraseBackground_; }
    void SetEraseBackground(bool on) { eraseBackground_ = on; }
    // On: the owner's background shows through wherever the canvas does not draw.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void SetAcceptFocus(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }

    // Draws with the painter for this paint; the painter belongs to the canvas.
    Event<void(QPainter* g)> Paint;
    Event<void()> DoubleClick;

protected:
    virtual void OnPaint(QPainter* g) { Paint.Raise(g); }
    virtual void OnDoubleClick() { DoubleClick.Raise(); }

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool eraseBackground_ = true;
    bool transparent_ = false;
};

}  // namespace fw
