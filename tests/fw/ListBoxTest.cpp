/*
 * Drives a list box the way a user would, by sending Qt mouse, key and wheel events straight to
 * its widgets and then reading back rows, selection, scroll position or painted pixels. A shared
 * fixture opens a window with one list whose rows are 20 pixels high, so a y coordinate in a test
 * names a row. Handlers set on the list's events record what the owner is told, and their return
 * value often decides whether the list goes on with its own handling. Further fixtures build on
 * the first for editing in place, folder rows and dragging.
 */
#include "fw/ListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <random>

#include "fw/Exceptions.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"

namespace {

// The list is created with the window as its argument and is never deleted here; TearDown closes
// the windows instead. Both pointers are set anew by each SetUp.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(400);
        window->SetHeight(300);
        list = new fw::ListBox(*window);
        list->SetBounds(0, 0, 300, 200);
        // The click positions below depend on this height: without a heading and unscrolled, row r
        // covers y from 20 * r to 20 * r + 19, so y 47 is row 2.
        list->SetDefaultRowHeight(20);
        window->Show();
    }
    void TearDown() override { testsupport::CloseAllWindows(); }

    // Here buttons means those held once the event has happened, while the event's own button is
    // the one that changed, which for a move is none. sendEvent returns after the handlers have
    // run, so a test can check results at once. It also skips Qt's search for the widget under the
    // pointer, so positions outside the viewport still arrive.
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = list->viewport();
        QPointF at(x, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, modifiers);
    }
    void DragTo(int x, int y) { Mouse(QEvent::MouseMove, x, y, Qt::LeftButton); }
    void Release(int x, int y) { Mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton); }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Press(x, y, modifiers);
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton, modifiers);
    }
    // Qt reports the second press of a double click as MouseButtonDblClick in place of a press, so
    // the order is press, release, double click, release.
    void DoubleClick(int x, int y) {
        Click(x, y);
        Mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton);
        Release(x, y);
    }
    // Keys go to the list itself, mouse events to its viewport. The event carries no text, so a
    // handler has to work from the key code.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(list, &press);
    }
    // Rows come back in ascending order whatever order they were selected in, so tests can compare
    // against a fixed vector.
    std::vector<int64_t> SelectedRows() const {
        std::vector<int64_t> rows;
        for (int64_t r = 0; r < list->ListCount(); ++r)
            if (list->Selected(r)) rows.push_back(r);
        return rows;
    }
    void AddRows(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) list->AddRow(text);
    }
    std::vector<std::string> Column0() const {
        std::vector<std::string> texts;
        for (int64_t r = 0; r < list->ListCount(); ++r) texts.push_back(list->Cell(r, 0));
        return texts;
    }

    fw::Window* window = nullptr;
    fw::ListBox* list = nullptr;
};

TEST_F(ListBoxTest, RowsCellsAndTagsStayWithTheirRow) {
    list->SetColumnCount(3);
    // Four texts for three columns: the extra one is dropped without an error, and column 3 stays
    // out of bounds.
    list->AddRow(std::vector<std::string>{"a", "b", "c", "ignored"});
    list->SetRowTag(0, fw::Variant(int64_t{7}));
    list->SetCellTag(0, 2, fw::Variant("tag"));
    // Inserting at 0 pushes the first row to index 1, where its text and both tags are looked up
    // next. The 12 comes back as the alignment offset of the new row's column 0.
    list->InsertRow(0, "first", 12);
    EXPECT_EQ(list->LastIndex(), 0);
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->Cell(1, 2), "c");
    EXPECT_EQ(list->RowTag(1), fw::Variant(int64_t{7}));
    EXPECT_EQ(list->CellTag(1, 2), fw::Variant("tag"));
    EXPECT_EQ(list->CellAlignmentOffset(0, 0), 12);
    EXPECT_THROW(list->Cell(2, 0), fw::OutOfBoundsException);
    EXPECT_THROW(list->Cell(0, 3), fw::OutOfBoundsException);
    EXPECT_THROW(list->SetColumnCount(0), fw::OutOfBoundsException);
    list->RemoveRow(0);
    EXPECT_EQ(list->Cell(0, 0), "a");
}

TEST_F(ListBoxTest, ColumnWidthsInPixelsPercentAndShares) {
    list->SetColumnCount(3);
    // The percentage is taken of the viewport and rounded down, 40 is pixels, and the star gets
    // what remains. A viewport 299 wide gives 149, 110 and 40.
    list->SetColumnWidths("50%,*,40");
    const int64_t total = list->viewport()->width();
    EXPECT_EQ(list->ColumnWidthActual(0), total / 2);
    EXPECT_EQ(list->ColumnWidthActual(2), 40);
    EXPECT_EQ(list->ColumnWidthActual(1), total - total / 2 - 40);
    // A minimum above the current width widens the column at once, from 40 to 60.
    list->SetColumnMinWidthActual(2, 60);
    EXPECT_EQ(list->ColumnWidthActual(2), 60);
    // Setting a width in pixels also rewrites the column's entry in the width text, so "50%"
    // becomes "25".
    list->SetColumnWidthActual(0, 25);
    EXPECT_EQ(list->ColumnWidths().substr(0, 3), "25,");
}

TEST_F(ListBoxTest, CheckBoxCellToggledByClickOnItsBoxRaisesCellAction) {
    AddRows({"one", "two"});
    list->SetCellType(1, 0, fw::ListBox::TypeCheckBox);
    std::vector<std::pair<int64_t, int64_t>> actions;
    // Collecting the pairs, not just a flag, lets the last check show that the second click raised
    // no further action.
    list->CellAction.Handle([&](int64_t row, int64_t column) { actions.push_back({row, column}); });
    Click(4 + 7, 20 + 10);  // the box sits at the cell's left, centred in row 1
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(actions, (std::vector<std::pair<int64_t, int64_t>>{{1, 0}}));
    EXPECT_EQ(list->ListIndex(), -1) << "a click on the box does not select";
    Click(150, 30);  // the same row, away from the box
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(ListBoxTest, CellClickHandledByOwnerKeepsSelectionAndGetsCellCoordinates) {
    AddRows({"one", "two", "three"});
    std::vector<int64_t> got;
    list->CellClick.Handle([&](int64_t row, int64_t column, int64_t x, int64_t y) {
        got = {row, column, x, y};
        return true;
    });
    // y 47 is row 2, which starts at 40, so the handler gets y 7 within the cell. Column 0 starts
    // at the left edge, so x stays 33. Answering true keeps the list from selecting the row.
    Click(33, 47);
    EXPECT_EQ(got, (std::vector<int64_t>{2, 0, 33, 7}));
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ListBoxTest, MouseDownAnsweredTrueGetsDragAndUpAndTheListStaysOut) {
    AddRows({"one", "two"});
    std::vector<std::string> seen;
    // One handler gives both answers: the click at y 5 is taken by the owner, the one at y 25 is
    // left to the list.
    list->MouseDown.Handle([&](int64_t, int64_t y) { return y < 20; });
    list->MouseUp.Handle([&](int64_t, int64_t) { seen.push_back("up"); });
    Click(10, 5);
    EXPECT_EQ(seen, std::vector<std::string>{"up"});
    EXPECT_EQ(list->ListIndex(), -1);
    Click(10, 25);  // not answered: the list selects and the owner hears no MouseUp
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ListBoxTest, KeyboardMovesSelectionAndScrollsItIntoView) {
    for (int i = 0; i < 30; ++i) list->AddRow("row " + std::to_string(i));
    int changes = 0;
    // Set before the first selection because SetListIndex raises Change too. The four changes are
    // -1 to 0, 0 to 1, 1 to 29 and 29 to 0.
    list->Change.Handle([&] { ++changes; });
    list->SetListIndex(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 1);
    Key(Qt::Key_End);
    EXPECT_EQ(list->ListIndex(), 29);
    EXPECT_GT(list->ScrollPosition(), 0);
    EXPECT_LE(list->ScrollPosition(), 29);
    // In a viewport 198 high, 198 / 20 gives 9 whole rows, so the position must be at least 20.
    // Row 29 then starts at y 180 or above, inside the view.
    EXPECT_GE(list->ScrollPosition() + list->viewport()->height() / 20, 29);
    Key(Qt::Key_Home);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(changes, 4);
}

TEST_F(ListBoxTest, KeyDownAnsweredTrueStopsTheListsOwnHandling) {
    AddRows({"a", "b"});
    list->SetListIndex(0);
    // The Down arrow reaches the owner as a one-character string with code 31. If the key did not
    // match, the selection would move to row 1 and the test would fail.
    list->KeyDown.Handle([](const std::string& key) { return key == std::string(1, char(31)); });
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(ListBoxTest, MultipleSelectionWithControlAndShift) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    AddRows({"a", "b", "c", "d", "e"});
    // The three clicks hit rows 1, 3 and 4. The Control click adds row 3 and makes it the anchor,
    // so the Shift click selects 3 to 4 and drops row 1. ListIndex then gives 3, not the clicked
    // row 4.
    Click(10, 25);
    Click(10, 65, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    Click(10, 85, Qt::ShiftModifier);
    EXPECT_EQ(list->SelCount(), 2);  // the range from the anchor at 3 replaces the rest
    EXPECT_TRUE(list->Selected(3) && list->Selected(4) && !list->Selected(1));
    EXPECT_EQ(list->ListIndex(), 3);
    list->SetListIndex(-1);
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListBoxTest, HeadingClickSortsWithOwnersCompareAndReversesOnSecondClick) {
    list->SetColumnCount(2);
    list->SetColumnWidths("100,100");
    list->SetHasHeading(true);
    for (std::string text : {"10", "9", "100", "1"})
        list->AddRow(std::vector<std::string>{text, "x"});
    list->SetRowTag(1, fw::Variant("nine"));
    list->SetListIndex(1);
    // The owner gets row numbers and reads the texts back through the list, so the numbers must
    // still match the cells while the sort is running. Comparing as numbers matters: as text,
    // "100" would come before "9". Returning true tells the list to use result.
    list->CompareRows.Handle([&](int64_t a, int64_t b, int64_t column, int64_t& result) {
        const double da = std::stod(list->Cell(a, column));
        const double db = std::stod(list->Cell(b, column));
        result = da < db ? -1 : (da > db ? 1 : 0);
        return true;
    });
    std::vector<int64_t> pressed;
    // Answering false leaves the click to the list, which then sorts.
    list->HeaderPressed.Handle([&](int64_t column) {
        pressed.push_back(column);
        return false;
    });
    Click(20, 5);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"1", "9", "10", "100"}));
    EXPECT_EQ(list->RowTag(1), fw::Variant("nine"));
    EXPECT_EQ(list->ListIndex(), 1) << "the selection travels with its row";
    Click(20, 5);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"100", "10", "9", "1"}));
    EXPECT_EQ(list->ColumnSortDirection(0), -1);
    EXPECT_EQ(pressed, (std::vector<int64_t>{0, 0}));
}

TEST_F(ListBoxTest, SortIsStableAndSurvivesAnInconsistentComparator) {
    // Texts run "0-0", "1-1", "2-2", "0-3" and so on. The comparator looks at the first digit
    // alone, so rows of one group count as equal and must keep their rising second number.
    for (int i = 0; i < 200; ++i) list->AddRow(std::to_string(i % 3) + "-" + std::to_string(i));
    list->SetSortedColumn(0);
    list->CompareRows.Handle([&](int64_t a, int64_t b, int64_t, int64_t& result) {
        result = list->Cell(a, 0)[0] - list->Cell(b, 0)[0];
        return true;
    });
    list->Sort();
    for (int64_t r = 1; r < list->ListCount(); ++r) {
        const std::string& prev = list->Cell(r - 1, 0);
        const std::string& cur = list->Cell(r, 0);
        ASSERT_LE(prev[0], cur[0]);
        if (prev[0] == cur[0]) {
            ASSERT_LT(std::stoi(prev.substr(2)), std::stoi(cur.substr(2)));
        }
    }
    // Random answers break the ordering rules that std::sort relies on, where breaking them is
    // undefined behaviour. The list's sort must still end with each row present once; the order
    // does not matter. The fixed seed makes a run repeatable.
    std::mt19937 random(42);
    list->CompareRows.Handle([&](int64_t, int64_t, int64_t, int64_t& result) {
        // The cast comes before the subtraction because random() is unsigned and 0 - 1 would wrap
        // instead of giving -1.
        result = static_cast<int64_t>(random() % 3) - 1;
        return true;
    });
    list->Sort();
    std::vector<std::string> texts = Column0();
    std::sort(texts.begin(), texts.end());
    // After sorting the copy, unique keeps one of each text, so 200 means that no row was lost or
    // overwritten by another.
    EXPECT_EQ(std::unique(texts.begin(), texts.end()) - texts.begin(), 200);
}

TEST_F(ListBoxTest, CellPaintHooksCanTakeOverDrawing) {
    AddRows({"a"});
    int backgrounds = 0;
    std::vector<int64_t> textRows;
    list->CellBackgroundPaint.Handle([&](fw::Graphics& g, int64_t, int64_t) {
        ++backgrounds;
        g.SetForeColor(fw::Color{0xFF0000, 0});
        g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
        return true;
    });
    list->CellTextPaint.Handle([&](fw::Graphics&, int64_t row, int64_t, int64_t, int64_t) {
        textRows.push_back(row);
        return true;
    });
    // grab paints the widget right away, which runs both hooks. The text hook is called for the
    // one real row and not for the empty space below it.
    QImage image = list->Widget()->grab().toImage();
    EXPECT_GE(backgrounds, 10) << "rows below the last row are asked too";
    EXPECT_EQ(textRows, std::vector<int64_t>{0});
    // y 150 lies where row 7 would be, far below the single row, so red there comes from the
    // background hook's own fill.
    EXPECT_EQ(image.pixelColor(150, 150), QColor(0xFF, 0, 0));
}

TEST_F(ListBoxTest, WheelScrollsByRowsWithinTheList) {
    for (int i = 0; i < 40; ++i) list->AddRow("r");
    // An angle delta of -120 is one notch of a usual wheel, turned towards the user, and moves the
    // list down by the number of lines set in Qt.
    QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->ScrollPosition(), QApplication::wheelScrollLines());
    list->SetScrollPosition(1000);
    // The largest position leaves one row's space free below the end. With 9 whole rows visible it
    // is 40 - 9 + 1 = 32, and rows 32 to 39 fill eight of the nine places.
    EXPECT_EQ(list->ScrollPosition(), 40 - list->viewport()->height() / 20 + 1);
}

TEST_F(ListBoxTest, ShiftArrowsGrowAndShrinkTheRangeFromItsAnchor) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    AddRows({"a", "b", "c", "d", "e"});
    // y 45 makes row 2 the anchor. Two steps down stretch the range to 4; three steps up take its
    // moving end from 4 to 1, so it turns over the anchor and becomes 1 to 2. The plain Down then
    // starts from row 1, not from the anchor, and selects row 2.
    Click(10, 45);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{2, 3, 4}));
    Key(Qt::Key_Up, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{1, 2}));
    Key(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{2})) << "without Shift one row again";
}

TEST_F(ListBoxTest, SingleSelectionIgnoresShiftAndControl) {
    AddRows({"a", "b", "c", "d", "e"});
    Click(10, 25);
    Click(10, 65, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{3});
    Click(10, 85, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{4});
    Click(10, 85, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{4}) << "Control does not clear it either";
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{3});
}

// ---- Editing cells in place ----

class ListBoxEditTest : public ListBoxTest {
protected:
    // Asks isHidden, not isVisible, because isVisible is also false when a parent is not shown. An
    // editor that is kept but hidden counts as closed, so null means that no edit is open.
    QLineEdit* OpenEditor() const {
        for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
            if (!editor->isHidden()) return editor;
        return nullptr;
    }
    // Sent straight to the target, so the test does not depend on keyboard focus. The text is what
    // a line edit inserts; Return and Escape are sent without it.
    void TypeInto(QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(ListBoxEditTest, ReturnCommitsWithOneCellActionAndEscapeCancels) {
    AddRows({"one", "two"});
    list->SetCellType(0, 0, fw::ListBox::TypeEditable);
    std::vector<std::pair<int64_t, int64_t>> actions;
    list->CellAction.Handle([&](int64_t r, int64_t c) { actions.push_back({r, c}); });
    int ownerKeys = 0;
    // As the watcher editor does: Return edits the selected row's cell.
    list->KeyDown.Handle([&](const std::string& key) {
        ++ownerKeys;
        if (key != "\r" || list->ListIndex() < 0) return false;
        list->EditCell(list->ListIndex(), 0);
        return true;
    });
    // Row 0 is selected on purpose: if the committing Return also reached the owner's handler,
    // that would call EditCell again and leave an editor open.
    list->SetListIndex(0);
    list->EditCell(0, 0);
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "one");
    // The result "xy" without "one" shows that the first character typed replaces the old text.
    TypeInto(editor, Qt::Key_X, "x");
    TypeInto(editor, Qt::Key_Y, "y");
    TypeInto(editor, Qt::Key_Return);
    EXPECT_EQ(list->Cell(0, 0), "xy");
    EXPECT_EQ(actions, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
    EXPECT_EQ(OpenEditor(), nullptr) << "the Return that commits does not reach the owner";
    EXPECT_EQ(ownerKeys, 0);

    // This cell was not given TypeEditable; EditCell opens an editor on it all the same. Escape
    // drops the typed text and raises no CellAction.
    list->EditCell(1, 0);
    editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TypeInto(editor, Qt::Key_Z, "z");
    TypeInto(editor, Qt::Key_Escape);
    EXPECT_EQ(list->Cell(1, 0), "two");
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_EQ(ownerKeys, 0);
}

TEST_F(ListBoxEditTest, AnOpenEditFollowsItsRowWhenRowsAboveAreRemoved) {
    AddRows({"zero", "one", "two"});
    list->EditCell(2, 0);
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TypeInto(editor, Qt::Key_N, "n");
    // The edited row moves from index 2 to 1, and Return must write to the new index. The editor
    // pointer is used again afterwards, so removing another row must keep the same editor alive.
    list->RemoveRow(0);
    TypeInto(editor, Qt::Key_Return);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"one", "n"}));
    list->EditCell(1, 0);
    TypeInto(OpenEditor(), Qt::Key_Q, "q");
    // Here the edited row itself goes. The typed "q" must not end up in the row that remains.
    list->RemoveRow(1);
    EXPECT_EQ(OpenEditor(), nullptr) << "removing the edited row drops its edit";
    EXPECT_EQ(Column0(), std::vector<std::string>{"one"});
}

// ---- Folder rows ----

class ListBoxFolderTest : public ListBoxTest {
protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        list->SetHierarchical(true);
        list->AddFolder("folder");
        list->AddRow("plain");
        // The owner supplies a folder's children when it opens. Opening row 0 puts "sub" at 1 and
        // "leaf" at 2, which pushes "plain" to 3.
        list->ExpandRow.Handle([this](int64_t row) {
            expanded.push_back(row);
            list->InsertFolder(row + 1, "sub");
            list->InsertRow(row + 2, "leaf");
        });
        // Just records the row: the list takes the children out itself when a folder closes.
        list->CollapseRow.Handle([this](int64_t row) { collapsed.push_back(row); });
    }
    // Dark pixels (the triangle) in a part of one row.
    int DarkPixels(int64_t row, int left, int right) const {
        // Rows are found at 20 pixels each, so this holds for an unscrolled list whose image has
        // one pixel per widget unit. Cell text can be dark too, so the range from left to right
        // should stay within the triangle's space.
        const QImage image = list->viewport()->grab().toImage();
        int dark = 0;
        for (int y = static_cast<int>(row) * 20; y < static_cast<int>(row) * 20 + 20; ++y)
            for (int x = left; x < right; ++x)
                if (image.pixelColor(x, y).lightness() < 128) ++dark;
        return dark;
    }
    std::vector<int64_t> expanded;
    std::vector<int64_t> collapsed;
};

TEST_F(ListBoxFolderTest, TriangleClickOpensAndClosesAndAClickElsewhereSelects) {
    Click(8, 10);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"folder", "sub", "leaf", "plain"}));
    EXPECT_EQ(expanded, std::vector<int64_t>{0});
    EXPECT_EQ(list->ListIndex(), -1) << "the triangle does not select";

    Click(8, 30);  // the nested folder's triangle sits one level further in
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_FALSE(list->Expanded(1));
    Click(8 + fw::ListBox::kLevelIndent, 30);
    EXPECT_TRUE(list->Expanded(1));
    EXPECT_EQ(expanded, (std::vector<int64_t>{0, 1}));

    // By now the nested folder has children of its own. Closing row 0 takes out rows of both
    // levels, yet CollapseRow is raised for row 0 alone.
    Click(8, 10);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(collapsed, std::vector<int64_t>{0});
    Click(100, 10);
    EXPECT_FALSE(list->Expanded(0));
    EXPECT_EQ(list->ListIndex(), 0);
    Click(8, 30);
    EXPECT_EQ(list->ListIndex(), 1) << "a plain row has no triangle";
}

TEST_F(ListBoxFolderTest, DoubleClickOnTheTriangleTogglesTwiceWithoutDoubleClickEvent) {
    int doubleClicks = 0;
    list->DoubleClick.Handle([&] { ++doubleClicks; });
    // The first press opens the folder and the double-click event closes it again, so both lists
    // hold row 0 once.
    DoubleClick(8, 10);
    EXPECT_EQ(expanded, std::vector<int64_t>{0});
    EXPECT_EQ(collapsed, std::vector<int64_t>{0});
    EXPECT_EQ(doubleClicks, 0);
    DoubleClick(100, 10);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(list->Expanded(0));
}

TEST_F(ListBoxFolderTest, TriangleIsDrawnOnFolderRowsAtTheirLevel) {
    const int room = static_cast<int>(fw::ListBox::kDisclosureWidth);
    EXPECT_GT(DarkPixels(0, 0, room), 10);
    EXPECT_EQ(DarkPixels(1, 0, room), 0) << "no triangle on a plain row";
    const QImage closed = list->viewport()->grab().toImage().copy(0, 0, room, 20);
    // Without the handler, opening adds no rows, so a difference in the strip comes from the
    // triangle itself.
    list->ExpandRow.Clear();
    list->SetExpanded(0, true);
    EXPECT_NE(list->viewport()->grab().toImage().copy(0, 0, room, 20), closed)
        << "an open folder's triangle points down";
    list->InsertFolder(1, "nested");
    // Closing and opening again with a handler in place brings "nested" in through ExpandRow, as a
    // child one level below row 0.
    list->ExpandRow.Handle([this](int64_t) { list->InsertFolder(1, "nested"); });
    list->SetExpanded(0, false);
    list->SetExpanded(0, true);
    ASSERT_EQ(list->Cell(1, 0), "nested");
    // One level in, the first strip stays empty and the triangle appears in the next strip of the
    // same width.
    EXPECT_EQ(DarkPixels(1, 0, room), 0);
    EXPECT_GT(DarkPixels(1, room, 2 * room), 10);
}

// ---- Dragging rows ----

class ListBoxDragTest : public ListBoxTest {
protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
        AddRows({"a", "b", "c", "d", "e", "f"});
        list->EnableDragReorder = true;
        // The two answers work in opposite ways: true from DragRow allows the drag, while true
        // from DragReorderRows refuses the move.
        list->DragRow.Handle([this](fw::ListBox::DragItem&, int64_t row) {
            dragged.push_back(row);
            return allowDrag;
        });
        list->DragReorderRows.Handle([this](int64_t position, int64_t parent) {
            moves.push_back({position, parent});
            return refuseMove;
        });
    }
    // Presses at the middle of a row, moves past the drag distance, then to the drop point.
    void DragRowTo(int64_t row, int x, int y) {
        // Does not release the button, so a test can look at the list in mid-drag and has to call
        // Release itself. The first move covers exactly the drag distance, which is enough to
        // start a drag.
        const int top = static_cast<int>(row) * 20 + 10;
        Press(50, top);
        DragTo(50, top + QApplication::startDragDistance());
        DragTo(x, y);
    }
    std::vector<int64_t> dragged;
    std::vector<std::pair<int64_t, int64_t>> moves;
    bool allowDrag = true;
    bool refuseMove = false;
};

TEST_F(ListBoxDragTest, DropInsideTheListMovesTheSelectedRows) {
    struct Case {
        std::vector<int64_t> selected;
        int64_t pressed;
        int dropY;
        std::vector<std::string> order;
        int64_t newPosition;  // -1: the move changes nothing and nobody is asked
    };
    // newPosition is the first moved row's index once the moved rows are taken out. Dropping row 1
    // at y 100 means the gap before row 5; one moved row lay above it, so 5 - 1 = 4. Dropping rows
    // 1 and 3 at y 119 means the gap at the end, 6 - 2 = 4. Row 2 dropped at y 62 lands back where
    // it was.
    const std::vector<Case> cases = {
        {{}, 1, 100, {"a", "c", "d", "e", "b", "f"}, 4},
        {{}, 4, 2, {"e", "a", "b", "c", "d", "f"}, 0},
        {{1, 3}, 1, 119, {"a", "c", "e", "f", "b", "d"}, 4},
        {{1, 3}, 3, 2, {"b", "d", "a", "c", "e", "f"}, 0},
        {{}, 2, 62, {"a", "b", "c", "d", "e", "f"}, -1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh list, so the fixture is set up and torn down by hand inside the
        // loop. SetUp does not empty dragged and moves, so they are cleared at the end of each
        // round.
        SetUp();
        for (int64_t row : c.selected) list->SetSelected(row, true);
        DragRowTo(c.pressed, 50, c.dropY);
        Release(50, c.dropY);
        EXPECT_EQ(Column0(), c.order) << "row " << c.pressed << " to y " << c.dropY;
        EXPECT_EQ(dragged, std::vector<int64_t>{c.pressed});
        if (c.newPosition < 0) {
            EXPECT_TRUE(moves.empty());
        } else {
            // The parent is -1 because these rows lie in no folder.
            EXPECT_EQ(moves, (std::vector<std::pair<int64_t, int64_t>>{{c.newPosition, -1}}));
            // With nothing selected beforehand, the pressed row is the one that moves, so the
            // count is at least 1.
            const size_t count = std::max<size_t>(c.selected.size(), 1);
            std::vector<int64_t> expected(count);
            for (size_t i = 0; i < count; ++i) expected[i] = c.newPosition + i;
            EXPECT_EQ(SelectedRows(), expected) << "the moved rows stay selected";
        }
        TearDown();
        dragged.clear();
        moves.clear();
    }
    // gtest still runs its own TearDown after the test, so window and list are set up once more
    // for it.
    SetUp();
}

TEST_F(ListBoxDragTest, RefusedDragRefusedMoveAndDropsOutsideChangeNothing) {
    const std::vector<std::string> unchanged = {"a", "b", "c", "d", "e", "f"};
    allowDrag = false;
    DragRowTo(1, 50, 100);
    Release(50, 100);
    EXPECT_EQ(Column0(), unchanged);
    // Two moves went past the drag distance, but the owner is asked once per press.
    EXPECT_EQ(dragged, std::vector<int64_t>{1});
    EXPECT_TRUE(moves.empty());

    allowDrag = true;
    refuseMove = true;
    list->SetListIndex(1);  // the refused drag went on as a drag selection
    DragRowTo(1, 50, 100);
    Release(50, 100);
    EXPECT_EQ(Column0(), unchanged);
    EXPECT_EQ(moves.size(), 1u);

    refuseMove = false;
    moves.clear();
    // These points lie above, to the right of and below the 300 by 200 list. A drop there ends the
    // drag without asking the owner.
    for (QPoint outside : {QPoint(50, -15), QPoint(450, 100), QPoint(50, 260)}) {
        DragRowTo(1, outside.x(), outside.y());
        Release(outside.x(), outside.y());
        EXPECT_EQ(Column0(), unchanged) << outside.x() << "," << outside.y();
    }
    EXPECT_TRUE(moves.empty());
}

TEST_F(ListBoxDragTest, ShortMovesAreClicksThatSelectThePressedRowAlone) {
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    // y 70 is row 3, already selected. Pressing it must not yet drop row 1, since a drag would
    // have to take both rows along; the selection shrinks to row 3 once the gesture proves to be a
    // click.
    Press(50, 70);
    DragTo(50, 70 + QApplication::startDragDistance() - 1);
    Release(50, 70);
    EXPECT_TRUE(dragged.empty());
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{3});
}

TEST_F(ListBoxDragTest, InsertionLineShowsWhereTheRowsWillGo) {
    const QColor line = list->viewport()->palette().highlight().color();
    // Taken before the drag to show that the pixel does not have the line's colour anyway.
    EXPECT_NE(list->viewport()->grab().toImage().pixelColor(150, 80), line);
    DragRowTo(0, 150, 80);
    const QImage during = list->viewport()->grab().toImage();
    // The gap between rows 3 and 4 is at y 80, and the line covers a pixel on either side of it. y
    // 70, the middle of row 3, must stay free of it.
    EXPECT_EQ(during.pixelColor(150, 79), line);
    EXPECT_EQ(during.pixelColor(150, 80), line);
    EXPECT_NE(during.pixelColor(150, 70), line);
    Release(150, 80);
    // y 80 belongs to row 4, while the moved row, still selected, now ends at y 79. It lands at
    // index 3 because the gap was 4 and the row itself came from above it.
    EXPECT_NE(list->viewport()->grab().toImage().pixelColor(150, 80), line);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"b", "c", "d", "a", "e", "f"}));
}

}  // namespace
