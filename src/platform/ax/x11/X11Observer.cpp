/*
 * Ties one observer to one process and filters what the desktop hands it. Create must succeed
 * first, since AddNotification refuses while no process is set; Deliver then raises only what a
 * stored registration matches. The desktop is held weakly, and once it is gone both calls answer
 * that the API is disabled.
 */
#include "platform/ax/x11/X11Observer.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>

#include "platform/ax/x11/X11Desktop.h"

namespace platform::x11 {

int64_t X11Observer::Create(int64_t processId) {
    const std::shared_ptr<Desktop> desktop = desktop_.lock();
    if (!desktop) return ax::kAPIDisabled;
    // An observer keeps its first process: a second successful Create is not possible.
    if (processId <= 0 || pid_ != 0) return ax::kIllegalArgument;
    // Signal 0 only probes. A refusal for lack of permission still proves that the process exists,
    // so only ESRCH counts as ended.
    if (kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH) return ax::kInvalidElement;
    pid_ = processId;
    // The process id is set before the desktop learns of the observer. The weak pointer is empty
    // unless a shared_ptr owns this object.
    desktop->Watch(weak_from_this());
    return ax::kSuccess;
}

int64_t X11Observer::AddNotification(const ax::ElementRef& element, const std::string& name) {
    const std::shared_ptr<Desktop> desktop = desktop_.lock();
    if (!desktop) return ax::kAPIDisabled;
    if (pid_ == 0 || !element || name.empty()) return ax::kIllegalArgument;
    if (element->GetKind() == ax::Element::Kind::SystemWide || element->ProcessID() != pid_)
        return ax::kIllegalArgument;
    registrations_.push_back({element->GetKind(), element->Handle(), name});
    // The registration is already stored, so a delivery made during this call would find it.
    if (name == "AXWindowCreated") desktop->HandOverNewWindows(pid_);
    return ax::kSuccess;
}

bool X11Observer::Wants(const ax::Element& subject, const std::string& name) const {
    return std::any_of(registrations_.begin(), registrations_.end(), [&](const auto& registration) {
        // A registration on the application matches by name alone; for any other kind the handle
        // must be the subject's too.
        return registration.name == name && (registration.kind == ax::Element::Kind::Application ||
                                             registration.handle == subject.Handle());
    });
}

void X11Observer::Deliver(const ax::ElementRef& subject, const std::string& name) {
    if (Wants(*subject, name)) Raise(subject, name);
}

}  // namespace platform::x11
