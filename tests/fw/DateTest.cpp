/*
 * Checks calendar arithmetic by building dates from fields, from seconds or from the clock and
 * comparing the results with hand-worked values. A date is treated as wall-clock fields plus an
 * offset in hours: TotalSeconds follows the fields, while UnixSeconds follows the moment. The
 * setters are tested for what they must leave alone as well as for what they change. Tests that
 * rely on the local zone set it through a scoped object before they build a date, so the machine's
 * own zone does not matter.
 */
#include "fw/Date.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/TestEnv.h"

namespace {

// Listed in the order of the date constructor's arguments, so cases can be written as brace lists.
// The signed type also holds out-of-range input such as month -12 or second -1.
struct ExpectedFields {
    int64_t year, month, day, hour, minute, second;
};

// Uses EXPECT rather than ASSERT, so one run reports all the wrong fields. Failures point into
// this helper, which is why the loops below add a SCOPED_TRACE.
void ExpectFields(const fw::Date& date, const ExpectedFields& f) {
    EXPECT_EQ(date.Year(), f.year);
    EXPECT_EQ(date.Month(), f.month);
    EXPECT_EQ(date.Day(), f.day);
    EXPECT_EQ(date.Hour(), f.hour);
    EXPECT_EQ(date.Minute(), f.minute);
    EXPECT_EQ(date.Second(), f.second);
}

TEST(DateTest, TotalSecondsCountFrom1904InTheDatesOwnZone) {
    EXPECT_EQ(fw::Date(1904, 1, 1, 0, 0, 0, 0.0).TotalSeconds(), 0.0);
    EXPECT_EQ(fw::Date(1970, 1, 1, 0, 0, 0, 0.0).TotalSeconds(), fw::Date::kSecondsTo1970);
    EXPECT_EQ(fw::Date(2001, 1, 1, 0, 0, 0, 0.0).TotalSeconds(), fw::Date::kSecondsTo2001);
    // The same wall-clock time in another zone has the same total seconds but another moment.
    const fw::Date plusTwo(2001, 1, 1, 0, 0, 0, 2.0);
    EXPECT_EQ(plusTwo.TotalSeconds(), fw::Date::kSecondsTo2001);
    // Midnight at +2 is 22:00 GMT on the day before, hence 7200 seconds less.
    EXPECT_EQ(plusTwo.UnixSeconds(), 978307200.0 - 7200.0);
    // Dates before 1904 count backwards.
    EXPECT_EQ(fw::Date(1903, 12, 31, 23, 59, 59, 0.0).TotalSeconds(), -1.0);
}

TEST(DateTest, FieldsComeBackFromTotalSeconds) {
    fw::Date date(1904, 1, 1, 0, 0, 0, 3.0);
    // 59 days are January's 31 plus February's 28, which lands on 1 March. 3723.75 seconds are 1 h
    // 2 min 3.75 s.
    date.SetTotalSeconds(fw::Date::kSecondsTo2001 + 86400.0 * 59 + 3723.75);
    ExpectFields(date, {2001, 3, 1, 1, 2, 3});  // 2001 is no leap year; fractions drop
    EXPECT_EQ(date.GMTOffset(), 3.0);
    // A negative fraction must round down to -1, the last second of 1903. Cutting toward zero
    // would give 1904-01-01 00:00:00.
    date.SetTotalSeconds(-0.5);
    ExpectFields(date, {1903, 12, 31, 23, 59, 59});
}

TEST(DateTest, SetGMTOffsetKeepsTheMomentAndMovesTheFields) {
    // 10:30:05 at +1 is 09:30:05 GMT, the base for the rows below: -10 hours falls on the previous
    // day, +14 stays on the 15th.
    fw::Date date(2020, 1, 15, 10, 30, 5, 1.0);
    const double moment = date.UnixSeconds();
    struct Case {
        double offset;
        ExpectedFields fields;
    } cases[] = {
        {0.0, {2020, 1, 15, 9, 30, 5}},   {-5.0, {2020, 1, 15, 4, 30, 5}},
        {5.5, {2020, 1, 15, 15, 0, 5}},   {-10.0, {2020, 1, 14, 23, 30, 5}},
        {14.0, {2020, 1, 15, 23, 30, 5}},
    };
    // One date goes through all the offsets in turn, so an error in one conversion would carry
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        date.SetGMTOffset(c.offset);
        EXPECT_EQ(date.GMTOffset(), c.offset);
        EXPECT_EQ(date.UnixSeconds(), moment);
        ExpectFields(date, c.fields);
    }
}

TEST(DateTest, SetFieldsKeepsTheOffsetAndRollsOver) {
    // Months count on from the given year: month 0 is December 2019, so month -12 is twelve months
    // earlier, December 2018. Month 25 is 24 months after January 2020.
    struct Case {
        ExpectedFields given;
        ExpectedFields expected;
    } cases[] = {
        {{2020, 13, 1, 0, 0, 0}, {2021, 1, 1, 0, 0, 0}},
        {{2020, 0, 1, 0, 0, 0}, {2019, 12, 1, 0, 0, 0}},
        {{2020, -12, 1, 0, 0, 0}, {2018, 12, 1, 0, 0, 0}},
        {{2020, 25, 1, 0, 0, 0}, {2022, 1, 1, 0, 0, 0}},
        {{2020, 1, 32, 0, 0, 0}, {2020, 2, 1, 0, 0, 0}},
        {{2020, 3, 0, 0, 0, 0}, {2020, 2, 29, 0, 0, 0}},
        {{2021, 2, 29, 0, 0, 0}, {2021, 3, 1, 0, 0, 0}},
        {{2020, 12, 31, 23, 59, 60}, {2021, 1, 1, 0, 0, 0}},
        {{2020, 1, 1, 25, 0, 0}, {2020, 1, 2, 1, 0, 0}},
        {{2020, 1, 1, 0, 0, -1}, {2019, 12, 31, 23, 59, 59}},
        {{2020, 1, 1, 0, 90, 0}, {2020, 1, 1, 1, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.given.year << "-" << c.given.month << "-" << c.given.day << " "
                     << c.given.hour << ":" << c.given.minute << ":" << c.given.second);
        // The starting fields differ from all the expected ones, so a field that SetFields failed
        // to replace would show.
        fw::Date date(2000, 6, 6, 6, 6, 6, -3.0);
        date.SetFields(c.given.year, c.given.month, c.given.day, c.given.hour, c.given.minute,
                       c.given.second);
        ExpectFields(date, c.expected);
        EXPECT_EQ(date.GMTOffset(), -3.0);
    }
}

TEST(DateTest, YearsBelowOneThousandAndLeapRules) {
    ExpectFields(fw::Date(999, 12, 31, 23, 59, 59, 0.0), {999, 12, 31, 23, 59, 59});
    ExpectFields(fw::Date(1, 1, 1, 0, 0, 0, 0.0), {1, 1, 1, 0, 0, 0});
    ExpectFields(fw::Date(400, 2, 29, 0, 0, 0, 0.0), {400, 2, 29, 0, 0, 0});   // leap
    ExpectFields(fw::Date(1900, 2, 29, 0, 0, 0, 0.0), {1900, 3, 1, 0, 0, 0});  // not leap
    // 1000-01-01 lies 365,242 days (by the Gregorian rules) before 2000-01-01.
    const double days = (fw::Date(2000, 1, 1, 0, 0, 0, 0.0).TotalSeconds() -
                         fw::Date(1000, 1, 1, 0, 0, 0, 0.0).TotalSeconds()) /
                        86400.0;
    // The years 1000 to 1999 hold 250 multiples of four, less the eight centuries not divisible by
    // 400, which gives 242 leap days on top of 365,000.
    EXPECT_EQ(days, 365242.0);
    // Years are padded to four digits, which keeps the text sortable and the columns fixed.
    EXPECT_EQ(fw::Date(999, 2, 3, 4, 5, 6, 0.0).SQLDateTime(), "0999-02-03 04:05:06");
    EXPECT_EQ(fw::Date(45, 2, 3, 4, 5, 6, 0.0).SQLDate(), "0045-02-03");
}

TEST(DateTest, LocalDatesTakeTheOffsetInForceAtThatTimeInADaylightSavingZone) {
    // Must come before the dates, because a constructor without an offset looks it up in the local
    // zone.
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    const fw::Date winter(2021, 1, 15, 12, 0, 0);
    const fw::Date summer(2021, 7, 15, 12, 0, 0);
    EXPECT_EQ(winter.GMTOffset(), 1.0);
    EXPECT_EQ(summer.GMTOffset(), 2.0);
    ExpectFields(summer, {2021, 7, 15, 12, 0, 0});
    EXPECT_EQ(summer.UnixSeconds(), 1626343200.0);  // 2021-07-15 10:00:00 GMT

    // Next to the changes: the last winter hour before and the first summer hour after.
    EXPECT_EQ(fw::Date(2021, 3, 28, 1, 59, 59).GMTOffset(), 1.0);
    // Clocks jump from 02:00 to 03:00 on this day, so 03:00 directly follows 01:59:59. In October
    // the hour from 02:00 occurs twice; 03:00 is the first later time with a single meaning.
    EXPECT_EQ(fw::Date(2021, 3, 28, 3, 0, 0).GMTOffset(), 2.0);
    EXPECT_EQ(fw::Date(2021, 10, 31, 3, 0, 0).GMTOffset(), 1.0);

    const fw::DateRef fromMoment = fw::Date::FromUnixSeconds(1626343200.0);
    EXPECT_EQ(fromMoment->GMTOffset(), 2.0);
    ExpectFields(*fromMoment, {2021, 7, 15, 12, 0, 0});
    EXPECT_EQ(fw::Date::LocalOffsetAt(1610712000.0), 1.0);  // 2021-01-15 12:00 GMT
}

TEST(DateTest, NowIsThePresentMomentInTheLocalZone) {
    // POSIX zone strings count westward, so -5:30 means 5.5 hours ahead of GMT. With no daylight
    // rule in the string, the expected offset holds all year.
    testsupport::ScopedTimeZone zone("<+0530>-5:30");
    // The bounds come from the clock the date reads: time() follows a coarser clock that can
    // still show the previous second for a few milliseconds after the precise one has moved on.
    const auto wholeSecondsNow = [] {
        struct timespec ts {};
        clock_gettime(CLOCK_REALTIME, &ts);
        // Dropping the nanoseconds gives whole-second bounds, so the upper check relies on the
        // date dropping its fraction too: 100.7 would exceed a bound of 100.
        return static_cast<double>(ts.tv_sec);
    };
    const double before = wholeSecondsNow();
    const fw::Date now;
    const double after = wholeSecondsNow();
    EXPECT_EQ(now.GMTOffset(), 5.5);
    EXPECT_GE(now.UnixSeconds(), before);
    EXPECT_LE(now.UnixSeconds(), after);
}

TEST(DateTest, CloneIsIndependent) {
    const fw::DateRef original = std::make_shared<fw::Date>(2020, 1, 15, 10, 30, 5, 1.0);
    const fw::DateRef copy = original->Clone();
    // Both setters run on the copy, so shared state in either the offset or the fields would show
    // in the original.
    copy->SetGMTOffset(0);
    copy->SetFields(1999, 1, 1, 0, 0, 0);
    ExpectFields(*original, {2020, 1, 15, 10, 30, 5});
    EXPECT_EQ(original->GMTOffset(), 1.0);
}

}  // namespace
