/*
 * Checks how the Window menu mirrors the open windows. WindowMenuCreate builds one entry for each
 * listed window and tags it with the window's handle; choosing the entry later finds the window by
 * that tag. An enabling pass then brings titles, check marks and enabled states up to date, so a
 * test that looks at these has to build the menu first and run the pass second. Where a test lets
 * the event loop run instead of calling WindowMenuCreate, it relies on the windows rebuilding the
 * menu themselves.
 */
#include "ui/window/CoreBasicUIWindowMenu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "StandardMenuBar.h"
#include "fw/MenuCommands.h"
#include "ui/window/MenuItem_Window.h"
#include "ui/window/WindowTVX.h"

namespace {

using fw::Window;

// Makes the frame a constructor argument, so that Open can create windows of any frame kind
// through Window::Create.
class PlainWindow : public WindowTVX {
public:
    explicit PlainWindow(Frame frame = Frame::Document) : WindowTVX(frame) {}
};

class WindowMenuTest : public ::testing::Test {
protected:
    void TearDown() override { testmenus::CloseAllWindows(); }

    // The title is set before Show, so a rebuild set off by the activation already finds it. The
    // window opened last is at the front, which makes the expected entry order the reverse of the
    // opening order.
    PlainWindow* Open(const std::string& title, Window::Frame frame = Window::Frame::Document) {
        auto* window = Window::Create<PlainWindow>(frame);
        window->SetTitle(title);
        window->Show("", false);
        return window;
    }

    // The cast skips the menu's fixed items, and what remains keeps its menu order.
    std::vector<MenuItem_Window*> Entries() const {
        std::vector<MenuItem_Window*> entries;
        for (const auto& item : app.Find("WindowMenu")->Children()) {
            if (auto* entry = dynamic_cast<MenuItem_Window*>(item.get())) entries.push_back(entry);
        }
        return entries;
    }

    std::vector<std::string> EntryTexts() const {
        std::vector<std::string> texts;
        for (MenuItem_Window* entry : Entries()) texts.push_back(entry->Text());
        return texts;
    }

    // Passes the frontmost window as the current one, since the check mark depends on it.
    void RunEnablingPass() {
        fw::MenuCommands::RunEnablingPass(*app.MenuBar(), Window::WindowAt(0));
    }

    testmenus::TestApplication app;
};

TEST_F(WindowMenuTest, EntriesFollowTheFixedItemsFrontToBackWithHandleTags) {
    PlainWindow* first = Open("First");
    PlainWindow* second = Open("Second");
    CoreBasicUI::WindowMenuCreate();

    const auto& children = app.Find("WindowMenu")->Children();
    // Eight fixed items, indexes 0 to 7 with WindowDivider2 as the last, plus two entries. The
    // first entry is therefore always at index 8.
    ASSERT_EQ(children.size(), 10u);
    EXPECT_EQ(children[7]->Name(), "WindowDivider2");
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], children[8].get());
    EXPECT_EQ(entries[0]->Text(), "Second");
    EXPECT_EQ(entries[0]->Tag().Int64Value(), second->Handle());
    EXPECT_EQ(entries[1]->Tag().Int64Value(), first->Handle());
    for (MenuItem_Window* entry : entries) {
        // A fresh entry is unchecked and disabled, and automatic enabling is off, so its state
        // comes from the enabling pass.
        EXPECT_FALSE(entry->Enabled());
        EXPECT_FALSE(entry->Checked());
        EXPECT_FALSE(entry->AutoEnable());
        EXPECT_TRUE(entry->Name().empty());
    }

    // A rebuild replaces the entries instead of adding to them.
    CoreBasicUI::WindowMenuCreate();
    EXPECT_EQ(app.Find("WindowMenu")->Count(), 10);
}

// The windows that must be missing cover the four reasons for it: the frame kind, the opt-out
// flag, never having been shown, and not being a WindowTVX.
TEST_F(WindowMenuTest, OnlyVisibleDocumentBaseWindowsThatOptInAreListed) {
    Open("Document");
    Open("Textured", Window::Frame::TexturedDocument);
    for (auto frame : {Window::Frame::MovableModal, Window::Frame::Floating,
                       Window::Frame::GlobalFloating, Window::Frame::Sheet}) {
        Open("Excluded frame", frame);
    }
    Open("Opted out")->IncludeInWindowMenu = false;
    Window::Create<PlainWindow>()->SetTitle("Never shown");
    auto* plain = Window::Create<Window>();
    plain->SetTitle("Not a base window");
    plain->Show();
    CoreBasicUI::WindowMenuCreate();

    EXPECT_EQ(EntryTexts(), (std::vector<std::string>{"Textured", "Document"}));
}

// A window is still hidden when it opens; its activation lists it.
TEST_F(WindowMenuTest, BaseWindowsRebuildTheMenuWhenTheyActivateAndClose) {
    PlainWindow* a = Open("A");
    Open("B");
    // Delivers the pending activations. The test never calls WindowMenuCreate, so the entries can
    // only come from the windows' own rebuild.
    QCoreApplication::processEvents();
    EXPECT_EQ(EntryTexts(), (std::vector<std::string>{"B", "A"}));
    a->Close();
    // No events are processed after Close, so closing has to rebuild the menu at once.
    EXPECT_EQ(EntryTexts(), (std::vector<std::string>{"B"}));
}

TEST_F(WindowMenuTest, EnablingPassChecksTheFrontWindowAndRefreshesTitles) {
    PlainWindow* back = Open("Back");
    Open("Front");
    CoreBasicUI::WindowMenuCreate();
    // Renamed after the menu was built, so the entry holds the old title until the pass reads it
    // again.
    back->SetTitle("Back renamed");
    RunEnablingPass();

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0]->Checked());
    EXPECT_FALSE(entries[1]->Checked());
    EXPECT_EQ(entries[1]->Text(), "Back renamed");
    EXPECT_TRUE(entries[0]->Enabled());
    EXPECT_TRUE(entries[1]->Enabled());
    EXPECT_TRUE(app.Find("EditPreferences")->Enabled());
    EXPECT_TRUE(app.Find("WindowBringAlltoFront")->Enabled());
}

// Two ways to have no check mark: the front window has no entry, or it has one but is minimized.
TEST_F(WindowMenuTest, NoEntryIsCheckedWhenTheFrontWindowIsNotCurrent) {
    PlainWindow* listed = Open("Listed");
    PlainWindow* about = Open("About");
    about->IncludeInWindowMenu = false;
    CoreBasicUI::WindowMenuCreate();
    RunEnablingPass();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_FALSE(Entries()[0]->Checked());

    // Brings the listed window to the front, so that being minimized is the only reason left for
    // the missing check mark.
    about->Close();
    ASSERT_EQ(Window::WindowAt(0), listed);
    listed->MinimizeTVX();
    ASSERT_TRUE(listed->IsMinimizedTVX());
    RunEnablingPass();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_FALSE(Entries()[0]->Checked());
    // Unlike the entry of a hidden window, that of a minimized one can still be chosen.
    EXPECT_TRUE(Entries()[0]->Enabled());
}

// For a hidden window the pass only disables the entry. Its text and check mark stay as the
// previous pass left them, which is why the new title does not appear.
TEST_F(WindowMenuTest, EntryOfAHiddenWindowKeepsItsTextAndCheckButIsDisabled) {
    PlainWindow* window = Open("Soon hidden");
    CoreBasicUI::WindowMenuCreate();
    RunEnablingPass();
    ASSERT_TRUE(Entries()[0]->Checked());

    window->SetTitle("Renamed while hidden");
    window->Hide();
    RunEnablingPass();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]->Text(), "Soon hidden");
    EXPECT_TRUE(Entries()[0]->Checked());
    EXPECT_FALSE(Entries()[0]->Enabled());
}

TEST_F(WindowMenuTest, ChoosingAnEntryShowsItsOwnWindowEvenWithTheSameTitle) {
    PlainWindow* first = Open("Same");
    PlainWindow* second = Open("Same");
    CoreBasicUI::WindowMenuCreate();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The titles are equal, so only the handle in the tag tells the two entries apart.
    MenuItem_Window* entryOfFirst =
        entries[0]->Tag().Int64Value() == first->Handle() ? entries[0] : entries[1];

    EXPECT_TRUE(entryOfFirst->Action());
    EXPECT_EQ(Window::WindowAt(0), first);

    // Index 8 still holds the entry of the second window: choosing the first one moved the windows
    // but has not yet reordered the menu.
    const auto entryOfSecond = app.Find("WindowMenu")->Item(8);
    ASSERT_EQ(entryOfSecond->Tag().Int64Value(), second->Handle());
    EXPECT_TRUE(entryOfSecond->Action());
    EXPECT_EQ(Window::WindowAt(0), second);
}

TEST_F(WindowMenuTest, EntryOfAClosedWindowReportsTheChoiceAsNotHandled) {
    PlainWindow* window = Open("Gone");
    CoreBasicUI::WindowMenuCreate();
    // The shared pointer keeps the entry alive when closing the window rebuilds the menu without
    // it. Its tag then names a handle that no open window has.
    const std::shared_ptr<fw::MenuItem> entry = app.Find("WindowMenu")->Item(8);
    window->Close();
    EXPECT_FALSE(entry->Action());
    EXPECT_FALSE(fw::MenuCommands::Dispatch(*entry, Window::WindowAt(0)));
}

TEST_F(WindowMenuTest, WindowsMenuBarShowsTheEntriesWithTheFrontOneChecked) {
    Open("Behind");
    PlainWindow* front = Open("In front");
    QCoreApplication::processEvents();

    QMenu* windowMenu = nullptr;
    for (QAction* action : front->menuBar()->actions()) {
        if (action->text() == "Window") windowMenu = action->menu();
    }
    ASSERT_NE(windowMenu, nullptr);
    // Qt emits this signal when a menu is about to open. Nothing opens it here, so the test emits
    // it to have the native menu brought up to date.
    emit windowMenu->aboutToShow();

    std::vector<std::pair<std::string, bool>> shown;
    // Skips the eight fixed items, as in the menu model.
    for (QAction* action : windowMenu->actions().mid(8)) {
        shown.emplace_back(action->text().toStdString(), action->isChecked());
    }
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, bool>>{{"In front", true}, {"Behind", false}}));
}

}  // namespace
