/*
 * Checks dragging in a SidebarListbox, both the text a drag hands over and the moving of rows, and
 * also the triangle that opens a folder. The text test calls the list's drag handler directly
 * through a small subclass; the others send mouse events at pixel positions, where y divided by
 * the row height of 20 gives the row. State builds up inside each test, so a later step works on
 * the selection, flags or row order that the earlier steps left.
 */
#include <gtest/gtest.h>

#include "SidebarListboxFixture.h"

namespace {

// Reaches the list's answer to a starting drag.
class DragProbe : public SidebarListbox {
public:
    using SidebarListbox::SidebarListbox;
    bool Drag(DragItem& item, int64_t row) { return OnDragRow(item, row); }
};

TEST_F(SidebarListboxFixture, DraggedTextIsTheSelectedRowsWithHeadingsForTheWholeList) {
    // A second list in the fixture's window. It lives on the stack and so is gone before TearDown
    // closes the window.
    DragProbe probe(*window);
    probe.SetColumnCount(2);
    probe.SetHasHeading(true);
    probe.SetHeading(0, "Name");
    probe.SetHeading(1, "Size");
    probe.SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    for (std::string name : {"a", "b", "c"})
        probe.AddRow(std::vector<std::string>{name, name + name});
    probe.SetSelected(0, true);
    probe.SetSelected(2, true);
    fw::ListBox::DragItem item;
    EXPECT_FALSE(probe.Drag(item, 0)) << "dragging is off";
    EXPECT_EQ(item.Text, "");

    probe.EnableDrag = true;
    EXPECT_TRUE(probe.Drag(item, 0));
    EXPECT_EQ(item.Text, "a\taa\nc\tcc");
    // Now all three rows are selected, which counts as the whole list, and the headings become the
    // first line.
    probe.SetSelected(1, true);
    EXPECT_TRUE(probe.Drag(item, 0));
    EXPECT_EQ(item.Text, "Name\tSize\na\taa\nb\tbb\nc\tcc");

    probe.CurrentlyResizingColumn = true;
    EXPECT_FALSE(probe.Drag(item, 0));
    // The resizing flag is still set, yet the handler's text and its true are what come back.
    probe.DragRow.Handle([](fw::ListBox::DragItem& owned, int64_t) {
        owned.Text = "owner's";
        return true;
    });
    EXPECT_TRUE(probe.Drag(item, 0));
    EXPECT_EQ(item.Text, "owner's");
}

class SidebarListboxDragTest : public SidebarListboxFixture {
protected:
    void SetUp() override {
        SidebarListboxFixture::SetUp();
        for (int i = 0; i < 6; ++i) list->AddRow("r" + std::to_string(i));
        list->SetRowIsHeader(4, true);
        list->EnableDrag = true;
        list->EnableDragReorder = true;
        // Returning false leaves the move to the list; the handler only records what it was asked.
        list->DragReorderRows.Handle([this](int64_t position, int64_t parent) {
            asked.push_back({position, parent});
            return false;
        });
    }
    // Presses in the middle of the row, for row 2 at y = 50, then moves by the start distance so
    // that the drag begins before the pointer goes to the drop point. This needs an unscrolled
    // list without a heading.
    void DragRow(int64_t row, int dropY) {
        const int y = static_cast<int>(row) * 20 + 10;
        Press(50, y);
        DragTo(50, y + QApplication::startDragDistance());
        DragTo(50, dropY);
        Release(50, dropY);
    }
    std::vector<std::pair<int64_t, int64_t>> asked;
};

TEST_F(SidebarListboxDragTest, RowsMoveByDragUnlessTheyWouldCrossAHeaderRow) {
    const std::vector<std::string> start = {"r0", "r1", "r2", "r3", "r4", "r5"};
    // 119 is the last pixel of row 5, so r2 would have to pass the header in row 4.
    DragRow(2, 119);
    EXPECT_EQ(Column(0), start);
    EXPECT_TRUE(asked.empty()) << "the owner is not asked about a refused move";

    // 62 lies just below the border between rows 2 and 3. Once r1 has left its old place, that gap
    // is position 2, the number the owner is given.
    DragRow(1, 62);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r2", "r1", "r3", "r4", "r5"}));
    EXPECT_EQ(asked, (std::vector<std::pair<int64_t, int64_t>>{{2, -1}}));
    EXPECT_TRUE(list->RowIsHeader(4)) << "the records travel with their rows";

    list->EnableDrag = false;
    DragRow(2, 2);
    EXPECT_EQ(list->Cell(2, 0), "r1") << "without EnableDrag the list refuses the drag";
}

TEST_F(SidebarListboxFixture, FolderTriangleFollowsTheRowLevelAndOpensTheFolder) {
    list->SetHierarchical(true);
    list->AddFolder("folder");
    list->AddFolder("nested");
    list->SetRowLevelTVX(1, 1);
    list->AddRow("plain");
    std::vector<int64_t> opened;
    list->ExpandRow.Handle([&](int64_t row) { opened.push_back(row); });
    // Counts dark pixels of one row between left and right, right excluded. Each level moves the
    // triangle 12 pixels to the right, from 0 to 16 at level 0 to 12 to 28 at level 1.
    auto dark = [&](int64_t row, int left, int right) {
        const QImage image = list->viewport()->grab().toImage();
        int count = 0;
        for (int y = static_cast<int>(row) * 20; y < static_cast<int>(row) * 20 + 20; ++y)
            for (int x = left; x < right; ++x)
                if (image.pixelColor(x, y).lightness() < 128) ++count;
        return count;
    };
    EXPECT_GT(dark(0, 0, 16), 10);
    EXPECT_EQ(dark(1, 0, 12), 0);
    EXPECT_GT(dark(1, 12, 28), 10);
    EXPECT_EQ(dark(2, 0, 20), 0);

    // y = 30 is in row 1. At x = 20 the click hits the triangle and selects nothing; at x = 5 it
    // misses it and selects the row.
    Click(20, 30);
    EXPECT_EQ(opened, std::vector<int64_t>{1});
    EXPECT_TRUE(list->Expanded(1));
    EXPECT_EQ(list->ListIndex(), -1);
    Click(5, 30);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
