// Help > Contact Support on a real display: each choice opens another contact window, which the
// window manager lists under its title.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstring>
#include <string>

#include "app/App.h"
#include "app/MenuBarMain.h"
#include "fw/MenuCommands.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "services/bugreport/BugReporter.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "windows/bugreport/wndBugReporter.h"

namespace {

// How many client windows the window manager lists with this title.
int ClientsTitled(const std::string& title) {
    // Each call opens its own connection, apart from Qt's, to the display named by the environment
    // and closes it before returning, so polling through WaitUntil leaves none behind.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [&](const char* name) {
        // xcb allocates the reply and the caller has to free it; without a reply the result is the
        // none atom.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return value;
    };
    const auto property = [&](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        // The limit counts 32-bit units, so at most 16384 bytes arrive, room for 4096 window ids.
        // A window that has gone since the list was read gives no reply, hence an empty string,
        // which cannot equal a non-empty title.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr);
        std::string bytes;
        if (reply) {
            bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
        }
        free(reply);
        return bytes;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::string list = property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    int count = 0;
    // The list is raw bytes, four to a window id: 12 bytes make three windows, and a trailing
    // partial id is skipped.
    for (size_t at = 0; at + sizeof(xcb_window_t) <= list.size(); at += sizeof(xcb_window_t)) {
        xcb_window_t window = 0;
        std::memcpy(&window, list.data() + at, sizeof window);
        if (property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")) == title) ++count;
    }
    xcb_disconnect(connection);
    return count;
}

using testsupport::WaitUntil;

TEST(BugReporterMenuX11Test, ContactSupportOpensANewContactWindowEachTime) {
    testsupport::TempHome home;
    App::Current().InstallFramework();
    App::Current().AddMenuHandlers();
    BugReporterWindows::Install();
    const std::shared_ptr<fw::MenuItem> item = MenuBarMain::Shared()->FindItem("HelpReportaBug");
    ASSERT_NE(item, nullptr);

    EXPECT_TRUE(fw::MenuCommands::Dispatch(*item, nullptr));
    // A failure has to end the test here, because the next dispatch takes the front of
    // OpenWindows(), which needs an open window.
    ASSERT_TRUE(WaitUntil([] { return ClientsTitled("Contact Support") == 1; }));
    // This time a window goes along with the command, where the first dispatch passed null. The
    // count must reach 2, so raising the existing contact window again would not do.
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*item, fw::Window::OpenWindows().front()));
    EXPECT_TRUE(WaitUntil([] { return ClientsTitled("Contact Support") == 2; }));

    for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
    EXPECT_TRUE(WaitUntil([] { return ClientsTitled("Contact Support") == 0; }));
    BugReporter::SetWindows({});
    App::Current().ResetForTesting();
}

}  // namespace
