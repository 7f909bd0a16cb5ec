// The real executable on a private display: it sits in the tray, its sample watcher places a
// "Finder" window on the first launch, it quits saving its settings, and the next launch finds
// the stored watchers. Its tray menu is driven with real pointer and key input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "support/TestEnv.h"
#include "x11/X11DesktopDriver.h"
#include "x11/X11InputDriver.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint32_t kKeyUp = 0xff52;
constexpr uint32_t kKeyReturn = 0xff0d;
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 3;
// The tray menu's entries counted from its end: "Quit Orvanel", "Preferences", "Program Log".
constexpr int kQuitFromEnd = 1;
constexpr int kProgramLogFromEnd = 3;

// The bundle lies at the top of the build tree; the test client sits in tests/x11 below it.
fs::path AgentExecutable() {
    return fs::path(ORVANEL_X11_TEST_CLIENT).parent_path().parent_path().parent_path() /
           "Orvanel.app/Contents/MacOS/Orvanel";
}

class AgentX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(AgentExecutable())) << "build the Orvanel target first";
        driver_ = X11DesktopDriver::Make();
        ASSERT_NE(driver_, nullptr);
        input_ = X11InputDriver::Make();
        ASSERT_NE(input_, nullptr) << "the display offers no XTEST";
    }

    // The agent's lock lives in a runtime folder of the test's own.
    void StartAgent(QProcess& agent, const QString& program = {}, QStringList arguments = {}) {
        fs::create_directories(RuntimeFolder());
        fs::permissions(RuntimeFolder(), fs::perms::owner_all);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.Path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.ConfigHome().string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(RuntimeFolder().string()));
        environment.remove("QT_QPA_PLATFORM");
        agent.setProcessEnvironment(environment);
        agent.setProcessChannelMode(QProcess::MergedChannels);
        arguments.append(QString::fromStdString(AgentExecutable().string()));
        if (program.isEmpty())
            agent.start(QString::fromStdString(AgentExecutable().string()), {});
        else
            agent.start(program, arguments);
        ASSERT_TRUE(agent.waitForStarted(5000));
    }
    fs::path RuntimeFolder() const { return home_.Path() / "runtime"; }
    fs::path SettingsFile() const {
        return home_.ConfigHome() / "Orvanel/com.tarvexsw.Orvanel.plist";
    }

    // SIGTERM takes the same quit road as Quit Orvanel in the tray menu.
    int Quit(QProcess& agent) {
        agent.terminate();
        EXPECT_TRUE(agent.waitForFinished(10000));
        return agent.exitCode();
    }

    std::string Settings() const { return ReadFile(SettingsFile()); }

    bool FrameAt(uint64_t window, int64_t left) {
        driver_->ProcessEvents();
        const auto info = driver_->WindowList().Window(window);
        return info && info->left == left;
    }

    // The icon once it stands still and nothing covers its middle: a panel can still move or
    // clip an icon it has just taken on, and a right click that misses it lands on the desktop,
    // where the window manager opens a menu of its own.
    std::optional<X11InputDriver::Area> WaitForTrayIcon(const QProcess& agent) {
        std::optional<X11InputDriver::Area> icon;
        std::optional<X11InputDriver::Area> seen;
        auto since = std::chrono::steady_clock::now();
        driver_->WaitUntil(
            [&] {
                icon = input_->TrayIconOf(agent.processId());
                const auto now = std::chrono::steady_clock::now();
                if (!icon || icon != seen) {
                    seen = icon;
                    since = now;
                    return false;
                }
                return now - since >= 200ms && input_->ShowsAtItsMiddle(*icon);
            },
            10s);
        return icon;
    }

    // Opens the tray icon's menu with a click and chooses the entry that lies this many
    // entries above the menu's end (Up from no selection lands on the last entry).
    void ChooseFromTrayMenu(const QProcess& agent, int entriesFromEnd,
                            uint8_t button = kRightButton) {
        const auto menuOpen = [&] { return !input_->PopupsOf(agent.processId()).empty(); };
        for (int click = 1;; ++click) {
            const auto icon = WaitForTrayIcon(agent);
            ASSERT_TRUE(icon.has_value()) << "no tray icon";
            const int x = icon->x + icon->width / 2;
            const int y = icon->y + icon->height / 2;
            input_->Click(x, y, button);
            if (driver_->WaitUntil(menuOpen, 15s)) break;
            // A click that opened nothing is told with what the screen showed, and tried once
            // more as a user would, after Escape has closed any other menu it opened.
            const std::string seen = input_->Describe(agent.processId(), x, y);
            ASSERT_LT(click, 2) << "the tray menu did not open; " << seen;
            std::cout << "the tray menu did not open on the first click (" << seen
                      << "); clicking again" << std::endl;
            ASSERT_TRUE(input_->PressKey(kKeyEscape));
        }
        // The menu takes the keyboard just after it maps.
        driver_->WaitUntil([] { return false; }, 300ms);
        for (int i = 0; i < entriesFromEnd; ++i) ASSERT_TRUE(input_->PressKey(kKeyUp));
        ASSERT_TRUE(input_->PressKey(kKeyReturn));
    }

    TempHome home_;
    std::unique_ptr<X11DesktopDriver> driver_;
    std::unique_ptr<X11InputDriver> input_;
};

TEST_F(AgentX11Test, TheTrayHostEmbedsTheAgentsIcon) {
    QProcess agent;
    StartAgent(agent);
    const auto icon = WaitForTrayIcon(agent);
    ASSERT_TRUE(icon.has_value()) << agent.readAll().toStdString();
    EXPECT_GT(icon->width, 0);
    EXPECT_GT(icon->height, 0);
    EXPECT_EQ(Quit(agent), 0);
}

TEST_F(AgentX11Test, QuitFromTheTrayMenuExitsAndSaves) {
    QProcess agent;
    StartAgent(agent);
    ChooseFromTrayMenu(agent, kQuitFromEnd);
    ASSERT_TRUE(agent.waitForFinished(15000)) << "the agent did not quit";
    EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.exitCode(), 0) << agent.readAll().toStdString();
    const std::string settings = Settings();
    EXPECT_NE(settings.find("<key>LastVersion</key>"), std::string::npos);
    EXPECT_NE(settings.find("<key>FirstLaunchDone</key>"), std::string::npos);
}

TEST_F(AgentX11Test, ProgramLogFromTheTrayMenuOpensTheLogWindow) {
    QProcess agent;
    StartAgent(agent);
    ChooseFromTrayMenu(agent, kProgramLogFromEnd);
    EXPECT_TRUE(driver_->WaitUntil(
        [&] { return input_->HasClientWindow(agent.processId(), "Program Log"); }, 10s))
        << agent.readAll().toStdString();
    EXPECT_EQ(agent.state(), QProcess::Running);
    EXPECT_EQ(Quit(agent), 0);
}

TEST_F(AgentX11Test, ALeftClickOpensTheSameTrayMenu) {
    QProcess agent;
    StartAgent(agent);
    ChooseFromTrayMenu(agent, kProgramLogFromEnd, kLeftButton);
    EXPECT_TRUE(driver_->WaitUntil(
        [&] { return input_->HasClientWindow(agent.processId(), "Program Log"); }, 10s))
        << agent.readAll().toStdString();
    EXPECT_EQ(Quit(agent), 0);
}

TEST_F(AgentX11Test, FirstLaunchPlacesTheSampleWindowAndQuitSaves) {
    const int64_t finder = driver_->Launch({"finder", std::string("Finder")});
    ASSERT_NE(finder, 0);
    const uint64_t window =
        driver_->CreateWindow(finder, {.title = "Documents", .position = std::make_pair(600, 500)});
    ASSERT_NE(window, 0u);

    QProcess agent;
    StartAgent(agent);
    // The welcome window of a first launch takes the focus; the user then turns to the window.
    ASSERT_TRUE(driver_->WaitUntil(
        [&] { return input_->HasClientWindow(agent.processId(), "Welcome to Orvanel"); }, 15s))
        << agent.readAll().toStdString();
    driver_->Activate(window);
    EXPECT_TRUE(driver_->WaitUntil([&] { return FrameAt(window, 11); }, std::chrono::seconds(15)))
        << agent.readAll().toStdString();
    EXPECT_EQ(agent.state(), QProcess::Running) << "the agent sits in the tray";

    EXPECT_EQ(Quit(agent), 0);
    const std::string settings = Settings();
    EXPECT_NE(settings.find("Sample Finder Watcher"), std::string::npos);
    EXPECT_NE(settings.find("<key>LastVersion</key>"), std::string::npos);
    EXPECT_NE(settings.find("<key>FirstLaunchDone</key>"), std::string::npos);

    // The second launch finds the stored watcher and acts with it again.
    driver_->MoveWindow(window, 500, 400);
    ASSERT_TRUE(driver_->WaitUntil([&] { return FrameAt(window, 500); }));
    QProcess second;
    StartAgent(second);
    driver_->Activate(window);
    EXPECT_TRUE(driver_->WaitUntil([&] { return FrameAt(window, 11); }, std::chrono::seconds(15)));
    EXPECT_EQ(Quit(second), 0);
    const std::string after = Settings();
    const auto first = after.find("Sample Finder Watcher");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(after.find("Sample Finder Watcher", first + 1), std::string::npos)
        << "no second sample watcher";
}

TEST_F(AgentX11Test, ASecondStartHandsOverToTheFirstAndLeavesItsSettingsAlone) {
    // The first agent's own launch checks would store their outcome while the second starts.
    fs::create_directories(SettingsFile().parent_path());
    WriteFile(SettingsFile(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CheckUpdatesAtStartup</key>\n\t<false/>\n"
              "\t<key>WebNoticesCheckDisabled</key>\n\t<true/>\n"
              "\t<key>FirstLaunchDone</key>\n\t<true/>\n</dict>\n</plist>\n");
    QProcess first;
    StartAgent(first);
    ASSERT_TRUE(WaitForTrayIcon(first).has_value()) << first.readAll().toStdString();
    EXPECT_FALSE(input_->HasClientWindow(first.processId(), "Orvanel"));
    // The first launch notes itself in the settings just after the tray icon appears.
    ASSERT_TRUE(driver_->WaitUntil(
        [&] { return Settings().find("<key>FirstLaunchDone</key>") != std::string::npos; }, 10s));
    const std::string before = Settings();

    QProcess second;
    StartAgent(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_NE(second.readAll().toStdString().find("Orvanel is already running"), std::string::npos);
    EXPECT_TRUE(driver_->WaitUntil(
        [&] { return input_->HasClientWindow(first.processId(), "Orvanel"); }, 10s))
        << "the first agent shows its main window";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Quit(first), 0);
}

TEST_F(AgentX11Test, AKilledAgentDoesNotBlockTheNextStart) {
    QProcess killed;
    StartAgent(killed);
    ASSERT_TRUE(WaitForTrayIcon(killed).has_value()) << killed.readAll().toStdString();
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(5000));

    QProcess next;
    StartAgent(next);
    EXPECT_TRUE(WaitForTrayIcon(next).has_value()) << next.readAll().toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_EQ(Quit(next), 0);
}

// Root may read any file, so the agent runs as an ordinary user here, on a settings file that
// user may not read: the run works on defaults and leaves the file exactly as it was.
TEST_F(AgentX11Test, ASettingsFileTheUserCannotReadOutlivesAStartAndAQuit) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root to switch";
    constexpr uid_t kNobody = 65534;
    std::string watchers;
    for (int n = 0; n < 50; ++n)
        watchers += "<dict><key>Name</key><string>W" + std::to_string(n) + "</string></dict>";
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CreatedSampleWatcher</key><true/><key>FirstLaunchDone</key><true/>"
        "<key>WatchersArray</key><array>" +
        watchers + "</array></dict></plist>\n";
    WriteFile(SettingsFile(), bytes);
    fs::create_directories(RuntimeFolder());
    for (const auto& entry : fs::recursive_directory_iterator(home_.Path()))
        ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(home_.Path().c_str(), kNobody, kNobody), 0);
    fs::permissions(SettingsFile(), fs::perms::none);

    QProcess agent;
    StartAgent(agent, "/usr/bin/setpriv",
               {"--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    ASSERT_TRUE(WaitForTrayIcon(agent).has_value()) << agent.readAll().toStdString();
    EXPECT_EQ(Quit(agent), 0);
    const std::string output = agent.readAll().toStdString();
    EXPECT_NE(output.find("could not be read: Permission denied"), std::string::npos) << output;

    fs::permissions(SettingsFile(), fs::perms::owner_read);
    EXPECT_EQ(ReadFile(SettingsFile()), bytes);
    EXPECT_EQ(fs::status(SettingsFile()).permissions(), fs::perms::owner_read);
    for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path()))
        EXPECT_EQ(entry.path(), SettingsFile()) << "nothing else was written beside it";
}

TEST_F(AgentX11Test, WithoutADisplayStartupFailsWithTheAccessibilityText) {
    QProcess agent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home_.Path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.ConfigHome().string()));
    environment.remove("DISPLAY");
    agent.setProcessEnvironment(environment);
    agent.setProcessChannelMode(QProcess::MergedChannels);
    agent.start(QString::fromStdString(AgentExecutable().string()), {});
    ASSERT_TRUE(agent.waitForFinished(10000));
    EXPECT_EQ(agent.exitCode(), 1);
    EXPECT_NE(agent.readAll().toStdString().find(
                  "Failed to setup accessibility interface with the X11 display."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(home_.ConfigHome() / "Orvanel/com.tarvexsw.Orvanel.plist"));
}

}  // namespace
}  // namespace testsupport
