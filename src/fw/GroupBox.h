// Stands in for the framework's group box: a captioned frame that holds controls.
#pragma once

#include <QGroupBox>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class GroupBox : public ControlWidget<QGroupBox> {
public:
    explicit GroupBox(ControlOwner& owner, Control* parent = nullptr);

    std::string Caption() const { return title().toStdString(); }
    void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }

    QWidget* ChildHost() const override { return const_cast<GroupBox*>(this); }
    void SyncChildHosts() override;
};

}  // namespace fw
