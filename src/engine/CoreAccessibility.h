// The engine's accessibility side.
#pragma once

#include <string>

#include "fw/Variant.h"
#include "platform/ax/Accessibility.h"

namespace CoreAccessibility {

// ---- The attribute reader ----
fw::Variant GetAXAttrValueTVX(const platform::ax::ElementRef& element, const std::string& name);

}  // namespace CoreAccessibility
