#include "windows/editor/WindowSelectionTimer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <optional>
#include <utility>

#include "fw/Dictionary.h"
#include "platform/windowlist/WindowList.h"

namespace {

constexpr QRgb kVeil = 0xFFFFFF;
constexpr QRgb kEdgeColour = 0xFF0000;
constexpr QRgb kMaskGrey = 0x777777;

QImage Filled(int64_t width, int64_t height, QRgb colour) {
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    image.fill(QColor(colour));
    return image;
}

// The window's entry as the window list describes it; "kCGWindowBounds" holds its frame.
fw::DictionaryRef RecordOf(const platform::windowlist::WindowInfo& window) {
    auto bounds = fw::Dictionary::Make();
    bounds->SetValue("X", window.left);
    bounds->SetValue("Y", window.top);
    bounds->SetValue("Width", window.width);
    bounds->SetValue("Height", window.height);
    auto record = fw::Dictionary::Make();
    record->SetValue("kCGWindowNumber", static_cast<int64_t>(window.number));
    record->SetValue("kCGWindowBounds", bounds);
    record->SetValue("kCGWindowOwnerPID", window.ownerProcessId);
    record->SetValue("kCGWindowOwnerName", window.ownerName);
    record->SetValue("kCGWindowName", window.title);
    record->SetValue("kCGWindowLayer", window.layer);
    record->SetValue("kCGWindowIsOnscreen", window.onScreen);
    return record;
}

}  // namespace

WindowSelectionTimer::WindowSelectionTimer(QObject* owner) : fw::Timer(owner) {}

WindowSelectionTimer::~WindowSelectionTimer() {
    SetMode(Mode::Off);
    ReplaceOverlay(nullptr);
}

void WindowSelectionTimer::GotWindow(int64_t windowNumber, int64_t left, int64_t top, int64_t width,
                                     int64_t height, const fw::DictionaryRef& info) {
    GotWindowEvent.Raise(windowNumber, left, top, width, height, info);
}

void WindowSelectionTimer::StopTimer() {
    SetMode(Mode::Off);
}

// The window list is asked, and a new overlay made, only when the window under the pointer
// changes; a window it has no record of leaves the overlay where it is.
void WindowSelectionTimer::Action() {
    platform::windowlist::Service& windows = platform::windowlist::Current();
    double x = 0, y = 0;
    windows.PointerPosition(x, y);
    const uint64_t below = overlay_ ? overlay_->WindowID() : 0;
    const auto found = static_cast<int64_t>(windows.WindowNumberAtPoint(x, y, below));
    if (found == LastWindowNumber) return;
    LastWindowNumber = found;
    const std::optional<platform::windowlist::WindowInfo> window =
        windows.Window(static_cast<uint64_t>(found));
    if (!window) return;
    CoverWindow(*window);
}

void WindowSelectionTimer::CoverWindow(const platform::windowlist::WindowInfo& window) {
    QImage picture = FramePicture(window.width, window.height);
    QImage mask = MaskPicture(window.width, window.height);
    auto* overlay = new WindowOverlayTVX(window.left, window.top, window.width, window.height);
    ReplaceOverlay(overlay);
    overlay->xInterface = this;
    overlay->Pict = std::move(picture);
    overlay->Mask = std::move(mask);
    overlay->UpdateShow();
    overlay->TargetWindowNumber = static_cast<int64_t>(window.number);
    overlay->TargetInfo = RecordOf(window);
    overlay->SetIgnoreMouseClicks(false);
}

// A released overlay may be the one whose click is being handled right now, so it is only
// detached and hidden here and deleted once the event loop is back.
void WindowSelectionTimer::ReplaceOverlay(WindowOverlayTVX* next) {
    if (overlay_) {
        overlay_->xInterface = nullptr;
        overlay_->Hide();
        overlay_->deleteLater();
    }
    overlay_ = next;
}

// A white picture with a red edge along the inside of its border.
QImage WindowSelectionTimer::FramePicture(int64_t width, int64_t height) {
    QImage picture = Filled(width, height, kVeil);
    if (picture.isNull()) return picture;
    const int w = picture.width(), h = picture.height(), edge = WindowOverlayTVX::kFrameEdge;
    QPainter painter(&picture);
    for (const QRect& side : {QRect(0, 0, w, edge), QRect(0, h - edge, w, edge),
                              QRect(0, 0, edge, h), QRect(w - edge, 0, edge, h)})
        painter.fillRect(side, QColor(kEdgeColour));
    return picture;
}

QImage WindowSelectionTimer::MaskPicture(int64_t width, int64_t height) {
    return Filled(width, height, kMaskGrey);
}
