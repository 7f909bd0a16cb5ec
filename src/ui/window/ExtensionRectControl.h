// Operations added to the framework's controls: the height a label needs for its text, and a
// dotted path that names a control for log lines.
#pragma once

#include <cstdint>
#include <string>

namespace fw {
class Control;
class Label;
}  // namespace fw

namespace ExtensionRectControl {

// The height the label's text needs in the label's font: one line when it fits the label's
// width (equal counts as fitting), else wrapped at that width; truncated, no margin added.
// Throws fw::NilObjectException for no label.
int64_t GetBestHeightTVX(const fw::Label* label);

// The holding window's class name, the containing controls from the outermost inward and the
// control itself, joined by ".". Throws fw::NilObjectException for no control.
std::string PathToControlTVX(const fw::Control* control);

// The control that holds this one: its group box or page, else the embedded pane it belongs
// to; nullptr at the window's level.
fw::Control* ContainingControlTVX(const fw::Control* control);

}  // namespace ExtensionRectControl
