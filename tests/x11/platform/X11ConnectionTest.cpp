// The backend's X connection: the root's property changes reach its handler whether the
// application's own X connection listens to them (Qt on the same display) or it does itself.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ax/x11/X11Connection.h"
#include "support/WaitUntil.h"

namespace testsupport {
namespace {

using platform::x11::Connection;

xcb_atom_t Intern(xcb_connection_t* conn, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

TEST(X11ConnectionTest, RootPropertyChangesReachTheHandlerFromWhicheverConnectionListens) {
    const std::unique_ptr<Connection> connection = Connection::Open();
    ASSERT_TRUE(connection);
    // Qt's own connection on this display listens to the root already: the backend takes the
    // changes from it. Without one (another platform plugin), it listens itself.
    EXPECT_EQ(connection->RootChangesFromApplication(),
              QGuiApplication::platformName() == QStringLiteral("xcb"));

    std::vector<xcb_atom_t> rootChanges;
    std::vector<xcb_window_t> otherWindows;
    size_t batchesEnded = 0;
    connection->SetEventHandler([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window == connection->Root())
            rootChanges.push_back(e.atom);
        else
            otherWindows.push_back(e.window);
    });
    connection->SetBatchEndHandler([&] { ++batchesEnded; });

    // Another program changes a property of the root, and one of a window of its own.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_atom_t probe = Intern(other, "_ORVANEL_TEST_PROBE");
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, 0, window, connection->Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t value = 7;
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, probe, XCB_ATOM_CARDINAL, 32, 1,
                        &value);
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, connection->Root(), probe, XCB_ATOM_CARDINAL,
                        32, 1, &value);
    xcb_flush(other);

    EXPECT_TRUE(WaitUntil([&] {
        return std::count(rootChanges.begin(), rootChanges.end(), probe) == 1 && batchesEnded > 0;
    })) << "root changes seen: "
        << rootChanges.size();
    // Only the root is listened to until a window is asked for.
    EXPECT_TRUE(otherWindows.empty());

    xcb_delete_property(other, connection->Root(), probe);
    xcb_destroy_window(other, window);
    xcb_disconnect(other);
}

}  // namespace
}  // namespace testsupport
