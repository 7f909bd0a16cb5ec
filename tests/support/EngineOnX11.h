// The engine on the real X11 display of the x11 tier, as the agent runs it: the test's watcher,
// the workspace notifications observed and the upkeep timer every 100 ms. Skipped when no
// display can be opened.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "platform/workspace/Workspace.h"
#include "support/OpenWindows.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {

class EngineOnX11 : public testing::Test {
protected:
    void SetUp() override {
        driver_ = X11DesktopDriver::Make();
        if (!driver_) GTEST_SKIP() << "no X display";
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
        CoreAccessibility::xWatchers.push_back(StartingWatcher());
        notifier_ = std::make_shared<NSNotificationObserverTVX>();
        for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
            notifier_->ObserveNotification(platform::workspace::Current(), name);
        timer_ = std::make_unique<TimerUpdateObserversTVX>();
        timer_->SetPeriod(100);
        timer_->SetMode(fw::Timer::Mode::Multiple);
    }
    void TearDown() override {
        CloseAllWindows();
        timer_.reset();
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
    }

    // The watcher the engine starts with.
    virtual WindowWatcherRef StartingWatcher() const = 0;

    // A watcher that moves the windows of the named application to the point when the
    // application is activated or opens a normal window.
    static WindowWatcherRef MovingWatcher(const std::string& name, const std::string& application,
                                          int left, int top) {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = name;
        watcher->DuringEvents = {0, 4};
        watcher->WindowTypes = {0};
        watcher->ProcessAllApps = false;
        watcher->MatchAppNameEnabled = true;
        watcher->MatchApp->Name = application;
        watcher->MoveLeft = watcher->MoveTop = true;
        watcher->NewPosition->X = left;
        watcher->NewPosition->Y = top;
        return watcher;
    }

    // Whether the program log has a row of the application with the notification (and the
    // window title, when one is given).
    static bool Logged(const std::string& application, const std::string& notification,
                       const std::optional<std::string>& title = std::nullopt) {
        return std::any_of(CoreEngine::xLogEntries.begin(), CoreEngine::xLogEntries.end(),
                           [&](const LogEntryRef& entry) {
                               return entry->Columns.size() == 6 &&
                                      entry->Columns[0] == application &&
                                      entry->Columns[1] == notification &&
                                      (!title || entry->Columns[2] == *title);
                           });
    }

    std::unique_ptr<X11DesktopDriver> driver_;
    std::shared_ptr<NSNotificationObserverTVX> notifier_;
    std::unique_ptr<TimerUpdateObserversTVX> timer_;
};

}  // namespace testsupport
