/*
 * Builds dynamically typed values and converts them between kinds. The kind tag and the stored
 * alternative have to agree: Int32, Int64 and Currency share an int64_t, Single and Double share a
 * double, and the text kinds share a string, so a conversion switches on the tag before it calls
 * std::get. Texts become numbers through two strtod helpers, one strict and one lenient.
 * CurrencyValue and ColorValue build on DoubleValue and Int64Value, so a change in those reaches
 * them too.
 */
#include "fw/Variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fw/Exceptions.h"
#include "fw/Text.h"

namespace fw {

namespace {

// The kinds listed here must store a std::string, since callers go straight on to
// std::get<std::string>.
bool IsTextKind(VariantKind kind) {
    return kind == VariantKind::Text || kind == VariantKind::WideText ||
           kind == VariantKind::PString || kind == VariantKind::OSType;
}

// The number that a text wholly holds (blanks around it allowed), if any.
bool ParseWholeNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    // strtod also takes exponents, hexadecimal and "inf", so these count as numbers. The result is
    // written to out even when the function then returns false.
    out = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // "12 " passes, "12px" does not.
    return *end == '\0';
}

// The leading number of a text, 0 when it starts with none.
double LeadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // "12px" gives 12 and "abc" gives 0. A text that reads as NaN also gives 0, so BooleanValue
    // takes it as false.
    if (end == begin || std::isnan(v)) return 0;
    return v;
}

std::string ShortestDouble(double v) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

std::string ShortestFloat(float v) {
    char buf[64];
    // The float overload matters: 0.1f prints as "0.1", but widened to double it would print as
    // 0.10000000149011612.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

}  // namespace

// A null reference leaves the value Nil, so the Date kind implies a date that can be dereferenced.
Variant::Variant(DateRef v) {
    if (v) {
        kind_ = VariantKind::Date;
        value_ = std::move(v);
    }
}

Variant::Variant(ObjectRef v) {
    if (!v) return;
    // A date that arrives as a plain object is still stored as a Date; otherwise DateValue would
    // miss it and it would not equal the same date stored directly.
    if (auto date = std::dynamic_pointer_cast<Date>(v)) {
        kind_ = VariantKind::Date;
        value_ = std::move(date);
        return;
    }
    kind_ = VariantKind::Object;
    value_ = std::move(v);
}

Variant::Variant(VariantArrayRef v) {
    if (v) {
        kind_ = VariantKind::Array;
        value_ = std::move(v);
    }
}

Variant Variant::OfTextKind(VariantKind kind, std::string text) {
    Variant v(std::move(text));
    // A kind that is not a text is ignored and the value stays Text, because the storage holds a
    // string.
    if (IsTextKind(kind)) v.kind_ = kind;
    return v;
}

bool Variant::IsText() const {
    return IsTextKind(kind_);
}

bool Variant::IsNumeric() const {
    switch (kind_) {
        case VariantKind::Int32:
        case VariantKind::Int64:
        case VariantKind::Single:
        case VariantKind::Double:
        case VariantKind::Currency:
            return true;
        // Only Text is parsed; digits in a WideText, PString or OSType do not count as numeric.
        case VariantKind::Text: {
            double ignored = 0;
            return ParseWholeNumber(std::get<std::string>(value_), ignored);
        }
        default:
            return false;
    }
}

bool Variant::BooleanValue() const {
    switch (kind_) {
        case VariantKind::Boolean:
            return std::get<bool>(value_);
        case VariantKind::Int32:
        case VariantKind::Int64:
        case VariantKind::Currency:
            return std::get<int64_t>(value_) != 0;
        case VariantKind::Single:
        case VariantKind::Double:
            return std::get<double>(value_) != 0;
        default:
            if (IsText()) {
                const std::string& t = std::get<std::string>(value_);
                if (SameTextIgnoringCase(t, "true")) return true;
                // "0.5" and "-1x" are true, "yes" and "0" are false.
                return LeadingNumber(t) != 0;
            }
            return false;
    }
}

int64_t Variant::Int64Value() const {
    switch (kind_) {
        case VariantKind::Boolean:
            return std::get<bool>(value_) ? 1 : 0;
        case VariantKind::Int32:
        case VariantKind::Int64:
            return std::get<int64_t>(value_);
        case VariantKind::Currency:
            // Division drops the fraction toward zero: 19999 units (1.9999) give 1, and -19999
            // give -1.
            return std::get<int64_t>(value_) / 10000;
        case VariantKind::Single:
        case VariantKind::Double: {
            const double d = std::get<double>(value_);
            if (std::isnan(d)) return 0;
            // The bound is 2^63, the first double above INT64_MAX. Casting a double outside the
            // int64_t range is undefined, so NaN and both ends are handled before the cast.
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            return static_cast<int64_t>(d);
        }
        case VariantKind::Color:
            return std::get<Color>(value_).rgb;
        default:
            if (IsText()) {
                const std::string& t = std::get<std::string>(value_);
                const char* begin = t.c_str();
                while (*begin == ' ' || *begin == '\t') ++begin;
                char* end = nullptr;
                errno = 0;
                // Plain digits stay exact here: 9007199254740993 would lose its last unit as a
                // double. Values out of range stop at the int64_t limits.
                const long long whole = std::strtoll(begin, &end, 10);
                // A text such as "1e3" or "2.5" reads through its floating form.
                if (end != begin && *end != '.' && *end != 'e' && *end != 'E') return whole;
                // "1e3" gives 1000 and "2.5" gives 2. Texts without leading digits also come here,
                // so ".5" and "abc" give 0.
                return Variant(LeadingNumber(t)).Int64Value();
            }
            return 0;
    }
}

double Variant::DoubleValue() const {
    switch (kind_) {
        case VariantKind::Boolean:
            return std::get<bool>(value_) ? 1 : 0;
        case VariantKind::Int32:
        case VariantKind::Int64:
            return static_cast<double>(std::get<int64_t>(value_));
        case VariantKind::Currency:
            return static_cast<double>(std::get<int64_t>(value_)) / 10000.0;
        case VariantKind::Single:
        case VariantKind::Double:
            return std::get<double>(value_);
        case VariantKind::Color:
            return std::get<Color>(value_).rgb;
        case VariantKind::Date:
            // A date has a number only here; Int64Value gives 0 for it.
            return std::get<DateRef>(value_)->TotalSeconds();
        default:
            if (IsText()) return LeadingNumber(std::get<std::string>(value_));
            return 0;
    }
}

Currency Variant::CurrencyValue() const {
    // Returns the stored units directly, since a trip through double could lose digits of a large
    // amount.
    if (kind_ == VariantKind::Currency) return Currency{std::get<int64_t>(value_)};
    // llround rounds halves away from zero: 1.23456 becomes 12346 units.
    return Currency{static_cast<int64_t>(std::llround(DoubleValue() * 10000.0))};
}

Color Variant::ColorValue() const {
    if (kind_ == VariantKind::Color) return std::get<Color>(value_);
    // Keeps the low 24 bits and makes the colour opaque, so -1 gives FFFFFF.
    return Color{static_cast<uint32_t>(Int64Value() & 0xFFFFFF), 0};
}

std::string Variant::StringValue() const {
    switch (kind_) {
        case VariantKind::Nil:
            return "";
        case VariantKind::Boolean:
            return std::get<bool>(value_) ? "True" : "False";
        case VariantKind::Int32:
        case VariantKind::Int64:
            return std::to_string(std::get<int64_t>(value_));
        case VariantKind::Single:
            return ShortestFloat(static_cast<float>(std::get<double>(value_)));
        case VariantKind::Double:
            return ShortestDouble(std::get<double>(value_));
        case VariantKind::Currency: {
            const int64_t units = std::get<int64_t>(value_);
            char buf[48];
            // The sign is printed apart because the whole part can lose it: -5000 units have a
            // whole part of 0 but must read "-0.5".
            std::snprintf(buf, sizeof buf, "%s%lld.%04lld", units < 0 ? "-" : "",
                          static_cast<long long>(std::llabs(units / 10000)),
                          static_cast<long long>(std::llabs(units % 10000)));
            // "12.5000" is cut to "12.5" and "3.0000" to "3". The point is always present, so the
            // loop stops there at the latest.
            std::string s = buf;
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
            return s;
        }
        case VariantKind::Color: {
            char buf[16];
            // The transparency byte comes first: opaque red is "&h00FF0000".
            std::snprintf(buf, sizeof buf, "&h%02X%06X", std::get<Color>(value_).alpha,
                          std::get<Color>(value_).rgb & 0xFFFFFF);
            return buf;
        }
        case VariantKind::Date:
            return std::get<DateRef>(value_)->SQLDateTime();
        case VariantKind::Object:
        case VariantKind::Array:
            throw TypeMismatchException("An object or array has no text form.");
        default:
            return std::get<std::string>(value_);
    }
}

const std::string& Variant::TextRef() const {
    // The static string gives the returned reference something lasting to point to when the value
    // holds no text.
    static const std::string empty;
    return IsText() ? std::get<std::string>(value_) : empty;
}

DateRef Variant::DateValue() const {
    return kind_ == VariantKind::Date ? std::get<DateRef>(value_) : nullptr;
}

ObjectRef Variant::ObjectValue() const {
    if (kind_ == VariantKind::Object) return std::get<ObjectRef>(value_);
    // Dates count as objects here, which lets As find them.
    if (kind_ == VariantKind::Date) return std::get<DateRef>(value_);
    return nullptr;
}

VariantArrayRef Variant::ArrayValue() const {
    return kind_ == VariantKind::Array ? std::get<VariantArrayRef>(value_) : nullptr;
}

bool Variant::operator==(const Variant& other) const {
    // Kinds must match first: an Int32 of 5 and an Int64 of 5 are unequal although both are stored
    // as int64_t.
    return kind_ == other.kind_ && value_ == other.value_;
}

const Variant& VariantArray::At(int64_t index) const {
    // An empty array throws for any index. Testing for negatives first keeps the cast below from
    // turning -1 into a huge index.
    if (index < 0 || index >= Count()) throw OutOfBoundsException();
    return items_[static_cast<size_t>(index)];
}

}  // namespace fw
