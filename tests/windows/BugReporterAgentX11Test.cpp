// The crash roads of the real executable, on a private display: an exception thrown from an
// event handler gives the crash window and the report in the system log and ends with status
// 1; a SIGSEGV leaves one crash log and the process dies by the signal; the next start offers
// that log, which is gone only once its window was closed. Faults come from a preloaded test
// library; the homes are temporary.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitUntil;

// How long the agent, a program of its own, may take to get where a test waits for it.
constexpr std::chrono::seconds kAgentLimit{20};

// Top-level windows of the display by their EWMH title, and closing them as a user would.
class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Display() { xcb_disconnect(connection_); }
    bool Usable() const { return xcb_connection_has_error(connection_) == 0; }

    std::optional<xcb_window_t> WindowTitled(const std::string& title) {
        for (xcb_window_t window : Clients()) {
            if (Text(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING")) == title) return window;
        }
        return std::nullopt;
    }

    void Close(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("_NET_CLOSE_WINDOW");
        event.data.data32[1] = 2;  // from a pager, as a user's click on a close box
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }

    std::string Text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024),
            nullptr);
        if (!reply) return "";
        std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return text;
    }

    std::vector<xcb_window_t> Clients() {
        const std::string bytes = Text(root_, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        std::vector<xcb_window_t> windows(bytes.size() / sizeof(xcb_window_t));
        std::memcpy(windows.data(), bytes.data(), windows.size() * sizeof(xcb_window_t));
        return windows;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

class BugReporterAgentX11Test : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The fault library cannot be preloaded ahead of the sanitizer's runtime, and the
        // sanitizer takes fatal signals for itself: the ordinary build runs these.
        GTEST_SKIP() << "needs a build without AddressSanitizer";
#endif
        ASSERT_TRUE(display_.Usable());
    }

    void Start(QProcess& agent, const std::string& fault) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.Path().string()));
        environment.insert("XDG_CONFIG_HOME",
                           QString::fromStdString((home_.Path() / ".config").string()));
        environment.insert("XDG_STATE_HOME",
                           QString::fromStdString((home_.Path() / ".local/state").string()));
        environment.remove("QT_QPA_PLATFORM");
        if (!fault.empty()) {
            environment.insert("LD_PRELOAD", ORVANEL_FAULT_LIBRARY);
            environment.insert("ORVANEL_TEST_FAULT", QString::fromStdString(fault));
        }
        agent.setProcessEnvironment(environment);
        agent.setProcessChannelMode(QProcess::MergedChannels);
        agent.start(ORVANEL_AGENT, {});
        ASSERT_TRUE(agent.waitForStarted(5000));
    }

    // What the agent wrote so far (standard error carries its system-log lines).
    std::string Output(QProcess& agent) {
        while (agent.waitForReadyRead(300)) output_ += agent.readAll().toStdString();
        output_ += agent.readAll().toStdString();
        return output_;
    }

    std::vector<fs::path> CrashLogs() const {
        std::vector<fs::path> logs;
        const fs::path folder = home_.Path() / ".local/state/Orvanel/CrashReports";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            logs.push_back(entry.path());
        return logs;
    }

    testsupport::TempDir home_;
    Display display_;
    std::string output_;
};

TEST_F(BugReporterAgentX11Test, AnExceptionFromAnEventHandlerShowsTheCrashWindowAndEndsWithOne) {
    QProcess agent;
    Start(agent, "exception");
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(WaitUntil(
        [&] { return (window = display_.WindowTitled("Orvanel has crashed!")).has_value(); },
        kAgentLimit))
        << Output(agent);
    const std::string log = Output(agent);
    for (const char* line :
         {"Exception Type: InjectedFault\n", "Message: injected from an event handler\n",
          "------> Zett Stack: Begin <------\nException Type: InjectedFault\nMessage: injected "
          "from an event handler\nError Number: 0\n\n------> Zett Stack: End <------\n\n"
          "------> Mac Stack: Begin <------\n",
          "------> Mac Stack: End <------"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(agent.state(), QProcess::Running) << "the window waits for the user";

    display_.Close(*window);
    ASSERT_TRUE(agent.waitForFinished(10000));
    EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.exitCode(), 1);
    EXPECT_TRUE(CrashLogs().empty()) << "a reported exception leaves no crash log";
}

TEST_F(BugReporterAgentX11Test, ASegmentationFaultLeavesACrashLogThatTheNextStartOffers) {
    QProcess crashing;
    Start(crashing, "segv");
    ASSERT_TRUE(crashing.waitForFinished(20000));
    EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit);
    const std::vector<fs::path> logs = CrashLogs();
    ASSERT_EQ(logs.size(), 1u);
    const std::string name = logs[0].filename().string();
    EXPECT_EQ(name.rfind("Orvanel_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 6), ".crash");
    const std::string text = testsupport::ReadFile(logs[0]);
    EXPECT_NE(text.find("\nVersion: "), std::string::npos) << text;
    EXPECT_NE(text.find("Signal: 11 (SIGSEGV)"), std::string::npos) << text;

    QProcess next;
    Start(next, "");
    std::optional<xcb_window_t> offer;
    ASSERT_TRUE(
        WaitUntil([&] { return (offer = display_.WindowTitled("Submit Crash Logs")).has_value(); },
                  kAgentLimit))
        << Output(next);
    EXPECT_TRUE(fs::exists(logs[0])) << "kept while it is offered";

    display_.Close(*offer);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(logs[0]); }, kAgentLimit));
    next.terminate();
    EXPECT_TRUE(next.waitForFinished(10000));
}

}  // namespace
