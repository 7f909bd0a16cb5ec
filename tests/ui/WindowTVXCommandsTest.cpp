// The base window's standard commands: what each enabling pass enables, checks and titles, and
// what the commands do to the window and its toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StandardMenuBar.h"
#include "fw/MenuCommands.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

using fw::Window;

// Runs the menu enabling pass and the standard commands against a test menu bar and checks both
// directions: what the pass takes from a window's title bar buttons and toolbar, and what a chosen
// command changes in them. Pass refreshes the items for a given front window, and Choose
// dispatches an item by name to that window. The items belong to the menu bar and not to a window,
// so texts and ticks set for one window are still there when the next one gets its pass. Several
// tests use this to show that a pass also clears what no longer applies.
class CommandWindow : public WindowTVX {
public:
    // Null until AddToolbar has run.
    CrossToolbarTVX* toolbar = nullptr;
    // Gets one entry per call of the enabling hook, so comparing it with a single entry shows that
    // a pass calls the hook exactly once.
    std::vector<std::string> log;

    void AddToolbar(int64_t mode, int64_t size, bool visible) {
        toolbar = new CrossToolbarTVX(*this);
        toolbar->CreateToolbar(
            "test.toolbar", false, false, mode, size, visible,
            {CrossToolbarItemTVX::Make("btnGo", "Go", fw::Variant(), nullptr, 0, true, false)});
    }

protected:
    void OnEnableMenuItems() override {
        // If the base window reset its items after this hook, the enabling below would be lost,
        // and the title bar test would find WindowProgramLog off.
        log.push_back("subclass");
        if (MenuBar()->FindItem("WindowProgramLog")) {
            MenuBar()->FindItem("WindowProgramLog")->SetEnabled(true);
        }
    }
};

class HidingWindow : public CommandWindow {
public:
    int ownHandlerRuns = 0;
    HidingWindow() {
        // Uses the name of a command the base window handles too. It returns true and leaves the
        // toolbar alone, so a toolbar that is still visible after the command shows that the base
        // handler did not run as well.
        AddMenuHandler("ViewHideShowToolbar", [this] {
            ++ownHandlerRuns;
            return true;
        });
    }
};

class WindowCommandsTest : public ::testing::Test {
protected:
    void TearDown() override { testmenus::CloseAllWindows(); }

    template <class W = CommandWindow>
    W* OpenWindow() {
        auto* window = Window::Create<W>();
        window->Show("", false);
        return window;
    }

    // The front window is passed in by hand, so the result does not hang on which window the
    // window system has activated.
    void Pass(Window* front) { fw::MenuCommands::RunEnablingPass(*app.MenuBar(), front); }
    bool Choose(const std::string& name, Window* front) {
        // The name must exist in the test menu bar, because the item found is dereferenced at
        // once. The same holds for the three readers below.
        return fw::MenuCommands::Dispatch(*app.Find(name), front);
    }
    bool Enabled(const std::string& name) const { return app.Find(name)->Enabled(); }
    bool Checked(const std::string& name) const { return app.Find(name)->Checked(); }
    std::string Text(const std::string& name) const { return app.Find(name)->Text(); }

    // Built anew with the fixture, so item states carry over between windows of one test but not
    // from test to test.
    testmenus::TestApplication app;
};

TEST_F(WindowCommandsTest, TitleBarButtonsDecideTheWindowCommands) {
    struct Case {
        bool minimize, maximize, close;
    };
    // All buttons on, then one off at a time, so a command tied to the wrong button fails in at
    // least one case.
    for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                         Case{true, true, false}}) {
        CommandWindow* window = OpenWindow();
        window->SetMinimizeButton(c.minimize);
        window->SetMaximizeButton(c.maximize);
        window->SetCloseButton(c.close);
        Pass(window);
        EXPECT_EQ(Enabled("WindowMinimize"), c.minimize);
        EXPECT_EQ(Enabled("WindowZoom"), c.maximize);
        EXPECT_EQ(Enabled("FileClose"), c.close);
        EXPECT_EQ(window->log, std::vector<std::string>{"subclass"});
        EXPECT_TRUE(Enabled("WindowProgramLog"));  // the subclass's own share came last
        window->Close();
    }
}

TEST_F(WindowCommandsTest, ToolbarStateGivesTheViewMenuTextsChecksAndEnabling) {
    struct Case {
        bool visible;
        int64_t mode, size;
        const char* text;
        std::vector<std::string> checked;
    };
    // Mode 2 ticks icons, 3 text and 1 both. Small is a tick of its own beside the mode, set for
    // size 2, so the first row has two ticks. Mode 0 shows like mode 1, and size 0 does not count
    // as small.
    const std::vector<Case> cases = {
        {true, 3, 2, "Hide Toolbar", {"ToolbarViewText", "ToolbarViewSmall"}},
        {false, 2, 1, "Show Toolbar", {"ToolbarViewIcons"}},
        {true, 1, 1, "Hide Toolbar", {"ToolbarViewIconsText"}},
        {true, 0, 0, "Hide Toolbar", {"ToolbarViewIconsText"}},
    };
    const std::vector<std::string> viewItems = {"ToolbarViewIcons", "ToolbarViewIconsText",
                                                "ToolbarViewText", "ToolbarViewSmall"};
    for (const Case& c : cases) {
        CommandWindow* window = OpenWindow();
        window->AddToolbar(c.mode, c.size, c.visible);
        Pass(window);
        EXPECT_EQ(Text("ViewHideShowToolbar"), c.text);
        EXPECT_TRUE(Enabled("ViewHideShowToolbar"));
        for (const std::string& name : viewItems) {
            EXPECT_TRUE(Enabled(name)) << name;
            // The unticked items matter as much: the first case ticks ToolbarViewSmall, and the
            // pass for the second window has to clear it.
            const bool expected =
                std::find(c.checked.begin(), c.checked.end(), name) != c.checked.end();
            EXPECT_EQ(Checked(name), expected) << name << " in mode " << c.mode;
        }
        window->Close();
    }
}

TEST_F(WindowCommandsTest, WithoutToolbarTheToolbarItemsStayOffAndTheCommandsDoNothing) {
    CommandWindow* withToolbar = OpenWindow();
    // This window leaves the items enabled, titled and, with mode 3 and size 2, two of them
    // ticked. Without it the checks below could pass on items that no pass had ever touched.
    withToolbar->AddToolbar(3, 2, true);
    Pass(withToolbar);
    withToolbar->Close();

    CommandWindow* window = OpenWindow();
    Pass(window);
    EXPECT_EQ(Text("ViewHideShowToolbar"), "Hide Toolbar");  // keeps the text it last had
    for (const char* name : {"ViewHideShowToolbar", "ViewCustomizeToolbar", "ToolbarViewIcons",
                             "ToolbarViewIconsText", "ToolbarViewText", "ToolbarViewSmall"}) {
        EXPECT_FALSE(Enabled(name)) << name;
        EXPECT_FALSE(Checked(name)) << name;
        // Calls the window directly, as the items are disabled. The command counts as handled
        // although there is no toolbar to act on.
        EXPECT_TRUE(window->HandleMenuCommand(name)) << name;
    }
}

TEST_F(WindowCommandsTest, CustomizeStaysDisabledAndUntouchedForAToolbarWithoutPalette) {
    CommandWindow* window = OpenWindow();
    window->AddToolbar(1, 1, true);
    // Hidden beforehand, so a pass that set the item's visibility would be noticed.
    app.Find("ViewCustomizeToolbar")->SetVisible(false);
    Pass(window);
    EXPECT_FALSE(Enabled("ViewCustomizeToolbar"));
    EXPECT_FALSE(app.Find("ViewCustomizeToolbar")->Visible());
}

TEST_F(WindowCommandsTest, ToolbarCommandsChangeTheToolbar) {
    CommandWindow* window = OpenWindow();
    window->AddToolbar(1, 0, false);
    Pass(window);
    EXPECT_EQ(Text("ViewHideShowToolbar"), "Show Toolbar");

    EXPECT_TRUE(Choose("ViewHideShowToolbar", window));
    EXPECT_TRUE(window->toolbar->Visible());
    Pass(window);
    EXPECT_EQ(Text("ViewHideShowToolbar"), "Hide Toolbar");

    // The toolbar starts in mode 1, so this order makes each choice a real change: 1 to 2, 2 to 3,
    // 3 to 1.
    const std::vector<std::pair<std::string, int64_t>> modes = {
        {"ToolbarViewIcons", 2}, {"ToolbarViewText", 3}, {"ToolbarViewIconsText", 1}};
    for (const auto& [name, mode] : modes) {
        EXPECT_TRUE(Choose(name, window));
        EXPECT_EQ(window->toolbar->ViewMode(), mode) << name;
    }

    std::vector<int64_t> sizes;
    // No pass runs between the choices, so the next size must come from the toolbar itself and not
    // from the tick of the menu item.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Choose("ToolbarViewSmall", window));
        sizes.push_back(window->toolbar->ViewSize());
    }
    EXPECT_EQ(sizes, (std::vector<int64_t>{2, 1, 2}));  // from 0 it goes to small
}

TEST_F(WindowCommandsTest, ZoomMaximisesAndRestoresByTheWindowsZoomState) {
    CommandWindow* window = OpenWindow();
    Pass(window);
    EXPECT_TRUE(Choose("WindowZoom", window));
    EXPECT_TRUE(window->IsMaximized());
    EXPECT_TRUE(window->IsMaximizedTVX);
    EXPECT_TRUE(Choose("WindowZoom", window));
    EXPECT_FALSE(window->IsMaximized());
    EXPECT_FALSE(window->IsMaximizedTVX);
    // A third choice shows that the restore was recorded too; a state stuck at maximised would
    // restore again here.
    EXPECT_TRUE(Choose("WindowZoom", window));
    EXPECT_TRUE(window->IsMaximized());
}

TEST_F(WindowCommandsTest, MinimizeAndCloseActOnTheWindow) {
    CommandWindow* window = OpenWindow();
    Pass(window);
    EXPECT_TRUE(Choose("WindowMinimize", window));
    EXPECT_TRUE(window->IsMinimizedTVX());
    EXPECT_TRUE(Choose("FileClose", window));
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(window->ClosedForSureTVX);
}

TEST_F(WindowCommandsTest, ShortcutsFollowTheEnabledStateOfTheirItems) {
    // No pass is run by hand in this test, so the outcome has to come from the window's close
    // button as it stands when the shortcut arrives.
    CommandWindow* locked = OpenWindow();
    locked->SetCloseButton(false);
    EXPECT_FALSE(locked->DispatchShortcut("Ctrl+W"));
    EXPECT_FALSE(locked->IsClosed());

    CommandWindow* closable = OpenWindow();
    EXPECT_TRUE(closable->DispatchShortcut("Ctrl+W"));
    EXPECT_TRUE(closable->IsClosed());
}

TEST_F(WindowCommandsTest, ASubclassHandlerTakesThePlaceOfTheBaseCommand) {
    auto* window = OpenWindow<HidingWindow>();
    window->AddToolbar(1, 1, true);
    Pass(window);
    EXPECT_TRUE(Choose("ViewHideShowToolbar", window));
    EXPECT_EQ(window->ownHandlerRuns, 1);
    EXPECT_TRUE(window->toolbar->Visible());
}

}  // namespace
