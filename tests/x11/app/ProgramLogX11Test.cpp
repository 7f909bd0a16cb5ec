// The program log window with the engine on the real display: it opens showing the log newest
// first, and each window event that the engine logs while it is open lands on its top row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CoreEngineShell.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "platform/workspace/Workspace.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/log/wndProgramLog.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {
namespace {

using Texts = std::vector<std::string>;

class ProgramLogX11Test : public testing::Test {
protected:
    void SetUp() override {
        driver_ = X11DesktopDriver::Make();
        if (!driver_) GTEST_SKIP() << "no X display";
        CoreAccessibility::ResetForTesting();
        // The log is static and outlives a single test; entries left over could satisfy the wait
        // for two entries before the engine has logged anything.
        CoreEngine::xLogEntries.clear();
        CoreAccessibility::xWatchers.push_back(ClientWatcher());
        notifier_ = std::make_shared<NSNotificationObserverTVX>();
        for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames())
            notifier_->ObserveNotification(platform::workspace::Current(), name);
        timer_ = std::make_unique<TimerUpdateObserversTVX>();
        timer_->SetPeriod(100);
        timer_->SetMode(fw::Timer::Mode::Multiple);
    }
    // Runs after a skipped SetUp too, where timer_ is still empty and resetting it does nothing.
    // Windows and timer go before the shared engine state is reset, so neither is left working on
    // it.
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) delete window;
        timer_.reset();
        CoreAccessibility::ResetForTesting();
        CoreEngine::xLogEntries.clear();
    }

    // Moves the new windows of the application named "LogClient", so the engine logs them.
    static WindowWatcherRef ClientWatcher() {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = "Log client";
        watcher->DuringEvents = {0, 4};
        watcher->WindowTypes = {0};
        watcher->ProcessAllApps = false;
        watcher->MatchAppNameEnabled = true;
        // Must equal the application name that the test passes to Launch.
        watcher->MatchApp->Name = "LogClient";
        watcher->MoveLeft = watcher->MoveTop = true;
        watcher->NewPosition->X = 40;
        watcher->NewPosition->Y = 60;
        return watcher;
    }

    static bool Logged(const std::string& notification, const std::string& title) {
        return std::any_of(CoreEngine::xLogEntries.begin(), CoreEngine::xLogEntries.end(),
                           [&](const LogEntryRef& entry) {
                               // The size is checked first, so a shorter entry is passed over
                               // instead of being read past its end.
                               return entry->Columns.size() == 6 &&
                                      entry->Columns[0] == "LogClient" &&
                                      entry->Columns[1] == notification &&
                                      entry->Columns[2] == title;
                           });
    }

    // Returns the first log window among the open ones, or null when there is none. The test
    // compares the pointer later to see that the same window is still found.
    static wndProgramLog* LogWindow() {
        for (fw::Window* window : fw::Window::OpenWindows())
            if (auto* log = dynamic_cast<wndProgramLog*>(window)) return log;
        return nullptr;
    }

    // Reads the cells as the list holds them at the moment of the call, so calling it again picks
    // up rows added since.
    static std::vector<Texts> Rows(const SidebarListbox& list) {
        std::vector<Texts> rows;
        for (int64_t row = 0; row < list.ListCount(); ++row) {
            Texts cells;
            for (int64_t column = 0; column < list.ColumnCount(); ++column)
                cells.push_back(list.Cell(row, column));
            rows.push_back(cells);
        }
        return rows;
    }

    static std::vector<Texts> LogAsRows() {
        std::vector<Texts> rows;
        for (const LogEntryRef& entry : CoreEngine::xLogEntries) {
            Texts cells = entry->Columns;
            // Fills up a short entry so that it can equal a full row of the list: one with 4
            // columns gets two empty cells. The log's own entry is not changed.
            cells.resize(6);
            rows.push_back(cells);
        }
        return rows;
    }

    std::unique_ptr<X11DesktopDriver> driver_;
    std::shared_ptr<NSNotificationObserverTVX> notifier_;
    std::unique_ptr<TimerUpdateObserversTVX> timer_;
};

TEST_F(ProgramLogX11Test, ShowsTheLogNewestFirstAndTakesNewEventsOnTop) {
    const int64_t client = driver_->Launch({"logclient", std::string("LogClient")});
    ASSERT_NE(client, 0);
    const uint64_t first = driver_->CreateWindow(
        client, {.title = "First", .position = std::make_pair(300, 300), .width = 200});
    ASSERT_NE(first, 0u);
    driver_->Activate(first);
    // Two entries are needed before the window opens: a single row would say nothing about the
    // order, and taking the front row below needs at least one.
    ASSERT_TRUE(driver_->WaitUntil([] { return CoreEngine::xLogEntries.size() >= 2; }))
        << "the engine logged nothing";

    CoreEngine::ShowProgramLog();
    wndProgramLog* window = LogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(driver_->WaitUntil([&] { return window->isVisible() && window->IsActive; }));
    const SidebarListbox& list = *window->lstEvents();
    // LogAsRows keeps the order of xLogEntries, so equality covers the order of the rows as well
    // as their text.
    EXPECT_EQ(Rows(list), LogAsRows());
    const Texts oldTop = Rows(list).front();

    const uint64_t second = driver_->CreateWindow(
        client, {.title = "Second", .position = std::make_pair(500, 400), .width = 250});
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(driver_->WaitUntil([] { return Logged("AXWindowCreated", "Second"); }));
    // The wait watched the log, not the list, and the rows are read without a further wait, so the
    // list has to be up to date as soon as the entry is in the log.
    const std::vector<Texts> rows = Rows(list);
    EXPECT_EQ(rows, LogAsRows());
    EXPECT_NE(rows.front(), oldTop);
    // The whole list is searched because the creation need not be the top row: further events may
    // be logged before the rows are read.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Texts& row) {
        return row[1] == "AXWindowCreated" && row[2] == "Second";
    }));
    EXPECT_LE(list.ListCount(), 100);
    EXPECT_EQ(LogWindow(), window) << "still one log window";
}

}  // namespace
}  // namespace testsupport
