// Stands in for the platform's window list: the on-screen client windows with their frames and
// owners, and the frontmost window at a screen point (the window picker uses both).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::windowlist {

struct WindowInfo {
    uint64_t number = 0;        // the X window id
    int64_t left = 0, top = 0;  // the outer frame in root coordinates
    int64_t width = 0, height = 0;
    int64_t ownerProcessId = 0;
    std::string ownerName;
    std::string title;
    int64_t layer = 0;  // 0 for normal windows
    bool onScreen = true;
};

class Service {
public:
    virtual ~Service() = default;
    // The client windows, front to back.
    virtual std::vector<WindowInfo> Windows() = 0;
    // The one window with that number, or none.
    virtual std::optional<WindowInfo> Window(uint64_t number) = 0;
    // The number of the frontmost client window at the point among the windows below the
    // window `below` in the stacking order (0: among all); 0 when there is none. A `below`
    // that is not listed (our own overlay, a window gone meanwhile) counts as 0.
    virtual uint64_t WindowNumberAtPoint(double x, double y, uint64_t below) = 0;
    // The pointer's position in root coordinates.
    virtual void PointerPosition(double& x, double& y) = 0;
};

Service& Current();
void Install(std::shared_ptr<Service> service);

}  // namespace platform::windowlist
