// What a window overlay tells the picker that laid it: the pick is over, and which window the
// user clicked.
#pragma once

#include <cstdint>

#include "fw/Variant.h"

class WindowOverlayTVX_Interface {
public:
    virtual ~WindowOverlayTVX_Interface() = default;

    // The picked window: its number, its frame in the window list's units and its record.
    virtual void GotWindow(int64_t windowNumber, int64_t left, int64_t top, int64_t width,
                           int64_t height, const fw::DictionaryRef& info) = 0;
    virtual void StopTimer() = 0;
};
