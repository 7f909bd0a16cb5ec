/*
 * Keeps value and maximum as 64-bit numbers and fits them to Qt's int range in Apply.
 */
#include "fw/ProgressBar.h"

#include <algorithm>

namespace fw {

ProgressBar::ProgressBar(ControlOwner& owner, Control* parent)
    : ControlWidget<QProgressBar>(owner, parent) {
    setTextVisible(false);
    Apply();
}

void ProgressBar::SetValue(int64_t value) {
    value_ = value;
    Apply();
}

void ProgressBar::SetMaximum(int64_t maximum) {
    maximum_ = std::max<int64_t>(0, maximum);
    Apply();
}

void ProgressBar::Apply() {
    const int maximum = static_cast<int>(std::min<int64_t>(maximum_, INT32_MAX));
    setRange(0, maximum);
    // value_ itself stays unclamped: 150 of 100 shows as 100, and as 150 once the maximum is 200.
    setValue(maximum == 0 ? 0 : static_cast<int>(std::clamp<int64_t>(value_, 0, maximum)));
}

}  // namespace fw
