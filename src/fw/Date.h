// Stands in for the framework's date: calendar fields in the date's own zone, that zone's
// offset from GMT in hours, and total seconds counted from 1904-01-01 00:00:00 in the own zone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fw/Object.h"

namespace fw {

class Date;
using DateRef = std::shared_ptr<Date>;

class Date : public Object {
public:
    // Seconds from 1904-01-01 to 1970-01-01 and to 2001-01-01.
    static constexpr double kSecondsTo1970 = 2082844800.0;
    static constexpr double kSecondsTo2001 = 3061152000.0;

    // The present moment, in the local zone with the offset in force now.
    Date();
    // The given fields with the local zone's offset in force at that local time.
    Date(int64_t year, int64_t month, int64_t day, int64_t hour = 0, int64_t minute = 0,
         int64_t second = 0);
    // The given fields in a zone with the given offset (hours east of GMT).
    Date(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
         double gmtOffsetHours);

    static DateRef Now() { return std::make_shared<Date>(); }
    // The moment given as seconds since 1970-01-01 GMT, in the local zone with its offset then.
    static DateRef FromUnixSeconds(double unixSeconds);
    // The local zone's offset from GMT in hours at the given moment.
    static double LocalOffsetAt(double unixSeconds);

    int64_t Year() const;
    int64_t Month() const;
    int64_t Day() const;
    int64_t Hour() const;
    int64_t Minute() const;
    int64_t Second() const;
    // Sets the calendar fields; out-of-range values roll over. The offset stays.
    void SetFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                   int64_t second);

    double GMTOffset() const { return gmtOffset_; }
    // Keeps the moment and moves the fields into the zone with the new offset.
    void SetGMTOffset(double hours);

    double TotalSeconds() const { return totalSeconds_; }
    // Sets the fields through the total seconds; the offset stays.
    void SetTotalSeconds(double seconds) { totalSeconds_ = seconds; }

    // The moment as seconds since 1970-01-01 00:00:00 GMT.
    double UnixSeconds() const;

    // "YYYY-MM-DD hh:mm:ss" from the own fields.
    std::string SQLDateTime() const;
    // "YYYY-MM-DD" from the own fields.
    std::string SQLDate() const;

    DateRef Clone() const { return std::make_shared<Date>(*this); }

private:
    struct Fields {
        int64_t year, month, day, hour, minute, second;
    };
    Fields SplitFields() const;

    double totalSeconds_ = 0;  // in the own zone, from 1904-01-01 00:00:00
    double gmtOffset_ = 0;     // hours east of GMT
};

}  // namespace fw
