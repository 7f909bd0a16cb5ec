/*
 * Picks the status item service in use: an installed one wins, otherwise one tray service shared
 * by all callers of Current answers.
 */
#include "platform/statusitem/StatusItem.h"

#include "platform/statusitem/TrayStatusItem.h"

namespace platform::statusitem {

namespace {

std::shared_ptr<Service>& Installed() {
    static std::shared_ptr<Service> service;
    return service;
}

}  // namespace

Service& Current() {
    static TrayService tray;
    return Installed() ? *Installed() : tray;
}

void Install(std::shared_ptr<Service> service) {
    Installed() = std::move(service);
}

}  // namespace platform::statusitem
