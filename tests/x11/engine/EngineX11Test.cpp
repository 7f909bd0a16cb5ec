// The engine on the real X11 backend: a watcher for the test client's application moves and
// resizes the client's windows when one is created and when the application is activated, and
// the program log shows what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "x11/X11DesktopDriver.h"
#include "core/GlobalMethods.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace testsupport {
namespace {

constexpr int kLeft = 60, kTop = 80, kWidth = 420, kHeight = 310;

class EngineX11Test : public testing::Test {
protected:
    void SetUp() override {
        driver_ = X11DesktopDriver::Make();
        if (!driver_) GTEST_SKIP() << "no X display";
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
        CoreAccessibility::xWatchers.push_back(ClientWatcher());
        notifier_ = std::make_shared<NSNotificationObserverTVX>();
        for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
            notifier_->ObserveNotification(platform::workspace::Current(), name);
        timer_ = std::make_unique<TimerUpdateObserversTVX>();
        timer_->SetPeriod(100);
        timer_->SetMode(fw::Timer::Mode::Multiple);
    }
    void TearDown() override {
        timer_.reset();
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
    }

    // Acts on activation and on new windows of the application named "EngineClient".
    static WindowWatcherRef ClientWatcher() {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = "Client";
        watcher->DuringEvents = {0, 4};
        watcher->WindowTypes = {0};
        watcher->ProcessAllApps = false;
        watcher->MatchAppNameEnabled = true;
        watcher->MatchApp->Name = "EngineClient";
        watcher->MoveLeft = watcher->MoveTop = true;
        watcher->ResizeWidth = watcher->ResizeHeight = true;
        watcher->NewPosition->X = kLeft;
        watcher->NewPosition->Y = kTop;
        watcher->NewSize->Width = kWidth;
        watcher->NewSize->Height = kHeight;
        return watcher;
    }

    // Whether the window's outer frame stands where the watcher puts it.
    bool Placed(uint64_t window) {
        const auto info = driver_->WindowList().Window(window);
        return info && info->left == kLeft &&
               info->top == kTop + GlobalMethods::GetMenuBarHeight() && info->width == kWidth &&
               info->height == kHeight;
    }

    bool Logged(const std::string& notification) {
        return std::any_of(CoreEngine::xLogEntries.begin(), CoreEngine::xLogEntries.end(),
                           [&](const LogEntryRef& entry) {
                               return entry->Columns.size() == 6 &&
                                      entry->Columns[0] == "EngineClient" &&
                                      entry->Columns[1] == notification;
                           });
    }

    std::unique_ptr<X11DesktopDriver> driver_;
    std::shared_ptr<NSNotificationObserverTVX> notifier_;
    std::unique_ptr<TimerUpdateObserversTVX> timer_;
};

TEST_F(EngineX11Test, WatcherPlacesTheClientsWindows) {
    const int64_t client = driver_->Launch({"engineclient", std::string("EngineClient")});
    ASSERT_NE(client, 0);
    const uint64_t first = driver_->CreateWindow(
        client,
        {.title = "First", .position = std::make_pair(300, 300), .width = 200, .height = 150});
    ASSERT_NE(first, 0u);
    driver_->Activate(first);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(first); })) << "on activation";
    EXPECT_TRUE(Logged("TVXAddedObserver") || Logged("AXApplicationActivated"));

    const uint64_t second = driver_->CreateWindow(
        client,
        {.title = "Second", .position = std::make_pair(500, 400), .width = 250, .height = 180});
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(second); })) << "on creation";
    EXPECT_TRUE(Logged("AXWindowCreated"));

    // The application moves its window away; another application takes the focus, then the
    // client's application is activated again.
    const int64_t other = driver_->Launch({"otherclient", std::string("OtherClient")});
    ASSERT_NE(other, 0);
    const uint64_t otherWindow =
        driver_->CreateWindow(other, {.title = "Other", .position = std::make_pair(700, 500)});
    ASSERT_NE(otherWindow, 0u);
    driver_->MoveWindow(first, 600, 420);
    driver_->Activate(otherWindow);
    ASSERT_TRUE(driver_->WaitUntil([&] {
        const auto info = driver_->WindowList().Window(first);
        return info && info->left == 600;
    }));
    driver_->Activate(first);
    EXPECT_TRUE(driver_->WaitUntil([&] { return Placed(first); })) << "on reactivation";
    EXPECT_TRUE(Logged("AXApplicationActivated"));
    EXPECT_TRUE(Logged("SetWindowPositionTVX"));
    EXPECT_TRUE(Logged("SetWindowSizeTVX"));
    const auto otherInfo = driver_->WindowList().Window(otherWindow);
    ASSERT_TRUE(otherInfo.has_value());
    EXPECT_EQ(otherInfo->left, 700);
}

}  // namespace
}  // namespace testsupport
