/*
 * Checks the application's one menu bar: its structure and texts, the accessor functions that look
 * items up by name, which items get enabled, and which commands are handled. The structural tests
 * read MenuBarMain::Shared() directly, while the accessors go through the current application and
 * so need a ShellEnvironment. The bar is a shared object, so a test that takes an item out puts it
 * back.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "app/MenuBarMain.h"
#include "app/MenuItemAccessors.h"
#include "fw/Application.h"
#include "fw/Exceptions.h"

namespace {

// Every item of the bar with its parent's name, in order.
std::vector<std::pair<std::string, std::string>> Flatten(const fw::MenuItem& parent) {
    // An item is listed directly before its own children, so a submenu's entries follow the
    // submenu. The bar itself appears only as a parent, never as an item.
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& child : parent.Children()) {
        items.emplace_back(parent.Name(), child->Name());
        for (auto& below : Flatten(*child)) items.push_back(below);
    }
    return items;
}

TEST(MenuBarMainTest, OneBarBuiltOnce) {
    const auto bar = MenuBarMain::Shared();
    EXPECT_EQ(bar, MenuBarMain::Shared());
    ASSERT_EQ(bar->Count(), 5);
    const char* menus[] = {"FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->Item(i)->Name(), menus[i]);
}

TEST(MenuBarMainTest, ItemsNamesAreUniqueAndEveryItemIsVisible) {
    const auto items = Flatten(*MenuBarMain::Shared());
    std::set<std::string> names;
    // The second part of insert's result is false for a name already in the set, so the message
    // names the duplicate. Items are looked up by name, and two equal names would make one of them
    // unreachable.
    for (const auto& [parent, name] : items) EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(items.size(), 53u) << "five menus and 48 entries";
    MenuBarMain::Shared()->Walk([](fw::MenuItem& item) { EXPECT_TRUE(item.Visible()); });
}

// A sample of entries, chosen to cover nested submenus, a divider, escaped ampersands, the ^0
// placeholder and both AutoEnable values.
TEST(MenuBarMainTest, EntriesAsBuilt) {
    struct Row {
        const char* name;
        const char* parent;
        const char* text;
        const char* shortcut;
        bool autoEnable;
    };
    const Row rows[] = {
        {"FileSave", "FileMenu", "Save", "Ctrl+S", false},
        {"FileQuit", "FileMenu", "&Quit", "", true},
        {"EditPreferences", "EditMenu", "Preferences...", "Ctrl+,", false},
        {"FindPrevious", "EditFindSubMenu", "Previous", "Ctrl+Shift+G", false},
        {"SpeechStopSpeaking", "EditSpeech", "Stop Speaking", "", false},
        {"ToolbarViewIconsText", "ViewToolbarView", "Icons && Text", "", false},
        {"ToolbarViewSmall", "ViewToolbarView", "Small", "", false},
        {"WindowMinimize", "WindowMenu", "Mi&nimize", "Ctrl+M", false},
        {"WindowProgramLog", "WindowMenu", "Program Log", "Ctrl+2", false},
        {"HelpReportaBug", "HelpMenu", "Contact Support...", "", false},
        {"HelpDividerSection1", "HelpMenu", "-", "", true},
        {"HelpAbout", "HelpMenu", "About ^0", "", false},
    };
    const auto bar = MenuBarMain::Shared();
    for (const Row& row : rows) {
        const auto item = bar->FindItem(row.name);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->Parent()->Name(), row.parent) << row.name;
        EXPECT_EQ(item->Text(), row.text) << row.name;
        EXPECT_EQ(item->AutoEnable(), row.autoEnable) << row.name;
        // Only the presence of a shortcut is compared, not its keys: for an empty text
        // !*row.shortcut is true, and the item's shortcut must then be empty too.
        EXPECT_EQ(item->Shortcut().empty(), !*row.shortcut) << row.name;
    }
    // FindItem returns the base type, so the cast gives null unless the item was really built as
    // the special class.
    EXPECT_NE(std::dynamic_pointer_cast<QuitMenuItem>(bar->FindItem("FileQuit")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PrefsMenuItem>(bar->FindItem("EditPreferences")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<AppleMenuItem>(bar->FindItem("HelpDividerSection3")),
              nullptr);
}

TEST(MenuAccessorsTest, FindTheInstalledItemsAtAnyDepthAndNilOnceRemoved) {
    apptest::ShellEnvironment env;
    ASSERT_NE(FindPrevious(), nullptr);
    ASSERT_NE(SpeechStopSpeaking(), nullptr);
    ASSERT_NE(ToolbarViewSmall(), nullptr);
    EXPECT_EQ(FileQuit()->Name(), "FileQuit");
    const auto update = HelpCheckforUpdates();
    ASSERT_NE(update, nullptr);
    // The shared pointer in update keeps the item alive after its removal, which allows it to be
    // put back at the end. The parent is fetched now, while the item is still in the menu.
    auto* help = update->Parent();
    for (int64_t i = 0; i < help->Count(); ++i) {
        // Count() is read again on every turn, so the index stays in range after the menu has
        // become one shorter.
        if (help->Item(i) == update) help->Remove(i);
    }
    EXPECT_EQ(HelpCheckforUpdates(), nullptr);
    EXPECT_NE(HelpAbout(), nullptr);
    // The other tests look this item up in the same bar.
    help->Append(update);
}

TEST(MenuAccessorsTest, NoApplicationIsANilObjectError) {
    // No ShellEnvironment is made here on purpose. If an earlier test had left an application
    // behind, the accessor would have something to search, so the test stops at once.
    ASSERT_EQ(fw::Application::Current(), nullptr);
    EXPECT_THROW(FileSave(), fw::NilObjectException);
}

TEST(MenuEnablingTest, QuitStaysDisabledAndTheAppItemsAreEnabled) {
    apptest::ShellEnvironment env;
    // Starting with everything disabled shows that the enabled items below were switched on by
    // Event_EnableMenuItems. Quit is preset the other way round, so its final state shows that the
    // same call switched it off.
    MenuBarMain::Shared()->Walk([](fw::MenuItem& item) { item.SetEnabled(false); });
    FileQuit()->SetEnabled(true);
    App::Current().Event_EnableMenuItems();
    EXPECT_FALSE(FileQuit()->Enabled());
    // A braced list needs one element type. The accessors that return a more special item type are
    // therefore converted explicitly.
    for (const auto& item :
         {std::shared_ptr<fw::MenuItem>(EditPreferences()), WindowProgramLog(), WindowMainWindow(),
          WindowBringAlltoFront(), HelpHelp(), HelpReportaBug(), HelpReleaseNotes(),
          std::shared_ptr<fw::MenuItem>(HelpAbout()),
          std::shared_ptr<fw::MenuItem>(HelpCheckforUpdates())}) {
        EXPECT_TRUE(item->Enabled()) << item->Name();
    }
    // An item that the application does not enable keeps the state set by the Walk above.
    EXPECT_FALSE(MenuBarMain::Shared()->FindItem("EditSpecialCharactersCarbon")->Enabled());
}

TEST(MenuHandlersTest, EveryApplicationItemIsHandled) {
    apptest::ShellEnvironment env;
    App::Current().AddMenuHandlers();
    std::vector<std::string> opened;
    // The replacement only records the address, so no browser is started. It refers to the local
    // vector and must be taken out again before the test ends.
    App::SetUrlOpenerForTesting([&](const std::string& url) { opened.push_back(url); });
    for (const char* name :
         {"HelpHelp", "HelpCheckforUpdates", "HelpReleaseNotes", "HelpReportaBug",
          "EditPreferences", "WindowProgramLog", "WindowMainWindow", "FileQuit"}) {
        EXPECT_TRUE(App::Current().Framework()->HandleMenuCommand(name)) << name;
    }
    App::SetUrlOpenerForTesting(nullptr);
    // Eight commands are handled but only one address is opened, so the other seven do their work
    // without the opener.
    EXPECT_EQ(opened,
              std::vector<std::string>{"https://www.tarvexsw.com/products/orvanel/manual.php"});
    EXPECT_FALSE(env.exitStatus) << "the menu bar's Quit does not quit";
}

}  // namespace
