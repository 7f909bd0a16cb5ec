// The desktop the services fall back to when none is installed: the X11 backend of the
// process's display, else one that answers that nothing is available. Opened once, on first
// use, and shared by the accessibility, workspace and window-list services.
#pragma once

#include <memory>

#include "platform/ax/Accessibility.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace platform::ax {

struct DefaultDesktop {
    std::shared_ptr<Service> accessibility;
    std::shared_ptr<workspace::Service> workspace;
    std::shared_ptr<windowlist::Service> windowList;
};

const DefaultDesktop& TheDefaultDesktop();

}  // namespace platform::ax
