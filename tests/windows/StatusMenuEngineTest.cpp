#include <gtest/gtest.h>

#include <algorithm>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "fw/System.h"
#include "services/update/UpdateHooks.h"
#include "windows/log/wndProgramLog.h"
#include "windows/main/StatusMenuEngine.h"
#include "windows/main/wndMain.h"
#include "windows/prefs/wndPreferences.h"

namespace {

class StatusMenuEngineTest : public ::testing::Test {
protected:
    apptest::ShellEnvironment env_;
};

TEST_F(StatusMenuEngineTest, TheMenuHoldsElevenEntriesInOrder) {
    ASSERT_EQ(StatusMenuEngine::CreateMenu(), "");
    ASSERT_EQ(env_.tray->items.size(), 1u);
    const auto& state = *env_.tray->items[0];
    EXPECT_EQ(state.title, "Orvanel");
    EXPECT_EQ(state.normal.size(), QSize(16, 16));
    EXPECT_EQ(state.pressed.size(), QSize(16, 16));
    // An empty text marks a separator. With seven commands and four separators the menu has eleven
    // entries; the 0 beside a separator is never compared.
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"About Orvanel", -2}, {"Orvanel Help", -5}, {"", 0}, {"Check for Updates", -3}, {"", 0},
        {"Main Window", -6},   {"Program Log", -10}, {"", 0}, {"Preferences", -9},       {"", 0},
        {"Quit Orvanel", -11}};
    ASSERT_EQ(state.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(state.entries[i].separator, expected[i].first.empty()) << i;
        if (state.entries[i].separator) continue;
        EXPECT_EQ(state.entries[i].text, expected[i].first);
        EXPECT_EQ(state.entries[i].tag, expected[i].second);
        EXPECT_TRUE(state.entries[i].enabled);
    }
    // Twelve slots for eleven entries, because slot 0 is kept null.
    EXPECT_EQ(StatusMenuEngine::mTopLevelItems.size(), 12u);
    EXPECT_EQ(StatusMenuEngine::mTopLevelItems[0], nullptr);
    EXPECT_EQ(StatusMenuEngine::mSubLevelItems.size(), 1u);

    EXPECT_EQ(StatusMenuEngine::CreateMenu(), "") << "a second call changes nothing";
    EXPECT_EQ(env_.tray->items.size(), 1u);
}

TEST_F(StatusMenuEngineTest, FailureTexts) {
    struct Case {
        bool available;
        bool createResult;
        bool throws;
        std::string text;
    };
    // The order of the checks shows in the flags: with no tray, the first text wins although
    // creation would succeed, and an exception wins over a good createResult.
    const Case cases[] = {
        {false, true, false,
         "Orvanel needs a system tray to show its icon, and this session has none.\n\nStart a "
         "panel that has a system tray (notification area), then open Orvanel again."},
        {true, false, false,
         "Could not create the Orvanel menu.\n\nPlease report this error to Tarvex Software."},
        {true, true, true,
         "Failed to create the Orvanel Menu due to a system error.\n\nIt is likely "
         "NSGrayBackground has been enabled in the global preferences. This is a system hack, is "
         "not supported by Apple, and is very unstable. Please disable it if you wish to use "
         "Orvanel."},
    };
    for (const Case& c : cases) {
        // CreateMenu answers with an empty string when an item already exists, so whatever is left
        // must go before each case.
        StatusMenuEngine::RemoveMenu();
        env_.tray->available = c.available;
        env_.tray->createResult = c.createResult;
        env_.tray->throwOnCreate = c.throws;
        EXPECT_EQ(StatusMenuEngine::CreateMenu(), c.text);
        // Reading back() relies on a failed attempt still leaving an item in the tray's list, even
        // when no tray is available.
        EXPECT_TRUE(env_.tray->items.back()->entries.empty()) << "no menu was made";
        EXPECT_TRUE(env_.tray->items.back()->normal.isNull()) << "no icon was made";
    }
}

TEST_F(StatusMenuEngineTest, RemoveWithoutAnItemDoesNothing) {
    StatusMenuEngine::RemoveMenu();
    EXPECT_EQ(StatusMenuEngine::xStatusItem, nullptr);
    ASSERT_EQ(StatusMenuEngine::CreateMenu(), "");
    StatusMenuEngine::RemoveMenu();
    // The tray keeps the closed item in its list, so it can still be examined after the engine has
    // let go of it.
    EXPECT_TRUE(env_.tray->items[0]->closed);
    EXPECT_EQ(StatusMenuEngine::xStatusItem, nullptr);
}

TEST_F(StatusMenuEngineTest, ChosenEntriesRunTheirCommands) {
    ASSERT_EQ(StatusMenuEngine::CreateMenu(), "");
    std::vector<std::string> opened;
    App::SetUrlOpenerForTesting([&](const std::string& url) { opened.push_back(url); });
    // Offline, Check for Updates answers with its message instead of asking the server.
    std::vector<std::string> messages;
    UpdateHooks::Hooks hooks;
    hooks.networkConnected = [] { return false; };
    hooks.message = [&](const std::string& text) { messages.push_back(text); };
    UpdateHooks::Install(hooks);
    fw::System::LogCapture log;
    env_.tray->Choose(-5);
    env_.tray->Choose(-6);
    env_.tray->Choose(-10);
    env_.tray->Choose(-9);
    env_.tray->Choose(-3);
    // No entry has this tag, so it ends in the "not handled" log line and does nothing else.
    env_.tray->Choose(42);
    // The opener and the hooks refer to local vectors, so both are taken out before an ASSERT can
    // leave the test.
    App::SetUrlOpenerForTesting(nullptr);
    UpdateHooks::Install({});
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot check for updates without an internet connection.", 0), 0u);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"myCocoaMenuItem not handled!"}));
    // Quit was not chosen, and none of the other commands may end the program.
    EXPECT_FALSE(env_.exitStatus);
    const auto windows = fw::Window::OpenWindows();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](fw::Window* window) {
        return dynamic_cast<wndProgramLog*>(window) != nullptr && window->isVisible();
    }));
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](fw::Window* window) {
        return dynamic_cast<wndMain*>(window) != nullptr;
    }));
    EXPECT_NE(fw::Window::FirstOpen<wndPreferences>(), nullptr);
    // The chosen commands opened these windows and nothing else here closes them. The loop walks
    // the list copied earlier, which does not change as windows go.
    for (fw::Window* window : windows) delete window;
}

}  // namespace
