#include "core/ExtensionDate.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fw/Exceptions.h"

namespace ExtensionDate {

namespace {

struct Fields {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

const fw::Date& Required(const fw::DateRef& date) {
    if (!date) throw fw::NilObjectException("No date to write.");
    return *date;
}

Fields FieldsOf(const fw::Date& date) {
    return {date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(), date.Second()};
}

Fields GMTFieldsOf(const fw::Date& date) {
    fw::DateRef gmt = date.Clone();
    gmt->SetGMTOffset(0);
    return FieldsOf(*gmt);
}

// The number pattern "0000" (or "00"): at least that many digits, a minus sign when negative.
std::string Padded(int64_t value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%0*lld", value < 0 ? "-" : "", digits,
                  static_cast<long long>(std::llabs(value)));
    return buf;
}

std::string DatePart(const Fields& f, const std::string& separator) {
    return Padded(f.year, 4) + separator + Padded(f.month, 2) + separator + Padded(f.day, 2);
}

std::string TimePart(const Fields& f, const std::string& separator) {
    return Padded(f.hour, 2) + separator + Padded(f.minute, 2) + separator + Padded(f.second, 2);
}

bool IsSeparator(char c, char separator, bool ignoreCase) {
    if (ignoreCase) return std::tolower(static_cast<unsigned char>(c)) == separator;
    return c == separator;
}

// The fields of a text split at a separator; text comparisons of the framework ignore case.
std::vector<std::string> Split(const std::string& text, char separator, bool ignoreCase) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (IsSeparator(c, separator, ignoreCase)) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Keeps field values small enough that the date arithmetic on them cannot overflow.
constexpr int64_t kFieldLimit = 1000000000;

// The leading number of a field truncated toward zero (so its fraction is never read); 0 when
// the field starts with no number.
int64_t LeadingInteger(const std::string& field) {
    size_t at = field.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    const bool negative = field[at] == '-';
    if (field[at] == '-' || field[at] == '+') ++at;
    int64_t magnitude = 0;
    for (; at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])); ++at) {
        magnitude = std::min(magnitude * 10 + (field[at] - '0'), kFieldLimit);
    }
    return negative ? -magnitude : magnitude;
}

int64_t FieldAt(const std::vector<std::string>& parts, size_t index) {
    return index < parts.size() ? LeadingInteger(parts[index]) : 0;
}

// The date part is what stands before the first separator, the time part what stands between
// it and the next one; anything after that (a zone) is not read.
Fields ReadStamp(const std::string& text, char partSeparator, bool ignoreCase) {
    const std::vector<std::string> parts = Split(text, partSeparator, ignoreCase);
    const std::vector<std::string> date = Split(parts[0], '-', false);
    const std::vector<std::string> time =
        Split(parts.size() > 1 ? parts[1] : std::string(), ':', false);
    return {FieldAt(date, 0), FieldAt(date, 1), FieldAt(date, 2),
            FieldAt(time, 0), FieldAt(time, 1), FieldAt(time, 2)};
}

QDateTime ToQDateTime(const fw::Date& date) {
    const Fields f = FieldsOf(date);
    const QDate day(static_cast<int>(f.year), static_cast<int>(f.month), static_cast<int>(f.day));
    const QTime time(static_cast<int>(f.hour), static_cast<int>(f.minute),
                     static_cast<int>(f.second));
    const int offsetSeconds = static_cast<int>(std::lround(date.GMTOffset() * 3600.0));
    return QDateTime(day, time, Qt::OffsetFromUTC, offsetSeconds);
}

}  // namespace

std::string ISO8601TimeStampTVX(const fw::DateRef& date) {
    const Fields f = GMTFieldsOf(Required(date));
    return DatePart(f, "-") + "T" + TimePart(f, ":") + "Z";
}

fw::DateRef GMTTimeStampToLocalDateTVX(const std::string& text) {
    if (text.empty()) return nullptr;
    const Fields f = ReadStamp(text, 't', true);
    auto date = std::make_shared<fw::Date>(f.year, f.month, f.day, f.hour, f.minute, f.second, 0.0);
    date->SetGMTOffset(fw::Date().GMTOffset());
    return date;
}

std::string ToISO8601TVX(const fw::DateRef& date) {
    const Fields f = GMTFieldsOf(Required(date));
    return DatePart(f, "") + "T" + TimePart(f, "") + "Z";
}

std::string NiceDateTVX(const fw::DateRef& date, bool shortTime, bool withTime) {
    const QDateTime moment = ToQDateTime(Required(date));
    const QLocale locale = QLocale::system();
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (withTime) {
        const QLocale::FormatType timeFormat =
            shortTime ? QLocale::ShortFormat : QLocale::LongFormat;
        text += " " + locale.toString(moment, locale.timeFormat(timeFormat));
    }
    return text.toStdString();
}

fw::DateRef YMDHISTimeStampToDate(const std::string& text) {
    if (text.empty()) return nullptr;
    const Fields f = ReadStamp(text, ' ', false);
    auto date = fw::Date::Now();
    date->SetFields(f.year, f.month, f.day, f.hour, f.minute, f.second);
    return date;
}

std::string YMDHISTimeStamp(const fw::DateRef& date) {
    const Fields f = FieldsOf(Required(date));
    return DatePart(f, "-") + " " + TimePart(f, ":");
}

// The offset is written as whole hours through the pattern "+0000", so +1 hour reads "+0001".
std::string YMDHISZoneTimeStamp(const fw::DateRef& date) {
    const int64_t hours = std::llround(Required(date).GMTOffset());
    return YMDHISTimeStamp(date) + " " + (hours >= 0 ? "+" : "") + Padded(hours, 4);
}

}  // namespace ExtensionDate
