/*
 * Chooses the window list that callers get: Install's service wins, otherwise the default
 * desktop's own is used, so installing a null pointer brings the default back.
 */
#include "platform/windowlist/WindowList.h"

#include "platform/ax/DefaultDesktop.h"

namespace platform::windowlist {

namespace {

std::shared_ptr<Service>& Installed() {
    static std::shared_ptr<Service> installed;
    return installed;
}

}  // namespace

Service& Current() {
    if (Installed()) return *Installed();
    return *ax::TheDefaultDesktop().windowList;
}

void Install(std::shared_ptr<Service> service) {
    Installed() = std::move(service);
}

}  // namespace platform::windowlist
