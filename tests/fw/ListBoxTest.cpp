#include "fw/ListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <random>

#include "fw/Exceptions.h"
#include "fw/Window.h"

namespace {

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(400);
        window->SetHeight(300);
        list = new fw::ListBox(*window);
        list->SetBounds(0, 0, 300, 200);
        list->SetDefaultRowHeight(20);
        window->Show();
    }
    void TearDown() override {
        for (fw::Window* w : fw::Window::OpenWindows()) delete w;
    }

    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = list->viewport();
        QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &release);
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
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
    list->AddRow(std::vector<std::string>{"a", "b", "c", "ignored"});
    list->SetRowTag(0, fw::Variant(int64_t{7}));
    list->SetCellTag(0, 2, fw::Variant("tag"));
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
    list->SetColumnWidths("50%,*,40");
    const int64_t total = list->viewport()->width();
    EXPECT_EQ(list->ColumnWidthActual(0), total / 2);
    EXPECT_EQ(list->ColumnWidthActual(2), 40);
    EXPECT_EQ(list->ColumnWidthActual(1), total - total / 2 - 40);
    list->SetColumnMinWidthActual(2, 60);
    EXPECT_EQ(list->ColumnWidthActual(2), 60);
    list->SetColumnWidthActual(0, 25);
    EXPECT_EQ(list->ColumnWidths().substr(0, 3), "25,");
}

TEST_F(ListBoxTest, CheckBoxCellToggledByClickOnItsBoxRaisesCellAction) {
    AddRows({"one", "two"});
    list->SetCellType(1, 0, fw::ListBox::TypeCheckBox);
    std::vector<std::pair<int64_t, int64_t>> actions;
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
    Click(33, 47);
    EXPECT_EQ(got, (std::vector<int64_t>{2, 0, 33, 7}));
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ListBoxTest, MouseDownAnsweredTrueGetsDragAndUpAndTheListStaysOut) {
    AddRows({"one", "two"});
    std::vector<std::string> seen;
    list->MouseDown.Handle([&](int64_t, int64_t y) { return y < 20; });
    list->MouseUp.Handle([&](int64_t x, int64_t y) { seen.push_back("up"); });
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
    list->Change.Handle([&] { ++changes; });
    list->SetListIndex(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 1);
    Key(Qt::Key_End);
    EXPECT_EQ(list->ListIndex(), 29);
    EXPECT_GT(list->ScrollPosition(), 0);
    EXPECT_LE(list->ScrollPosition(), 29);
    EXPECT_GE(list->ScrollPosition() + list->viewport()->height() / 20, 29);
    Key(Qt::Key_Home);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(changes, 4);
}

TEST_F(ListBoxTest, KeyDownAnsweredTrueStopsTheListsOwnHandling) {
    AddRows({"a", "b"});
    list->SetListIndex(0);
    list->KeyDown.Handle([](const std::string& key) { return key == std::string(1, char(31)); });
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(ListBoxTest, MultipleSelectionWithControlAndShift) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    AddRows({"a", "b", "c", "d", "e"});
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
    list->CompareRows.Handle([&](int64_t a, int64_t b, int64_t column, int64_t& result) {
        const double da = std::stod(list->Cell(a, column));
        const double db = std::stod(list->Cell(b, column));
        result = da < db ? -1 : (da > db ? 1 : 0);
        return true;
    });
    std::vector<int64_t> pressed;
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
    std::mt19937 random(42);
    list->CompareRows.Handle([&](int64_t, int64_t, int64_t, int64_t& result) {
        result = static_cast<int64_t>(random() % 3) - 1;
        return true;
    });
    list->Sort();
    std::vector<std::string> texts = Column0();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()) - texts.begin(), 200);
}

TEST_F(ListBoxTest, CellPaintHooksCanTakeOverDrawing) {
    AddRows({"a"});
    int backgrounds = 0;
    std::vector<int64_t> textRows;
    list->CellBackgroundPaint.Handle([&](fw::Graphics& g, int64_t row, int64_t) {
        ++backgrounds;
        g.SetForeColor(fw::Color{0xFF0000, 0});
        g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
        return true;
    });
    list->CellTextPaint.Handle([&](fw::Graphics&, int64_t row, int64_t, int64_t, int64_t) {
        textRows.push_back(row);
        return true;
    });
    QImage image = list->Widget()->grab().toImage();
    EXPECT_GE(backgrounds, 10) << "rows below the last row are asked too";
    EXPECT_EQ(textRows, std::vector<int64_t>{0});
    EXPECT_EQ(image.pixelColor(150, 150), QColor(0xFF, 0, 0));
}

TEST_F(ListBoxTest, WheelScrollsByRowsWithinTheList) {
    for (int i = 0; i < 40; ++i) list->AddRow("r");
    QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->ScrollPosition(), QApplication::wheelScrollLines());
    list->SetScrollPosition(1000);
    EXPECT_EQ(list->ScrollPosition(), 40 - list->viewport()->height() / 20 + 1);
}

}  // namespace
