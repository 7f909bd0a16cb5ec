// The accessibility observer of one process: registered notifications of that process arrive
// in Action, on the main thread, and go to the watchers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ax/Accessibility.h"

class AppObserverTVX;
using AppObserverRef = std::shared_ptr<AppObserverTVX>;

class AppObserverTVX : public std::enable_shared_from_this<AppObserverTVX> {
public:
    // An observer of the current accessibility service, not yet made for a process.
    static AppObserverRef New();
    virtual ~AppObserverTVX() = default;

    // Makes the observer for the process; 0 or the error code.
    virtual int64_t Create(int64_t processId);
    // Registers one notification name on the element; 0 or the error code.
    int64_t AddNotification(const platform::ax::ElementRef& element, const std::string& name);

    int64_t OriginalProcessID = 0;
    // The application element of the observed process.
    platform::ax::ElementRef MainElement;

protected:
    AppObserverTVX() = default;
    virtual void Action(const platform::ax::ElementRef& element,
                        const std::optional<std::string>& notification);

private:
    std::shared_ptr<platform::ax::Observer> observer_;
};
