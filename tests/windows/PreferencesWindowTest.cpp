// The preferences window: one window at a time, the pane it reopens on, its toolbar and pane
// switch, the start-at-login box against real autostart entries, and what it stores at close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestBundle.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "fw/Dictionary.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "support/ModalMessageAnswerer.h"
#include "support/OpenWindows.h"
#include "support/TestEnv.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowPrefs.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "windows/prefs/ccDebugSettings.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/prefs/wndPreferences.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Fixture for tests that open the real window through the program's own calls. Open windows and
// the cached debug flag are static state shared by the whole process, so both are reset before and
// after each test. Helpers that prepare state, such as StoreLastPanel, have to run before Open(),
// because the window picks its pane while opening.
class PreferencesWindowTest : public testing::Test {
protected:
    PreferencesWindowTest() {
        // A preferences window left open elsewhere would be brought forward instead.
        testsupport::CloseAllWindows();
        // Runs in the constructor body, after the members are built, so env_ is already in place
        // when the preferences are loaded.
        CorePreferences::Load();
        Startup::CachedDebugMode = false;
    }
    // The body runs before the members are destroyed, so env_ and answerer_ still exist while the
    // windows close. That matters because closing a preferences window stores its pane.
    ~PreferencesWindowTest() override {
        testsupport::CloseAllWindows();
        Startup::CachedDebugMode = false;
    }

    static std::vector<wndPreferences*> PreferenceWindows() {
        return testsupport::OpenWindowsOf<wndPreferences>();
    }

    // Uses the same request as the program, so a window that is already open is handed back rather
    // than a new one. The result is null both for no window and for more than one, which lets a
    // test's null check also prove that there is exactly one.
    static wndPreferences* Open() {
        CoreWhiteLabel::ShowPreferencesWindow();
        const auto windows = PreferenceWindows();
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // The record holds LastPanel alone, so the window also has to cope with a stored record that
    // lacks its other values.
    static void StoreLastPanel(int64_t pane) {
        auto record = fw::Dictionary::Make();
        record->SetValue("LastPanel", fw::Variant(pane));
        CorePreferences::SetPrefsDictionaryValue(wndPreferences::kWindowKey, record);
    }

    // Keeps toolbar order and includes items with an empty identifier, so tests can check the
    // position of those too.
    static Texts ItemIdentifiers(const CrossToolbarTVX& toolbar) {
        Texts identifiers;
        for (const auto& item : toolbar.xItems) identifiers.push_back(item->Identifier);
        return identifiers;
    }

    // Returns a list rather than one name so that a test can tell no highlighted item from
    // several.
    static Texts Highlighted(const CrossToolbarTVX& toolbar) {
        Texts identifiers;
        for (const auto& item : toolbar.xItems)
            if (item->Highlighted) identifiers.push_back(item->Identifier);
        return identifiers;
    }

    // The pages the panel shows while the action runs, in order.
    static std::vector<int64_t> PagesShownDuring(wndPreferences& window,
                                                 const std::function<void()>& action) {
        // The handler below writes to this local vector by reference. It is therefore taken off
        // the panel before returning; a later page change would otherwise write to a vector that
        // no longer exists.
        std::vector<int64_t> pages;
        fw::PagePanel& panel = *window.panMain();
        panel.Change.Handle([&] { pages.push_back(panel.Value()); });
        action();
        panel.Change.Handle(nullptr);
        return pages;
    }

    // Enters at the toolbar's handler for a pressed button, with no mouse event, so the result
    // does not depend on where an item is drawn.
    static void Click(wndPreferences& window, const std::string& identifier) {
        window.xToolbar()->ButtonPressed(identifier);
    }

    fs::path AutostartDir() const { return env_.ConfigHome() / "autostart"; }
    // The existence check has to come first: fs::is_empty throws for a path that does not exist,
    // and the folder may not have been created yet.
    bool AnyAutostartEntry() const {
        return fs::exists(AutostartDir()) && !fs::is_empty(AutostartDir());
    }

    apptest::ShellEnvironment env_;
    // Answers the program's modal messages, noting their headers.
    testsupport::ModalMessageAnswerer answerer_;
};

TEST_F(PreferencesWindowTest, FirstOpeningShowsGeneralAndWritesNothing) {
    // Stores the setting without adding a login item, so the two disagree. The check box must then
    // follow the setting (true) while the label follows the real login items ("Not Installed").
    CorePreferences::SetPrefsValue("StartAtLogin", true, false);
    // Taken after the setting is stored, so the comparison at the end sees only what opening the
    // window writes.
    const std::string storedBefore = testsupport::ReadFile(env_.PreferencesFile());

    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Title(), "General");
    EXPECT_EQ(window->Width(), 481);
    EXPECT_EQ(window->Height(), 54) << "check box top 14 + height 20 + 20";
    EXPECT_EQ(window->panMain()->Value(), 0);
    EXPECT_FALSE(window->IncludeInWindowMenu) << "never listed in the Window menu";
    EXPECT_FALSE(window->Resizeable());
    EXPECT_TRUE(window->xToolbar()->Visible());
    EXPECT_EQ(Highlighted(*window->xToolbar()), Texts{"btnGeneral"});
    EXPECT_EQ(window->ccSoftwareUpdate1()->Height(), 215) << "the pane sizes itself when it opens";

    EXPECT_TRUE(window->chkStartAtLogin()->Value());
    EXPECT_EQ(window->lblHasInstalledLoginItem()->Text(), "Not Installed");
    EXPECT_FALSE(AnyAutostartEntry()) << "opening leaves the login items alone";
    EXPECT_EQ(testsupport::ReadFile(env_.PreferencesFile()), storedBefore);
}

TEST_F(PreferencesWindowTest, ReopensOnTheStoredPaneWhereItHasContent) {
    struct Case {
        int64_t stored;
        bool debugging;
        int64_t pane;
        std::string title;
        Texts highlighted;
    };
    // Covers a page below the range (-1), each pane with content, and pages with nothing to show.
    // Pages that cannot be used fall back to pane 0. Page 2 is accepted even with debugging off,
    // and then no toolbar item is highlighted.
    const Case cases[] = {
        {-1, false, 0, "General", {"btnGeneral"}},
        {1, false, 1, "Software Update", {"btnSoftwareUpdate"}},
        {2, true, 2, "Debug", {"btnDebug"}},
        // The pane is still reachable from its stored page, but no item stands for it.
        {2, false, 2, "Debug", {}},
        // The empty page and pages beyond it would open an empty window.
        {3, true, 0, "General", {"btnGeneral"}},
        {7, false, 0, "General", {"btnGeneral"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // The debug flag and the stored pane both have to be set before Open(), since the toolbar
        // items and the first pane are settled as the window opens.
        Startup::CachedDebugMode = c.debugging;
        StoreLastPanel(c.stored);
        wndPreferences* window = Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->panMain()->Value(), c.pane);
        EXPECT_EQ(window->Title(), c.title);
        EXPECT_EQ(Highlighted(*window->xToolbar()), c.highlighted);
        // Indexed by the expected pane, which is 0, 1 or 2 in each case. The debug pane's height
        // is read from its control instead of being fixed here: its top plus its height, with
        // nothing added below.
        const int64_t heights[] = {
            54, 215, window->ccDebugSettings1()->Top() + window->ccDebugSettings1()->Height()};
        EXPECT_EQ(window->Height(), heights[c.pane]);
        // Deleted at once, so the next round's Open() builds a new window instead of bringing this
        // one forward with its old pane.
        delete window;
    }
}

TEST_F(PreferencesWindowTest, OpeningOnAPaneSizesAtOnceWithoutTheBlankPage) {
    StoreLastPanel(1);
    std::vector<int64_t> pages;
    // Created directly instead of through ShowPreferencesWindow, because the Change handler must
    // be attached before the first page is chosen.
    auto* window = fw::Window::Create<wndPreferences>();
    window->panMain()->Change.Handle([&] { pages.push_back(window->panMain()->Value()); });
    window->ToolbarInitialize();
    window->ChangeTitle(1, false, true);
    // A single change straight to page 1. A click on the toolbar goes through page 4 first, and
    // the opening must not.
    EXPECT_EQ(pages, std::vector<int64_t>{1});
    EXPECT_EQ(window->Height(), 215);
}

TEST_F(PreferencesWindowTest, ASecondRequestBringsTheOpenWindowForwardUnchanged) {
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    // Leaves the default pane first. If the second request reset the window to General, the pane
    // check at the end would then notice it.
    Click(*window, "btnSoftwareUpdate");
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    // The check at the end means something only if the preferences window is really behind another
    // one at this point.
    ASSERT_EQ(fw::Window::OpenWindows().front(), other);

    CoreWhiteLabel::ShowPreferencesWindow();
    ASSERT_EQ(PreferenceWindows().size(), 1u) << "no second preferences window";
    EXPECT_EQ(fw::Window::OpenWindows().front(), window);
    EXPECT_EQ(window->panMain()->Value(), 1) << "the shown pane stays";
}

TEST_F(PreferencesWindowTest, TheToolbarOffersDebugOnlyWhileDebugging) {
    for (const bool debugging : {false, true}) {
        Startup::CachedDebugMode = debugging;
        wndPreferences* window = Open();
        ASSERT_NE(window, nullptr);
        // The full toolbar, with index 3 reserved for the debug item. With debugging off that slot
        // is erased rather than left blank, so four items remain: an empty one, the two pane items
        // and an empty one.
        Texts expected = {"", "btnGeneral", "btnSoftwareUpdate", "", ""};
        if (debugging)
            expected[3] = "btnDebug";
        else
            expected.erase(expected.begin() + 3);
        EXPECT_EQ(ItemIdentifiers(*window->xToolbar()), expected) << debugging;
        EXPECT_EQ(window->xToolbar()->GetButtonCaption("btnSoftwareUpdate"), "Updates");
        // The next round needs a new window, whose toolbar is built under the other debug mode.
        delete window;
    }
}

TEST_F(PreferencesWindowTest, ClicksSwitchPanesThroughTheBlankPageAndFitTheHeight) {
    Startup::CachedDebugMode = true;
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    const int64_t debugHeight =
        window->ccDebugSettings1()->Top() + window->ccDebugSettings1()->Height();
    struct Step {
        std::string identifier;
        int64_t pane;
        std::string title;
        int64_t height;
    };
    // The first identifier is written in capitals to show that letter case does not matter when a
    // pressed item is matched to its pane. The steps visit each pane once and end on General,
    // which the repeated click further down relies on.
    const Step steps[] = {
        {"BTNSOFTWAREUPDATE", 1, "Software Update", 215},
        {"btnDebug", 2, "Debug", debugHeight},
        {"btnGeneral", 0, "General", 54},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.identifier);
        const auto pages = PagesShownDuring(*window, [&] { Click(*window, step.identifier); });
        // Page 4 is the blank page shown between two panes, so a click on the first step's item
        // gives 4 and then 1.
        EXPECT_EQ(pages, (std::vector<int64_t>{4, step.pane}));
        EXPECT_EQ(window->Title(), step.title);
        EXPECT_EQ(window->Height(), step.height);
        EXPECT_EQ(window->Width(), 481);
        // Exactly one item: the previous pane's highlight has to be cleared when the new one is
        // set.
        ASSERT_EQ(Highlighted(*window->xToolbar()).size(), 1u);
    }
    const auto again = PagesShownDuring(*window, [&] { Click(*window, "btnGeneral"); });
    EXPECT_TRUE(again.empty()) << "the shown pane's item changes nothing";
    EXPECT_EQ(window->Height(), 54);
    EXPECT_TRUE(answerer_.headers.empty());
}

TEST_F(PreferencesWindowTest, AnItemWithoutAPaneShowsTheMessageAndChangesNothing) {
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    Click(*window, "btnSoftwareUpdate");
    // A null item matches no pane. The message it raises is modal, and answerer_ answers it so
    // that the call can return.
    const auto pages = PagesShownDuring(*window, [&] { window->xToolbar_Action(nullptr); });
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(answerer_.headers,
              (Texts{"Event was not handled for this toolbar item. Please contact "
                     "Tarvex Software."}));
    EXPECT_EQ(window->Title(), "Software Update");
    EXPECT_EQ(window->Height(), 215);
}

TEST_F(PreferencesWindowTest, StartAtLoginWritesTheSettingAndFollowsTheLoginItems) {
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    CheckboxTVX& box = *window->chkStartAtLogin();

    // The first click turns the box on. The stored setting, the entry on disk and the label are
    // checked separately, since each could fail without the others.
    box.click();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("StartAtLogin"));
    EXPECT_TRUE(AnyAutostartEntry());
    EXPECT_EQ(window->lblHasInstalledLoginItem()->Text(), "Installed");

    box.click();
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("StartAtLogin"));
    EXPECT_FALSE(AnyAutostartEntry()) << "the entry is removed and none is added";
    EXPECT_EQ(window->lblHasInstalledLoginItem()->Text(), "Not Installed");
}

TEST_F(PreferencesWindowTest, ALoginItemThatCannotBeAddedReadsNotInstalled) {
    // A file where the autostart folder belongs: no entry can be written there.
    testsupport::WriteFile(AutostartDir(), "");
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    window->chkStartAtLogin()->click();
    // The box and the setting keep what the user chose even though adding the entry failed. Only
    // the label reports the real state.
    EXPECT_TRUE(window->chkStartAtLogin()->Value());
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("StartAtLogin"));
    EXPECT_EQ(window->lblHasInstalledLoginItem()->Text(), "Not Installed");
}

TEST_F(PreferencesWindowTest, ClosingStoresThePaneAndReopeningRestoresOnlyPaneAndModes) {
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    // Changes the pane, both toolbar modes, the toolbar's visibility and the window's position, so
    // that reopening shows which of them come back. The pane and the modes do; the hidden toolbar
    // and the position do not.
    Click(*window, "btnSoftwareUpdate");
    window->xToolbar()->SetViewMode(2);
    window->xToolbar()->SetViewSize(2);
    window->xToolbar()->SetVisible(false);
    window->SetLeft(window->Left() + 37);
    ASSERT_TRUE(window->Close());
    // A closed window is deleted by a posted event. Delivering it here makes sure the old window
    // is gone before the next one opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const WindowPrefs stored = CoreBasicUI::GetPrefsWindowValue("WindowPreferences");
    EXPECT_EQ(stored.LastPanel, 1);
    EXPECT_FALSE(stored.ToolbarVisible);

    wndPreferences* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->panMain()->Value(), 1);
    EXPECT_EQ(again->Title(), "Software Update");
    EXPECT_TRUE(again->xToolbar()->Visible()) << "the toolbar always opens visible";
    EXPECT_EQ(again->xToolbar()->ViewMode(), 2);
    EXPECT_EQ(again->xToolbar()->ViewSize(), 2);
    // The stored position is text, hence the conversion. The 37 added above makes it differ from
    // the laid-out position, so equal values would mean the old placement had been restored.
    EXPECT_NE(std::to_string(again->Left()), stored.Left) << "opens at its laid-out placement";
}

TEST_F(PreferencesWindowTest, TheViewMenuHidesAndShowsTheToolbar) {
    wndPreferences* window = Open();
    ASSERT_NE(window, nullptr);
    const auto item = ::ViewHideShowToolbar();
    ASSERT_NE(item, nullptr);

    EXPECT_TRUE(window->HandleMenuCommand("ViewHideShowToolbar"));
    EXPECT_FALSE(window->xToolbar()->Visible());
    // The menu item's text is brought up to date by this call, not by the command itself, so it
    // has to run before the text is read.
    window->RaiseEnableMenuItems();
    EXPECT_EQ(item->Text(), "Show Toolbar");
    EXPECT_TRUE(item->Enabled());

    EXPECT_TRUE(window->HandleMenuCommand("ViewHideShowToolbar"));
    window->RaiseEnableMenuItems();
    EXPECT_TRUE(window->xToolbar()->Visible());
    EXPECT_EQ(item->Text(), "Hide Toolbar");
}

}  // namespace
