#include "platform/workspace/Workspace.h"

#include "platform/ax/DefaultDesktop.h"

namespace platform::workspace {

namespace {

std::shared_ptr<Service>& Installed() {
    static std::shared_ptr<Service> installed;
    return installed;
}

}  // namespace

Service& Current() {
    if (Installed()) return *Installed();
    return *ax::TheDefaultDesktop().workspace;
}

void Install(std::shared_ptr<Service> service) {
    Installed() = std::move(service);
}

}  // namespace platform::workspace
