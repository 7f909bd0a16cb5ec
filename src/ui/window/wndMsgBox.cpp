/*
 * Builds the shared message panel in a document frame with a close box and a hidden menu bar.
 */
#include "ui/window/wndMsgBox.h"

#include "ui/window/ccMsgBox.h"

wndMsgBox::wndMsgBox()
    : WindowTVX(fw::Window::Frame::Document), panel_(ccMsgBox::PlaceInHost(*this)) {
    SetHasCloseBoxTVX(true);
    HideMenuBarTVX();
}

ccMsgBox* wndMsgBox::ctnMsgBox() const {
    return panel_;
}

void wndMsgBox::OnActivate() {
    Refresh(true);
}
