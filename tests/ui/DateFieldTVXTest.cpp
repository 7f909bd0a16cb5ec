// The date field: its display in the locale's short date order, the segment selection by keys
// and clicks, typing and stepping the date, its events and the commands it refuses.
#include "ui/text/DateFieldTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fw/TextField.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "support/WidgetInput.h"

namespace {

using Selection = std::pair<int64_t, int64_t>;

// The field stands between two plain text fields, so focus has a place to go in both directions.
// The tests share one log, changes, which holds the text the field shows when DateChanged is
// raised, not the new date. An entry with the old text therefore means that the event came before
// the redisplay.
class DateFieldTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed pattern keeps the expected texts independent of the locale of the machine.
        UsePattern("y-MM-dd");
        window = fw::Window::Create<fw::Window>();
        window->Show();
        QApplication::setActiveWindow(window);
        before = new fw::TextField(*window);
        before->SetBounds(10, 10, 200, 24);
        field = new DateFieldTVX(*window);
        field->SetBounds(10, 40, 200, 24);
        after = new fw::TextField(*window);
        after->SetBounds(10, 70, 200, 24);
        field->DateChanged.Handle([this] { changes.push_back(field->Text()); });
    }
    void TearDown() override {
        // The source is set through a static member and so outlives the field. Left in place, it
        // would carry over into the next test.
        DateFieldTVX::SetShortDatePatternSourceForTesting({});
        testsupport::CloseAllWindows();
    }

    // An empty optional stands for no locale at all. The call does not touch a field that is
    // already on screen, so a test that changes the pattern later has to make the field redisplay.
    static void UsePattern(std::optional<std::string> pattern) {
        DateFieldTVX::SetShortDatePatternSourceForTesting([pattern] { return pattern; });
    }
    // Opens the field on the date at 13:45:30 and gives it the focus: the first segment is
    // selected.
    void OpenOn(int64_t year, int64_t month, int64_t day) {
        // Opening puts the field on today, so the wanted date has to be set after it.
        field->RaiseOpen();
        field->SetCurrentDate(std::make_shared<fw::Date>(year, month, day, 13, 45, 30));
        field->SetFocus();
        // Setting the date raises DateChanged as well. Clearing the log here leaves a test with
        // only the events it causes itself.
        changes.clear();
    }
    // The event goes straight to the field and is handled before the call returns, whichever
    // widget has the focus. Only the press is sent, no release.
    void Press(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &press);
    }
    void Right() { Press(Qt::Key_Right, ""); }
    // Start and length of the selection. Without a selected segment this is (0, 0).
    Selection Selected() const { return {field->SelStart(), field->SelLength()}; }
    // Reads the date the field holds, not its text, because the two can differ, for example after
    // an undo.
    std::string Shown() const {
        const fw::DateRef date = field->GetCurrentDate();
        return date ? date->SQLDate() : "none";
    }
    // A place in the field where a click lands at that character position.
    QPoint PointAt(int position) const {
        const int y = static_cast<int>(field->Height() / 2);
        // Scans the pixel columns at half height from the left and takes the first one that maps
        // to the position.
        for (int x = 0; x < field->Width(); ++x) {
            if (field->cursorPositionAt(QPoint(x, y)) == position) return {x, y};
        }
        // The failure is only recorded. The point returned afterwards lets the test run on to its
        // end.
        ADD_FAILURE() << "no place for position " << position;
        return {0, y};
    }
    void Click(const QPoint& at) { testsupport::Click(field, at); }

    fw::Window* window = nullptr;
    fw::TextField* before = nullptr;
    DateFieldTVX* field = nullptr;
    fw::TextField* after = nullptr;
    std::vector<std::string> changes;
};

TEST_F(DateFieldTVXTest, ShowsTheDateInTheOrderAndWithTheSeparatorOfThePattern) {
    // Only the order and the separator come from a pattern, not its digit counts: "M/d/yy" still
    // gives two-digit months and days and a four-digit year. Without a pattern nothing is padded,
    // so 5/7/2019 has segments of length 1, 1 and 4.
    const struct {
        std::optional<std::string> pattern;
        const char* text;
        std::vector<Selection> segments;  // in display order
    } cases[] = {
        {"dd.MM.yy", "07.05.2019", {{0, 2}, {3, 2}, {6, 4}}},
        {"M/d/yy", "05/07/2019", {{0, 2}, {3, 2}, {6, 4}}},
        {"y-MM-dd", "2019-05-07", {{0, 4}, {5, 2}, {8, 2}}},
        {"d MMM y", "07/05/2019", {{0, 2}, {3, 2}, {6, 4}}},     // no separator of its own
        {"dd/MM-yyyy", "07-05-2019", {{0, 2}, {3, 2}, {6, 4}}},  // the last one wins
        {"yyyy\u5e74M\u6708d\u65e5", "2019/05/07", {{0, 4}, {5, 2}, {8, 2}}},
        {"MM/dd", "05/07/2019", {{0, 2}, {3, 2}, {6, 4}}},     // the year comes last
        {std::nullopt, "5/7/2019", {{0, 1}, {2, 1}, {4, 4}}},  // no locale
    };
    OpenOn(2019, 5, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UsePattern(c.pattern);
        // Losing and regaining the focus makes the field redisplay in the new pattern and selects
        // its first segment again.
        after->SetFocus();
        field->SetFocus();
        EXPECT_EQ(field->Text(), c.text);
        // Two steps to the right from the first segment visit all three, so the list also proves
        // the display order.
        std::vector<Selection> segments{Selected()};
        Right();
        segments.push_back(Selected());
        Right();
        segments.push_back(Selected());
        EXPECT_EQ(segments, c.segments);
    }
}

TEST_F(DateFieldTVXTest, TabAndTheArrowsMoveAlongTheSegmentsAndTabLeavesAtTheEnds) {
    OpenOn(2019, 5, 7);
    // Offsets in "2019-05-07": the separators at 4 and 7 belong to no segment.
    const Selection year{0, 4}, month{5, 2}, day{8, 2};
    EXPECT_EQ(Selected(), year);
    Right();
    EXPECT_EQ(Selected(), month);
    Press(Qt::Key_Tab, "\t");
    EXPECT_EQ(Selected(), day);
    Right();  // at the last segment an arrow stays
    EXPECT_EQ(Selected(), day);
    Press(Qt::Key_Left, "");
    EXPECT_EQ(Selected(), month);
    // Qt reports Shift-Tab as a key of its own, Key_Backtab.
    Press(Qt::Key_Backtab, "", Qt::ShiftModifier);
    EXPECT_EQ(Selected(), year);
    Press(Qt::Key_Left, "");
    EXPECT_EQ(Selected(), year);
    EXPECT_TRUE(field->HasFocus());
    Press(Qt::Key_Backtab, "", Qt::ShiftModifier);  // Shift-Tab at the first leaves
    EXPECT_TRUE(before->HasFocus());
    // Leaving the field drops the selection, so a later key has no segment to act on.
    EXPECT_EQ(Selected(), Selection(0, 0));

    field->SetFocus();
    Right();
    Press(Qt::Key_Tab, "\t");
    Press(Qt::Key_Tab, "\t");  // Tab at the last leaves
    EXPECT_TRUE(after->HasFocus());
    // Moving between segments and fields is no change of the date and raises nothing.
    EXPECT_TRUE(changes.empty());
}

TEST_F(DateFieldTVXTest, WithoutADateOrASelectedSegmentKeysDoNothing) {
    OpenOn(2019, 5, 7);
    // The focus leaves first, so that the field gets it back while it has no date and thus selects
    // no segment.
    after->SetFocus();
    field->SetCurrentDate(nullptr);
    EXPECT_EQ(field->Text(), "");
    EXPECT_EQ(field->GetCurrentDate(), nullptr);
    field->SetFocus();
    for (const auto& [key, text] :
         {std::pair{Qt::Key_5, "5"}, {Qt::Key_Up, ""}, {Qt::Key_A, "a"}}) {
        Press(key, text);
    }
    field->Up();
    field->Down();
    EXPECT_EQ(field->Text(), "");
    // The one entry is the old text: when the date was cleared, the event came before the field
    // emptied its display.
    EXPECT_EQ(changes, std::vector<std::string>{"2019-05-07"});  // raised for the clearing only
    Press(Qt::Key_Tab, "\t");                                    // an empty field lets Tab go on
    EXPECT_TRUE(after->HasFocus());

    // A date that comes while the field has the focus selects nothing; Tab then only
    // settles that.
    field->SetFocus();
    // Unlike OpenOn, this sets the date after the focus, so no segment gets selected.
    field->SetCurrentDate(std::make_shared<fw::Date>(2019, 5, 7));
    EXPECT_EQ(field->Text(), "2019-05-07");
    Press(Qt::Key_Tab, "\t");
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(Selected(), Selection(0, 0));
    // A digit needs a selected segment; here it is dropped although the field has both a date and
    // the focus.
    Press(Qt::Key_5, "5");
    EXPECT_EQ(field->Text(), "2019-05-07");
}

// A digit is pushed in from the right and the leftmost digit falls out: day 12 and a 3 give 23. If
// the result is too large, the digit counts alone: day 07 and a 1 would give 71, so the day
// becomes 1. A zero is raised to 1 in days and months. In a year the four digits simply move:
// 2019, 0192, 1920, 9202, 2024.
TEST_F(DateFieldTVXTest, DigitsRetypeTheSelectedSegment) {
    const struct {
        const char* name;
        int64_t year, month, day;
        int segment;  // moves to the right from the year
        const char* digits;
        std::vector<std::string> shown;
    } cases[] = {
        {"day", 2019, 5, 12, 2, "3", {"2019-05-23"}},
        {"day beyond the month", 2019, 5, 7, 2, "1", {"2019-05-01"}},
        {"day zero", 2019, 5, 7, 2, "0", {"2019-05-01"}},
        {"day beyond February", 2019, 2, 5, 2, "3", {"2019-02-03"}},
        {"month", 2019, 1, 7, 1, "22", {"2019-12-07", "2019-02-07"}},
        {"month shortens the day", 2019, 1, 31, 1, "22", {"2019-12-31", "2019-02-28"}},
        {"month zero", 2019, 5, 7, 1, "0", {"2019-01-07"}},
        {"year", 2019, 5, 7, 0, "2024", {"0192-05-07", "1920-05-07", "9202-05-07", "2024-05-07"}},
        {"common year",
         2020,
         2,
         29,
         0,
         "2021",
         {"0202-02-28", "2020-02-28", "0202-02-28", "2021-02-28"}},
    };
    OpenOn(2019, 5, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetCurrentDate(std::make_shared<fw::Date>(c.year, c.month, c.day, 13, 45, 30));
        // A new date keeps the selected segment, so the focus goes away and back to start again at
        // the year.
        after->SetFocus();
        field->SetFocus();
        for (int i = 0; i < c.segment; ++i) Right();
        const Selection segment = Selected();
        changes.clear();
        std::vector<std::string> shown;
        for (const char* digit = c.digits; *digit != '\0'; ++digit) {
            // The codes from Key_0 to Key_9 follow one another, so the digit's value can be added.
            Press(Qt::Key_0 + (*digit - '0'), QString(QChar(*digit)));
            shown.push_back(field->Text());
            EXPECT_EQ(Selected(), segment);  // the segment stays selected
        }
        EXPECT_EQ(shown, c.shown);
        // For typed digits the event comes after the redisplay, so the log equals the texts shown.
        // A day cut to fit stays cut: 2020-02-29 becomes 0202-02-28, and back in 2020 the day is
        // still 28.
        EXPECT_EQ(changes, c.shown);
        // Retyping a segment leaves the time of day alone.
        EXPECT_EQ(field->GetCurrentDate()->Hour(), 13);
        EXPECT_EQ(field->GetCurrentDate()->Second(), 30);
    }
    // Anything but a digit is swallowed without effect.
    changes.clear();
    // The texts are the control characters that come with these keys, such as 0x16 for Ctrl+V. The
    // field still shows the last case, 2021-02-28.
    for (const auto& [key, text] : {std::pair{Qt::Key_A, "a"},
                                    {Qt::Key_Space, " "},
                                    {Qt::Key_Slash, "/"},
                                    {Qt::Key_Backspace, "\b"},
                                    {Qt::Key_Delete, "\x7f"},
                                    {Qt::Key_V, "\x16"}}) {
        Press(key, text, key == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
    }
    EXPECT_EQ(field->Text(), "2021-02-28");
    EXPECT_TRUE(changes.empty());
}

// A step changes its own segment and never carries into the next: December up gives January of the
// same year. The day is then cut to the length of the new month, so January 31 becomes February
// 28, or 29 in 2020. Years run from 0 to 9999 and wrap between those ends.
TEST_F(DateFieldTVXTest, UpAndDownWrapWithinTheSelectedSegment) {
    const struct {
        const char* name;
        int64_t year, month, day;
        int segment;  // moves to the right from the year
        bool up;
        const char* shown;
    } cases[] = {
        {"month up from January 31", 2019, 1, 31, 1, true, "2019-02-28"},
        {"month up in a leap year", 2020, 1, 31, 1, true, "2020-02-29"},
        {"month down from March 31", 2019, 3, 31, 1, false, "2019-02-28"},
        {"month down from January", 2019, 1, 15, 1, false, "2019-12-15"},
        {"month up from December", 2019, 12, 15, 1, true, "2019-01-15"},
        {"day up from the last", 2019, 4, 30, 2, true, "2019-04-01"},
        {"day down from the first", 2019, 4, 1, 2, false, "2019-04-30"},
        {"day up in February", 2020, 2, 28, 2, true, "2020-02-29"},
        {"year up from 9999", 9999, 6, 1, 0, true, "0000-06-01"},
        {"year down from 0", 0, 6, 1, 0, false, "9999-06-01"},
        {"year up from February 29", 2020, 2, 29, 0, true, "2021-02-28"},
    };
    OpenOn(2019, 5, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetCurrentDate(std::make_shared<fw::Date>(c.year, c.month, c.day, 13, 45, 30));
        after->SetFocus();
        field->SetFocus();
        for (int i = 0; i < c.segment; ++i) Right();
        const Selection segment = Selected();
        Press(c.up ? Qt::Key_Up : Qt::Key_Down, "");
        EXPECT_EQ(field->Text(), c.shown);
        // Text and date are compared separately, since a step has to move both.
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Selected(), segment);
    }
}

TEST_F(DateFieldTVXTest, UpWithoutASelectedSegmentTakesTheFocusAndStepsTheDay) {
    OpenOn(2019, 5, 7);
    // With the focus elsewhere no segment is selected. Up then picks the day, while a field that
    // gets the focus by itself starts at its first segment, here the year.
    after->SetFocus();
    field->Up();
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->Text(), "2019-05-08");
    EXPECT_EQ(Selected(), Selection(8, 2));
}

// The log, entry by entry: Up still shows the 7th; the typed 9 already shows the 9th, as 08 and 9
// would make 89; Down still shows the 9th; the new date still shows the 8th.
TEST_F(DateFieldTVXTest, DateChangedComesBeforeTheRedisplayExceptForTypedDigits) {
    OpenOn(2019, 5, 7);
    Right();
    Right();
    Press(Qt::Key_Up, "");
    Press(Qt::Key_9, "9");
    Press(Qt::Key_Down, "");
    field->SetCurrentDate(std::make_shared<fw::Date>(2019, 5, 7, 13, 45, 30));
    // Setting an equal date raises the event too, which gives the fifth entry.
    field->SetCurrentDate(field->GetCurrentDate());  // the same date again
    EXPECT_EQ(changes, (std::vector<std::string>{"2019-05-07", "2019-05-09", "2019-05-09",
                                                 "2019-05-08", "2019-05-07"}));
    EXPECT_EQ(Selected(), Selection(8, 2));  // a new date keeps the segment selected

    // The field hands out copies and keeps the time of day.
    const fw::DateRef copy = field->GetCurrentDate();
    // Changes only the copy. If the field gave out its own date, the next check would show
    // 2000-01-01.
    copy->SetFields(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(Shown(), "2019-05-07");
    EXPECT_EQ(field->GetCurrentDate()->SQLDateTime(), "2019-05-07 13:45:30");
}

TEST_F(DateFieldTVXTest, AClickSelectsTheSegmentItLandsIn) {
    bool doubleClicked = false;
    field->DoubleClick.Handle([&](int64_t, int64_t) { doubleClicked = true; });
    OpenOn(2019, 5, 7);
    // A position at the edge of a segment belongs to that segment: 4 ends the year and 5 starts
    // the month, with the separator between them.
    const struct {
        int position;
        Selection selected;
    } cases[] = {
        {4, {0, 4}},  // just after the year's last digit
        {5, {5, 2}},  // just after a separator
        {7, {5, 2}}, {8, {8, 2}}, {1, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        after->SetFocus();  // a click also brings the focus
        // Focus alone would select the year, so the cases at 5, 7 and 8 show that the place of the
        // click decides.
        Click(PointAt(c.position));
        EXPECT_TRUE(field->HasFocus());
        EXPECT_EQ(Selected(), c.selected);
        Click(PointAt(c.position));  // a quick second click is no double-click
        EXPECT_EQ(Selected(), c.selected);
    }
    EXPECT_FALSE(doubleClicked);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DateFieldTVXTest, CutPasteDeleteAndSelectAllChangeNothingWhileCopyCopies) {
    OpenOn(2019, 5, 7);
    Right();
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard text differs from the field's, so a paste would show in the field and a cut
    // would show on the clipboard.
    clipboard->setText("1999");
    for (const char* command : {"EditCut", "EditPaste", "EditClear", "EditSelectAll"}) {
        SCOPED_TRACE(command);
        // The command counts as handled even though it does nothing.
        EXPECT_TRUE(field->HandleMenuCommand(command));
        EXPECT_EQ(field->Text(), "2019-05-07");
        EXPECT_EQ(Selected(), Selection(5, 2));
    }
    EXPECT_EQ(clipboard->text(), "1999");
    EXPECT_TRUE(field->HandleMenuCommand("EditCopy"));
    // Copy takes the selected segment only, here the month.
    EXPECT_EQ(clipboard->text(), "05");
    Right();
    // The same copy by keyboard; 0x03 is the character that comes with Ctrl+C.
    Press(Qt::Key_C, "\x03", Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "07");

    // The platform's context menu offers nothing that edits the text.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    QMenu* menu = field->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    int copies = 0;
    for (QAction* action : menu->actions()) {
        // The caption of an action may carry its shortcut after a tab, which is cut off before
        // comparing. The captions are compared through tr, so they match in a translated Qt as
        // well.
        const QString caption = action->text().section('\t', 0, 0);
        if (caption == QLineEdit::tr("&Copy")) ++copies;
        if (action->isSeparator() || caption == QLineEdit::tr("&Copy") ||
            caption == QLineEdit::tr("&Undo")) {
            continue;
        }
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    EXPECT_EQ(copies, 1);
    // The menu is still open at this point and would otherwise stay up after the test.
    menu->close();
    EXPECT_TRUE(changes.empty());
}

TEST_F(DateFieldTVXTest, UndoPutsBackTheTextButNotTheDate) {
    // A text from before the opening, which the display of today's date then replaces as one step
    // that can be undone.
    field->SetText("layout");
    field->RaiseOpen();
    ASSERT_NE(field->GetCurrentDate(), nullptr);  // the field opens on today
    EXPECT_TRUE(field->HandleMenuCommand("EditUndo"));
    EXPECT_EQ(field->Text(), "layout");

    field->SetCurrentDate(std::make_shared<fw::Date>(2019, 5, 7));
    field->SetFocus();
    field->Up();  // the year
    EXPECT_EQ(field->Text(), "2020-05-07");
    EXPECT_TRUE(field->HandleMenuCommand("EditUndo"));
    EXPECT_EQ(field->Text(), "2019-05-07");
    // Undo works on the text alone. The date stays in 2020, and text and date disagree until the
    // field redisplays.
    EXPECT_EQ(Shown(), "2020-05-07");
    after->SetFocus();  // the next redisplay shows the date again
    EXPECT_EQ(field->Text(), "2020-05-07");
}

// Years divisible by 100 are leap years only if 400 divides them too: 1900 has 28 days in
// February, 2000 has 29, and so does year 0. Day 15 exists in every month, so the date passed in
// is valid.
TEST(DateFieldTVXDaysInMonth, FollowsTheGregorianCalendar) {
    const struct {
        int64_t year, month, days;
    } cases[] = {{2019, 2, 28}, {2020, 2, 29}, {1900, 2, 28},  {2000, 2, 29},
                 {0, 2, 29},    {2019, 4, 30}, {2019, 12, 31}, {2019, 1, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(DateFieldTVX::DaysInMonth(fw::Date(c.year, c.month, 15)), c.days);
    }
}

}  // namespace
