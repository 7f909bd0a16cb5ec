// Receives a window's completed full-screen transitions and reports them to the window.
#pragma once

#include "ui/window/WindowTVX_NSWindowDelegate_Interface.h"

class WindowTVX_NSWindowDelegate {
public:
    WindowTVX_NSWindowDelegate_Interface* xInterface = nullptr;

    void windowDidExitFullScreen();
    void windowDidEnterFullScreen();
};
