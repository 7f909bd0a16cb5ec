// The message panel of the message windows: the application icon, the message's first
// paragraph as a bold header, the rest as a smaller description, and an OK button that closes
// the window.
#pragma once

#include "fw/ContainerControl.h"

class ApplicationIconCanvas;
class QScrollArea;
class WindowTVX;

namespace fw {
class Label;
class PushButton;
}  // namespace fw

class ccMsgBox : public fw::ContainerControl {
public:
    static constexpr int64_t kDesignWidth = 475;
    static constexpr int64_t kDesignHeight = 106;

    explicit ccMsgBox(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // Gives a message window its design properties and places a panel on it, locked to all
    // four edges, under the control name "ctnMsgBox".
    static ccMsgBox* PlaceInHost(WindowTVX& host);

    ApplicationIconCanvas* cvsAppIcon() const;
    fw::Label* lblHeader() const;
    fw::Label* lblDescription() const;
    fw::PushButton* btnDismiss() const;

    // Shows the header and description inside a scrolling area between the panel's top margin
    // and `bottom`; the labels keep their full heights inside it. Nothing while none is needed.
    void ScrollTextAbove(int64_t bottom);
    // The scrolling area of the text; nullptr while the text is not scrolled.
    QScrollArea* TextScroller() const { return textScroller_; }

protected:
    // Keeps the message window out of the Window menu, then raises Open.
    void OnOpen() override;

private:
    void btnDismiss_Action();

    QScrollArea* textScroller_ = nullptr;
};
