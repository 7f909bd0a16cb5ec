#include "windows/editor/WindowOverlayTVX.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "platform/windowlist/Compositing.h"

namespace {

// The window list counts device pixels, Qt places widgets in device-independent ones.
double DeviceRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

int ToWidgetUnits(int64_t devicePixels) {
    return qRound(static_cast<double>(devicePixels) / DeviceRatio());
}

}  // namespace

// Bypassing the window manager keeps the overlay exactly where it is put, out of the client
// list (so the engine's rules and the picker's own query never see it) and undecorated.
WindowOverlayTVX::WindowOverlayTVX(int64_t left, int64_t top, int64_t width, int64_t height)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      left_(left),
      top_(top),
      width_(width),
      height_(height),
      translucent_(platform::windowlist::CompositingActive()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setFocusPolicy(Qt::NoFocus);
    PlaceOverFrame();
    if (!translucent_) setMask(FrameEdge());
}

void WindowOverlayTVX::PlaceOverFrame() {
    setGeometry(ToWidgetUnits(left_), ToWidgetUnits(top_), std::max(1, ToWidgetUnits(width_)),
                std::max(1, ToWidgetUnits(height_)));
}

void WindowOverlayTVX::UpdateShow() {
    shown_ = translucent_ ? PictureThroughMask() : Pict;
    show();
    raise();
    update();
    UpdateMouseGrab();
}

void WindowOverlayTVX::Hide() {
    if (mouseGrabber() == this) releaseMouse();
    if (keyboardGrabber() == this) releaseKeyboard();
    hide();
}

// The pick ends without a window: the picker stops and nothing is reported.
void WindowOverlayTVX::Cancel() {
    if (xInterface) xInterface->StopTimer();
    Hide();
}

void WindowOverlayTVX::SetIgnoreMouseClicks(bool ignore) {
    if (ignore == ignoreMouseClicks_) return;
    ignoreMouseClicks_ = ignore;
    setAttribute(Qt::WA_TransparentForMouseEvents, ignore);
    // Changing the flags of a shown widget would hide it; its native window takes them live.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, ignore);
    else
        setWindowFlag(Qt::WindowTransparentForInput, ignore);
    UpdateMouseGrab();
}

uint64_t WindowOverlayTVX::WindowID() {
    return static_cast<uint64_t>(winId());
}

bool WindowOverlayTVX::MouseDown(int64_t x, int64_t y, int64_t) {
    // While the overlay holds the pointer, presses beyond its frame reach it too.
    return rect().contains(static_cast<int>(x), static_cast<int>(y));
}

bool WindowOverlayTVX::MouseUp(int64_t, int64_t, int64_t) {
    WindowOverlayTVX_Interface* picker = xInterface;
    const fw::DictionaryRef info = TargetInfo;
    if (picker) picker->StopTimer();
    Hide();
    if (picker) picker->GotWindow(TargetWindowNumber, Left(), Top(), Width(), Height(), info);
    return true;
}

void WindowOverlayTVX::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect(), shown_);
}

void WindowOverlayTVX::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        pressed_ = false;
        Cancel();
        return;
    }
    const QPoint at = event->position().toPoint();
    pressed_ = MouseDown(at.x(), at.y(), static_cast<int64_t>(event->buttons()));
    event->setAccepted(pressed_);
}

void WindowOverlayTVX::mouseReleaseEvent(QMouseEvent* event) {
    if (!std::exchange(pressed_, false)) return;
    const QPoint at = event->position().toPoint();
    MouseUp(at.x(), at.y(), static_cast<int64_t>(event->buttons()));
}

void WindowOverlayTVX::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        Cancel();
    else
        QWidget::keyPressEvent(event);
}

QImage WindowOverlayTVX::PictureThroughMask() const {
    QImage picture = Pict.convertToFormat(QImage::Format_ARGB32);
    if (!Mask.isNull() && Mask.size() == picture.size())
        picture.setAlphaChannel(Mask.convertToFormat(QImage::Format_Grayscale8));
    return picture;
}

QRegion WindowOverlayTVX::FrameEdge() const {
    const int edge = std::max(1, qCeil(kFrameEdge / DeviceRatio()));
    const QRect outer = rect();
    return QRegion(outer).subtracted(QRegion(outer.adjusted(edge, edge, -edge, -edge)));
}

// Without a compositor the overlay is only its red edge, so a click within the frame would
// reach the covered window; holding the pointer brings that click to the overlay instead. The
// keyboard is held during every pick, so that Escape ends it whichever window has the focus.
void WindowOverlayTVX::UpdateMouseGrab() {
    const bool picking = isVisible() && !ignoreMouseClicks_;
    if (picking && !translucent_)
        grabMouse();
    else if (mouseGrabber() == this)
        releaseMouse();
    if (picking)
        grabKeyboard();
    else if (keyboardGrabber() == this)
        releaseKeyboard();
}
