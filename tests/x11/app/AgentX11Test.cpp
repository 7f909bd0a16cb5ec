// The real executable on a private display: it sits in the tray, its sample watcher places a
// "Finder" window on the first launch, it quits saving its settings, and the next launch finds
// the stored watchers.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>

#include "support/TestEnv.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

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
    }

    void StartAgent(QProcess& agent) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.Path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.ConfigHome().string()));
        environment.remove("QT_QPA_PLATFORM");
        agent.setProcessEnvironment(environment);
        agent.setProcessChannelMode(QProcess::MergedChannels);
        agent.start(QString::fromStdString(AgentExecutable().string()), {});
        ASSERT_TRUE(agent.waitForStarted(5000));
    }

    // SIGTERM takes the same quit road as Quit Orvanel in the tray menu.
    int Quit(QProcess& agent) {
        agent.terminate();
        EXPECT_TRUE(agent.waitForFinished(10000));
        return agent.exitCode();
    }

    std::string Settings() const {
        return ReadFile(home_.ConfigHome() / "Orvanel/com.tarvexsw.Orvanel.plist");
    }

    bool FrameAt(uint64_t window, int64_t left) {
        driver_->ProcessEvents();
        const auto info = driver_->WindowList().Window(window);
        return info && info->left == left;
    }

    TempHome home_;
    std::unique_ptr<X11DesktopDriver> driver_;
};

TEST_F(AgentX11Test, FirstLaunchPlacesTheSampleWindowAndQuitSaves) {
    const int64_t finder = driver_->Launch({"finder", std::string("Finder")});
    ASSERT_NE(finder, 0);
    const uint64_t window =
        driver_->CreateWindow(finder, {.title = "Documents", .position = std::make_pair(600, 500)});
    ASSERT_NE(window, 0u);

    QProcess agent;
    StartAgent(agent);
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
