/*
 * Checks the menu tree, the enabling pass, command routing and the Qt menus built from the tree.
 * SetUp puts one sample tree on a window whose enabling hook, like the application's, writes to a
 * shared log, so the order of calls can be compared. Commands and shortcuts go through that
 * window, and handlers that record their calls show who took them. Tests that look at the Qt side
 * emit aboutToShow or run the event loop first, because the Qt menus take over changes at those
 * moments.
 */
#include "fw/MenuItem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <functional>

#include "fw/Application.h"
#include "fw/Exceptions.h"
#include "fw/MenuCommands.h"
#include "fw/TextField.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"

namespace {

using fw::MenuItem;

// Auto-enable decides what an enabling pass does to the item: with true its state is left alone,
// with false it is switched off until somebody enables it again.
std::shared_ptr<MenuItem> Item(const std::string& text, const std::string& name,
                               const std::string& shortcut = "", bool autoEnable = true) {
    auto item = std::make_shared<MenuItem>(text);
    item->SetName(name);
    item->SetShortcut(shortcut);
    item->SetAutoEnable(autoEnable);
    return item;
}

// File (Close ⌘W, no auto-enable), Edit (Copy, Select All), Window (Minimize, no auto-enable,
// in a submenu of Window).
std::shared_ptr<MenuItem> SampleMenuBar() {
    // The root has no text or name of its own; its children are the menus of the bar, so File,
    // Edit and Window are items 0, 1 and 2. Tests rely on these positions and on the separator at
    // index 1 of Edit.
    auto root = std::make_shared<MenuItem>();
    auto file = Item("File", "FileMenu");
    file->Append(Item("Close", "FileClose", "Ctrl+W", false));
    auto edit = Item("Edit", "EditMenu");
    edit->Append(Item("Copy", "EditCopy", "Ctrl+C"));
    edit->Append(std::make_shared<MenuItem>("-"));
    edit->Append(Item("Select All", "EditSelectAll", "Ctrl+A"));
    auto window = Item("Window", "WindowMenu");
    auto arrange = Item("Arrange", "WindowArrange");
    arrange->Append(Item("Minimize", "WindowMinimize", "Ctrl+M", false));
    window->Append(arrange);
    root->Append(file);
    root->Append(edit);
    root->Append(window);
    return root;
}

class RecordingApp : public fw::Application {
public:
    std::vector<std::string>* log = nullptr;
    void EnableMenuItems() override {
        if (log != nullptr) log->push_back("app");
    }
};

class MenuWindow : public fw::Window {
public:
    std::vector<std::string>* log = nullptr;
    bool closeAllowed = true;
    std::function<void()> onEnable;

protected:
    // Runs inside the enabling pass, after items without auto-enable have been switched off, so
    // FileClose stays off unless closeAllowed is true. The window's tree must contain an item
    // named FileClose, as the pointer found is used at once.
    void EnableMenuItems() override {
        if (log != nullptr) log->push_back("window");
        if (onEnable) onEnable();
        if (closeAllowed) MenuBar()->FindItem("FileClose")->SetEnabled(true);
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.log = &log;
        window = fw::Window::Create<MenuWindow>();
        window->log = &log;
        window->SetMenuBar(root);
        window->Show();
    }
    // Closes the windows before the fixture's members are destroyed, since a MenuWindow keeps a
    // raw pointer to log.
    void TearDown() override { testsupport::CloseAllWindows(); }
    std::vector<std::string> log;
    RecordingApp app;
    std::shared_ptr<MenuItem> root = SampleMenuBar();
    MenuWindow* window = nullptr;
};

TEST_F(MenuTest, TreeFindsItemsByNameAtAnyDepth) {
    EXPECT_EQ(root->FindItem("WindowMinimize")->Text(), "Minimize");
    EXPECT_EQ(root->FindItem("WindowMinimize")->Parent()->Name(), "WindowArrange");
    EXPECT_EQ(root->FindItem("Nothing"), nullptr);
    EXPECT_TRUE(root->FindItem("EditMenu")->Item(1)->IsSeparator());
    // Three children mean valid indexes 0 to 2, so 3 is already out of range; for Insert, 4 lies
    // beyond the end.
    EXPECT_THROW(root->Item(3), fw::OutOfBoundsException);
    EXPECT_THROW(root->Insert(4, std::make_shared<MenuItem>("x")), fw::OutOfBoundsException);
    auto edit = root->FindItem("EditMenu");
    // Removing Copy also takes it out of name lookup and leaves the separator and Select All,
    // hence the count of 2.
    edit->Remove(0);
    EXPECT_EQ(root->FindItem("EditCopy"), nullptr);
    EXPECT_EQ(edit->Count(), 2);
}

TEST_F(MenuTest, EnablingPassDisablesNonAutoItemsThenAsksWindowThenApplication) {
    auto minimize = root->FindItem("WindowMinimize");
    auto close = root->FindItem("FileClose");
    auto copy = root->FindItem("EditCopy");
    minimize->SetEnabled(true);
    close->SetEnabled(false);
    fw::MenuCommands::RunEnablingPass(*root, window);
    EXPECT_FALSE(minimize->Enabled());  // auto-enable off and nobody enabled it
    EXPECT_TRUE(close->Enabled());      // the window enabled it
    EXPECT_TRUE(copy->Enabled());       // auto-enable on: left alone
    EXPECT_EQ(log, (std::vector<std::string>{"window", "app"}));
}

TEST_F(MenuTest, CommandsGoToFocusedControlThenWindowThenApplication) {
    auto* field = new fw::TextField(*window);
    std::vector<std::string> handled;
    // Both the field and the window have a handler for EditCopy; as the field's returns true,
    // "window copy" must not appear in the list.
    field->AddMenuHandler("EditCopy", [&] {
        handled.push_back("field copy");
        return true;
    });
    field->AddMenuHandler("EditSelectAll", [&] {
        handled.push_back("field passes select all");
        return false;
    });
    window->AddMenuHandler("EditSelectAll", [&] {
        handled.push_back("window select all");
        return true;
    });
    window->AddMenuHandler("EditCopy", [&] {
        handled.push_back("window copy");
        return true;
    });
    app.AddMenuHandler("FileClose", [&] {
        handled.push_back("app close");
        return true;
    });
    field->SetFocus();
    // Routing starts at the focused control, so the expectations below mean nothing unless the
    // field really has the focus.
    ASSERT_EQ(window->FocusedControl(), field);

    EXPECT_TRUE(fw::MenuCommands::Dispatch(*root->FindItem("EditCopy"), window));
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*root->FindItem("EditSelectAll"), window));
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*root->FindItem("FileClose"), window));
    EXPECT_FALSE(fw::MenuCommands::Dispatch(*root->FindItem("WindowMinimize"), window));
    EXPECT_EQ(handled, (std::vector<std::string>{"field copy", "field passes select all",
                                                 "window select all", "app close"}));
}

// An item class with its own Action, as the Window menu's entries have.
class ActingItem : public MenuItem {
public:
    // Shares the name EditCopy with a handler that the window registers, so the two compete for
    // one command.
    explicit ActingItem(int* count) : MenuItem("Entry"), count_(count) { SetName("EditCopy"); }
    bool Action() override {
        ++*count_;
        return true;
    }

private:
    int* count_;
};

TEST_F(MenuTest, AnItemsOwnActionComesBeforeTheHandlers) {
    int actions = 0;
    bool windowHandled = false;
    window->AddMenuHandler("EditCopy", [&] { return windowHandled = true; });
    auto entry = std::make_shared<ActingItem>(&actions);
    root->FindItem("EditMenu")->Append(entry);
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*entry, window));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(windowHandled);
}

TEST_F(MenuTest, ShortcutsFollowTheEnabledStateOfTheirPass) {
    int closes = 0;
    int minimizes = 0;
    window->AddMenuHandler("FileClose", [&] { return ++closes > 0; });
    window->AddMenuHandler("WindowMinimize", [&] { return ++minimizes > 0; });

    root->FindItem("FileClose")->SetEnabled(false);  // the pass enables it again
    EXPECT_TRUE(window->DispatchShortcut("Ctrl+W"));
    // The pass before the shortcut now switches Close off and the window doesn't switch it back
    // on, so the handler isn't reached and closes stays at 1.
    window->closeAllowed = false;
    EXPECT_FALSE(window->DispatchShortcut("Ctrl+W"));
    EXPECT_FALSE(window->DispatchShortcut("Ctrl+M"));  // nobody enables Minimize
    EXPECT_FALSE(window->DispatchShortcut("Ctrl+Q"));  // no such item
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(minimizes, 0);

    // The window's own Qt shortcut for the keys leads to the same road.
    window->closeAllowed = true;
    bool found = false;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() != QKeySequence("Ctrl+W")) continue;
        found = true;
        // Emits the signal by name as if the keys had been pressed, without a real key event or
        // keyboard focus. The handler runs once more and takes closes from 1 to 2.
        QMetaObject::invokeMethod(shortcut, "activated");
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(closes, 2);
}

TEST_F(MenuTest, MenuBarShowsTheTreeAsTheEnablingPassLeftIt) {
    QMenuBar* bar = window->menuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[1]->text(), "Edit");
    QMenu* file = bar->actions()[0]->menu();
    window->closeAllowed = false;
    root->FindItem("FileClose")->SetChecked(true);
    // Emitting the signal runs the enabling pass and refreshes the menu without putting it on
    // screen.
    emit file->aboutToShow();
    ASSERT_EQ(file->actions().size(), 1);
    QAction* close = file->actions()[0];
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(close->isChecked());
    EXPECT_TRUE(close->text().startsWith("Close\t"));

    window->closeAllowed = true;
    emit file->aboutToShow();
    EXPECT_TRUE(file->actions()[0]->isEnabled());

    // Choosing the action routes its command.
    bool closed = false;
    window->AddMenuHandler("FileClose", [&] { return closed = true; });
    file->actions()[0]->trigger();
    EXPECT_TRUE(closed);

    // A change of the tree's shape shows after the event loop has run.
    root->Append(Item("Help", "HelpMenu"));
    // One menu added and one hidden keep the number at three, so it is the texts at 1 and 2 that
    // prove the change: File, Window, Help.
    root->FindItem("EditMenu")->SetVisible(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[1]->text(), "Window");
    EXPECT_EQ(bar->actions()[2]->text(), "Help");
}

// Opening a menu runs the enabling pass, which may rename items (Show/Hide Toolbar); the open
// menu must stay open with the new text, not be replaced under the user's pointer.
TEST_F(MenuTest, AMenuStaysOpenWhenItsEnablingPassRenamesAnItem) {
    window->onEnable = [this] { root->FindItem("FileClose")->SetText("Close Toolbar"); };
    QMenu* file = window->menuBar()->actions()[0]->menu();
    // popup returns at once, unlike exec, so the test can go on while the menu is open; the event
    // loop then runs whatever the rename may have queued.
    file->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(window->menuBar()->actions()[0]->menu(), file);
    EXPECT_TRUE(file->actions()[0]->text().startsWith("Close Toolbar\t"));
    file->hide();

    // A rename while every menu is closed shows in the menu without reopening it.
    window->onEnable = nullptr;
    root->FindItem("FileClose")->SetText("Close All");
    QCoreApplication::processEvents();
    EXPECT_TRUE(file->actions()[0]->text().startsWith("Close All\t"));
}

TEST_F(MenuTest, SeparatorsAndSubmenusAppearInTheirMenus) {
    QMenu* edit = window->menuBar()->actions()[1]->menu();
    emit edit->aboutToShow();
    ASSERT_EQ(edit->actions().size(), 3);
    EXPECT_TRUE(edit->actions()[1]->isSeparator());
    QMenu* windowMenu = window->menuBar()->actions()[2]->menu();
    emit windowMenu->aboutToShow();
    ASSERT_EQ(windowMenu->actions().size(), 1);
    ASSERT_NE(windowMenu->actions()[0]->menu(), nullptr);
    // The submenu gets no aboutToShow of its own here: opening its parent must have filled it.
    EXPECT_EQ(windowMenu->actions()[0]->menu()->actions()[0]->text().section('\t', 0, 0),
              "Minimize");
}

// Texts from outside (window titles, application names) show every "&" as it is, in the menu
// bar and in pop-up menus, while our own texts keep their keyboard letter.
TEST_F(MenuTest, LiteralTextsShowTheirAmpersandsAndOwnTextsKeepTheirKeyLetter) {
    const auto add = [](MenuItem& menu, const std::string& text, bool literal) {
        auto item = std::make_shared<MenuItem>(text);
        item->SetLiteral(literal);
        menu.Append(item);
    };
    auto edit = root->FindItem("EditMenu");
    add(*edit, "AT&T Connect", true);
    add(*edit, "Save && &Quit", false);
    QCoreApplication::processEvents();
    QMenu* menu = window->menuBar()->actions()[1]->menu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 5);
    // The text the menu shows, its keyboard letter marker taken out.
    EXPECT_EQ(menu->actions()[3]->iconText(), "AT&T Connect");
    EXPECT_EQ(menu->actions()[4]->iconText(), "Save & Quit");
    EXPECT_EQ(menu->actions()[4]->text(), "Save && &Quit");

    auto popUp = std::make_shared<MenuItem>();
    add(*popUp, "AT&T Connect", true);
    QString shown;
    // PopUp has to run an event loop until the menu closes, so the look at the open menu and its
    // closing are queued beforehand. If no menu is up, shown stays empty and the comparison fails.
    QTimer::singleShot(0, [&shown] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (open == nullptr) return;
        shown = open->actions().value(0)->iconText();
        open->close();
    });
    popUp->PopUp(QPoint(10, 10));
    EXPECT_EQ(shown, "AT&T Connect");
}

TEST_F(MenuTest, DocumentWindowsTakeTheApplicationsMenuBar) {
    // The document window is given the very same tree, not a copy of it, while a MovableModal
    // window gets none.
    app.SetMenuBar(root);
    auto* document = fw::Window::Create<fw::Window>();
    auto* dialog = fw::Window::Create<fw::Window>(fw::Window::Frame::MovableModal);
    EXPECT_EQ(document->MenuBar(), root);
    EXPECT_EQ(dialog->MenuBar(), nullptr);
}

}  // namespace
