/*
 * Checks a sidebar list from the outside: rows, columns, selection, keys, mouse and wheel, then
 * sorting. Tests fill the list, send Qt events or call methods, and read the state back; handlers
 * on the list's events record what reaches the owner and can answer for it. SidebarListboxFixture
 * supplies the list, its window and the input helpers. The sorting tests rest on the fact that a
 * comparison may be answered by the owner, by the list, or left to the base list, and a probe
 * class calls that comparison directly.
 */
#include "ui/sidebar/SidebarListbox.h"

#include <gtest/gtest.h>

#include <QCollator>

#include <algorithm>

#include "SidebarListboxFixture.h"
#include "fw/Date.h"
#include "fw/Exceptions.h"
#include "fw/Picture.h"

namespace {

using SidebarListboxTest = SidebarListboxFixture;

TEST_F(SidebarListboxTest, NewListStartsWithItsDocumentedValues) {
    SidebarListbox fresh(*window);
    EXPECT_EQ(fresh.BackgroundStyle(), 0);
    EXPECT_FALSE(fresh.HasRightBorder() || fresh.ShowGridLines() ||
                 fresh.ColumnsResizableFromRows() || fresh.SearchOnKeydown ||
                 fresh.CompareRowsCellTag);
    EXPECT_EQ(fresh.CellTextSize(), 0);
    EXPECT_EQ(fresh.CellTextFont(), "");
    EXPECT_EQ(fresh.GetHighlightRow(), -1);
    EXPECT_EQ(fresh.LastListIndex(), -1);
    EXPECT_EQ(fresh.EvenRowColor, (fw::Color{0xF2F2F2, 0}));
    EXPECT_EQ(fresh.OddRowColor, (fw::Color{0xFFFFFF, 0}));
}

// The rows start as beta, gamma, alpha and end as alpha, beta, gamma. So beta's tag 2 moves from
// row 0 to row 1, gamma's tag and cell tag from row 1 to row 2, and the folder's type and count
// flag from row 2 to row 0.
TEST_F(SidebarListboxTest, RecordsAndTagsTravelWithTheirRowsWhenSorting) {
    auto picture = PictureTVX::Make(fw::Picture::Make(16, 16), nullptr);
    list->AddRowSmartTVX("beta", false, fw::Variant(int64_t{2}), picture, 12);
    list->AddRow("gamma");
    list->SetRowTag(1, fw::Variant("three"));
    list->SetCellTag(1, 0, fw::Variant(3.5));
    list->AddFolder("alpha");
    list->SetRowShowCount(2, true);

    EXPECT_EQ(list->RowTag(0), fw::Variant(int64_t{2}));
    EXPECT_EQ(list->RowPictureRetina(0, false), picture);
    EXPECT_EQ(list->CellAlignmentOffset(0, 0), 12);
    EXPECT_EQ(list->RowTypeForIndex(2), 1);
    EXPECT_EQ(list->RowTypeForIndex(1), 0);
    EXPECT_FALSE(list->RowIsHeader(-1));
    EXPECT_FALSE(list->RowIsHeader(3));

    list->SetSortedColumn(0);
    list->Sort();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(list->RowShowCount(0));
    EXPECT_EQ(list->RowTypeForIndex(0), 1);
    EXPECT_EQ(list->RowTag(1), fw::Variant(int64_t{2}));
    EXPECT_EQ(list->RowTag(2), fw::Variant("three"));
    EXPECT_EQ(list->CellTag(2, 0), fw::Variant(3.5));
}

TEST_F(SidebarListboxTest, RowsAddedBehindTheListsBackGetARecordOnFirstUse) {
    // The qualified call skips SidebarListbox's own AddRow, so the row starts without the record
    // that holds its tag; the getters have to cope with that before a setter has run.
    list->fw::ListBox::AddRow(std::vector<std::string>{"raw"});
    EXPECT_EQ(list->RowTag(0), fw::Variant());
    EXPECT_FALSE(list->RowIsHeader(0));
    list->SetRowTag(0, fw::Variant(int64_t{5}));
    EXPECT_EQ(list->RowTag(0), fw::Variant(int64_t{5}));
}

TEST_F(SidebarListboxTest, CellCheckRaisesCellActionOnEveryAssignment) {
    list->AddRow("w");
    list->SetCellType(0, 0, fw::ListBox::TypeCheckBox);
    int actions = 0;
    list->CellAction.Handle([&](int64_t, int64_t) { ++actions; });
    list->SetCellCheck(0, 0, true);
    // The value does not change here, yet the event is still expected: a handler must not take
    // CellAction as proof of a new value.
    list->SetCellCheck(0, 0, true);
    EXPECT_EQ(actions, 2);
}

TEST_F(SidebarListboxTest, ClickOnTheListsCheckBoxTogglesItWithoutSelecting) {
    list->AddRow("first");
    list->AddRow("second");
    // This is the list's own check box, separate from the cell type TypeCheckBox used in the tests
    // around it.
    list->CellHasCheckBoxTVX(1, 0, true);
    std::vector<std::pair<int64_t, int64_t>> actions;
    int cellClicks = 0;
    list->CellAction.Handle([&](int64_t r, int64_t c) { actions.push_back({r, c}); });
    list->CellClick.Handle([&](int64_t, int64_t, int64_t, int64_t) {
        ++cellClicks;
        return false;
    });
    // The box is 14 wide at indent 4 and centred in the 20-pixel row: x 4..22, y 3..17.
    Click(22, 20 + 10);
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(actions, (std::vector<std::pair<int64_t, int64_t>>{{1, 0}}));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(cellClicks, 0);

    // One pixel further right is outside the box, so the click becomes an ordinary one: the check
    // mark stays, CellClick is raised and, as the handler returns false, row 1 is selected.
    Click(23, 20 + 10);
    EXPECT_TRUE(list->CellCheck(1, 0));
    EXPECT_EQ(cellClicks, 1);
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(SidebarListboxTest, FrameworkCheckBoxCellClickRaisesOneCellAction) {
    list->AddRow("watcher");
    list->SetCellType(0, 0, fw::ListBox::TypeCheckBox);
    int actions = 0;
    list->CellAction.Handle([&](int64_t, int64_t) { ++actions; });
    Click(4 + 7, 10);
    EXPECT_TRUE(list->CellCheck(0, 0));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(list->AbsoluteCellTextIndentTVX(0, 0), 24) << "the text starts after the box";
}

TEST_F(SidebarListboxTest, ListIndexRefusesHeaderRowsAndRowsOutside) {
    list->AddRowSmartTVX("Header", true, fw::Variant(), nullptr, 0);
    list->AddRow("a");
    int changes = 0;
    list->Change.Handle([&] { ++changes; });
    list->SetListIndex(0);
    list->SetListIndex(7);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(changes, 0);
    list->SetListIndex(1);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->LastListIndex(), 1);
}

TEST_F(SidebarListboxTest, SelectionOfOnlyHeaderRowsReachesTheOwnerEmpty) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    list->AddRowSmartTVX("Header", true, fw::Variant(), nullptr, 0);
    list->AddRow("a");
    list->AddRow("b");
    std::vector<int64_t> seen;
    list->Change.Handle([&] { seen.push_back(list->SelCount()); });
    // Selecting through the base class gets past the list's own refusal of header rows. The list
    // must take the header out before it tells the owner, so the one Change sees a count of 0.
    list->fw::ListBox::SetSelected(0, true);
    EXPECT_EQ(seen, std::vector<int64_t>{0});
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(SidebarListboxTest, ArrowKeysStepOverHeaderRowsAndAreConsumed) {
    list->AddRow("a");
    list->AddRowSmartTVX("H1", true, fw::Variant(), nullptr, 0);
    list->AddRowSmartTVX("H2", true, fw::Variant(), nullptr, 0);
    list->AddRow("b");
    int ownerKeys = 0;
    list->KeyDown.Handle([&](const std::string&) {
        ++ownerKeys;
        return false;
    });
    Key(Qt::Key_Down);  // nothing selected: consumed, nothing happens
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetListIndex(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 3);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(ownerKeys, 0);
}

// Time is counted in ticks, 60 to the second, and moved by hand. Matching ignores case and takes
// the first row in list order that starts with the prefix: "b" gives Beta, "br" gives Bravo. Two
// limits decide about the next key: after 60 ticks it starts a new prefix, and the same key within
// 20 ticks is dropped as a repeat.
TEST_F(SidebarListboxTest, TypeToSelectByPrefixWithTicks) {
    for (std::string text : {"Alpha", "Beta", "Bravo", "Bzz", "Aardvark"}) list->AddRow(text);
    list->AddRowSmartTVX("Brown header", true, fw::Variant(), nullptr, 0);
    Type("b");
    EXPECT_EQ(list->ListIndex(), 1);
    AdvanceTicks(10);
    Type("r");
    EXPECT_EQ(list->ListIndex(), 2) << "typed within 60 ticks: the prefix grows to \"br\"";
    AdvanceTicks(10);
    Type("R");
    EXPECT_EQ(list->LastKeyPressed, "br") << "the same key within 20 ticks is ignored";
    AdvanceTicks(60);
    Type("a");
    EXPECT_EQ(list->ListIndex(), 0) << "after a second a new search starts";
    AdvanceTicks(25);
    // 25 ticks lie between the two limits, so "a" grows to "aa" and the selection moves from Alpha
    // to Aardvark, although Alpha comes first in the list.
    Type("a");
    EXPECT_EQ(list->ListIndex(), 4) << "20 ticks or more later the same key is appended";
}

TEST_F(SidebarListboxTest, TypeToSelectNeverClearsTheSelectionOrUsesNavigationKeys) {
    for (std::string text : {"one", "two", "three"}) list->AddRow(text);
    list->SetListIndex(1);
    Type("x");
    EXPECT_EQ(list->ListIndex(), 1) << "a prefix that matches nothing keeps the selection";
    for (int key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                    Qt::Key_PageDown}) {
        // The long pause rules out the 20-tick repeat check as the reason why a key leaves
        // LastKeyPressed alone.
        AdvanceTicks(100);
        const std::string before = list->LastKeyPressed;
        Key(key);
        EXPECT_EQ(list->LastKeyPressed, before) << "key " << key;
    }
}

TEST_F(SidebarListboxTest, OwnersKeyDownComesBeforeTypeToSelect) {
    list->AddRow("delete me");
    list->KeyDown.Handle([](const std::string& key) { return key == "d"; });
    Type("d");
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->LastKeyPressed, "");
}

TEST_F(SidebarListboxTest, SetListboxSelectionFallsBackToTagThenRow) {
    for (int i = 0; i < 3; ++i)
        list->AddRowWithRowTagAndCellTagsTVX("r", fw::Variant(int64_t{i}), {});
    // The first tag is looked up, then the second, and the row number counts last. Tags 0 to 2 sit
    // in rows 0 to 2: tag 2 is found, then 9 is missing and 1 found, then both are missing and row
    // -1 clears the selection.
    list->SetListboxSelection(fw::Variant(int64_t{2}), fw::Variant(int64_t{1}), 0);
    EXPECT_EQ(list->ListIndex(), 2);
    list->SetListboxSelection(fw::Variant(int64_t{9}), fw::Variant(int64_t{1}), 0);
    EXPECT_EQ(list->ListIndex(), 1);
    list->SetListboxSelection(fw::Variant(int64_t{9}), fw::Variant(int64_t{8}), -1);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(SidebarListboxTest, ColumnFromXYFollowsHorizontalScroll) {
    list->SetColumnCount(3);
    list->SetColumnWidths("100,100,400");
    list->SetScrollPositionX(30);
    ASSERT_EQ(list->ScrollPositionX(), 30);
    EXPECT_EQ(list->ColumnFromXY(60, 0, false), 0);
    // View x plus the scroll position is the place in the columns: 70 + 30 = 100 still belongs to
    // column 0, 71 + 30 = 101 to column 1, and 600 + 30 lies beyond their total of 600.
    EXPECT_EQ(list->ColumnFromXY(70, 0, false), 0) << "a boundary belongs to the left column";
    EXPECT_EQ(list->ColumnFromXY(71, 0, false), 1);
    EXPECT_EQ(list->ColumnFromXY(600, 0, false), -1);
}

TEST_F(SidebarListboxTest, ColumnSettersKeepSortAndHeadingTogether) {
    list->SetColumnCount(4);
    list->SetSortedColumn(3);
    EXPECT_EQ(list->HeadingIndex(), 3);
    // Columns 2 and 3 go away, and with them the sorted one, so both indexes fall back to -1
    // instead of pointing past the last column.
    list->SetColumnCount(2);
    EXPECT_EQ(list->SortedColumn(), -1);
    EXPECT_EQ(list->HeadingIndex(), -1);
    list->SetSortedColumn(5);
    EXPECT_EQ(list->SortedColumn(), -1);
    EXPECT_THROW(list->SetColumnCount(0), fw::OutOfBoundsException);
    list->SetColumnWidths("20,100");
    // The argument acts as a lower limit: 20 is raised to 30 and 100 stays.
    EXPECT_EQ(list->GetActualColumnWidths(30), "30,100");
}

TEST_F(SidebarListboxTest, ColumnsResizeFromInsideTheRowsNearTheirRightEdge) {
    list->SetColumnCount(2);
    list->SetColumnWidths("100,100");
    list->SetColumnMinWidthActual(0, 20);
    list->SetColumnsResizable(true);
    list->SetColumnsResizableFromRows(true);
    list->AddRow("row");
    // During a move Qt reports no causing button and puts the held ones in the button state, so
    // the drag passes NoButton and LeftButton.
    auto drag = [&](int x) {
        QPointF at(x, 10);
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    };
    // The first column ends at x 100. Grabbing it from inside works at a distance of 2 pixels but
    // not of 3: 98 starts a resize, 97 is an ordinary press that selects the row.
    Press(97, 10);
    EXPECT_FALSE(list->CurrentlyResizingColumn) << "3 pixels from the edge is inside the column";
    Release(97, 10);
    Press(98, 10);
    EXPECT_TRUE(list->CurrentlyResizingColumn);
    drag(150);
    EXPECT_EQ(list->ColumnWidthActual(0), 152) << "the edge keeps the distance it was grabbed at";
    drag(5);
    EXPECT_EQ(list->ColumnWidthActual(0), 20);
    Release(5, 10);
    EXPECT_FALSE(list->CurrentlyResizingColumn);
    EXPECT_EQ(list->ListIndex(), 0) << "the press 3 pixels inside selected the row";
}

TEST_F(SidebarListboxTest, AdjustColumnWidthsFitsCellsHeadingsAndLimits) {
    list->SetColumnCount(2);
    list->SetColumnWidths("100,10");
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), "100,16") << "no rows: current width or an empty heading's 16";
    list->AddRow(std::vector<std::string>{"a rather long cell text", ""});
    list->AddRow(std::vector<std::string>{"short", ""});
    // Asks for 300 pixels for the first cell of row 1 and 0 elsewhere; returning true makes the
    // answer count. The maximum of 250 then cuts the 300 down, and the second column keeps the 16
    // of its empty heading.
    list->GetCustomCellWidth.Handle([](int64_t row, int64_t column, int64_t& width) {
        width = row == 1 && column == 0 ? 300 : 0;
        return true;
    });
    list->SetColumnMaxWidthActual(0, 250);
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), "250,16");
    // With the handler gone and the maximum lifted by -1 the width comes from the texts again. The
    // exact number depends on the font, so the test demands more than 4 + 4 + 4 + 60 = 72 and
    // keeps the value to measure the 16 + 13 = 29 pixels a hierarchical list adds.
    list->GetCustomCellWidth.Clear();
    list->SetColumnMaxWidthActual(0, -1);
    list->AdjustColumnWidths();
    const int64_t fitted = list->ColumnWidthActual(0);
    EXPECT_GT(fitted, 4 + 4 + 4 + 60) << "the longest text, its indent and margins";
    list->SetHierarchical(true);
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidthActual(0), fitted + 16 + 13) << "the folder indent and its triangle";
}

TEST_F(SidebarListboxTest, RemovingRowsKeepsTheScrollPositionInsideTheRows) {
    for (int i = 0; i < 30; ++i) list->AddRow("r" + std::to_string(i));
    list->SetScrollPosition(29);
    list->RemoveRow(29);
    EXPECT_LE(list->ScrollPosition(), list->ListCount());
    list->DeleteAllRows();
    EXPECT_EQ(list->ScrollPosition(), 0);
}

TEST_F(SidebarListboxTest, WheelNeverScrollsPastTheLastPage) {
    for (int i = 0; i < 30; ++i) list->AddRow("r");
    list->SetColumnWidths("200");
    QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(-1200, -1200 * 5), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->ScrollPosition(), 30 - list->VisibleRowCountTVX() + 1);
    EXPECT_EQ(list->ScrollPositionX(), 0) << "columns narrower than the list do not scroll";
}

// Fine wheels and touchpads send parts of a notch or pixels; the parts add up to rows, a notch
// moves the desktop's number of rows, and a wheel that moves nothing is left to the list's owner.
TEST_F(SidebarListboxTest, WheelPartsAddUpAndANotchMovesTheDesktopsRows) {
    struct Case {
        const char* label;
        int lines;
        std::vector<QPoint> angles;
        QPoint pixels;
        int64_t rows;
    };
    // A notch is 120 units. Three times -40 makes one, twice -40 does not. In the turn-back case
    // -80, 40 and -80 would add up to -120 and a row if the first part were kept; dropping it
    // leaves less than a notch. In the last case the 40 pixels count, two rows of 20, and not the
    // 3 lines of the notch.
    const std::vector<Case> cases = {
        {"touchpad deltas of 40", 1, {{0, -40}, {0, -40}, {0, -40}}, {}, 1},
        {"two deltas of 40 make no row yet", 1, {{0, -40}, {0, -40}}, {}, 0},
        {"a notch", 5, {{0, -120}}, {}, 5},
        {"a turn back drops the part", 1, {{0, -80}, {0, 40}, {0, -80}}, {}, 0},
        {"pixels of two rows", 3, {{0, -120}}, {0, -40}, 2},
    };
    // The setting belongs to the whole application, so it is put back after the loop for the tests
    // that follow.
    const int before = QApplication::wheelScrollLines();
    for (int i = 0; i < 40; ++i) list->AddRow("r");
    for (const Case& c : cases) {
        QApplication::setWheelScrollLines(c.lines);
        list->SetScrollPosition(10);
        for (const QPoint& angle : c.angles) {
            QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)),
                              c.pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(list->viewport(), &wheel);
        }
        EXPECT_EQ(list->ScrollPosition(), 10 + c.rows) << c.label;
        // A turn of the wheel the other way starts afresh for the next case.
        QWheelEvent reset(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), {},
                          {0, 1}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &reset);
    }
    QApplication::setWheelScrollLines(before);

    list->SetScrollPosition(0);
    QWheelEvent up(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &up);
    EXPECT_FALSE(up.isAccepted()) << "at the top, scrolling up is left to the owner";
}

// ---- Sorting ----

class SidebarListboxSortTest : public SidebarListboxFixture {
protected:
    void Fill(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) list->AddRow(text);
    }
};

// Exposes the list's row comparison, completed by the base list's own text comparison.
class ComparingList : public SidebarListbox {
public:
    using SidebarListbox::SidebarListbox;
    // A true from OnCompareRows means the pair is decided; otherwise the texts are compared
    // without regard to case. Both ways end in -1, 0 or 1, which lets the order test compare a
    // result with the negated result of the swapped pair.
    int64_t Compare(int64_t a, int64_t b) {
        int64_t result = 0;
        if (OnCompareRows(a, b, 0, result)) return result < 0 ? -1 : (result > 0 ? 1 : 0);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int byText = collator.compare(QString::fromStdString(Cell(a, 0)),
                                            QString::fromStdString(Cell(b, 0)));
        return byText < 0 ? -1 : (byText > 0 ? 1 : 0);
    }
};

TEST_F(SidebarListboxSortTest, TextsSortNumericallyWhereOneSideIsANumber) {
    // Plain text order would put "10" before "5" and "9". Here numbers go by value, and the texts
    // that are no numbers stand after 0 and before 5, in case-insensitive order among themselves.
    Fill({"9", "10", "abc", "5", "-2", "abd", "0", "Abb"});
    list->SetSortedColumn(0);
    list->Sort();
    EXPECT_EQ(Column(0),
              (std::vector<std::string>{"-2", "0", "Abb", "abc", "abd", "5", "9", "10"}));
}

// Sorting needs a comparison without contradictions, and mixing numbers with texts easily makes
// cycles. The 14 texts give 196 pairs, compared once into a table; the loops then check that
// swapping a pair flips the sign, that smaller-than carries over from a and b to c, and that being
// equal carries over too.
TEST_F(SidebarListboxSortTest, MixedTextComparisonIsAStrictWeakOrder) {
    const std::vector<std::string> texts = {"0", "a",   "b",   "12abc", "abd", "5",  "-1",
                                            "",  "0.0", "nan", "1e2",   "B",   "x9", "9x"};
    ComparingList probe(*window);
    for (const std::string& text : texts) probe.AddRow(text);
    const int64_t n = probe.ListCount();
    auto cmp = [&](int64_t a, int64_t b) { return probe.Compare(a, b); };
    std::vector<std::vector<int64_t>> table(n, std::vector<int64_t>(n));
    for (int64_t a = 0; a < n; ++a)
        for (int64_t b = 0; b < n; ++b) table[a][b] = cmp(a, b);
    for (int64_t a = 0; a < n; ++a) {
        EXPECT_EQ(table[a][a], 0);
        for (int64_t b = 0; b < n; ++b) {
            EXPECT_EQ(table[a][b], -table[b][a]) << texts[a] << " / " << texts[b];
            for (int64_t c = 0; c < n; ++c) {
                if (table[a][b] < 0 && table[b][c] < 0) {
                    EXPECT_LT(table[a][c], 0) << texts[a] << " < " << texts[b] << " < " << texts[c];
                }
                if (table[a][b] == 0 && table[b][c] == 0) {
                    EXPECT_EQ(table[a][c], 0) << texts[a] << " ~ " << texts[b] << " ~ " << texts[c];
                }
            }
        }
    }
}

TEST_F(SidebarListboxSortTest, TagsSortByKindThenValueWithoutCycles) {
    list->CompareRowsCellTag = true;
    auto date = std::make_shared<fw::Date>();
    // A date with such a large number of seconds must still come before 1.5 and 5, which shows
    // that the kind is compared before the value.
    date->SetTotalSeconds(3e9);
    const std::vector<fw::Variant> tags = {
        fw::Variant(true),   fw::Variant(int64_t{5}), fw::Variant(date),    fw::Variant(),
        fw::Variant("pear"), fw::Variant(false),      fw::Variant("Apple"), fw::Variant(1.5)};
    for (const fw::Variant& tag : tags) list->AddRowWithCellTagsTVX("x", {tag});
    list->SetSortedColumn(0);
    list->Sort();
    std::vector<fw::Variant> sorted;
    for (int64_t r = 0; r < list->ListCount(); ++r) sorted.push_back(list->CellTag(r, 0));
    const std::vector<fw::Variant> expected = {
        fw::Variant(date), fw::Variant(1.5), fw::Variant(int64_t{5}), fw::Variant(false),
        fw::Variant(true), fw::Variant(),    fw::Variant("Apple"),    fw::Variant("pear")};
    ASSERT_EQ(sorted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(sorted[i] == expected[i]) << i;
}

TEST_F(SidebarListboxSortTest, EntireListHeaderPressSortsWithOwnersCompareAndStaysFirst) {
    list->SetColumnCount(2);
    list->SetColumnWidths("150,150");
    list->InsertRowSmartTVX(0, "Name", true, fw::Variant(), nullptr, 0, true);
    list->SetCell(0, 1, "Size");
    for (std::string size : {"300", "20", "1000"})
        list->AddRow(std::vector<std::string>{"f" + size, size});
    // Compares column 1 as numbers, since as text "1000" would come before "20", and declines
    // other columns with false. The tie needs its own line: otherwise two equal sizes would each
    // count as greater than the other.
    list->CompareRows.Handle([&](int64_t a, int64_t b, int64_t column, int64_t& result) {
        if (column != 1) return false;
        result = std::stoll(list->Cell(a, 1)) < std::stoll(list->Cell(b, 1)) ? -1 : 1;
        if (list->Cell(a, 1) == list->Cell(b, 1)) result = 0;
        return true;
    });
    std::vector<int64_t> pressed;
    int ownerUps = 0;
    list->HeaderPressed.Handle([&](int64_t c) {
        pressed.push_back(c);
        return false;
    });
    list->MouseUp.Handle([&](int64_t, int64_t) { ++ownerUps; });
    // x 200 lies in the second column, which spans 150 to 300. The release far away in a row still
    // ends the press and sorts, so the column is taken from the press; the second press on it
    // turns the order round.
    Press(200, 10);
    EXPECT_TRUE(list->CurrentlyPressingHeader);
    Release(20, 150);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Size", "20", "300", "1000"}));
    Press(200, 10);
    Release(200, 10);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Size", "1000", "300", "20"}));
    EXPECT_EQ(pressed, (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(ownerUps, 0);
    EXPECT_EQ(list->ListIndex(), -1) << "a header press selects nothing";
}

TEST_F(SidebarListboxSortTest, DragReorderAcrossAHeaderRowIsRefused) {
    for (int i = 0; i < 6; ++i) list->AddRow("r" + std::to_string(i));
    list->SetRowIsHeader(4, true);
    int asked = 0;
    list->DragReorderRows.Handle([&](int64_t, int64_t) {
        ++asked;
        return false;
    });
    list->SetListIndex(2);
    // Moving row 2 to 5 would cross the header in row 4, so the method reports true, as handled,
    // and the owner is not asked. Row 3 lies on the same side of the header, so the owner's
    // handler decides and its false comes back.
    EXPECT_TRUE(list->HandleDragReorderRows(5, -1));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(list->HandleDragReorderRows(3, -1));
    EXPECT_EQ(asked, 1);
}

}  // namespace
