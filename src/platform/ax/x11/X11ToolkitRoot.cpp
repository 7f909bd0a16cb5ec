/*
 * Moves the root window's property changes from Qt's own selection to events sent by the backend.
 * Take checks Qt's connection, makes the receiving window there and removes one bit from Qt's
 * event mask; Pass then forwards the changes, and the destructor restores the mask. The object
 * keeps a reference to the backend's connection, which must outlive it.
 */
#include "platform/ax/x11/X11ToolkitRoot.h"

#include <xcb/xcb_ewmh.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "platform/ax/x11/X11Connection.h"

namespace platform::x11 {

namespace {

// Null without a Qt application, or when Qt does not run on X11.
xcb_connection_t* ToolkitConnection() {
    if (qGuiApp == nullptr) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

std::unique_ptr<ToolkitRoot> ToolkitRoot::Take(Connection& ours) {
    xcb_connection_t* toolkit = ToolkitConnection();
    if (toolkit == nullptr || xcb_connection_has_error(toolkit) != 0) return nullptr;
    const xcb_window_t root = ours.Root();
    // The reply's your_event_mask tells what the asking connection selected, so the question has
    // to go over Qt's connection, not the backend's.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(toolkit, xcb_get_window_attributes(toolkit, root), nullptr);
    if (attributes == nullptr) return nullptr;  // another display's root
    const uint32_t mask = attributes->your_event_mask;
    std::free(attributes);
    if ((mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) return nullptr;

    // The window is input-only and is not mapped, so it does not show; it serves only as an
    // address.
    const xcb_window_t window = xcb_generate_id(toolkit);
    xcb_create_window(toolkit, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Selecting events replaces the connection's whole mask for that window, so the other bits are
    // sent along unchanged.
    const uint32_t quieter = mask & ~static_cast<uint32_t>(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_change_window_attributes(toolkit, root, XCB_CW_EVENT_MASK, &quieter);
    xcb_flush(toolkit);
    return std::unique_ptr<ToolkitRoot>(new ToolkitRoot(ours, toolkit, window, mask));
}

ToolkitRoot::~ToolkitRoot() {
    // Qt's connection may be gone already when the program ends.
    if (ToolkitConnection() != toolkit_ || xcb_connection_has_error(toolkit_) != 0) return;
    xcb_change_window_attributes(toolkit_, ours_.Root(), XCB_CW_EVENT_MASK, &mask_);
    xcb_destroy_window(toolkit_, window_);
    xcb_flush(toolkit_);
}

void ToolkitRoot::Pass(const xcb_property_notify_event_t& event) {
    const xcb_ewmh_connection_t& e = *ours_.Ewmh();
    if (event.atom == e._NET_CLIENT_LIST || event.atom == e._NET_CLIENT_LIST_STACKING) return;
    // xcb_send_event reads 32 bytes whatever the event's type. The struct is shorter, so it is
    // copied into a zeroed buffer instead of being passed directly.
    char bytes[32] = {};  // an event on the wire
    static_assert(sizeof(event) <= sizeof(bytes));
    std::memcpy(bytes, &event, sizeof(event));
    xcb_send_event(ours_.Raw(), 0, window_, XCB_EVENT_MASK_NO_EVENT, bytes);
    ours_.Flush();
}

}  // namespace platform::x11
