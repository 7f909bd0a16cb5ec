/*
 * Forwards both completed full-screen transitions to the attached interface, and drops them while
 * xInterface is null.
 */
#include "ui/window/WindowTVX_NSWindowDelegate.h"

void WindowTVX_NSWindowDelegate::windowDidExitFullScreen() {
    if (xInterface != nullptr) xInterface->Interface_FullScreenExited();
}

void WindowTVX_NSWindowDelegate::windowDidEnterFullScreen() {
    if (xInterface != nullptr) xInterface->Interface_FullScreenEntered();
}
