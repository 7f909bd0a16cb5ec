// The program log window: opened from the log, newest entry on top, one window at a time, each
// new entry put on top while it is open, and a list that follows the window's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/CoreEngineShell.h"
#include "engine/CoreEngine.h"
#include "support/OpenWindows.h"
#include "support/ProgramLogRows.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/log/wndProgramLog.h"

namespace {

using testsupport::ListRow;
using testsupport::ListRows;
using testsupport::LogAsRows;

using Texts = std::vector<std::string>;

// Fixture for tests that fill the static log and open its window. The log belongs to the whole
// process, so it is emptied on both sides of each test, and the windows are closed before the
// final clearing.
class ProgramLogWindowTest : public testing::Test {
protected:
    ProgramLogWindowTest() { CoreEngine::xLogEntries.clear(); }
    ~ProgramLogWindowTest() override {
        testsupport::CloseAllWindows();
        CoreEngine::xLogEntries.clear();
    }

    // Entries "1" .. "count", each with six texts; "count" ends up newest.
    static void LogNumbered(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            CoreEngine::AddLogEntry({n, "AXWindowMoved", "Title " + n, "AXWindow",
                                     "AXStandardWindow", "Description " + n});
        }
    }

    static std::vector<wndProgramLog*> LogWindows() {
        return testsupport::OpenWindowsOf<wndProgramLog>();
    }

    // Null for no window and also for more than one, so a null check proves that there is exactly
    // one.
    static wndProgramLog* OnlyLogWindow() {
        const auto windows = LogWindows();
        return windows.size() == 1 ? windows.front() : nullptr;
    }
};

TEST_F(ProgramLogWindowTest, OpensShowingTheNewestHundredNewestFirst) {
    // Fifty more than the list holds. With 150 on top, row 99 shows 150 - 99 = 51, and entries 1
    // to 50 have no row.
    LogNumbered(150);
    CoreEngine::ShowProgramLog();

    wndProgramLog* window = OnlyLogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Title(), "Program Log");
    EXPECT_EQ(window->Width(), 800);
    EXPECT_EQ(window->Height(), 400);
    const SidebarListbox& list = *window->lstEvents();
    ASSERT_EQ(list.ColumnCount(), 6);
    EXPECT_TRUE(list.HasHeading());
    const Texts headings = {"App", "Notification", "Title", "Role", "Sub-Role", "Description"};
    for (int64_t column = 0; column < 6; ++column)
        EXPECT_EQ(list.Heading(column), headings[static_cast<size_t>(column)]);

    ASSERT_EQ(list.ListCount(), 100);
    EXPECT_EQ(ListRow(list, 0), (Texts{"150", "AXWindowMoved", "Title 150", "AXWindow",
                                       "AXStandardWindow", "Description 150"}));
    EXPECT_EQ(list.Cell(99, 0), "51");
    EXPECT_EQ(ListRows(list), LogAsRows());
}

TEST_F(ProgramLogWindowTest, AnEmptyLogOpensAnEmptyList) {
    CoreEngine::ShowProgramLog();
    wndProgramLog* window = OnlyLogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lstEvents()->ListCount(), 0);
}

TEST_F(ProgramLogWindowTest, ASecondRequestBringsTheOpenWindowForward) {
    LogNumbered(3);
    CoreEngine::ShowProgramLog();
    wndProgramLog* window = OnlyLogWindow();
    ASSERT_NE(window, nullptr);
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    ASSERT_EQ(fw::Window::OpenWindows().front(), other);
    // The window is now hidden as well as behind another, so the second request has to show it
    // again, not just raise it.
    window->Hide();

    CoreEngine::ShowProgramLog();
    EXPECT_EQ(OnlyLogWindow(), window) << "no second log window";
    EXPECT_EQ(fw::Window::OpenWindows().front(), window);
    EXPECT_TRUE(window->Visible());
    // Filling the list a second time would leave six rows here.
    EXPECT_EQ(window->lstEvents()->ListCount(), 3) << "the open window is not filled again";
}

TEST_F(ProgramLogWindowTest, EntriesLoggedWhileOpenGoOnTopAndTheListKeepsAHundred) {
    LogNumbered(150);
    CoreEngine::ShowProgramLog();
    wndProgramLog* window = OnlyLogWindow();
    ASSERT_NE(window, nullptr);
    const SidebarListbox& list = *window->lstEvents();

    // The new entry pushes every row down by one. 150 moves to row 1, and 51 drops off the end to
    // keep the list at a hundred, which leaves 52 in the last row.
    CoreEngine::AddLogEntry({"151", "AXFocusedWindowChanged", "T", "R", "S", "D"});
    ASSERT_EQ(list.ListCount(), 100);
    EXPECT_EQ(ListRow(list, 0), (Texts{"151", "AXFocusedWindowChanged", "T", "R", "S", "D"}));
    EXPECT_EQ(list.Cell(1, 0), "150");
    EXPECT_EQ(list.Cell(99, 0), "52");

    // Rows of fewer texts leave the rest empty; texts past the last column are not shown.
    const std::vector<std::pair<Texts, Texts>> cases = {
        {{}, {"", "", "", "", "", ""}},
        {{"Finder", "AXWindowCreated"}, {"Finder", "AXWindowCreated", "", "", "", ""}},
        {{"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "f"}},
    };
    // The same list takes all three, each landing on row 0 while the count stays at 100. An entry
    // with no texts still gets a row of its own.
    for (const auto& [texts, shown] : cases) {
        CoreEngine::AddLogEntry(texts);
        EXPECT_EQ(ListRow(list, 0), shown) << texts.size() << " texts";
        EXPECT_EQ(list.ListCount(), 100);
    }
    EXPECT_EQ(ListRows(list), LogAsRows());
}

TEST_F(ProgramLogWindowTest, ReopeningAfterCloseBuildsAFreshWindowFromTheLog) {
    CoreEngine::AddLogEntry({"Finder", "AXWindowCreated"});
    CoreEngine::ShowProgramLog();
    wndProgramLog* first = OnlyLogWindow();
    ASSERT_NE(first, nullptr);
    // Kept as a number because the first window is deleted before the comparison. Comparing
    // addresses would prove little, since the new window may be given the same memory.
    const int64_t firstHandle = first->Handle();
    // Leaves a selection behind, so that state carried over to the second window would show up in
    // its selection count.
    first->lstEvents()->SetSelected(0, true);

    ASSERT_TRUE(first->HandleMenuCommand("FileClose"));
    EXPECT_TRUE(LogWindows().empty());
    // Delivers the posted deletion of the closed window, so the entries logged next cannot reach a
    // list that is still waiting to be destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LogNumbered(2);

    CoreEngine::ShowProgramLog();
    wndProgramLog* second = OnlyLogWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Handle(), firstHandle);
    // One entry from before the first window and two logged while none was open: the list is built
    // from the log, not from what the old window showed.
    EXPECT_EQ(second->lstEvents()->ListCount(), 3);
    EXPECT_EQ(ListRows(*second->lstEvents()), LogAsRows());
    EXPECT_EQ(second->lstEvents()->SelCount(), 0) << "nothing carried over from the closed window";
}

TEST_F(ProgramLogWindowTest, TheListFillsTheWindowAtAnySize) {
    LogNumbered(5);
    CoreEngine::ShowProgramLog();
    wndProgramLog* window = OnlyLogWindow();
    ASSERT_NE(window, nullptr);
    const SidebarListbox& list = *window->lstEvents();

    // 64 by 64 is the smallest size the window accepts, and 1000 by 700 is larger than the 800 by
    // 400 it opens with, so the list has to both shrink and grow.
    for (const auto& [width, height] : {std::pair{64, 64}, std::pair{1000, 700}}) {
        window->SetWidth(width);
        window->SetHeight(height);
        // Resizing may take effect through queued events, so they are processed before the sizes
        // are read.
        QApplication::processEvents();
        EXPECT_EQ(window->Width(), width);
        EXPECT_EQ(window->Height(), height);
        EXPECT_EQ(list.Left(), 0);
        EXPECT_EQ(list.Top(), 0);
        EXPECT_EQ(list.Width(), width);
        EXPECT_EQ(list.Height(), height);
    }
    window->SetWidth(10);
    window->SetHeight(10);
    QApplication::processEvents();
    EXPECT_EQ(window->Width(), 64) << "the window keeps its minimum size";
    EXPECT_EQ(window->Height(), 64);
}

// Another application's megabyte titles reach the watchers and the log whole; the log window
// shows their start only, so that laying them out does not hold the agent.
TEST_F(ProgramLogWindowTest, LongTextsAreCutInTheCellsOnly) {
    // The first letter takes two bytes in UTF-8. A cut that counted bytes would keep one x fewer
    // than the 255 expected below.
    const std::string huge = "\u00c4" + std::string(1 << 20, 'x');
    const std::string exact(256, 'y');
    // Sets the limit from both sides: 256 characters stay whole, while 257 are cut to 256 and gain
    // an ellipsis.
    CoreEngine::AddLogEntry({"App", "AXTitleChanged", huge, exact, std::string(257, 'z')});
    auto* window = fw::Window::Create<wndProgramLog>();
    // Texts reach the list in two ways, and both must cut. This call loads the one entry already
    // in the log; the loop after it adds twenty more while the window exists, which makes 21 rows.
    window->LoadLog();
    for (int i = 0; i < 20; ++i) CoreEngine::AddLogEntry({"App", "AXWindowCreated", huge});
    // Checked on the newest entry: the cut belongs to the display, and the log keeps the full
    // text.
    EXPECT_EQ(CoreEngine::xLogEntries.front()->Columns.at(2), huge);
    const SidebarListbox& list = *window->lstEvents();
    ASSERT_EQ(list.ListCount(), 21);
    const std::string shown = "\u00c4" + std::string(255, 'x') + "\u2026";
    for (int64_t row = 0; row < list.ListCount(); ++row) EXPECT_EQ(list.Cell(row, 2), shown);
    // The first entry was loaded before the others, so the twenty later ones have pushed it down
    // to row 20.
    EXPECT_EQ(list.Cell(20, 3), exact);
    EXPECT_EQ(list.Cell(20, 4), std::string(256, 'z') + "\u2026");
}

}  // namespace
