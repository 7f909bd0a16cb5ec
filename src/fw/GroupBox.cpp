/*
 * Registers each group box with ControlLocks as it is built and syncs through it.
 */
#include "fw/GroupBox.h"

#include "fw/ControlLocks.h"

namespace fw {

GroupBox::GroupBox(ControlOwner& owner, Control* parent) : ControlWidget<QGroupBox>(owner, parent) {
    ControlLocks::Track(this);
}

void GroupBox::SyncChildHosts() {
    ControlLocks::Sync(this);
}

}  // namespace fw
