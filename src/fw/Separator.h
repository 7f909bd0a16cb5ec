// Stands in for the framework's separator line; it runs along its longer side.
#pragma once

#include <QFrame>

#include "fw/ControlWidget.h"

namespace fw {

class Separator : public ControlWidget<QFrame> {
public:
    explicit Separator(ControlOwner& owner, Control* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace fw
