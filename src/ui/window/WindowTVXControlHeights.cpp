/*
 * Compares a control's height with the standard height of its kind while debugging is on, and logs
 * a mismatch together with the path to the control. WindowTVX::Open runs the check on the window's
 * controls; StandardHeight supplies the expected value, and IsWholeLines lets labels of several
 * lines pass. Nothing is resized.
 */
#include <cmath>
#include <string>

#include "core/GlobalMethods.h"
#include "fw/BevelButton.h"
#include "fw/Canvas.h"
#include "fw/CheckBox.h"
#include "fw/ComboBox.h"
#include "fw/Label.h"
#include "fw/PopupMenu.h"
#include "fw/PushButton.h"
#include "fw/RadioButton.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "ui/window/ExtensionRectControl.h"
#include "ui/window/WindowTVX.h"

namespace {

// The layouts are drawn to these standard heights of the control kinds.
constexpr int64_t kSmallPushButtonHeight = 19;
constexpr int64_t kSmallBevelButtonHeight = 20;
constexpr int64_t kComboBoxHeight = 20;
constexpr int64_t kCheckBoxHeight = 20;
constexpr int64_t kSmallPopupMenuHeight = 19;
constexpr int64_t kPopupMenuHeight = 20;
constexpr int64_t kRadioButtonHeight = 20;
constexpr double kSystemLineHeight = 17;
constexpr double kSmallSystemLineHeight = 14;

bool FontIs(const fw::Control& control, const char* name) {
    return fw::SameTextIgnoringCase(control.TextFont(), name);
}

bool IsSmall(const fw::Control& control) {
    return FontIs(control, "SmallSystem");
}

// The standard height of the control's kind; a kind without one gives its own height.
int64_t StandardHeight(const fw::Control& control) {
    // Returning the control's own height makes the comparison in the caller succeed, so kinds
    // without a standard are never reported.
    const int64_t own = control.Height();
    if (dynamic_cast<const fw::PushButton*>(&control) != nullptr) {
        return IsSmall(control) ? kSmallPushButtonHeight : own;
    }
    if (const auto* bevel = dynamic_cast<const fw::BevelButton*>(&control)) {
        // Only a small bevel button with a caption has a fixed height; one without a caption may
        // have any.
        return IsSmall(control) && !bevel->Caption().empty() ? kSmallBevelButtonHeight : own;
    }
    if (dynamic_cast<const fw::ComboBox*>(&control) != nullptr) return kComboBoxHeight;
    if (const auto* label = dynamic_cast<const fw::Label*>(&control)) {
        return ExtensionRectControl::GetBestHeightTVX(label);
    }
    if (dynamic_cast<const fw::CheckBox*>(&control) != nullptr) return kCheckBoxHeight;
    if (dynamic_cast<const fw::PopupMenu*>(&control) != nullptr) {
        return IsSmall(control) ? kSmallPopupMenuHeight : kPopupMenuHeight;
    }
    if (dynamic_cast<const fw::RadioButton*>(&control) != nullptr) return kRadioButtonHeight;
    return own;
}

// A label in a system font at its default size may be any whole number of lines high.
bool IsWholeLines(const fw::Label& label) {
    // The line heights below hold only for the default size, stored as 0; a label with its own
    // text size must match GetBestHeightTVX exactly.
    if (label.TextSize() != 0) return false;
    double lineHeight = 0;
    if (FontIs(label, "System")) lineHeight = kSystemLineHeight;
    if (FontIs(label, "SmallSystem")) lineHeight = kSmallSystemLineHeight;
    if (lineHeight == 0) return false;
    // A SmallSystem label 42 high gives 42 / 14 = 3 lines and passes; at 40 it gives about 2.86
    // and does not.
    const double lines = static_cast<double>(label.Height()) / lineHeight;
    return lines == std::floor(lines);
}

}  // namespace

void WindowTVX::DebugCheckControlHeightsMacTVX(fw::Control& control) {
    if (!GlobalMethods::DebuggingEnabledTVX()) return;
    // A canvas is left out before any standard height is worked out.
    if (dynamic_cast<fw::Canvas*>(&control) != nullptr) return;
    const int64_t standard = StandardHeight(control);
    const auto* label = dynamic_cast<const fw::Label*>(&control);
    if (control.Height() == standard || (label != nullptr && IsWholeLines(*label))) return;
    // A SmallSystem push button 22 high is logged with "is: 22; should be: 19".
    std::string line = "Invalid Control Height (is: " + std::to_string(control.Height()) +
                       "; should be: " + std::to_string(standard) + ") on " +
                       ExtensionRectControl::PathToControlTVX(&control);
    if (label != nullptr) line += "; Contents: " + label->Text();
    fw::System::DebugLog(line);
}
