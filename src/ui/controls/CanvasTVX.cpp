/*
 * Turns the framework's final On... callbacks into the overridable Canvas... hooks. The pointer
 * and press fields are updated before a hook runs, so handlers read current values. Each paint
 * draws the backdrop first and the hook's content over it, while window activation arrives
 * separately through event().
 */
#include "ui/controls/CanvasTVX.h"

#include <QEvent>

#include <cmath>

#include "fw/Application.h"
#include "fw/Window.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/window/CoreBasicUI.h"

CanvasTVX::CanvasTVX(fw::ControlOwner& owner, fw::Control* parent) : fw::Canvas(owner, parent) {}

void CanvasTVX::SetBackdropTVX(PictureTVXRef backdrop) {
    mBackdropTVX = std::move(backdrop);
    Invalidate(EraseBackground());
}

bool CanvasTVX::CheckMouseWithin(int64_t x, int64_t y) const {
    return x >= 0 && x <= Width() - 1 && y >= 0 && y <= Height() - 1;
}

int64_t CanvasTVX::WindowScale() const {
    const fw::Window* window = TrueWindow();
    if (window == nullptr) return 1;
    // A ratio of 1.75 gives 1, which selects the plain picture instead of the double-size one.
    return static_cast<int64_t>(std::trunc(window->devicePixelRatioF()));
}

bool CanvasTVX::LooksEnabled() const {
    fw::Window* window = TrueWindow();
    return window != nullptr && window->isActiveWindow() && CoreBasicUI::ParentsEnabledTVX(this);
}

void CanvasTVX::DrawBackdrop(fw::Graphics& g) {
    if (!mBackdropTVX || !mBackdropTVX->Pic) return;
    // The offset is negative when the backdrop is the larger: 100 against 131 gives -15.5,
    // truncated to -15. Pic sets the offset at every scale, so Pic2x is centred only if it is
    // twice that size.
    const auto x = static_cast<int64_t>(std::trunc(
        (static_cast<double>(Width()) - static_cast<double>(mBackdropTVX->Pic->Width())) / 2.0));
    const auto y = static_cast<int64_t>(std::trunc(
        (static_cast<double>(Height()) - static_cast<double>(mBackdropTVX->Pic->Height())) / 2.0));
    ExtensionGraphics::DrawPictureTVX(g, mBackdropTVX, x, y, WindowScale());
}

void CanvasTVX::OnPaint(QPainter* painter) {
    fw::Graphics g(painter, Width(), Height());
    DrawBackdrop(g);
    CanvasPaint(g);
}

bool CanvasTVX::OnMouseDown(int64_t x, int64_t y) {
    MouseLastDragX = x;
    MouseLastDragY = y;
    MouseIsWithin = CheckMouseWithin(x, y);
    MouseIsDown = true;
    // The answer decides only whether CanvasMouseUp runs on release; drags reach their hook either
    // way.
    WantsMouseUpEvent = CanvasMouseDown(x, y);
    // The drags and the release of every press come here, whatever the handler wanted.
    return true;
}

void CanvasTVX::OnMouseUp(int64_t x, int64_t y) {
    MouseIsWithin = CheckMouseWithin(x, y);
    MouseIsDown = false;
    if (WantsMouseUpEvent) CanvasMouseUp(x, y);
}

void CanvasTVX::OnMouseDrag(int64_t x, int64_t y) {
    // The press stored its own position, so a drag report without movement raises nothing.
    if (x == MouseLastDragX && y == MouseLastDragY) return;
    MouseLastDragX = x;
    MouseLastDragY = y;
    MouseIsWithin = CheckMouseWithin(x, y);
    CanvasMouseDrag(x, y);
}

void CanvasTVX::OnMouseEnter() {
    MouseIsWithin = true;
    CanvasMouseEnter();
}

void CanvasTVX::OnMouseExit() {
    MouseIsWithin = false;
    CanvasMouseExit();
}

void CanvasTVX::OnMouseMove(int64_t x, int64_t y) {
    MouseIsWithin = CheckMouseWithin(x, y);
    CanvasMouseMove(x, y);
}

bool CanvasTVX::event(QEvent* event) {
    // The base handles the event first, and its answer is returned whichever hook runs.
    const bool handled = fw::Canvas::event(event);
    if (event->type() == QEvent::WindowActivate) {
        fw::Application::Guard([this] { CanvasActivate(); });
    } else if (event->type() == QEvent::WindowDeactivate) {
        fw::Application::Guard([this] { CanvasDeactivate(); });
    }
    return handled;
}
