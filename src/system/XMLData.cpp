/*
 * Turns the text found in one XML node into typed values. Most getters share one route:
 * GetVariable runs the path query and sets a found flag, then the getter converts the text with
 * the helpers above it or hands back the caller's default. The flag decides, not the text, because
 * an attribute can be present and empty. The two Create functions parse a string or a file and
 * wrap the document's first child; a failed parse is reported and gives an empty view, so their
 * result is never null.
 */
#include "system/XMLData.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "fw/MessageBox.h"
#include "fw/PercentEncoding.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "system/SmartFolderItemTVX.h"
#include "system/XMLExtension.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the position unchanged when no digit stands there; NumberLength compares the two
// positions to learn whether there were any digits.
size_t SkipDigits(const std::string& text, size_t position) {
    while (position < text.size() && IsDigit(text[position])) ++position;
    return position;
}

// The length of the number at the start: sign, digits, fraction, exponent; 0 when none.
size_t NumberLength(const std::string& text) {
    // A sign is stepped over but does not count as a number, so "-" alone ends with no digits and
    // length 0.
    size_t end = text.size() > 0 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const size_t integerEnd = SkipDigits(text, end);
    bool hasDigits = integerEnd > end;
    end = integerEnd;
    // Digits on either side of the point are enough: "5." and ".5" both have length 2, while "."
    // has no digits and gives 0.
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = SkipDigits(text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        if (hasDigits) end = fractionEnd;
    }
    if (!hasDigits) return 0;
    // The exponent is taken only when at least one digit follows it: "12e3" has length 4, but
    // "12e+" has length 2 and reads as 12.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    return end;
}

// The number at the start of the text with a point as the decimal separator whatever the
// locale; leading white space is skipped, and a text that does not start with one reads as 0.
double ReadLeadingNumber(const std::string& value) {
    // Made once and kept for the life of the process. Plain strtod follows the process locale,
    // where a comma may be the decimal separator and "1.5" would read as 1.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const size_t start = value.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return 0;
    const std::string text = value.substr(start);
    const size_t length = NumberLength(text);
    if (length == 0) return 0;
    // Only the measured part reaches strtod_l, which by itself would also accept "inf", "nan" and
    // hexadecimal. Here "0x1F" is cut to "0", and "nan" has already returned 0 above.
    return strtod_l(text.substr(0, length).c_str(), nullptr, cLocale);
}

// Drops the fraction towards zero (-2.9 gives -2) and clamps values outside the range, because
// casting those to int64_t is undefined. A text such as "1e999" reads as infinity and so gives the
// largest integer.
int64_t TruncatedToInt64(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The two tests differ on purpose: 2^63 is one more than the largest int64_t, so it must be
    // clamped, while -2^63 is itself a valid int64_t and may pass.
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// The named entities that texts from web pages commonly carry; anything else stays as written.
const std::map<std::string, char32_t>& NamedEntities() {
    // The lookup is case-sensitive, as it must be to keep "Agrave" and "agrave" apart. A name
    // added here must be at most 10 characters long, or HTMLDecoded will not see its semicolon.
    static const std::map<std::string, char32_t> entities = {
        {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},
        {"apos", U'\''},   {"nbsp", 0xA0},    {"iexcl", 0xA1},   {"cent", 0xA2},
        {"pound", 0xA3},   {"yen", 0xA5},     {"sect", 0xA7},    {"uml", 0xA8},
        {"copy", 0xA9},    {"laquo", 0xAB},   {"shy", 0xAD},     {"reg", 0xAE},
        {"deg", 0xB0},     {"plusmn", 0xB1},  {"acute", 0xB4},   {"micro", 0xB5},
        {"para", 0xB6},    {"middot", 0xB7},  {"raquo", 0xBB},   {"iquest", 0xBF},
        {"Agrave", 0xC0},  {"Aacute", 0xC1},  {"Acirc", 0xC2},   {"Auml", 0xC4},
        {"Aring", 0xC5},   {"AElig", 0xC6},   {"Ccedil", 0xC7},  {"Egrave", 0xC8},
        {"Eacute", 0xC9},  {"Ecirc", 0xCA},   {"Ntilde", 0xD1},  {"Ouml", 0xD6},
        {"times", 0xD7},   {"Oslash", 0xD8},  {"Uuml", 0xDC},    {"szlig", 0xDF},
        {"agrave", 0xE0},  {"aacute", 0xE1},  {"acirc", 0xE2},   {"atilde", 0xE3},
        {"auml", 0xE4},    {"aring", 0xE5},   {"aelig", 0xE6},   {"ccedil", 0xE7},
        {"egrave", 0xE8},  {"eacute", 0xE9},  {"ecirc", 0xEA},   {"euml", 0xEB},
        {"igrave", 0xEC},  {"iacute", 0xED},  {"icirc", 0xEE},   {"iuml", 0xEF},
        {"ntilde", 0xF1},  {"ograve", 0xF2},  {"oacute", 0xF3},  {"ocirc", 0xF4},
        {"otilde", 0xF5},  {"ouml", 0xF6},    {"divide", 0xF7},  {"oslash", 0xF8},
        {"ugrave", 0xF9},  {"uacute", 0xFA},  {"ucirc", 0xFB},   {"uuml", 0xFC},
        {"yacute", 0xFD},  {"yuml", 0xFF},    {"ndash", 0x2013}, {"mdash", 0x2014},
        {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C},
        {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"bull", 0x2022},  {"hellip", 0x2026},
        {"prime", 0x2032}, {"euro", 0x20AC},  {"trade", 0x2122}, {"larr", 0x2190},
        {"rarr", 0x2192},
    };
    return entities;
}

// Spreads the code over one to four bytes, six bits in each byte after the first: 0xE9 becomes
// 0xC3 0xA9. It does not check the code; NumericReference rejects surrogates and values above
// 0x10FFFF before they get here.
std::string UTF8Of(char32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

// "#233" or "#xE9"; none for anything that is not a character a text may hold.
std::optional<char32_t> NumericReference(const std::string& body) {
    // Hexadecimal needs something after the "x". A bare "#x" is therefore treated as decimal and
    // fails on the "x", which is not a digit.
    const bool hex = body.size() > 2 && (body[1] == 'x' || body[1] == 'X');
    const size_t first = hex ? 2 : 1;
    // At most 8 digits, leading zeros included, so that the sum below cannot overflow 32 bits:
    // eight hexadecimal digits reach 0xFFFFFFFF at most. A lone "#" is refused here too.
    if (body.size() <= first || body.size() - first > 8) return std::nullopt;
    char32_t code = 0;
    for (size_t i = first; i < body.size(); ++i) {
        const int digit = hex ? fw::PercentEncoding::HexDigitValue(body[i])
                              : (IsDigit(body[i]) ? body[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        // "#233" runs through 2, 23 and 233; "#xE9" through 14 and 14 * 16 + 9 = 233, the same
        // character.
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Zero, surrogates and codes beyond the Unicode range have no valid UTF-8 form, so such a
    // reference stays in the text as written.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
}

// The character a reference body (the text between "&" and ";") stands for.
std::optional<char32_t> ReferencedCharacter(const std::string& body) {
    if (!body.empty() && body[0] == '#') return NumericReference(body);
    const auto entity = NamedEntities().find(body);
    if (entity == NamedEntities().end()) return std::nullopt;
    return entity->second;
}

// One pass from left to right, so a decoded "&" never starts another reference.
std::string HTMLDecoded(const std::string& text) {
    // The longest body is "#x" with 8 digits. The window below takes one character more to leave
    // room for the semicolon, and the limit keeps a stray "&" from searching the rest of a long
    // text.
    constexpr size_t kLongestReference = 10;
    std::string decoded;
    size_t position = 0;
    while (position < text.size()) {
        const size_t ampersand = text.find('&', position);
        // Without a further "&" the count is huge, and append cuts it to what is left, so the tail
        // is copied before the loop ends.
        decoded.append(text, position, ampersand - position);
        if (ampersand == std::string::npos) break;
        const std::string window = text.substr(ampersand + 1, kLongestReference + 1);
        const size_t semicolon = window.find(';');
        const std::optional<char32_t> character =
            semicolon == std::string::npos ? std::nullopt
                                           : ReferencedCharacter(window.substr(0, semicolon));
        if (character) {
            decoded += UTF8Of(*character);
            // Steps over "&", the body and ";". For "&lt;" at 0 the semicolon is at 2 in the
            // window, so the next position is 4. Scanning goes on behind the reference, which is
            // why "&amp;lt;" gives "&lt;" and not "<".
            position = ampersand + semicolon + 2;
        } else {
            // Only the "&" itself is copied, so a reference starting right behind it is still
            // decoded: "&&lt;" gives "&<".
            decoded += '&';
            position = ampersand + 1;
        }
    }
    return decoded;
}

// GetURLDecodedString and GetArray both decode here, which keeps the meaning of raw the same in
// both.
std::string URLDecoded(const std::string& text, bool raw) {
    return raw ? fw::PercentEncoding::Decode(text) : UniversalExtension::DecodingFromURLTVX(text);
}

// An element's text is the value of its first child node, not the joined text of all of them.
std::string FirstChildValue(const fw::XmlNode& element) {
    // The test covers an element without children, which GetArray passes in and expects to read as
    // "".
    const fw::XmlNode child = element.FirstChild();
    return child ? child.Value() : std::string();
}

// The value a selected node contributes: an attribute's value, even empty, or the first child
// value of an element that has children; nothing for an empty element or another kind.
std::optional<std::string> ValueOf(const fw::XmlNode& node) {
    // The child count separates "no value" from "empty value": an empty element gives nothing and
    // leads to the caller's default, while an empty attribute gives "" and counts as found.
    if (node.Kind() == fw::XmlNodeKind::Attribute) return node.Value();
    if (node.Kind() == fw::XmlNodeKind::Element && node.ChildCount() > 0)
        return FirstChildValue(node);
    return std::nullopt;
}

bool SameNameIgnoringCase(const std::string& first, const std::string& second) {
    return fw::SameTextIgnoringCase(first, second);
}

// A parse failure is only reported, never thrown; the Create functions go on to return an empty
// view.
void ReportParseFailure(const std::string& message, bool showMessage) {
    if (showMessage) {
        fw::MsgBox(message);
    } else {
        fw::System::DebugLog(message);
    }
}

}  // namespace

XMLData::XMLData(fw::XmlNode node) : private_node(std::move(node)) {}

// Sets found on every return, so callers may rely on it whatever it held before. The null check
// must precede the query, since an empty view has no node to query.
std::string XMLData::GetVariable(const std::string& path, bool& found) const {
    found = false;
    if (private_node.IsNull()) return "";
    const std::optional<std::string> value = ValueOf(private_node.SelectFirst(path));
    found = value.has_value();
    return value.value_or("");
}

// A present but empty attribute returns "" here and not the fallback, unlike in GetAttribute.
std::string XMLData::GetRawString(const std::string& path, const std::string& fallback) const {
    bool found = false;
    std::string value = GetVariable(path, found);
    return found ? value : fallback;
}

// "12.9 px" gives 12. A value such as "abc" gives 0, not the fallback, which is kept for a path
// without a value.
int64_t XMLData::GetInteger(const std::string& path, int64_t fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    return found ? TruncatedToInt64(ReadLeadingNumber(value)) : fallback;
}

double XMLData::GetDouble(const std::string& path, double fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    return found ? ReadLeadingNumber(value) : fallback;
}

// CBool alone decides which texts mean true; the fallback plays no part once a value is found.
bool XMLData::GetBoolean(const std::string& path, bool fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    return found ? GlobalMethods::CBool(fw::Variant(value)) : fallback;
}

std::string XMLData::GetURLDecodedString(const std::string& path, const std::string& fallback,
                                         bool raw) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    return found ? URLDecoded(value, raw) : fallback;
}

// The empty path is answered before the query because it is not valid XPath. GetArray and
// GetXMLData depend on this to address the viewed node itself.
fw::XmlNode XMLData::GetNode(const std::string& path) const {
    if (private_node.IsNull()) return {};
    if (path.empty()) return private_node;
    return private_node.SelectFirst(path);
}

fw::Color XMLData::GetColor(const std::string& path, const fw::Color& fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    if (!found) return fallback;
    // The value is a decimal number. 2164195328 is 0x80FF0000, giving colour 0xFF0000 and
    // transparency 128. The detour through int64_t lets negative numbers wrap to their low 32 bits
    // (-1 gives 0xFFFFFFFF), where a direct cast from double would be undefined.
    const auto bits = static_cast<uint32_t>(TruncatedToInt64(ReadLeadingNumber(value)));
    return fw::Color{bits & 0xFFFFFFu, static_cast<uint8_t>(bits >> 24)};
}

bool XMLData::Exists() const {
    return !private_node.IsNull();
}

fw::FolderItemRef XMLData::GetFile(const std::string& path,
                                   const fw::FolderItemRef& fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    if (!found) return fallback;
    // The percent-encoding is removed first because Create expects the plain stored form. Once a
    // value was found, a null reference gives null and no longer the fallback.
    const SmartFolderItemTVXRef reference =
        SmartFolderItemTVX::Create(fw::PercentEncoding::Decode(value));
    return reference ? reference->GetFile() : nullptr;
}

std::vector<std::string> XMLData::GetArray(const std::string& path, const std::string& elementName,
                                           bool decode, bool raw) const {
    std::vector<std::string> texts;
    const fw::XmlNode parent = GetNode(path);
    for (const fw::XmlNode& child : parent.Children()) {
        // Children with other names are skipped, but a matching empty child still adds "", so the
        // list has one entry for each matching child.
        if (!SameNameIgnoringCase(child.Name(), elementName)) continue;
        const std::string text = FirstChildValue(child);
        texts.push_back(decode ? URLDecoded(text, raw) : text);
    }
    return texts;
}

fw::DateRef XMLData::GetDate(const std::string& path, const fw::DateRef& fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    if (!found) return fallback;
    // A found value gives a fresh date that the caller may change freely; the fallback comes back
    // as the caller's own reference.
    auto date = std::make_shared<fw::Date>();
    date->SetTotalSeconds(ReadLeadingNumber(value));
    return date;
}

std::string XMLData::ToString() const {
    return private_node.ToXml();
}

// True does not promise that a getter finds a value: an empty element is selected here, yet
// GetRawString on the same path returns its fallback.
bool XMLData::HasValue(const std::string& path) const {
    return !private_node.IsNull() && !private_node.SelectFirst(path).IsNull();
}

std::vector<std::string> XMLData::GetRawStrings(const std::string& path) const {
    std::vector<std::string> texts;
    if (private_node.IsNull()) return texts;
    for (const fw::XmlNode& node : private_node.Select(path)) {
        // Selected nodes without a value are left out, so the list can be shorter than the
        // selection and its indexes need not match the nodes. GetArray keeps empty elements.
        if (std::optional<std::string> value = ValueOf(node)) texts.push_back(std::move(*value));
    }
    return texts;
}

// Asks the viewed node directly, without a path query. An empty text stands for a missing
// attribute, so the two cannot be told apart here.
std::string XMLData::GetAttribute(const std::string& name, const std::string& fallback) const {
    const std::string value = private_node.Attribute(name);
    return value.empty() ? fallback : value;
}

std::string XMLData::GetElementName() const {
    return private_node.Name();
}

std::string XMLData::GetHTMLDecodedString(const std::string& path,
                                          const std::string& fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    if (!found) return fallback;
    // The references are decoded first and written as UTF-8, while all other bytes are copied as
    // they were; the encoding check therefore has to see the joined result.
    return UniversalExtension::EnsureUTF8EncodingTVX(fw::Text(HTMLDecoded(value)));
}

XMLDataRef XMLData::GetXMLData(const std::string& path) const {
    return std::make_shared<XMLData>(GetNode(path));
}

// Stops at the reference and does not look up its file, unlike GetFile. The result can be null
// even though the path has a value.
SmartFolderItemTVXRef XMLData::GetSmartFile(const std::string& path,
                                            const SmartFolderItemTVXRef& fallback) const {
    bool found = false;
    const std::string value = GetVariable(path, found);
    if (!found) return fallback;
    return SmartFolderItemTVX::Create(fw::PercentEncoding::Decode(value));
}

XMLDataRef XMLData::CreateFromString(const std::string& xml, bool showMessage) {
    // Empty text returns before the parser runs, so it is not reported as an error.
    if (xml.empty()) return std::make_shared<XMLData>();
    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    const fw::XmlParseResult result = document->ParseString(xml);
    if (!result.ok) {
        ReportParseFailure(
            "The string could not be parsed as XML.\n\n"
            "Defaults will be used if applicable.\n\n"
            "Error Code: " +
                std::to_string(result.code),
            showMessage);
        return std::make_shared<XMLData>();
    }
    // Paths are relative to this first node: for "<root><a>1</a></root>" the value 1 is found at
    // "a", not at "root/a".
    return std::make_shared<XMLData>(document->FirstChild());
}

XMLDataRef XMLData::CreateFromFile(const fw::FolderItemRef& file, bool showMessage) {
    // A missing file is an ordinary case and returns silently; only a file that exists but fails
    // to parse is reported.
    if (!file || !file->Exists()) return std::make_shared<XMLData>();
    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    const fw::XmlParseResult result = document->ParseFile(file->Path());
    if (!result.ok) {
        ReportParseFailure("The file \"" + file->DisplayName() + "\" could not be read.\n\n" +
                               "The current user may not have permissions to read this file, or "
                               "the XML syntax could be invalid. Defaults will be used if "
                               "applicable.\n\n" +
                               "Error Code:" + std::to_string(result.code),
                           showMessage);
        return std::make_shared<XMLData>();
    }
    return std::make_shared<XMLData>(document->FirstChild());
}
