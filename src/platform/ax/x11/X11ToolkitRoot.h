// Qt's own X connection listens to the root window's properties, for the work area and the
// window manager's abilities. The window manager rewrites its client lists several times for
// every window it takes on, and each change would wake Qt's event thread and then the main loop,
// for nothing: Qt reads neither list. So Qt's connection stops listening to the root's
// properties, and the backend, which listens to them anyway, passes every other change on to
// Qt as an event sent to a window of Qt's connection (the server delivers a sent event to the
// window's creator; Qt takes the root's properties from the event's own window field).
#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace platform::x11 {

class Connection;

class ToolkitRoot {
public:
    // None when Qt is not on this display's screen or does not listen to the root's properties.
    static std::unique_ptr<ToolkitRoot> Take(Connection& ours);
    // Qt's connection listens to the root's properties again, if Qt is still there.
    ~ToolkitRoot();
    ToolkitRoot(const ToolkitRoot&) = delete;
    ToolkitRoot& operator=(const ToolkitRoot&) = delete;

    // The change of a root property, unless Qt has no use for it.
    void Pass(const xcb_property_notify_event_t& event);

private:
    ToolkitRoot(Connection& ours, xcb_connection_t* toolkit, xcb_window_t window, uint32_t mask)
        : ours_(ours), toolkit_(toolkit), window_(window), mask_(mask) {}

    Connection& ours_;
    xcb_connection_t* toolkit_;
    xcb_window_t window_;  // made on Qt's connection, the sent events' destination
    uint32_t mask_;        // what Qt's connection listened to on the root
};

}  // namespace platform::x11
