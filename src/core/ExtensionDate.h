// Dates written as and read from fixed text layouts, and their display texts.
#pragma once

#include <string>

#include "fw/Date.h"

namespace ExtensionDate {

// "YYYY-MM-DDThh:mm:ssZ" of the moment in GMT.
std::string ISO8601TimeStampTVX(const fw::DateRef& date);
// A GMT stamp read back as a date in the local zone (none for an empty text).
fw::DateRef GMTTimeStampToLocalDateTVX(const std::string& text);
// "YYYYMMDDThhmmssZ" of the moment in GMT.
std::string ToISO8601TVX(const fw::DateRef& date);
// The locale's abbreviated date, with the short or long time when asked for.
std::string NiceDateTVX(const fw::DateRef& date, bool shortTime, bool withTime);
// A local stamp "YYYY-MM-DD hh:mm:ss" read as a local date (none for an empty text).
fw::DateRef YMDHISTimeStampToDate(const std::string& text);
// "YYYY-MM-DD hh:mm:ss" of the date's own fields.
std::string YMDHISTimeStamp(const fw::DateRef& date);
// The local stamp, a space and the offset in whole hours as "+0000".
std::string YMDHISZoneTimeStamp(const fw::DateRef& date);

}  // namespace ExtensionDate
