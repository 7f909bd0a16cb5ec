/*
 * Drives the application from opening to quitting against a fake desktop and tray, and checks what
 * is left behind: messages, exit status, tray items, the upkeep timer and the saved preferences.
 * Event_Open runs the start-up, and Settle then lets queued work such as a quit request happen
 * before the results are read. The application and the timer are shared by the whole process, so
 * tests that loop over cases create a fresh environment for each pass and delete the timer between
 * them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "app/CoreEngineShell.h"
#include "app/Startup.h"
#include "app/TrayWait.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "fw/Application.h"
#include "fw/System.h"
#include "fw/Window.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "windows/main/StatusMenuEngine.h"
#include "windows/welcome/wndWelcome.h"

namespace {

using testsupport::WaitUntil;

// The application object outlives the tests; env_ resets it and puts the fakes in place before
// each test body runs.
class AppRoadsTest : public ::testing::Test {
protected:
    App& app = App::Current();
    apptest::ShellEnvironment env_;

    // Existence is not enough: a timer that was made and then stopped has left the Multiple mode
    // and counts as not running.
    bool UpkeepRuns() const {
        return CoreAccessibility::tmrUpdateObservers &&
               CoreAccessibility::tmrUpdateObservers->RunMode() == fw::Timer::Mode::Multiple;
    }
    // Lets the queued quit request run.
    void Settle() { QCoreApplication::processEvents(); }
    int VisibleWelcomeWindows() const {
        int count = 0;
        for (fw::Window* window : fw::Window::OpenWindows())
            count += dynamic_cast<wndWelcome*>(window) != nullptr && window->isVisible();
        return count;
    }
    bool StoredOnDisk(const std::string& key) const {
        // Looks for the key in the file's raw text, so a value that was set in memory but never
        // saved does not count.
        return testsupport::ReadFile(env_.PreferencesFile()).find("<key>" + key + "</key>") !=
               std::string::npos;
    }
};

TEST_F(AppRoadsTest, OpenRunsEveryStageAndSitsInTheTray) {
    fw::System::LogCapture log;
    app.Event_Open();
    Settle();
    EXPECT_TRUE(env_.messages.empty());
    EXPECT_FALSE(env_.exitStatus) << "the agent keeps running";
    EXPECT_TRUE(UpkeepRuns());
    ASSERT_EQ(env_.tray->items.size(), 1u);
    EXPECT_TRUE(env_.tray->items[0]->created);
    EXPECT_FALSE(env_.tray->items[0]->normal.isNull());
    EXPECT_NE(app.xWorkspaceNotifier, nullptr);
    EXPECT_TRUE(Startup::ApplicationStartupHandled);
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("FirstLaunchDone"));
    EXPECT_FALSE(CoreAccessibility::xWatchers.empty()) << "the sample watcher of a first run";
    EXPECT_EQ(VisibleWelcomeWindows(), 1);
}

TEST_F(AppRoadsTest, WelcomeOnlyOnTheFirstLaunch) {
    // The flag has to be stored before Event_Open, which decides about the welcome window.
    CorePreferences::SetPrefsValue("FirstLaunchDone", true, false);
    app.Event_Open();
    Settle();
    EXPECT_EQ(VisibleWelcomeWindows(), 0);
}

// Breaks one stage in each pass and expects one message, exit status 1 and nothing saved. The tray
// is the last of these stages: by then the upkeep timer has been created, so that case expects a
// timer that exists but no longer runs. In the other cases start-up ends before the timer is made.
TEST_F(AppRoadsTest, FailingStagesEndStartupWithoutSaving) {
    enum class Failure { Inventory, Accessibility, FreeSpace, Tray };
    struct Case {
        Failure failure;
        bool upkeepStarted;
        bool trayMade;
        std::string message;
    };
    const Case cases[] = {
        {Failure::Inventory, false, false,
         "Orvanel could not be launched as the internal resource"},
        {Failure::Accessibility, false, false, App::kAccessibilityFailure},
        {Failure::FreeSpace, false, false, "A minium of 100 MB"},
        {Failure::Tray, true, true, "Orvanel needs a system tray to show its icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        // Takes over the message and exit captures from env_, so the checks in this loop must read
        // env and not the fixture's member.
        apptest::ShellEnvironment env;
        switch (c.failure) {
            case Failure::Inventory:
                std::filesystem::remove(env.Resources() / "ResourceInventory.txt");
                break;
            case Failure::Accessibility:
                env.desktop->SetAvailable(false);
                break;
            case Failure::FreeSpace:
                // Far too little for the 100 MB that the expected message asks for.
                Startup::SetVolumeSpaceQueryForTesting([] { return Startup::VolumeSpace{5, "x"}; });
                break;
            case Failure::Tray:
                env.tray->available = false;
                // Without a wait the verdict is there after a single Settle.
                TrayWait::SetLimitForTesting(0, 0);
                break;
        }
        fw::System::LogCapture log;
        App::Current().Event_Open();
        Settle();
        ASSERT_EQ(env.messages.size(), 1u);
        // A search that may only match at position 0 tests for a prefix, so the message is free to
        // continue after the expected text.
        EXPECT_EQ(env.messages[0].rfind(c.message, 0), 0u) << env.messages[0];
        EXPECT_TRUE(App::Current().QuitWithoutSaving);
        EXPECT_EQ(env.exitStatus, 1);
        EXPECT_EQ(env.tray->items.size(), c.trayMade ? 1u : 0u);
        EXPECT_FALSE(UpkeepRuns()) << "no window is moved while the failure is shown";
        EXPECT_EQ(CoreAccessibility::tmrUpdateObservers != nullptr, c.upkeepStarted);
        EXPECT_FALSE(Startup::ApplicationStartupHandled);
        EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("FirstLaunchDone"));
        EXPECT_EQ(testsupport::ReadFile(env.PreferencesFile()).find("LastVersion"),
                  std::string::npos)
            << "the quit road saved nothing";
        delete CoreAccessibility::tmrUpdateObservers;
        // The destructor of env deletes the same pointer at the end of the pass, so leaving the
        // old address here would free the timer twice.
        CoreAccessibility::tmrUpdateObservers = nullptr;
        // The environment's destructor makes no TrayWait call of its own, so the limit is changed
        // here before the next pass.
        TrayWait::SetLimitForTesting(-1, 0);
    }
}

// A panel that starts after the agent: start-up waits for its tray, and gives up only when
// none came within the wait.
TEST_F(AppRoadsTest, StartUpWaitsForATrayHostBeforeItGivesUp) {
    for (const bool trayComes : {true, false}) {
        SCOPED_TRACE(trayComes ? "the tray comes" : "no tray comes");
        apptest::ShellEnvironment env;
        env.tray->available = false;
        // The wait is 1500 ms, long enough to see that nothing has been decided right after
        // opening, and well below the 5 seconds that WaitUntil allows.
        TrayWait::SetLimitForTesting(1500, 100);
        QElapsedTimer clock;
        clock.start();
        App::Current().Event_Open();
        Settle();
        EXPECT_TRUE(env.messages.empty()) << "no verdict before the wait is over";
        EXPECT_FALSE(env.exitStatus);
        if (trayComes) {
            // Fires only while the event loop turns, which is during the WaitUntil below. At 400
            // ms the tray arrives well inside the wait, so start-up must finish before 1500 ms
            // have passed.
            QTimer::singleShot(400, [&] { env.tray->available = true; });
            ASSERT_TRUE(WaitUntil([&] { return Startup::ApplicationStartupHandled; },
                                  std::chrono::seconds(5)));
            EXPECT_LT(clock.elapsed(), 1500);
            EXPECT_EQ(env.tray->items.size(), 1u);
            EXPECT_TRUE(env.messages.empty());
        } else {
            ASSERT_TRUE(
                WaitUntil([&] { return env.exitStatus.has_value(); }, std::chrono::seconds(5)));
            // The lower bound catches a start-up that gives up too early; the upper one is the
            // limit of WaitUntil.
            EXPECT_GE(clock.elapsed(), 1500);
            EXPECT_EQ(env.exitStatus, 1);
            ASSERT_EQ(env.messages.size(), 1u);
            EXPECT_EQ(env.messages[0].rfind("Orvanel needs a system tray", 0), 0u);
        }
        TrayWait::SetLimitForTesting(-1, 0);
        delete CoreAccessibility::tmrUpdateObservers;
        CoreAccessibility::tmrUpdateObservers = nullptr;
    }
}

TEST_F(AppRoadsTest, QuitFromTheStatusMenuSavesAndExitsZero) {
    app.Event_Open();
    ASSERT_EQ(env_.tray->items.size(), 1u);
    env_.tray->Choose(-11);
    // The exit status is set only when the queued request has run, so the checks have to come
    // after this.
    Settle();
    EXPECT_EQ(env_.exitStatus, 0);
    EXPECT_TRUE(env_.tray->items[0]->closed);
    EXPECT_EQ(StatusMenuEngine::xStatusItem, nullptr);
    // The same key that the failing start-ups must not write; here its presence shows that an
    // orderly quit saves.
    EXPECT_TRUE(StoredOnDisk("LastVersion"));
    EXPECT_TRUE(StoredOnDisk("WatchersArray"));
}

// A window whose user keeps unsaved changes refuses to close.
class KeepingWindow : public fw::Window {
public:
    // Public, so that a test can let the window go after it has refused once.
    bool refuse = true;

protected:
    // Returning true vetoes the close, and the veto carries up to the quit itself.
    bool CancelClose(bool) override { return refuse; }
};

// Tries to quit twice with the same window. The first attempt is refused and must leave everything
// as it was; the second succeeds and shows that the refusal did not block later attempts.
TEST_F(AppRoadsTest, AWindowThatRefusesCancelsTheQuitAndKeepsItsChanges) {
    app.Event_Open();
    auto* window = fw::Window::Create<KeepingWindow>();
    window->SetContentsChanged(true);
    window->Show();
    // The road is called directly and its result read at once, so no Settle is needed: false means
    // that the quit was called off.
    EXPECT_FALSE(app.RunQuitRoad(0));
    EXPECT_FALSE(env_.exitStatus);
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->ContentsChanged()) << "nothing is discarded";
    EXPECT_NE(StatusMenuEngine::xStatusItem, nullptr) << "the agent keeps running";

    window->refuse = false;
    EXPECT_TRUE(app.RunQuitRoad(0));
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(env_.exitStatus, 0);
}

TEST_F(AppRoadsTest, AnEscapedExceptionEndsWithStatusOneWithoutSaving) {
    app.Event_Open();
    // Started after opening, so the first captured line comes from the exception and not from
    // start-up.
    fw::System::LogCapture log;
    fw::Application::Guard([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(env_.exitStatus, 1);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0], "Unhandled exception: std::runtime_error: boom")
        << "the type and text are logged before anything else happens";
    EXPECT_FALSE(StoredOnDisk("LastVersion"));
    EXPECT_FALSE(UpkeepRuns());
}

// The setting and the installed item end up as the logical or of the two: if either was on before
// opening, both are on afterwards. Only when both were off does nothing get installed.
TEST_F(AppRoadsTest, LoginItemReconciliation) {
    struct Case {
        bool setting;
        bool installed;
        bool settingAfter;
        bool installedAfter;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, true},
        {true, false, true, true},
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        apptest::ShellEnvironment env;
        // Must follow the creation of env, whose constructor resets the preferences.
        CorePreferences::SetPrefsValue("StartAtLogin", c.setting, false);
        SCOPED_TRACE(std::to_string(c.setting) + std::to_string(c.installed));
        if (c.installed) {
            // Another copy of the program, installed by name.
            const auto other = env.ConfigHome().parent_path() / "other/Orvanel";
            testsupport::WriteFile(other, "#!/bin/sh\n");
            // Makes the other copy a runnable program, so that the entry's Exec line points to
            // something that can be started.
            std::filesystem::permissions(other, std::filesystem::perms::owner_all);
            testsupport::WriteFile(
                env.ConfigHome() / "autostart/Orvanel.desktop",
                "[Desktop Entry]\nType=Application\nName=Orvanel\nExec=" + other.string() + "\n");
        }
        App::Current().Event_Open();
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("StartAtLogin"), c.settingAfter);
        EXPECT_EQ(CoreEngine::LoginItemInstalled(), c.installedAfter);
        delete CoreAccessibility::tmrUpdateObservers;
        CoreAccessibility::tmrUpdateObservers = nullptr;
    }
}

}  // namespace
