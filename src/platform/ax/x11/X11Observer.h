// The observer of one process on the X11 desktop: the desktop hands it every notification it
// derives from X events, and it passes on those registered for its process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ax/Accessibility.h"

namespace platform::x11 {

class Desktop;

class X11Observer : public ax::Observer, public std::enable_shared_from_this<X11Observer> {
public:
    explicit X11Observer(std::weak_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    int64_t Create(int64_t processId) override;
    int64_t AddNotification(const ax::ElementRef& element, const std::string& name) override;

    int64_t ProcessId() const { return pid_; }
    // A notification registered on the application reaches it for any of its windows; one
    // registered on a window only for that window.
    void Deliver(const ax::ElementRef& subject, const std::string& name);
    // Whether a notification of this name about the subject would be passed on.
    bool Wants(const ax::Element& subject, const std::string& name) const;

private:
    struct Registration {
        ax::Element::Kind kind;
        uint64_t handle;
        std::string name;
    };

    std::weak_ptr<Desktop> desktop_;
    int64_t pid_ = 0;
    std::vector<Registration> registrations_;
};

}  // namespace platform::x11
