// The program log window with the engine on the real display: it opens showing the log newest
// first, and each window event that the engine logs while it is open lands on its top row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CoreEngineShell.h"
#include "engine/CoreEngine.h"
#include "support/EngineOnX11.h"
#include "support/ProgramLogRows.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/log/wndProgramLog.h"

namespace testsupport {
namespace {

using Texts = std::vector<std::string>;

class ProgramLogX11Test : public EngineOnX11 {
protected:
    // Moves the new windows of the application named "LogClient", so the engine logs them.
    WindowWatcherRef StartingWatcher() const override {
        return MovingWatcher("Log client", "LogClient", 40, 60);
    }

    static bool Logged(const std::string& notification, const std::string& title) {
        return EngineOnX11::Logged("LogClient", notification, title);
    }

    static wndProgramLog* LogWindow() { return fw::Window::FirstOpen<wndProgramLog>(); }
};

TEST_F(ProgramLogX11Test, ShowsTheLogNewestFirstAndTakesNewEventsOnTop) {
    const int64_t client = driver_->Launch({"logclient", std::string("LogClient")});
    ASSERT_NE(client, 0);
    const uint64_t first = driver_->CreateWindow(
        client, {.title = "First", .position = std::make_pair(300, 300), .width = 200});
    ASSERT_NE(first, 0u);
    driver_->Activate(first);
    ASSERT_TRUE(driver_->WaitUntil([] { return CoreEngine::xLogEntries.size() >= 2; }))
        << "the engine logged nothing";

    CoreEngine::ShowProgramLog();
    wndProgramLog* window = LogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(driver_->WaitUntil([&] { return window->isVisible() && window->IsActive; }));
    const SidebarListbox& list = *window->lstEvents();
    EXPECT_EQ(ListRows(list), LogAsRows());
    const Texts oldTop = ListRows(list).front();

    const uint64_t second = driver_->CreateWindow(
        client, {.title = "Second", .position = std::make_pair(500, 400), .width = 250});
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(driver_->WaitUntil([] { return Logged("AXWindowCreated", "Second"); }));
    const std::vector<Texts> rows = ListRows(list);
    EXPECT_EQ(rows, LogAsRows());
    EXPECT_NE(rows.front(), oldTop);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Texts& row) {
        return row[1] == "AXWindowCreated" && row[2] == "Second";
    }));
    EXPECT_LE(list.ListCount(), 100);
    EXPECT_EQ(LogWindow(), window) << "still one log window";
}

}  // namespace
}  // namespace testsupport
