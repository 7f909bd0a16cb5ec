// The program log: newest first, at most 100 entries, each new entry shown by every open log
// window.
#include <gtest/gtest.h>

#include "engine/CoreEngine.h"
#include "fw/Window.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/log/wndProgramLog.h"

namespace {

using Texts = std::vector<std::string>;

// The log is a static list that outlives a single test, so it is emptied before the test body and
// again after it; otherwise entries of one test would count towards the sizes another one expects.
class ProgramLogTest : public testing::Test {
protected:
    ProgramLogTest() { CoreEngine::xLogEntries.clear(); }
    ~ProgramLogTest() override { CoreEngine::xLogEntries.clear(); }

    // Takes the first text of each entry in the log's own order, newest first. An entry without
    // texts makes at(0) throw, so this suits only logs where every entry has at least one.
    static std::vector<std::string> FirstCells() {
        std::vector<std::string> cells;
        for (const LogEntryRef& entry : CoreEngine::xLogEntries)
            cells.push_back(entry->Columns.at(0));
        return cells;
    }
};

TEST_F(ProgramLogTest, KeepsTheNewestHundredNewestFirst) {
    for (int i = 1; i <= 150; ++i)
        CoreEngine::AddLogEntry({std::to_string(i), "N", "T", "R", "S", "D"});
    // After 150 additions the entries 1 to 50 have dropped off the old end, which leaves 150 at
    // the front and 51 at the back.
    ASSERT_EQ(CoreEngine::xLogEntries.size(), 100u);
    EXPECT_EQ(CoreEngine::xLogEntries.front()->Columns, (Texts{"150", "N", "T", "R", "S", "D"}));
    EXPECT_EQ(CoreEngine::xLogEntries.back()->Columns.at(0), "51");
    CoreEngine::AddLogEntry({"151"});
    EXPECT_EQ(CoreEngine::xLogEntries.size(), 100u);
    EXPECT_EQ(FirstCells().front(), "151");
    EXPECT_EQ(FirstCells().back(), "52");
}

TEST_F(ProgramLogTest, TextsAreKeptAsGiven) {
    CoreEngine::AddLogEntry({});
    CoreEngine::AddLogEntry({"  padded  ", "", std::string(5000, 'x')});
    EXPECT_EQ(CoreEngine::xLogEntries[0]->Columns,
              (Texts{"  padded  ", "", std::string(5000, 'x')}));
    // The entry without texts was added first, so it now stands at index 1; it is kept as an entry
    // of its own.
    EXPECT_TRUE(CoreEngine::xLogEntries[1]->Columns.empty());
}

class LogWindow : public fw::Window, public CoreEngine::ProgramLogView {
public:
    // Inserting at the front keeps the rows in the log's order, so rows[0] is the latest entry.
    void AddLogRow(const LogEntry& entry) override { rows.insert(rows.begin(), entry.Columns); }
    std::vector<Texts> rows;
};

TEST_F(ProgramLogTest, EveryOpenLogWindowGetsTheNewRow) {
    auto* first = fw::Window::Create<LogWindow>();
    auto* second = fw::Window::Create<LogWindow>();
    CoreEngine::AddLogEntry({"App", "AXWindowMoved", "Title", "AXWindow", "AXStandardWindow", ""});
    for (LogWindow* window : {first, second}) {
        ASSERT_EQ(window->rows.size(), 1u);
        EXPECT_EQ(window->rows[0].at(1), "AXWindowMoved");
    }
    second->Close();
    CoreEngine::AddLogEntry({"App", "AXWindowResized"});
    EXPECT_EQ(first->rows.size(), 2u);
    EXPECT_EQ(first->rows[0].at(1), "AXWindowResized");
    first->Close();
}

// Another application's megabyte titles reach the watchers and the log whole; the log window
// shows their start only, so that laying them out does not hold the agent.
TEST_F(ProgramLogTest, LogWindowCutsLongTexts) {
    const std::string huge = "\u00c4" + std::string(1 << 20, 'x');
    const std::string exact(256, 'y');
    CoreEngine::AddLogEntry({"App", "AXTitleChanged", huge, exact, std::string(257, 'z')});
    auto* window = fw::Window::Create<wndProgramLog>();
    window->LoadLog();
    for (int i = 0; i < 20; ++i) CoreEngine::AddLogEntry({"App", "AXWindowCreated", huge});
    EXPECT_EQ(CoreEngine::xLogEntries.front()->Columns.at(2), huge);
    const SidebarListbox& list = *window->lstEvents();
    // LoadLog brings the one entry already logged and the 20 later ones add a row each, so the
    // oldest entry ends up in row 20.
    ASSERT_EQ(list.ListCount(), 21);
    // The cut counts characters, not bytes: the first letter takes two bytes in UTF-8, and with
    // 255 x it makes 256 characters before the ellipsis.
    const std::string shown = "\u00c4" + std::string(255, 'x') + "\u2026";
    for (int64_t row = 0; row < list.ListCount(); ++row) EXPECT_EQ(list.Cell(row, 2), shown);
    // A text of exactly 256 characters is shown whole; one more, as in the next cell, brings the
    // cut and the ellipsis.
    EXPECT_EQ(list.Cell(20, 3), exact);
    EXPECT_EQ(list.Cell(20, 4), std::string(256, 'z') + "\u2026");
    window->Close();
}

}  // namespace
