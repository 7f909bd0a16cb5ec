/*
 * Builds the shared message panel in a movable modal frame without a close box.
 */
#include "ui/window/wndMsgBoxModal.h"

#include "ui/window/ccMsgBox.h"

wndMsgBoxModal::wndMsgBoxModal()
    : WindowTVX(fw::Window::Frame::MovableModal), panel_(ccMsgBox::PlaceInHost(*this)) {
    SetHasCloseBoxTVX(false);
}

ccMsgBox* wndMsgBoxModal::ctnMsgBox() const {
    return panel_;
}
