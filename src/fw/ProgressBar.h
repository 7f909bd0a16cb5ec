// Stands in for the framework's progress bar; a maximum of 0 shows it indeterminate.
#pragma once

#include <QProgressBar>
#include <cstdint>

#include "fw/ControlWidget.h"

namespace fw {

class ProgressBar : public ControlWidget<QProgressBar> {
public:
    explicit ProgressBar(ControlOwner& owner, Control* parent = nullptr);

    int64_t Value() const { return value_; }
    void SetValue(int64_t value);
    int64_t Maximum() const { return maximum_; }
    void SetMaximum(int64_t maximum);

private:
    void Apply();

    int64_t value_ = 0;
    int64_t maximum_ = 100;
};

}  // namespace fw
