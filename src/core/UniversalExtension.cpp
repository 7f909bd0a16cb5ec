#include "core/UniversalExtension.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>

#include "fw/Exceptions.h"
#include "fw/PercentEncoding.h"
#include "fw/PlistXml.h"
#include "fw/System.h"

namespace UniversalExtension {

namespace {

// ---- Integer lists ----

std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The leading integer of a part (blanks before it allowed); a fraction after it is dropped,
// which truncates toward zero, and a number beyond the 64-bit range saturates.
int64_t LeadingInteger(const std::string& part) {
    size_t i = part.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (part[i] == '+' || part[i] == '-') negative = part[i++] == '-';
    const uint64_t limit = negative ? uint64_t{1} << 63 : std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        const auto digit = static_cast<uint64_t>(part[i] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// ---- Number texts ----

// A number as its decimal digits: the integer digits and the fraction digits.
struct DecimalNumber {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// The shortest decimal text that reads back as the same double ("1.005", not the binary
// 1.00499999...), so that rounding acts on the number as the user wrote it.
DecimalNumber ToDecimal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    DecimalNumber number;
    number.negative = text[0] == '-';
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = number.negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    const int pointAt = std::stoi(text.substr(e + 1)) + 1;
    if (pointAt <= 0) {
        number.integer = "0";
        number.fraction = std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (static_cast<size_t>(pointAt) >= digits.size()) {
        number.integer = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        number.integer = digits.substr(0, static_cast<size_t>(pointAt));
        number.fraction = digits.substr(static_cast<size_t>(pointAt));
    }
    return number;
}

// Adds one at the last digit of integer.fraction, carrying as far as needed.
void IncrementLastDigit(DecimalNumber& number) {
    for (auto it = number.fraction.rbegin(); it != number.fraction.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    for (auto it = number.integer.rbegin(); it != number.integer.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    number.integer.insert(number.integer.begin(), '1');
}

// Rounds half away from zero to the given number of fraction digits.
void RoundTo(DecimalNumber& number, size_t decimals) {
    if (number.fraction.size() <= decimals) {
        number.fraction.append(decimals - number.fraction.size(), '0');
        return;
    }
    const bool up = number.fraction[decimals] >= '5';
    number.fraction.resize(decimals);
    if (up) IncrementLastDigit(number);
}

bool IsZero(const DecimalNumber& number) {
    return number.integer.find_first_not_of('0') == std::string::npos &&
           number.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The text of an already rounded number: at least one integer digit, grouped by threes when
// asked, a minus sign only before a number that is not zero, and the fraction (if any) after a
// point.
std::string Compose(DecimalNumber number, bool grouping) {
    const size_t firstDigit = number.integer.find_first_not_of('0');
    number.integer = firstDigit == std::string::npos ? "0" : number.integer.substr(firstDigit);
    std::string text = number.negative && !IsZero(number) ? "-" : "";
    text += grouping ? Grouped(number.integer) : number.integer;
    if (!number.fraction.empty()) text += "." + number.fraction;
    return text;
}

std::optional<std::string> NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

// ---- UTF-8 repair ----

constexpr size_t kLoggedInputLimit = 300;

// The input as it may go into the log: a few hundred bytes at most, with every byte outside
// printable ASCII (and the backslash) written as \xHH so that no control character reaches it.
std::string LoggableInput(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    const size_t shown = std::min(bytes.size(), kLoggedInputLimit);
    for (size_t i = 0; i < shown; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    if (shown < bytes.size()) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

void LogFailedConversion(const std::string& sourceName, const std::string& bytes) {
    fw::System::DebugLog("Failed to convert Text Encoding from " + LoggableInput(sourceName) +
                         ": " + LoggableInput(bytes));
}

// The bytes read in the first Unicode form that accepts them, else in the system's default
// encoding, which is both the last candidate and the last resort.
std::string ConvertUnlabelled(const std::string& bytes) {
    if (fw::TextEncoding::IsValid(bytes, "UTF-8")) return bytes;
    for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-16"}) {
        if (!fw::TextEncoding::IsValid(bytes, encoding)) continue;
        if (auto converted = fw::TextEncoding::Convert(bytes, encoding, "UTF-8")) {
            return *converted;
        }
    }
    auto converted = fw::TextEncoding::Convert(bytes, fw::TextEncoding::SystemDefault(), "UTF-8");
    if (converted) return *converted;
    LogFailedConversion("Nil", bytes);
    return bytes;
}

std::string WithoutNul(std::string text) {
    std::erase(text, '\0');
    return text;
}

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string JoinIntegerArrayTVX(const std::vector<int64_t>& values, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += std::to_string(values[i]);
    }
    return text;
}

std::vector<int64_t> SplitIntegerArrayTVX(const std::string& text, const std::string& separator) {
    std::vector<int64_t> values;
    if (text.empty()) return values;
    for (const std::string& part : SplitText(text, separator)) {
        values.push_back(LeadingInteger(part));
    }
    return values;
}

std::string ToEnglishTVX(bool value) {
    return value ? "Yes" : "No";
}

std::string DecodingFromURLTVX(const std::string& text) {
    return EnsureUTF8EncodingTVX(fw::Text(fw::PercentEncoding::Decode(text)));
}

// A labelled text whose bytes its encoding cannot read (or whose encoding is unknown) is logged
// and then repaired as if it carried no encoding, so that the caller still gets valid UTF-8. A
// UTF-8 label (a charset, a byte-order mark) is a claim like any other: it is checked too.
std::string EnsureUTF8EncodingTVX(const fw::Text& text) {
    if (text.IsUTF8()) {
        if (fw::TextEncoding::IsValid(text.bytes, "UTF-8")) return text.bytes;
        LogFailedConversion(*text.encoding, text.bytes);
    } else if (text.encoding) {
        if (auto converted = fw::TextEncoding::Convert(text.bytes, *text.encoding, "UTF-8")) {
            return WithoutNul(std::move(*converted));
        }
        LogFailedConversion(*text.encoding, text.bytes);
    }
    return WithoutNul(ConvertUnlabelled(text.bytes));
}

std::string HexPadTVX(const std::string& text) {
    const size_t count = CharacterCount(text);
    if (count == 0) return "00";
    if (count == 1) return "0" + text;
    return text;
}

std::string Double2StrTVX(double value, bool grouping, int64_t decimals) {
    if (auto text = NonFiniteText(value)) return *text;
    DecimalNumber number = ToDecimal(value);
    if (decimals == -1 && value == std::floor(value)) {
        number.fraction.clear();
        return Compose(number, false);
    }
    if (decimals == -1) {
        RoundTo(number, 2);
        number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
    } else {
        RoundTo(number, decimals > 0 ? static_cast<size_t>(decimals) : 0);
    }
    return Compose(number, grouping);
}

std::string Int2StrTVX(int32_t value, bool grouping) {
    return Int2StrTVX(static_cast<int64_t>(value), grouping);
}

std::string Int2StrTVX(int64_t value, bool grouping) {
    DecimalNumber number;
    number.negative = value < 0;
    const uint64_t magnitude =
        number.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    number.integer = std::to_string(magnitude);
    return Compose(number, grouping);
}

fw::PointRef CloneTVX(const fw::PointRef& point) {
    if (!point) throw fw::NilObjectException();
    return std::make_shared<fw::Point>(point->X, point->Y);
}

fw::SizeRef CloneTVX(const fw::SizeRef& size) {
    if (!size) throw fw::NilObjectException();
    return std::make_shared<fw::Size>(size->Width, size->Height);
}

fw::PlistValueRef ToCFArrayTVX(const std::string& xmlPropertyList) {
    if (xmlPropertyList.empty()) return nullptr;
    fw::PlistValueRef root = fw::PlistXml::Read(xmlPropertyList);
    if (!root || root->GetType() != fw::PlistValue::Type::Array) return nullptr;
    return root;
}

}  // namespace UniversalExtension
