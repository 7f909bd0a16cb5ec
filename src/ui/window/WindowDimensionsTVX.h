// A target frame for a window: each value with a flag saying whether it is to be applied.
#pragma once

#include <cstdint>

namespace UniversalExtension {

struct WindowDimensionsTVX {
    int64_t Top = 0;
    bool HasTop = false;
    int64_t Left = 0;
    bool HasLeft = false;
    int64_t Width = 0;
    bool HasWidth = false;
    int64_t Height = 0;
    bool HasHeight = false;
};

}  // namespace UniversalExtension
