/*
 * Checks the conversions between dates and stamp texts in both directions, and the readable date
 * form. Writers are given dates with explicit offsets, so their results do not depend on the
 * machine's zone. Readers build dates in the local zone, so those tests fix the zone first, for as
 * long as the guard object lives. Round trips then join both halves by comparing moments, not
 * texts.
 */
#include "core/ExtensionDate.h"

#include <gtest/gtest.h>

#include "fw/Exceptions.h"
#include "support/TestEnv.h"

namespace {

using namespace ExtensionDate;

// The offset is in hours and may be fractional: 5.75 is five hours and 45 minutes ahead of GMT.
fw::DateRef MakeDate(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s,
                     double offset) {
    return std::make_shared<fw::Date>(y, mo, d, h, mi, s, offset);
}

// SQLDateTime alone would hide a changed offset. std::to_string writes six decimals, so an offset
// of 1 appears as "@1.000000".
std::string FieldsAndOffset(const fw::DateRef& date) {
    return date->SQLDateTime() + " @" + std::to_string(date->GMTOffset());
}

TEST(ExtensionDateTest, WritersLayOutTheFields) {
    // The first two texts are in GMT, the other two keep the date's own fields. Half past midnight
    // on 1 January 2020 at offset 1 becomes 23:30 on 31 December 2019, so the shift has to carry
    // into the day, month and year. The year 999 is padded to four digits.
    struct Case {
        fw::DateRef date;
        const char* iso;
        const char* compact;
        const char* local;
        const char* zone;
    } cases[] = {
        {MakeDate(2020, 1, 15, 10, 30, 5, 1.0), "2020-01-15T09:30:05Z", "20200115T093005Z",
         "2020-01-15 10:30:05", "2020-01-15 10:30:05 +0001"},
        {MakeDate(2021, 3, 5, 7, 8, 9, -5.0), "2021-03-05T12:08:09Z", "20210305T120809Z",
         "2021-03-05 07:08:09", "2021-03-05 07:08:09 -0005"},
        {MakeDate(2020, 1, 1, 0, 30, 0, 1.0), "2019-12-31T23:30:00Z", "20191231T233000Z",
         "2020-01-01 00:30:00", "2020-01-01 00:30:00 +0001"},
        {MakeDate(999, 2, 3, 4, 5, 6, 0.0), "0999-02-03T04:05:06Z", "09990203T040506Z",
         "0999-02-03 04:05:06", "0999-02-03 04:05:06 +0000"},
        {MakeDate(2020, 6, 1, 12, 0, 0, 5.75), "2020-06-01T06:15:00Z", "20200601T061500Z",
         "2020-06-01 12:00:00", "2020-06-01 12:00:00 +0006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        // Dates are passed by shared pointer, so a writer that shifted its argument to GMT in
        // place would alter the caller's date. This snapshot detects that.
        const std::string before = FieldsAndOffset(c.date);
        EXPECT_EQ(ISO8601TimeStampTVX(c.date), c.iso);
        EXPECT_EQ(ToISO8601TVX(c.date), c.compact);
        EXPECT_EQ(YMDHISTimeStamp(c.date), c.local);
        EXPECT_EQ(YMDHISZoneTimeStamp(c.date), c.zone);
        EXPECT_EQ(FieldsAndOffset(c.date), before);  // the date given is not changed
    }
}

TEST(ExtensionDateTest, WritersAndNiceDateRequireADate) {
    // Writers reject a null date with an exception, whereas the readers below answer an empty
    // stamp with null.
    EXPECT_THROW(ISO8601TimeStampTVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(ToISO8601TVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(YMDHISTimeStamp(nullptr), fw::NilObjectException);
    EXPECT_THROW(YMDHISZoneTimeStamp(nullptr), fw::NilObjectException);
    EXPECT_THROW(NiceDateTVX(nullptr, false, true), fw::NilObjectException);
}

TEST(ExtensionDateTest, GMTStampsReadAsLocalDatesWithTheOffsetInForceNow) {
    // POSIX zone texts count westward, so "-1" puts the local time one hour ahead of GMT.
    testsupport::ScopedTimeZone zone("<+01>-1");
    // Missing parts count as zero: a bare date is midnight GMT and reads as 01:00 local. Adding
    // the hour can change the day, as 23:30 becomes 00:30 on the 16th. Fractions of a second are
    // dropped, and a lower-case t and z are accepted.
    struct Case {
        const char* stamp;
        const char* local;
    } cases[] = {
        {"2020-01-15T09:30:05Z", "2020-01-15 10:30:05"},
        {"2020-01-15t09:30:05z", "2020-01-15 10:30:05"},
        {"2020-01-15", "2020-01-15 01:00:00"},
        {"2020-01-15T09:30:05+02:00", "2020-01-15 10:30:05"},
        {"2020-01-15T09:30:05.9Z", "2020-01-15 10:30:05"},
        {"2020-01-15T23:30", "2020-01-16 00:30:00"},
        {"2020-01-15T09:30:05T11:11:11", "2020-01-15 10:30:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        const fw::DateRef date = GMTTimeStampToLocalDateTVX(c.stamp);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->SQLDateTime(), c.local);
        EXPECT_EQ(date->GMTOffset(), 1.0);
    }
    EXPECT_EQ(GMTTimeStampToLocalDateTVX(""), nullptr);
    // Text that is no stamp still gives a date, so a null check recognises the empty stamp but not
    // this one.
    EXPECT_NE(GMTTimeStampToLocalDateTVX("not a stamp"), nullptr);
}

// The offset used is the one in force at the call, not at the moment read; kept as it is
// because nothing relies on the difference.
TEST(ExtensionDateTest, GMTStampReadingUsesTodaysOffsetAcrossDaylightSaving) {
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    // Berlin's offset is 1 or 2 depending on the day the test runs. With one stamp in January and
    // one in July, one of them always lies in the other season.
    const double now = fw::Date().GMTOffset();
    for (const char* stamp : {"2021-01-15T12:00:00Z", "2021-07-15T12:00:00Z"}) {
        SCOPED_TRACE(stamp);
        const fw::DateRef date = GMTTimeStampToLocalDateTVX(stamp);
        EXPECT_EQ(date->GMTOffset(), now);
        // The moment survives even with the other season's offset. In winter, 12:00 GMT in July
        // reads as 13:00 at offset 1, which writes back as 12:00.
        EXPECT_EQ(ISO8601TimeStampTVX(date), std::string(stamp));
    }
}

TEST(ExtensionDateTest, LocalStampsReadTheirFieldsAsLocalTimeIgnoringAZone) {
    testsupport::ScopedTimeZone zone("<-05>5");
    // The fields are taken as they stand: 07:08:09 stays so despite the "+0100", and the date gets
    // the local offset of -5. Single digits are accepted, and missing seconds become 0.
    struct Case {
        const char* stamp;
        const char* local;
    } cases[] = {
        {"2021-03-05 07:08:09 +0100", "2021-03-05 07:08:09"},
        {"2021-03-05", "2021-03-05 00:00:00"},
        {"2021-03-05 07:08:09.7", "2021-03-05 07:08:09"},
        {"2021-3-5 7:8", "2021-03-05 07:08:00"},
        {"0999-12-31 23:59:59", "0999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        const fw::DateRef date = YMDHISTimeStampToDate(c.stamp);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->SQLDateTime(), c.local);
        EXPECT_EQ(date->GMTOffset(), -5.0);
    }
    EXPECT_EQ(YMDHISTimeStampToDate(""), nullptr);
}

TEST(ExtensionDateTest, StampsReadBackWhatWasWritten) {
    testsupport::ScopedTimeZone zone("<+03>-3");
    // The offset must match the zone set above. The second check reads local fields and ignores
    // the zone in the text, so any other offset would yield a different moment.
    const fw::DateRef date = MakeDate(2024, 2, 29, 23, 59, 58, 3.0);
    EXPECT_EQ(GMTTimeStampToLocalDateTVX(ISO8601TimeStampTVX(date))->UnixSeconds(),
              date->UnixSeconds());
    EXPECT_EQ(YMDHISTimeStampToDate(YMDHISZoneTimeStamp(date))->UnixSeconds(), date->UnixSeconds());
}

TEST(ExtensionDateTest, NiceDateShowsTheTimeOnlyWhenAsked) {
    const fw::DateRef date = MakeDate(2020, 1, 15, 10, 30, 5, 1.0);
    const std::string dateOnly = NiceDateTVX(date, false, false);
    EXPECT_FALSE(dateOnly.empty());
    // The second argument selects the short time, and has no effect while the third leaves the
    // time out.
    EXPECT_EQ(NiceDateTVX(date, true, false), dateOnly);
    const std::string shortTime = NiceDateTVX(date, true, true);
    const std::string longTime = NiceDateTVX(date, false, true);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The locale decides the rest of the text.
    EXPECT_EQ(shortTime.rfind(dateOnly + " ", 0), 0u);
    EXPECT_EQ(longTime.rfind(dateOnly + " ", 0), 0u);
    // The long time shows the seconds, in whatever form the locale writes them.
    EXPECT_NE(NiceDateTVX(MakeDate(2020, 1, 15, 10, 30, 6, 1.0), false, true), longTime);
    EXPECT_NE(shortTime, longTime);
    EXPECT_EQ(FieldsAndOffset(date), "2020-01-15 10:30:05 @1.000000");
}

}  // namespace
