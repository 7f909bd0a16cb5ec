/*
 * Runs the text functions over tables of byte strings and expected results: validity and
 * conversion of encodings, comparison and prefix search without regard to case, trimming,
 * lowercasing and joining. Validity cases are a parameterized suite, so each row is reported as a
 * test of its own, while the other tables are looped over inside one test and print their inputs
 * on failure. Many inputs are written as hex escapes, because the exact bytes matter and not the
 * characters an editor would show.
 */
#include "fw/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fw::TextEncoding::Convert;
using fw::TextEncoding::IsValid;

struct ValidityCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A std::string and not a char pointer, since UTF-16 text contains zero bytes.
    std::string bytes;
    const char* encoding;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of dumping the
// raw bytes of the struct.
void PrintTo(const ValidityCase& c, std::ostream* os) {
    *os << c.name;
}

class TextValidityTest : public testing::TestWithParam<ValidityCase> {};

TEST_P(TextValidityTest, JudgesBytes) {
    const ValidityCase& c = GetParam();
    EXPECT_EQ(IsValid(c.bytes, c.encoding), c.valid) << c.name;
}

using namespace std::string_literals;

// The s suffix keeps zero bytes: without it "a\0b" would end at the first one and be a single
// byte. Some literals are split because a hex escape takes in each hex digit that follows, so \xD8
// directly before an a would be read as one oversized escape. In Utf16LePair the bytes 3D D8 00 DE
// are the units D83D and DE00, a high and a low surrogate that together make U+1F600; the cases
// after it take one half away or follow it with a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextValidityTest,
    testing::Values(
        ValidityCase{"Utf8Empty", "", "UTF-8", true},
        ValidityCase{"Utf8AsciiWithNul", "a\0b"s, "UTF-8", true},
        ValidityCase{"Utf8TwoThreeFour", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "utf8", true},
        ValidityCase{"Utf8Overlong", "\xC0\xAF", "UTF-8", false},
        ValidityCase{"Utf8OverlongThree", "\xE0\x80\xAF", "UTF-8", false},
        ValidityCase{"Utf8Surrogate", "\xED\xA0\x80", "UTF-8", false},
        ValidityCase{"Utf8AboveMax", "\xF4\x90\x80\x80", "UTF-8", false},
        ValidityCase{"Utf8Truncated", "ab\xE2\x82", "UTF-8", false},
        ValidityCase{"Utf8StrayContinuation", "\x80", "UTF-8", false},
        ValidityCase{"Utf8Latin1Cafe", "caf\xE9", "UTF-8", false},
        ValidityCase{"Utf16LeLatin", "\xE9\x00"s, "UTF-16LE", true},
        ValidityCase{"Utf16LeOddLength", "a\0b"s, "UTF-16LE", false},
        ValidityCase{"Utf16LePair", "a\0\x3D\xD8\x00\xDE"s, "UTF-16LE", true},
        ValidityCase{"Utf16LeLoneHigh", "a\0\x3D\xD8"s, "UTF-16LE", false},
        ValidityCase{"Utf16LeLoneLow", "a\0\x00\xDE"s, "UTF-16LE", false},
        ValidityCase{"Utf16LeHighThenLetter",
                     "\x3D\xD8"
                     "a\0"s,
                     "UTF-16LE", false},
        ValidityCase{"Utf16BeLatin", "\x00\xE9"s, "UTF-16BE", true},
        ValidityCase{"Utf16BeReadLe", "\x00\xE9"s, "UTF-16LE", false},
        ValidityCase{"Latin1CafeIsNotUtf16Le", "caf\xE9", "UTF-16LE", false},
        ValidityCase{"Latin1CafeIsNotUtf16Be", "caf\xE9", "UTF-16BE", false},
        ValidityCase{"Latin1CafeIsNotUtf16", "caf\xE9", "UTF-16", false},
        ValidityCase{"MarkLeIsNotBe",
                     "\xFF\xFE"
                     "a\0"s,
                     "UTF-16BE", false},
        ValidityCase{"MarkedCjkUtf16", "\xFF\xFE\xE5\x65\x2C\x67", "UTF-16", true},
        ValidityCase{"MarkedCjkIsNotUnmarkedLe", "\xFF\xFE\xE5\x65\x2C\x67", "UTF-16LE", false},
        ValidityCase{"MarkedLoneSurrogate", "\xFE\xFF\xD8\x3D", "UTF-16", false},
        ValidityCase{"Latin1AnyByte", "\x81\xFF", "ISO-8859-1", true},
        ValidityCase{"ShiftJisBroken", "\x82", "SHIFT_JIS", false},
        ValidityCase{"UnknownEncoding", "abc", "NO-SUCH-ENCODING", false}),
    [](const testing::TestParamInfo<ValidityCase>& info) { return info.param.name; });

TEST(TextEncodingTest, SystemDefaultReadsEveryByteAsValidUtf8) {
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string def = fw::TextEncoding::SystemDefault();
    // The later steps need this: a default encoding with holes could not convert a string of all
    // 256 byte values.
    ASSERT_TRUE(IsValid(all, def));
    const auto utf8 = Convert(all, def, "UTF-8");
    ASSERT_TRUE(utf8.has_value());
    EXPECT_TRUE(IsValid(*utf8, "UTF-8"));
    // The typographic characters and the undefined bytes, which stand for C1 controls.
    EXPECT_EQ(*Convert("\x80\x93\x94\x81\x9D", def, "UTF-8"),
              "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xC2\x81\xC2\x9D");
    // E9 is U+00E9, which UTF-8 writes as the two bytes C3 A9.
    EXPECT_EQ(*Convert("caf\xE9", def, "UTF-8"), "caf\xC3\xA9");
}

TEST(TextEncodingTest, ConvertsBetweenEncodings) {
    EXPECT_EQ(Convert("caf\xE9", "ISO-8859-1", "UTF-8"), "caf\xC3\xA9");
    EXPECT_EQ(Convert("caf\xC3\xA9", "UTF-8", "ISO-8859-1"), "caf\xE9");
    // The euro sign is three bytes in UTF-8 and the single byte 80 in windows-1252.
    EXPECT_EQ(Convert("\xE2\x82\xAC", "UTF-8", "windows-1252"), "\x80");
    EXPECT_EQ(Convert("\xE9\x00"s, "UTF-16LE", "UTF-8"), "\xC3\xA9");
    // The byte order mark selects little-endian and is consumed: the result is the letter alone,
    // without U+FEFF before it.
    EXPECT_EQ(Convert("\xFF\xFE"
                      "a\0"s,
                      "UTF-16", "UTF-8"),
              "a");
    EXPECT_EQ(Convert("\x82\xA0", "SHIFT_JIS", "UTF-8"), "\xE3\x81\x82");
    // Empty input is a success with an empty result, to be told apart from the empty optional that
    // means failure.
    EXPECT_EQ(Convert("", "UTF-16LE", "UTF-8"), "");
    // Long enough to show that the output is not cut short at some buffer size.
    const std::string big(100000, 'x');
    EXPECT_EQ(Convert(big, "ISO-8859-1", "UTF-8"), big);
}

// A failed conversion gives no value at all, neither the part that could be read nor a replacement
// character. The causes are bytes invalid in the source encoding, an odd byte count for UTF-16, a
// character the target lacks (the euro sign in ISO-8859-1) and an unknown name.
TEST(TextEncodingTest, ConvertFailsOnBadBytesOrNames) {
    EXPECT_FALSE(Convert("caf\xE9", "UTF-8", "UTF-16LE").has_value());
    EXPECT_FALSE(Convert("\xED\xA0\x80", "UTF-8", "UTF-16LE").has_value());
    EXPECT_FALSE(Convert("a\0b"s, "UTF-16LE", "UTF-8").has_value());
    EXPECT_FALSE(Convert("\xE2\x82\xAC", "UTF-8", "ISO-8859-1").has_value());
    EXPECT_FALSE(Convert("abc", "NO-SUCH-ENCODING", "UTF-8").has_value());
}

TEST(TextEncodingTest, NamesCompareWithoutCaseOrDashes) {
    EXPECT_TRUE(fw::TextEncoding::SameEncoding("utf_8", "UTF-8"));
    EXPECT_TRUE(fw::TextEncoding::SameEncoding("Utf16le", "UTF-16LE"));
    // Ignoring case and dashes must not blur names that differ in more than that; UTF-16 reads a
    // mark, UTF-16LE has its byte order fixed.
    EXPECT_FALSE(fw::TextEncoding::SameEncoding("UTF-16", "UTF-16LE"));
    EXPECT_TRUE(fw::Text::UTF8("x").IsUTF8());
    EXPECT_TRUE(fw::Text("x", "utf8").IsUTF8());
    // Text made without an encoding does not count as UTF-8, even when its bytes are plain ASCII.
    EXPECT_FALSE(fw::Text("x").IsUTF8());
    EXPECT_FALSE(fw::Text("x", "UTF-16").IsUTF8());
}

}  // namespace

namespace {

// Shared by the equality and the prefix test; in the prefix test a is the text, b the prefix, and
// same says whether a starts with b.
struct CaseCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(TextTest, SameTextIgnoringCase) {
    const std::vector<CaseCase> cases = {
        {"", "", true},
        {"", "a", false},
        {"AXWindow", "axwindow", true},
        {"AXWindow", "AXWindows", false},
        {"AXWindows", "AXWindow", false},
        {"AZ", "az", true},
        {"@", "`", false},  // the neighbours of the letters are no letters
        {"x[", "x{", false},
        {"Ärger", "äRGER", true},
        {"xÄrger", "XäRGEr", true},
        {"Ärger", "Arger", false},
        {"Kelvin", "\u212Aelvin", true},  // the Kelvin sign folds to an ASCII letter
        {"abk", "ab\u212A", true},
        {"Straße", "STRASSE", false},  // simple folding: one character for one
        {"ΣΟΦΊΑ", "σοφία", true},
        {"Привет", "пРИВЕТ", true},
        {"Привет", "Привед", false},
        {"true", "TRUE", true},
        {"tru", "true", false},
    };
    // Both orders are tried, since equality must be symmetric even where the two sides differ in
    // byte length: k is one byte and the Kelvin sign three.
    for (const CaseCase& c : cases) {
        EXPECT_EQ(fw::SameTextIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(fw::SameTextIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Views can carry zero bytes when given a length, as one row does; they point at literals or
// constants, so nothing they refer to goes away during the test.
struct TrimCase {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
};

TEST(TextTest, TrimTakesTheBlanksOffBothEndsOnly) {
    // The set of blanks is matched byte by byte against what the caller passes. A no-break space,
    // C2 A0 in UTF-8, and a zero byte are not in the default set and stay, and with a narrower set
    // a form feed stays too.
    const std::vector<TrimCase> cases = {
        {"", fw::kWhiteSpace, ""},
        {" \t\n\v\f\r", fw::kWhiteSpace, ""},
        {"word", fw::kWhiteSpace, "word"},
        {" \t\n\v\f\rtwo words\r\f\v\n\t ", fw::kWhiteSpace, "two words"},
        {"a \t b", fw::kWhiteSpace, "a \t b"},
        {"\xC2\xA0word\xC2\xA0", fw::kWhiteSpace, "\xC2\xA0word\xC2\xA0"},  // no-break space
        {std::string_view("\0x\0", 3), fw::kWhiteSpace, std::string_view("\0x\0", 3)},
        {"\fvalue\v", " \t\r\n", "\fvalue\v"},  // a reader's own narrower set
        {"\t value \r", " \t\r", "value"},
        {"\nvalue", " \t\r", "\nvalue"},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(fw::Trim(c.text, c.blanks), c.trimmed) << "[" << c.text << "]";
    }
}

// Only A-Z change, whatever the locale: the bytes of other characters stay as they are.
TEST(TextTest, AsciiLowercaseChangesOnlyTheAsciiLetters) {
    EXPECT_EQ(fw::AsciiLowercase(""), "");
    // The signs @ [ ` { stand directly before and after A-Z and a-z in ASCII, so a range that is
    // off by one would change them.
    EXPECT_EQ(fw::AsciiLowercase("Content-Type: HTTPS@[`{"), "content-type: https@[`{");
    // C3 84 is a capital letter in UTF-8 and keeps its bytes; the lone C0 is not valid UTF-8 and
    // passes through unchanged as well.
    EXPECT_EQ(fw::AsciiLowercase("\xC3\x84RGER \xC0"), "\xC3\x84rger \xC0");
}

TEST(TextTest, JoinPutsTheSeparatorOnlyBetweenParts) {
    EXPECT_EQ(fw::Join({}, ","), "");
    EXPECT_EQ(fw::Join({"one"}, ","), "one");
    // An empty part still counts: three parts give two separators, which here stand next to each
    // other.
    EXPECT_EQ(fw::Join({"a", "", "c"}, ", "), "a, , c");
    EXPECT_EQ(fw::Join({"x", "y"}, ""), "xy");
}

TEST(TextTest, StartsWithTextIgnoringCase) {
    // The prefix cannot be cut off by its byte length: "kel" is three bytes but matches five at
    // the start of the Kelvin sign row, and in the next row a one-byte text starts with a
    // three-byte prefix.
    const std::vector<CaseCase> cases = {
        {"", "", true},
        {"file:", "", true},
        {"", "f", false},
        {"FILE:///x", "file:", true},
        {"fil", "file:", false},
        {"files", "file:", false},
        {"\u212Aelvin", "kel", true},  // a non-ASCII letter that folds to an ASCII one
        {"K", "\u212A", true},
        {"ÄRGER im Büro", "ärger", true},
        {"Ärger", "Arger", false},
        {"Привет, мир", "пРИВЕТ", true},
    };
    for (const CaseCase& c : cases) {
        // Tried in one direction only, because a prefix relation is not symmetric.
        EXPECT_EQ(fw::StartsWithTextIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
}

}  // namespace
