// The sample-window picker's timer: while it runs it looks for the window under the pointer at
// every tick and lays an overlay over it; a click on that overlay stops it and reports the
// window through GotWindowEvent.
#pragma once

#include <QPointer>
#include <cstdint>

#include "fw/Event.h"
#include "fw/Timer.h"
#include "fw/Variant.h"
#include "windows/editor/WindowOverlayTVX.h"
#include "windows/editor/WindowOverlayTVX_Interface.h"

namespace platform::windowlist {
struct WindowInfo;
}

class WindowSelectionTimer : public fw::Timer, public WindowOverlayTVX_Interface {
public:
    explicit WindowSelectionTimer(QObject* owner = nullptr);
    // Ends a running pick: the overlay leaves the screen and no result comes any more.
    ~WindowSelectionTimer() override;

    // The overlay shown now or last; none before the first window was found.
    WindowOverlayTVX* o() const { return overlay_; }
    int64_t LastWindowNumber = 0;

    fw::Event<void(int64_t windowNumber, int64_t left, int64_t top, int64_t width, int64_t height,
                   const fw::DictionaryRef& info)>
        GotWindowEvent;

    void GotWindow(int64_t windowNumber, int64_t left, int64_t top, int64_t width, int64_t height,
                   const fw::DictionaryRef& info) override;
    void StopTimer() override;

    // One poll; the event loop runs it every period while the mode is multiple.
    void Action() override;

    // The picture and the mask of an overlay over a window of that size.
    static QImage FramePicture(int64_t width, int64_t height);
    static QImage MaskPicture(int64_t width, int64_t height);

private:
    void CoverWindow(const platform::windowlist::WindowInfo& window);
    void ReplaceOverlay(WindowOverlayTVX* next);

    QPointer<WindowOverlayTVX> overlay_;
};
