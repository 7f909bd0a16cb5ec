/*
 * Builds the shared message panel in a sheet frame without a close box.
 */
#include "ui/window/wndMsgBoxSheet.h"

#include "ui/window/ccMsgBox.h"

wndMsgBoxSheet::wndMsgBoxSheet()
    : WindowTVX(fw::Window::Frame::Sheet), panel_(ccMsgBox::PlaceInHost(*this)) {
    SetHasCloseBoxTVX(false);
}

ccMsgBox* wndMsgBoxSheet::ctnMsgBox() const {
    return panel_;
}
