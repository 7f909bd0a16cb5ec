/*
 * Stores a date as total seconds in its own zone plus that zone's offset, and works out the
 * calendar fields on demand. Fields become a day count in DaysFromCivil and come back through
 * SplitFields and CivilFromDays, with 1970-01-01 as day 0. New fields or total seconds leave the
 * offset alone, while SetGMTOffset shifts the seconds so that the moment stays.
 */
#include "fw/Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace fw {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (month and day may roll over).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Normalise the month first so that 0, 13 and negative months roll into the year.
    int64_t m0 = m - 1;
    // Rounds down for negative months as well: month 0 gives -1 year and December, month 13 gives
    // +1 year and January.
    y += (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    m0 = ((m0 % 12) + 12) % 12;
    m = m0 + 1;
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last.
    y -= m <= 2;
    // An era is 400 years or 146097 days; the adjustment rounds down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + 1 - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the count from 0000-03-01 to 1970-01-01. The day is added last as a plain number,
    // so 0 or 32 rolls into the neighbouring month.
    return era * 146097 + doe - 719468 + (d - 1);
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days before the division: the era's last day, 146096,
    // becomes 145999 and gives year 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 9 is December and 10 becomes January, which belongs to the next
    // calendar year.
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

constexpr double kDaySeconds = 86400.0;

double TotalFromFields(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s) {
    const double days = static_cast<double>(DaysFromCivil(y, mo, d));
    return days * kDaySeconds + static_cast<double>(h * 3600 + mi * 60 + s) + Date::kSecondsTo1970;
}

// The local zone's offset (hours) for a wall-clock time in the local zone.
double LocalOffsetForWallClock(double totalSecondsLocal) {
    // Reads the local time as if it were GMT, so this first guess is wrong by the offset itself.
    const double guessUnix = totalSecondsLocal - Date::kSecondsTo1970;
    // Two passes settle the offset also next to a daylight-saving change.
    double offset = Date::LocalOffsetAt(guessUnix);
    offset = Date::LocalOffsetAt(guessUnix - offset * 3600.0);
    return offset;
}

}  // namespace

double Date::LocalOffsetAt(double unixSeconds) {
    // Rounds down, since a plain cast would turn -0.5 into 0 instead of -1.
    const time_t t = static_cast<time_t>(std::floor(unixSeconds));
    struct tm local {};
    // A time that cannot be converted counts as GMT.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

Date::Date() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    const double unixNow = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    gmtOffset_ = LocalOffsetAt(unixNow);
    totalSeconds_ = std::floor(unixNow) + kSecondsTo1970 + gmtOffset_ * 3600.0;
}

Date::Date(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    totalSeconds_ = TotalFromFields(year, month, day, hour, minute, second);
    // Derived from the total seconds, so those must be set first.
    gmtOffset_ = LocalOffsetForWallClock(totalSeconds_);
}

Date::Date(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
           double gmtOffsetHours)
    : totalSeconds_(TotalFromFields(year, month, day, hour, minute, second)),
      gmtOffset_(gmtOffsetHours) {}

DateRef Date::FromUnixSeconds(double unixSeconds) {
    auto date = std::make_shared<Date>(1970, 1, 1, 0, 0, 0, 0.0);
    // The offset is still 0, so these seconds are GMT; SetGMTOffset then shifts them to local
    // time. In the other order this call would overwrite the shift.
    date->SetTotalSeconds(unixSeconds + kSecondsTo1970);
    date->SetGMTOffset(LocalOffsetAt(unixSeconds));
    return date;
}

Date::Fields Date::SplitFields() const {
    const double whole = std::floor(totalSeconds_);
    const double sinceUnixDay = whole - kSecondsTo1970;
    // Rounding down keeps the time of day positive before 1970: one second earlier is day -1 with
    // 86399 seconds, or 23:59:59.
    const int64_t days = static_cast<int64_t>(std::floor(sinceUnixDay / kDaySeconds));
    int64_t secOfDay = static_cast<int64_t>(sinceUnixDay - static_cast<double>(days) * kDaySeconds);
    Fields f{};
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = secOfDay / 3600;
    secOfDay %= 3600;
    f.minute = secOfDay / 60;
    f.second = secOfDay % 60;
    return f;
}

int64_t Date::Year() const {
    return SplitFields().year;
}
int64_t Date::Month() const {
    return SplitFields().month;
}
int64_t Date::Day() const {
    return SplitFields().day;
}
int64_t Date::Hour() const {
    return SplitFields().hour;
}
int64_t Date::Minute() const {
    return SplitFields().minute;
}
int64_t Date::Second() const {
    return SplitFields().second;
}

void Date::SetFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                     int64_t second) {
    totalSeconds_ = TotalFromFields(year, month, day, hour, minute, second);
}

void Date::SetGMTOffset(double hours) {
    // Needs the old offset, so it comes before the assignment: going from 1 to 3 hours adds 7200
    // seconds.
    totalSeconds_ += (hours - gmtOffset_) * 3600.0;
    gmtOffset_ = hours;
}

double Date::UnixSeconds() const {
    return totalSeconds_ - gmtOffset_ * 3600.0 - kSecondsTo1970;
}

std::string Date::SQLDate() const {
    const Fields f = SplitFields();
    char buf[48];
    // The casts match %lld on platforms where int64_t is a plain long.
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(f.year),
                  static_cast<long long>(f.month), static_cast<long long>(f.day));
    return buf;
}

std::string Date::SQLDateTime() const {
    const Fields f = SplitFields();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(f.year), static_cast<long long>(f.month),
                  static_cast<long long>(f.day), static_cast<long long>(f.hour),
                  static_cast<long long>(f.minute), static_cast<long long>(f.second));
    return buf;
}

}  // namespace fw
