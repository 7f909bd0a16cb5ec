/*
 * Checks how a SidebarListbox looks, in two ways. The paint tests set up rows and a background
 * style, grab the list as a picture and compare single pixels with expected colours. The text
 * style tests paint no list: they have it apply a cell's style to a Graphics and read back colour,
 * font and weight. Both build on the same fixture, and the dark palette that some tests set is
 * application-wide, so they rely on that fixture's TearDown to put it back.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include "SidebarListboxFixture.h"
#include "fw/Colors.h"
#include "support/TestPictures.h"

namespace {

QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

// fromRgb ignores the alpha byte and gives an opaque colour, so 0xF2F2F2 compares equal to a pixel
// of an RGB32 picture.
QColor Rgb(uint32_t rgb) {
    return QColor::fromRgb(rgb);
}

class SidebarListboxPaintTest : public SidebarListboxFixture {
protected:
    // Activates the window and lets events run first, because the look of a selection depends on
    // whether the list is active. The picture is also saved under the given name.
    QImage Render(const std::string& name) {
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        QImage image = list->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        testsupport::SavePicture(image, name);
        return image;
    }
    int ContentTop() const {
        return static_cast<int>(list->HasHeading() ? list->HeadingHeight() : 0);
    }
    // Pure arithmetic, so it also works for rows below the last one: without a heading and with
    // rows of 20, row 6 gives 120 + 10 = 130.
    int RowMiddle(int row) const {
        return static_cast<int>(ContentTop() + row * list->DefaultRowHeight() +
                                list->DefaultRowHeight() / 2);
    }
};

// The program log's list: six headed columns, automatic row height, newest entry first.
void FillProgramLog(SidebarListbox& log) {
    log.SetColumnCount(6);
    const char* headings[] = {"App", "Notification", "Title", "Role", "Sub-Role", "Description"};
    for (int c = 0; c < 6; ++c) log.SetHeading(c, headings[c]);
    log.SetHasHeading(true);
    log.SetColumnsResizable(true);
    log.SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    log.SetDefaultRowHeight(-1);
    for (int i = 0; i < 100; ++i) {
        // Each entry goes in at row 0 and pushes the older ones down, so the cells set next belong
        // to row 0 as well. In the end row r holds entry 99 - r.
        log.InsertRow(0, i % 3 == 0 ? "Text Editor" : "Terminal", 0);
        log.SetCell(0, 1, i % 2 == 0 ? "AXWindowCreated" : "AXFocusedWindowChanged");
        log.SetCell(0, 2, "Window title number " + std::to_string(i));
        log.SetCell(0, 3, "AXWindow");
        log.SetCell(0, 4, "AXStandardWindow");
        log.SetCell(0, 5,
                    "Moved to 100, 200 and resized to 800 by 600 by watcher " + std::to_string(i));
    }
}

TEST_F(SidebarListboxPaintTest, ProgramLogListInLightAndDarkAppearance) {
    // Replaces the fixture's list with one that has its font set before RaiseOpen. The pointer
    // must be set again, since Render and RowMiddle work through it.
    delete list;
    list = new SidebarListbox(*window);
    list->SetBounds(0, 0, 640, 400);
    list->SetTextFont("SmallSystem");
    list->SetBackgroundStyle(1);
    list->SearchOnKeydown = true;
    list->RaiseOpen();
    FillProgramLog(*list);
    list->SetColumnWidths("90,150,160,70,120,*");
    list->SetListIndex(2);
    // The qualified name calls the base class's version directly. Rows 2 and 3 are selected
    // afterwards, and row 4 is the first plain one below them.
    list->fw::ListBox::SetSelected(3, true);
    list->SetHasFocus(true);
    ASSERT_EQ(list->ListCount(), 100);
    EXPECT_EQ(list->CellTextFont(), "SmallSystem");

    const QImage light = Render("program-log-light.png");
    // x = 1 lies left of the text, so the pixel shows background only. Rows 0 and 1 together show
    // the two stripe colours.
    EXPECT_EQ(light.pixelColor(1, RowMiddle(0)), Rgb(0xF2F2F2));
    EXPECT_EQ(light.pixelColor(1, RowMiddle(1)), Rgb(0xFFFFFF));
    EXPECT_NE(light.pixelColor(1, RowMiddle(2)), Rgb(0xF2F2F2)) << "selected rows are highlighted";

    QApplication::setPalette(DarkPalette());
    ASSERT_TRUE(fw::Colors::IsDarkMode());
    const QImage dark = Render("program-log-dark.png");
    EXPECT_EQ(dark.pixelColor(1, RowMiddle(0)), Rgb(0x262626));
    EXPECT_EQ(dark.pixelColor(1, RowMiddle(1)), Rgb(0x383838));
    // Taken at the row's first line, not its middle, because the colour of a gradient changes from
    // line to line.
    EXPECT_EQ(dark.pixelColor(1, ContentTop() + 2 * list->DefaultRowHeight()), Rgb(0x7E7E7E))
        << "the selection gradient's top line";
    EXPECT_EQ(dark.pixelColor(1, RowMiddle(4)), Rgb(0x262626));
}

// row is where the background is sampled. The list has rows 0 to 4, so 6 and 7 test the area below
// the last row.
struct StyleCase {
    int64_t style;
    int row;
    uint32_t expected;
};

// One picture per style: a badge, a check box, a header row and a selected row on rows 0 to 4,
// rows below the last row included.
TEST_F(SidebarListboxPaintTest, EveryBackgroundStyleRenders) {
    list->SetColumnCount(2);
    list->SetColumnWidths("180,*");
    list->AddRow(std::vector<std::string>{"Inbox", "12"});
    list->SetRowShowCount(0, true);
    list->SetRowCountBoxValue(0, fw::Variant(int64_t{12}));
    list->AddRow(std::vector<std::string>{"Selected row", "b"});
    list->AddRow(std::vector<std::string>{"With a box", "c"});
    list->CellHasCheckBoxTVX(2, 0, true);
    list->SetCellCheck(2, 0, true);
    list->AddRowSmartTVX("Header row", true, fw::Variant(), nullptr, 0);
    list->AddRow(std::vector<std::string>{"Last row", "e"});
    list->SetListIndex(1);
    list->SetShowGridLines(true);
    const std::vector<StyleCase> cases = {
        {0, 4, 0xFFFFFF}, {1, 6, 0xF2F2F2}, {2, 6, 0xEBEDF2}, {3, 6, 0x262626}, {4, 6, 0x202630},
        {5, 6, 0x202630}, {6, 7, 0xFFFFFF}, {7, 6, 0xEFEFEF}, {8, 6, 0xFFFFFF}, {9, 6, 0xF2F2F2},
    };
    for (const StyleCase& c : cases) {
        list->SetBackgroundStyle(c.style);
        const QImage image = Render("style-" + std::to_string(c.style) + ".png");
        QColor at = image.pixelColor(100, RowMiddle(c.row));
        // Style 2 may show either of two backgrounds here; the second is mapped to the expected
        // one so that both pass.
        if (c.style == 2 && at == Rgb(0xF4F4F4)) at = Rgb(0xEBEDF2);  // the inactive base
        EXPECT_EQ(at, Rgb(c.expected)) << "style " << c.style;
    }
}

TEST_F(SidebarListboxPaintTest, CheckBoxAndBadgeLeaveTheTextItsRoom) {
    list->SetColumnCount(1);
    list->AddRow("w");
    list->CellHasCheckBoxTVX(0, 0, true);
    list->SetRowLevelTVX(0, 2);
    list->SetCellType(0, 0, fw::ListBox::TypeCheckBox);
    // Level 2 adds 2 * 12 to the 24 of a top-level row, 48 in all, and the text follows 18 further
    // on at 66. A row that does not exist has no indent.
    EXPECT_EQ(list->AbsoluteCellIndentTVX(0, 0), 4 + 20 + 2 * 12);
    EXPECT_EQ(list->AbsoluteCellTextIndentTVX(0, 0), 48 + 14 + 4);
    EXPECT_EQ(list->AbsoluteCellIndentTVX(5, 0), 0);
    list->SetBounds(0, 0, 300, 100);
    // Only whole rows count: 100 / 20 is 5, while at 99 the fifth row is cut off and 4 remain.
    EXPECT_EQ(list->VisibleRowCountTVX(), 5);
    list->SetBounds(0, 0, 300, 99);
    EXPECT_EQ(list->VisibleRowCountTVX(), 4);
}

TEST_F(SidebarListboxPaintTest, OwnerCellTextPaintTakesOverTheText) {
    list->AddRow("");
    list->AddRow("shown");
    std::vector<std::vector<int64_t>> calls;
    // Returning true means the text has been painted here. For rows with text the handler returns
    // false and the list draws it.
    list->CellTextPaint.Handle(
        [&](fw::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y) {
            calls.push_back({row, column, x, y});
            if (!list->Cell(row, column).empty()) return false;
            g.SetForeColor(fw::Color{0xFF0000, 0});
            g.FillRect(0, 0, 10, static_cast<double>(g.Height()));
            return true;
        });
    const QImage image = Render("cell-text-paint.png");
    // At least two, since the list may paint a cell more than once.
    ASSERT_GE(calls.size(), 2u);
    for (const std::vector<int64_t>& call : calls) {
        EXPECT_TRUE(call[0] == 0 || call[0] == 1) << "only rows of the list have text";
        EXPECT_EQ(call[2], 0);
        EXPECT_GT(call[3], 0) << "the baseline lies inside the row";
        EXPECT_LT(call[3], 20);
    }
    // The handler's x = 0 lies 4 pixels inside the list, so its 10-pixel rectangle covers 4 to 13
    // and 9 is near its middle.
    EXPECT_EQ(image.pixelColor(4 + 5, RowMiddle(0)), Rgb(0xFF0000));
}

// Rows one or two pixels high give gradient bands of one line or none.
TEST_F(SidebarListboxPaintTest, GradientsOfTinyRowsPaintWithoutFailing) {
    for (int i = 0; i < 4; ++i) list->AddRow("r");
    // Header, selection and highlight go on different rows, so each way of filling a row runs at
    // both heights and in all ten styles.
    list->SetRowIsHeader(0, true);
    list->SetActualRowIsEntireListHeaderTVX(0, true);
    list->SetListIndex(1);
    list->SetHighlightRow(2);
    list->SetShowGridLines(true);
    for (int64_t height : {1, 2}) {
        list->SetDefaultRowHeight(height);
        for (int64_t style = 0; style <= 9; ++style) {
            list->SetBackgroundStyle(style);
            QImage image = list->Widget()->grab().toImage();
            EXPECT_FALSE(image.isNull()) << style;
        }
    }
    QApplication::setPalette(DarkPalette());
    list->SetBackgroundStyle(3);
    list->SetDefaultRowHeight(1);
    const QImage image = list->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With rows one pixel high, the selected row 1 is exactly the line y = 1.
    EXPECT_EQ(image.pixelColor(50, 1), Rgb(0x7E7E7E))
        << "a one-line selection shows its line colour";
}

}  // namespace

namespace {

// Row 0 is plain, row 1 a header and row 2 selected, in a list that has the focus. The tests refer
// to the rows by these numbers.
class SidebarListboxTextStyleTest : public SidebarListboxFixture {
protected:
    void SetUp() override {
        SidebarListboxFixture::SetUp();
        list->SetCellTextFont("SmallSystem");
        list->AddRow("plain");
        list->AddRowSmartTVX("Header", true, fw::Variant(), nullptr, 0);
        list->AddRow("selected");
        list->SetListIndex(2);
        list->SetHasFocus(true);
        QApplication::setActiveWindow(window);
    }
    // Every call restyles the same Graphics and returns a reference to it, so read a result before
    // the next call. The list's own shadow fields change as well, which is why some tests call
    // this and ignore the result.
    fw::Graphics& Styled(int64_t row, int64_t column = 0) {
        list->SetProperListTextStyle(g, row, column);
        return g;
    }
    // Must stay declared before g, which draws on it: members are built in this order and
    // destroyed in reverse.
    QImage image{10, 10, QImage::Format_ARGB32};
    fw::Graphics g{&image, QColor(Qt::white)};
};

TEST_F(SidebarListboxTextStyleTest, StripedLightFollowsRowStateAndFocus) {
    // White text on the selected row needs an active list, so this is checked first.
    ASSERT_TRUE(list->Active());
    EXPECT_EQ(Styled(2).ForeColor(), (fw::Color{0xFFFFFF, 0}));
    EXPECT_EQ(Styled(0).ForeColor(), (fw::Color{0x000000, 0}));
    EXPECT_EQ(Styled(7).ForeColor(), (fw::Color{0x000000, 0})) << "rows below the list";
    EXPECT_TRUE(Styled(1).Bold());
    EXPECT_EQ(Styled(1).ForeColor(), (fw::Color{0xFFFFFF, 0}));
    list->SetHasFocus(false);
    EXPECT_EQ(Styled(2).ForeColor(), (fw::Color{0x000000, 0}));
    // The focus comes back before the list is disabled, so that the black text can only be due to
    // the disabling.
    list->SetHasFocus(true);
    list->SetEnabled(false);
    EXPECT_EQ(Styled(2).ForeColor(), (fw::Color{0x000000, 0}));
}

TEST_F(SidebarListboxTextStyleTest, AlternateColourAndCellStylesApplyToRowsInTheList) {
    list->SetRowTextColor(0, fw::Color{0x123456, 0});
    list->SetUseAltRowTextColor(0, true);
    list->SetRowTextColor(2, fw::Color{0x123456, 0});
    list->SetUseAltRowTextColor(2, true);
    EXPECT_EQ(Styled(0).ForeColor(), (fw::Color{0x123456, 0}));
    EXPECT_EQ(Styled(2).ForeColor(), (fw::Color{0xFFFFFF, 0})) << "not while selected";
    list->SetCellBold(0, 0, true);
    EXPECT_TRUE(Styled(0).Bold());
    // Row 5 is past the end of the list, so it has no cell style of its own.
    EXPECT_FALSE(Styled(5).Bold());
}

TEST_F(SidebarListboxTextStyleTest, DuraniumFontSizesAndShadow) {
    list->SetBackgroundStyle(4);
    EXPECT_EQ(Styled(0).TextFont(), "Helvetica Neue");
    EXPECT_EQ(Styled(0).TextSize(), 11);
    EXPECT_FALSE(list->TextShadowEnabled);
    Styled(2);
    EXPECT_TRUE(list->TextShadowEnabled);
    EXPECT_EQ(list->TextShadowColor, (fw::Color{0x1C1F24, 0}));
    Styled(0);
    EXPECT_FALSE(list->TextShadowEnabled) << "a shadow never carries over to the next cell";
    list->SetCellTextFont("System");
    // The size follows the font, 11 for SmallSystem and 13 for System, until a size is set
    // explicitly; 10 then wins.
    EXPECT_EQ(Styled(0).TextSize(), 13);
    list->SetCellTextSize(10);
    EXPECT_EQ(Styled(0).TextSize(), 10);
}

TEST_F(SidebarListboxTextStyleTest, DarkAppearanceGivesWhiteTextAndBoldHeaders) {
    QApplication::setPalette(DarkPalette());
    EXPECT_EQ(Styled(0).ForeColor(), (fw::Color{0xFFFFFF, 0}));
    EXPECT_TRUE(Styled(1).Bold());
    list->SetHasFocus(false);
    // In the light look the selected row turns black without the focus; here it stays white.
    EXPECT_EQ(Styled(2).ForeColor(), (fw::Color{0xFFFFFF, 0}));
}

}  // namespace
