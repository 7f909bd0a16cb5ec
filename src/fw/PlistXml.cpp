/*
 * Converts property-list values to and from their XML form. Reading parses the bytes into an XML
 * tree and descends from the single value under the root, turning each element into a value by its
 * tag; malformed content raises an internal error that ends the whole read and becomes a null
 * result with a message. Writing walks the values recursively and appends to one string, leaving
 * out container members that XML cannot express. The two directions are not fully symmetric: URLs
 * and UUIDs are written as strings and come back as strings.
 */
#include "fw/PlistXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "fw/Exceptions.h"
#include "fw/Text.h"

namespace fw::PlistXml {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double kUnixToAbsolute = 978307200.0;
// Deeper nesting than any real settings file has; it keeps a hostile file from exhausting the
// stack of the recursive reader and writer.
constexpr int kMaxDepth = 512;

// The same set serves for trimming numbers and dates, for skipping inside base64 and for
// recognising blank text between elements.
constexpr std::string_view kXmlSpace = " \t\r\n";

// ---- Dates: proleptic Gregorian calendar in UTC, any year ----

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Counts days from 1970-01-01, which gives 0. Years are taken to begin in March, so that the leap
// day is the last day of a year and does not shift the months after it.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // January and February belong to the preceding March-based year. For 1970-01-01 the year
    // becomes 1969, which is year 369 of era 4.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // The expression (153 * m + 2) / 5 gives the days before month m counted from March as 0.
    // January is month 10, so 1532 / 5 = 306 days precede it.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, after which the calendar repeats; 719468 is the distance
    // from 0000-03-01 to 1970-01-01. For the latter, 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year;
    int64_t month;
    int64_t day;
};

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras.
CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365, otherwise the last days of a year would
    // spill into the next. Day 135080 of an era gives (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Turns the day of the year back into a month counted from March: day 306 gives 1532 / 153 =
    // 10, which the next line maps to January.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2), month, dayOfYear - (153 * mp + 2) / 5 + 1};
}

// The month must be 1 to 12, as it indexes the table. The year 2000 is a leap year, 1900 is not.
int64_t DaysInMonth(int64_t year, int64_t month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Property-list dates carry whole seconds; a fraction is dropped toward the past, so that a
// moment never moves forward by being written. Moments outside the four-digit years are held to
// the nearest one that the format can carry: a file that its own reader rejected would lose
// every other setting in it.
std::string FormatDate(double absoluteTime) {
    constexpr double kFirst = -62167219200.0;  // 0000-01-01T00:00:00Z in Unix seconds
    constexpr double kLast = 253402300799.0;   // 9999-12-31T23:59:59Z
    // NaN is replaced by the 2001 epoch here, because std::clamp would pass it through and its
    // cast to an integer is undefined.
    const double seconds =
        std::isnan(absoluteTime) ? kUnixToAbsolute : absoluteTime + kUnixToAbsolute;
    // Clamping comes before the cast, so even infinities give a value that fits. The floor takes
    // -0.5 to -1, one second before 1970.
    const auto unix = static_cast<int64_t>(std::floor(std::clamp(seconds, kFirst, kLast)));
    // Flooring keeps the second of the day within 0 to 86399 for negative times too: -1 becomes
    // day -1 and second 86399, that is 23:59:59.
    const int64_t days = FloorDiv(unix, 86400);
    const int64_t secondOfDay = unix - days * 86400;
    const CivilDate date = CivilFromDays(days);
    char buffer[128];  // room for the six fields at any 64-bit value, so nothing is cut
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(date.year), static_cast<long long>(date.month),
                  static_cast<long long>(date.day), static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return buffer;
}

// Gives none when fewer than two characters remain or either is not a digit, so callers need no
// length check of their own.
std::optional<int64_t> TwoDigits(std::string_view text, size_t at) {
    if (at + 2 > text.size()) return std::nullopt;
    int64_t value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY[-MM[-DD[Thh[:mm[:ss]]]]]Z", as the plist tools accept it; missing parts are the start
// of the period.
std::optional<double> ParseDate(std::string_view text) {
    text = Trim(text, kXmlSpace);
    if (text.size() < 5 || text.back() != 'Z') return std::nullopt;
    text.remove_suffix(1);
    const auto high = TwoDigits(text, 0);
    const auto low = TwoDigits(text, 2);
    if (!high || !low) return std::nullopt;
    // The defaults stand for the parts left out: "2024-02Z" becomes 2024-02-01 at 00:00:00.
    int64_t fields[6] = {*high * 100 + *low, 1, 1, 0, 0, 0};
    static constexpr char kSeparators[] = {'-', '-', 'T', ':', ':'};
    size_t at = 4;
    // Each round takes a separator and two digits, so the position grows by 3. A value found by
    // TwoDigits proves that those characters exist, hence the position cannot pass the end of the
    // text.
    for (int field = 1; field < 6 && at < text.size(); ++field, at += 3) {
        const auto value = TwoDigits(text, at + 1);
        if (text[at] != kSeparators[field - 1] || !value) return std::nullopt;
        fields[field] = *value;
    }
    // Characters left over after the seconds, such as a fraction, make the date invalid.
    if (at != text.size()) return std::nullopt;
    const auto [year, month, day, hour, minute, second] = fields;
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters. A leap second written as 60 is rejected.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    const int64_t unix =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<double>(unix) - kUnixToAbsolute;
}

// ---- Base64 ----

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits, with zeros for missing ones. The single byte 0x4D
        // gives 0x4D0000, whose first two digits are 19 and 16, so the output is "TQ==".
        const uint32_t group =
            (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kBase64Alphabet[group & 63] : '=';
    }
    return out;
}

int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// White space anywhere is skipped (tools wrap and indent the lines); padding is optional.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t group = 0;
    int digits = 0;
    bool padding = false;
    for (const char c : text) {
        if (kXmlSpace.find(c) != std::string_view::npos) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int digit = Base64Digit(c);
        // Once padding has begun, only more padding or white space may follow.
        if (digit < 0 || padding) return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(digit);
        if (++digits == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            digits = 0;
        }
    }
    // One leftover digit carries six bits, too few for a byte, so the text is rejected.
    if (digits == 1) return std::nullopt;
    // Two leftover digits hold 12 bits and three hold 18; the shifts drop the unused low bits. For
    // "TQ" the group is 19 * 64 + 16 = 1232, and 1232 >> 4 is 0x4D again.
    if (digits >= 2) out.push_back(static_cast<uint8_t>(group >> (digits == 2 ? 4 : 10)));
    if (digits == 3) out.push_back(static_cast<uint8_t>(group >> 2));
    return out;
}

// ---- Numbers ----

// Decimal or "0x" hexadecimal with an optional sign; the whole 64-bit signed range, exactly.
std::optional<int64_t> ParseInteger(std::string_view text) {
    text = Trim(text, kXmlSpace);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch; it is then read as decimal, stops at the x and is
    // rejected below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be consumed, so "12a" fails. A second sign fails as well, since
    // from_chars takes no sign for an unsigned type.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr uint64_t kMaxMagnitude = uint64_t{1} << 63;
    // Negative numbers may reach 2^63, positive ones 2^63 - 1.
    if (magnitude > kMaxMagnitude - (negative ? 0 : 1)) return std::nullopt;
    // Negating while still unsigned avoids signed overflow for -2^63, whose magnitude does not fit
    // in int64_t.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Locale-independent, and accepting the spellings of infinity and NaN that the tools write
// ("inf", "+infinity", "nan").
std::optional<double> ParseReal(std::string_view text) {
    text = Trim(text, kXmlSpace);
    // std::from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double, such as 1e999, reports an error and is rejected rather than
    // turned into infinity.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double.
std::string FormatReal(double value) {
    // Writes one spelling for every NaN, since to_chars may add a sign or a payload that ParseReal
    // would have to understand.
    if (std::isnan(value)) return "nan";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// ---- Reading ----

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parser options keep white space that is an element's sole content, so a container holding
// nothing else still has a text node to be ignored.
bool IsBlank(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata && Trim(node.value(), kXmlSpace).empty();
}

// The element children of a container; any text but white space there is an error.
std::vector<pugi::xml_node> ElementChildren(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            children.push_back(child);
        else if (!IsBlank(child))
            throw ReadError(std::string("text inside <") + node.name() + ">");
    }
    return children;
}

// The text of a leaf element; an element inside it is an error.
std::string LeafText(const pugi::xml_node& node) {
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            throw ReadError(std::string("element inside <") + node.name() + ">");
    }
    return text;
}

// Turns a failed parse into a ReadError naming the element, which lets the parsers above stay free
// of exceptions.
template <class T>
T Require(std::optional<T> value, const pugi::xml_node& node) {
    if (!value) throw ReadError(std::string("invalid <") + node.name() + ">");
    return *value;
}

// Declared ahead because containers and values read each other recursively.
PlistValueRef ReadValue(const pugi::xml_node& node, int depth);

PlistValueRef ReadArray(const pugi::xml_node& node, int depth) {
    auto array = PlistValue::NewArray();
    for (const pugi::xml_node& child : ElementChildren(node))
        array->Append(ReadValue(child, depth));
    return array;
}

PlistValueRef ReadDictionary(const pugi::xml_node& node, int depth) {
    auto dictionary = PlistValue::NewDictionary();
    const std::vector<pugi::xml_node> children = ElementChildren(node);
    // Children are taken in pairs of key and value; an odd count leaves a last key without a
    // partner and fails.
    for (size_t i = 0; i < children.size(); i += 2) {
        if (std::string_view(children[i].name()) != "key" || i + 1 == children.size())
            throw ReadError("<dict> entry without <key> and value");
        // Set replaces an earlier value, so for a repeated key the last value wins while the first
        // position stays: a=1, b=2, a=3 reads as a=3, b=2.
        dictionary->Set(LeafText(children[i]), ReadValue(children[i + 1], depth));
    }
    return dictionary;
}

// An element that has no property-list kind here keeps its XML, so that it can be reported
// and written back unchanged.
PlistValueRef ReadOther(const pugi::xml_node& node) {
    std::ostringstream xml;
    node.print(xml, "", pugi::format_raw);
    return PlistValue::NewOther(node.name(), 0, xml.str());
}

// Tags are matched exactly, including case. Depth starts at 0 for the value under the root and
// grows by one per container; 512 is the last level accepted.
PlistValueRef ReadValue(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) throw ReadError("nested too deeply");
    const std::string_view name = node.name();
    if (name == "dict") return ReadDictionary(node, depth + 1);
    if (name == "array") return ReadArray(node, depth + 1);
    if (name == "string") return PlistValue::NewString(LeafText(node));
    if (name == "integer")
        return PlistValue::NewInteger(Require(ParseInteger(LeafText(node)), node));
    if (name == "real") return PlistValue::NewDouble(Require(ParseReal(LeafText(node)), node));
    if (name == "true") return PlistValue::NewBoolean(true);
    if (name == "false") return PlistValue::NewBoolean(false);
    if (name == "date") return PlistValue::NewDate(Require(ParseDate(LeafText(node)), node));
    if (name == "data") return PlistValue::NewData(Require(DecodeBase64(LeafText(node)), node));
    return ReadOther(node);
}

PlistValueRef ReadDocument(const std::string& bytes) {
    pugi::xml_document document;
    // Without the second option pugixml would drop text made only of white space, and a string of
    // three blanks would be read as empty.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), options);
    if (!parsed) throw ReadError(std::string("not XML: ") + parsed.description());
    // The nodes belong to the document and die with it, so the values built from them hold their
    // own text.
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist")
        throw ReadError("the root element is not <plist>");
    const std::vector<pugi::xml_node> values = ElementChildren(root);
    if (values.size() != 1) throw ReadError("<plist> does not hold exactly one value");
    return ReadValue(values.front(), 0);
}

// ---- Writing ----

// Escapes the XML markup characters, and carriage returns, which a reader would otherwise turn
// into line feeds.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // The cast keeps UTF-8 bytes from 0x80 up out of this branch; where char is signed
                // they would be negative and pass the test for control characters.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    out += "&#" + std::to_string(static_cast<int>(c)) + ";";
                } else {
                    out += c;
                }
        }
    }
}

// The single element that an other kind's XML holds, or none when it holds no valid element.
std::optional<std::string> OtherElement(const PlistValue& value) {
    // Fragment mode lets the parser accept text outside an element, which the loop then refuses
    // itself, along with a second element.
    pugi::xml_document fragment;
    if (!fragment.load_buffer(value.OtherXML().data(), value.OtherXML().size(),
                              pugi::parse_default | pugi::parse_fragment))
        return std::nullopt;
    std::optional<pugi::xml_node> element;
    for (const pugi::xml_node& child : fragment.children()) {
        if (child.type() == pugi::node_element && !element)
            element = child;
        else if (child.type() == pugi::node_element || child.type() == pugi::node_pcdata ||
                 child.type() == pugi::node_cdata)
            return std::nullopt;
    }
    if (!element) return std::nullopt;
    // The parsed element is printed anew rather than the given text copied, so an XML declaration
    // around it does not end up inside the property list.
    std::ostringstream xml;
    element->print(xml, "", pugi::format_raw);
    return xml.str();
}

// Containers ask this before writing a member, so that one value without an XML form is omitted
// instead of failing the whole list.
bool HasXmlForm(const PlistValue& value) {
    return value.GetType() != PlistValue::Type::Other || OtherElement(value).has_value();
}

// A dictionary key as text: XML property lists have string keys only.
std::optional<std::string> KeyText(const PlistValue& key) {
    switch (key.GetType()) {
        case PlistValue::Type::String:
        case PlistValue::Type::URL:
        case PlistValue::Type::UUID:
            return key.Str();
        case PlistValue::Type::Number:
            return key.IsFloat() ? FormatReal(key.DoubleValue())
                                 : std::to_string(key.IntegerValue());
        default:
            return std::nullopt;
    }
}

// Collects the document in out_ while Value dispatches on the kind and calls itself again through
// the containers. Each method writes its own indentation and closing line break.
class Writer {
public:
    std::string Document(const PlistValue& root) {
        out_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
        Value(root, 0);
        out_ += "</plist>\n";
        return std::move(out_);
    }

private:
    void Indent(int depth) { out_.append(static_cast<size_t>(depth), '\t'); }

    // The text is escaped but the tag is not, so tags must be plain element names.
    void Leaf(int depth, std::string_view tag, std::string_view text) {
        Indent(depth);
        out_ += "<" + std::string(tag) + ">";
        AppendEscaped(out_, text);
        out_ += "</" + std::string(tag) + ">\n";
    }

    void Value(const PlistValue& value, int depth) {
        // The limit also ends the recursion when a container, being shared by reference, holds
        // itself; the exception then leaves Write.
        if (depth > kMaxDepth)
            throw UnsupportedOperationException("Property list nested too deeply.");
        switch (value.GetType()) {
            case PlistValue::Type::String:
            case PlistValue::Type::URL:
            case PlistValue::Type::UUID:
                return Leaf(depth, "string", value.Str());
            case PlistValue::Type::Number:
                if (value.IsFloat()) return Leaf(depth, "real", FormatReal(value.DoubleValue()));
                return Leaf(depth, "integer", std::to_string(value.IntegerValue()));
            case PlistValue::Type::Boolean:
                Indent(depth);
                out_ += value.Value() ? "<true/>\n" : "<false/>\n";
                return;
            case PlistValue::Type::Date:
                return Leaf(depth, "date", FormatDate(value.AbsoluteTime()));
            case PlistValue::Type::Data:
                return Data(value.Bytes(), depth);
            case PlistValue::Type::Array:
                return Array(value, depth);
            case PlistValue::Type::Dictionary:
                return Dictionary(value, depth);
            case PlistValue::Type::Other:
                return Other(value, depth);
        }
    }

    // Base64 in lines that stay within 76 columns at their indentation, as the plist tools
    // wrap them.
    void Data(const std::vector<uint8_t>& bytes, int depth) {
        const std::string encoded = EncodeBase64(bytes);
        Indent(depth);
        out_ += "<data>\n";
        // Counts a tab as eight columns and rounds down to whole groups of four characters: 76 at
        // depth 0 and 52 at depth 3. The minimum of 16 keeps the step positive at deep levels,
        // where the loop would otherwise not advance.
        const size_t lineLength = static_cast<size_t>(std::max(16, 76 - 8 * depth) / 4 * 4);
        for (size_t at = 0; at < encoded.size(); at += lineLength) {
            Indent(depth);
            out_ += encoded.substr(at, lineLength) + "\n";
        }
        Indent(depth);
        out_ += "</data>\n";
    }

    void Array(const PlistValue& array, int depth) {
        // Members are filtered before the tag is written, so an array with nothing writable
        // becomes an empty element. Items after an omitted one move up.
        std::vector<PlistValueRef> items;
        for (int64_t i = 0; i < array.Count(); ++i)
            if (HasXmlForm(*array.Item(i))) items.push_back(array.Item(i));
        Indent(depth);
        if (items.empty()) {
            out_ += "<array/>\n";
            return;
        }
        out_ += "<array>\n";
        for (const PlistValueRef& item : items) Value(*item, depth + 1);
        Indent(depth);
        out_ += "</array>\n";
    }

    void Dictionary(const PlistValue& dictionary, int depth) {
        std::vector<std::pair<std::string, PlistValueRef>> entries;
        for (int64_t i = 0; i < dictionary.DictCount(); ++i) {
            const std::optional<std::string> key = KeyText(*dictionary.KeyAt(i));
            // Key and value are dropped together, which preserves the strict alternation that
            // ReadDictionary demands.
            if (key && HasXmlForm(*dictionary.ValueAt(i)))
                entries.emplace_back(*key, dictionary.ValueAt(i));
        }
        Indent(depth);
        if (entries.empty()) {
            out_ += "<dict/>\n";
            return;
        }
        out_ += "<dict>\n";
        for (const auto& [key, value] : entries) {
            Leaf(depth + 1, "key", key);
            Value(*value, depth + 1);
        }
        Indent(depth);
        out_ += "</dict>\n";
    }

    void Other(const PlistValue& value, int depth) {
        const std::optional<std::string> element = OtherElement(value);
        // Containers have already left such members out, so this concerns a value written as the
        // root.
        if (!element) throw UnsupportedOperationException("Property-list value has no XML form.");
        Indent(depth);
        out_ += *element + "\n";
    }

    std::string out_;
};

}  // namespace

// The message is stored only on failure and only if a place for it is given. Exceptions other than
// ReadError pass through to the caller.
PlistValueRef Read(const std::string& bytes, std::string* error) {
    try {
        return ReadDocument(bytes);
    } catch (const ReadError& failure) {
        if (error != nullptr) *error = failure.what();
        return nullptr;
    }
}

std::string Write(const PlistValueRef& value) {
    if (!value) throw NilObjectException("A property list needs a value.");
    return Writer().Document(*value);
}

}  // namespace fw::PlistXml
