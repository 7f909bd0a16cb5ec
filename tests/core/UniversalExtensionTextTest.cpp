/*
 * Checks the text, number and clone helpers of UniversalExtension, mostly with tables of inputs
 * and exact expected results. The tables for integer splitting, UTF-8 repair and number formatting
 * run as parameterised tests, one per row, with PrintTo giving the row a readable form. Non-ASCII
 * text is written as byte escapes, so the expected bytes do not depend on the encoding of the
 * source. Tests about logging create a LogCapture before the call and then read the lines it
 * collected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/UniversalExtension.h"
#include "fw/Exceptions.h"
#include "fw/System.h"

namespace {

using namespace std::string_literals;
namespace UE = UniversalExtension;

// ---- Integer lists ----

TEST(IntegerListTest, JoinsPlainDecimals) {
    EXPECT_EQ(UE::JoinIntegerArrayTVX({}, ","), "");
    EXPECT_EQ(UE::JoinIntegerArrayTVX({4, -1, 10}, ","), "4,-1,10");
    // Seven digits stay together: the separator goes between numbers and is never used to group
    // digits.
    EXPECT_EQ(UE::JoinIntegerArrayTVX({1234567}, "."), "1234567");
    EXPECT_EQ(UE::JoinIntegerArrayTVX({1, 2}, ", "), "1, 2");
}

struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<int64_t> expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SplitIntegerTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitIntegerTest, ReadsLeadingNumberOfEachPart) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(UE::SplitIntegerArrayTVX(c.text, c.separator), c.expected) << c.text;
}

// Each part gives its leading integer, or 0 if it has none, so "12abc" is 12 and "-0.5" is 0.
// Empty text gives no parts, while a lone "," gives two empty ones and thus {0, 0}. An empty
// separator leaves the text whole, so "5,6" reads as 5. Numbers beyond 64 bits stop at the nearest
// limit instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, SplitIntegerTest,
                         testing::Values(SplitCase{"", ",", {}}, SplitCase{"1,,2", ",", {1, 0, 2}},
                                         SplitCase{"1,2,", ",", {1, 2, 0}},
                                         SplitCase{",", ",", {0, 0}}, SplitCase{"3.9", ",", {3}},
                                         SplitCase{"-2.5", ",", {-2}}, SplitCase{"-0.5", ",", {0}},
                                         SplitCase{"abc", ",", {0}},
                                         SplitCase{"12abc,+7, 8", ",", {12, 7, 8}},
                                         SplitCase{"1.10.2", ".", {1, 10, 2}},
                                         SplitCase{"1::2", "::", {1, 2}}, SplitCase{"5,6", "", {5}},
                                         SplitCase{"99999999999999999999,-99999999999999999999",
                                                   ",",
                                                   {std::numeric_limits<int64_t>::max(),
                                                    std::numeric_limits<int64_t>::min()}}));

TEST(IntegerListTest, RoundTripsTheWholeRange) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. A detour through floating point
    // would bring it back ending in 992.
    const std::vector<int64_t> values = {std::numeric_limits<int64_t>::min(),
                                         std::numeric_limits<int64_t>::max(), 0, 9007199254740993};
    const std::string text = UE::JoinIntegerArrayTVX(values, ",");
    EXPECT_EQ(text, "-9223372036854775808,9223372036854775807,0,9007199254740993");
    EXPECT_EQ(UE::SplitIntegerArrayTVX(text, ","), values);
}

// ---- UTF-8 repair ----

struct RepairCase {
    const char* name;
    fw::Text input;
    std::string expected;
};

void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << c.name;
}

class EnsureUTF8Test : public testing::TestWithParam<RepairCase> {};

TEST_P(EnsureUTF8Test, GivesUtf8) {
    const RepairCase& c = GetParam();
    EXPECT_EQ(UE::EnsureUTF8EncodingTVX(c.input), c.expected) << c.name;
}

// Unlabelled bytes that are not valid UTF-8 may be UTF-16 or a single-byte text, and the rows fix
// which reading wins. E9 00 becomes U+00E9 as little-endian, while 00 E9 00 E8 must be taken as
// big-endian. "caf\xE9" also has an even length but must not turn into two 16-bit characters.
// Bytes 93 and 94 become curly quotes, as in Windows-1252. NUL is removed, except from valid text
// that is already labelled UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnsureUTF8Test,
    testing::Values(
        RepairCase{"LabelledUtf8KeepsNul", fw::Text::UTF8("a\0b"s), "a\0b"s},
        RepairCase{"UnlabelledUtf8LosesNul", fw::Text("a\0b"s), "ab"},
        RepairCase{"NulBytesAreValidUtf8", fw::Text("a\0b\0"s), "ab"},
        RepairCase{"UnlabelledUtf8", fw::Text("caf\xC3\xA9"), "caf\xC3\xA9"},
        RepairCase{"Utf16LeByValidity", fw::Text("\xE9\x00"s), "\xC3\xA9"},
        RepairCase{"Utf16BeByValidity", fw::Text("\x00\xE9\x00\xE8"s), "\xC3\xA9\xC3\xA8"},
        RepairCase{"Utf16WithMark", fw::Text("\xFF\xFE\xE5\x65\x2C\x67"),
                   "\xE6\x97\xA5\xE6\x9C\xAC"},
        RepairCase{"EvenLengthLatin1NotCjk", fw::Text("caf\xE9"), "caf\xC3\xA9"},
        RepairCase{"Cp1252Quotes", fw::Text("\x93hi\x94"), "\xE2\x80\x9Chi\xE2\x80\x9D"},
        RepairCase{"LabelledUtf8WithLatin1Bytes", fw::Text::UTF8("caf\xE9"), "caf\xC3\xA9"},
        RepairCase{"LabelledUtf8WithCp1252Quotes", fw::Text::UTF8("\x93hi\x94"),
                   "\xE2\x80\x9Chi\xE2\x80\x9D"},
        RepairCase{"LabelledLatin1", fw::Text("caf\xE9\0"s, "ISO-8859-1"), "caf\xC3\xA9"},
        RepairCase{"LabelledUtf16LeNulRemoved", fw::Text("a\0\0\0b\0"s, "UTF-16LE"), "ab"},
        RepairCase{"LabelledShiftJis", fw::Text("\x82\xA0", "Shift_JIS"), "\xE3\x81\x82"}),
    [](const testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

TEST(EnsureUTF8Test, EveryByteStringBecomesValidUtf8) {
    std::string all;
    // Counting down makes the string begin with FF FE, the little-endian UTF-16 mark. Dropping the
    // first byte then gives a second input with no mark and an odd length.
    for (int b = 255; b >= 0; --b) all += static_cast<char>(b);
    // ED A0 80 encodes a surrogate and F8 is no legal lead byte, so both look like UTF-8 at first
    // sight but are not valid.
    for (const std::string& bytes : {all, all.substr(1), "\xED\xA0\x80"s, "\xF8\x88\x80\x80"s}) {
        const std::string out = UE::EnsureUTF8EncodingTVX(fw::Text(bytes));
        EXPECT_TRUE(fw::TextEncoding::IsValid(out, "UTF-8"));
        EXPECT_EQ(out.find('\0'), std::string::npos);
    }
}

TEST(EnsureUTF8Test, UnreadableLabelIsLoggedOnceAndRepairedAnyway) {
    fw::System::LogCapture log;
    // The label cannot be used, so the bytes are repaired as if they had none. Byte 01 stays in
    // the result; only the log line shows it as an escape.
    EXPECT_EQ(UE::EnsureUTF8EncodingTVX(fw::Text("caf\xE9\x01", "NO-SUCH-ENCODING")),
              "caf\xC3\xA9\x01");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "Failed to convert Text Encoding from NO-SUCH-ENCODING: caf\\xE9\\x01");
}

TEST(EnsureUTF8Test, LoggedInputIsCappedAndEscaped) {
    fw::System::LogCapture log;
    std::string page = "\x1B[2J\n\\";
    page += std::string(100000, 'x');
    // The page has 6 + 100000 bytes and the last byte makes 100007. That is an odd number, so the
    // text cannot be UTF-16 as its label says.
    const std::string out = UE::EnsureUTF8EncodingTVX(fw::Text(page + "\x81", "UTF-16LE"));
    // Byte 81 takes two bytes in UTF-8, which accounts for the 2.
    EXPECT_EQ(out.size(), page.size() + 2);  // the odd byte was read as Windows-1252
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    EXPECT_EQ(line.rfind("Failed to convert Text Encoding from UTF-16LE: \\x1B[2J\\x0A\\x5Cxxx", 0),
              0u)
        << line;
    // The input is far longer than this limit, so the line may hold just its beginning, with the
    // full size given in brackets.
    EXPECT_LT(line.size(), 450u);
    EXPECT_NE(line.find("(100007 bytes)"), std::string::npos) << line;
    // A log entry must stay one line of printable ASCII, so the escape character and the line feed
    // of the input may not appear as they are.
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
}

TEST(EnsureUTF8Test, GoodInputLogsNothing) {
    fw::System::LogCapture log;
    // Behind the UTF-16 mark a single byte is left over, so this text needs repair too. It carries
    // no label that could prove wrong, and nothing is logged.
    UE::EnsureUTF8EncodingTVX(fw::Text("\xFF\xFE\xFD"));
    UE::EnsureUTF8EncodingTVX(fw::Text("x", "ISO-8859-1"));
    EXPECT_TRUE(log.Lines().empty());
}

// ---- URL decoding ----

TEST(DecodingFromURLTest, DecodesEscapesAndLeavesTheRest) {
    // A plus sign is not turned into a space, and an escape without two hex digits stays as
    // written. "%252F" becomes "%2F" and is not decoded again, because a second pass would turn it
    // into a slash. A decoded NUL is dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"a%20b", "a b"},
        {"caf%C3%A9", "caf\xC3\xA9"},
        {"caf%e9", "caf\xC3\xA9"},  // not UTF-8: repaired
        {"a+b", "a+b"},
        {"%zz%4", "%zz%4"},
        {"100%", "100%"},
        {"%2", "%2"},
        {"%252F", "%2F"},  // decoded once only
        {"a%00b", "ab"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UE::DecodingFromURLTVX(in), out) << in;
}

// ---- Small texts ----

TEST(SmallTextTest, YesNoAndHexPad) {
    EXPECT_EQ(UE::ToEnglishTVX(true), "Yes");
    EXPECT_EQ(UE::ToEnglishTVX(false), "No");
    // Zeros are added in front up to a width of two, so empty text gives "00". Longer text such as
    // "ABC" is returned unshortened.
    EXPECT_EQ(UE::HexPadTVX(""), "00");
    EXPECT_EQ(UE::HexPadTVX("A"), "0A");
    EXPECT_EQ(UE::HexPadTVX("ff"), "ff");
    EXPECT_EQ(UE::HexPadTVX("ABC"), "ABC");
    EXPECT_EQ(UE::HexPadTVX("\xC3\xA9"), "0\xC3\xA9");  // one character, two bytes
}

// ---- Number texts ----

struct DoubleCase {
    double value;
    // Has no effect on a whole value when decimals is -1: 1234567 stays without commas. The value
    // is judged before rounding, so 999.996 still becomes "1,000".
    bool grouping;
    // -1 means at most two decimals with trailing zeros dropped, so 2.001 gives "2". From 0
    // upwards it is the exact number of decimals, and 1.5 with 3 gives "1.500". The row with -5
    // expects the same result as 0 would give.
    int64_t decimals;
    const char* expected;
};

void PrintTo(const DoubleCase& c, std::ostream* os) {
    *os << c.expected;
}

class Double2StrTest : public testing::TestWithParam<DoubleCase> {};

TEST_P(Double2StrTest, Formats) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(UE::Double2StrTVX(c.value, c.grouping, c.decimals), c.expected)
        << c.value << " grouping " << c.grouping << " decimals " << c.decimals;
}

// Halves round away from zero, judged by the decimal digits one would write: the double nearest to
// 1.005 lies slightly below it, yet "1.01" is expected. A result that rounds to zero loses its
// minus sign, so -0.004 gives "0.00". Large values are written out in full and never with an
// exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Double2StrTest,
    testing::Values(DoubleCase{1234567.5, true, -1, "1,234,567.5"},
                    DoubleCase{1234567, true, -1, "1234567"}, DoubleCase{2.001, false, -1, "2"},
                    DoubleCase{0.5, false, -1, "0.5"}, DoubleCase{-1.5, false, -1, "-1.5"},
                    DoubleCase{3.14159, false, 2, "3.14"}, DoubleCase{3, false, 0, "3"},
                    DoubleCase{0, false, -1, "0"}, DoubleCase{-0.0, false, -1, "0"},
                    DoubleCase{-0.001, false, -1, "0"}, DoubleCase{-0.004, true, 2, "0.00"},
                    DoubleCase{0.1, false, -1, "0.1"}, DoubleCase{0.125, false, -1, "0.13"},
                    DoubleCase{-0.125, false, -1, "-0.13"}, DoubleCase{1.005, false, -1, "1.01"},
                    DoubleCase{2.675, false, 2, "2.68"}, DoubleCase{9.995, false, -1, "10"},
                    DoubleCase{999.996, true, -1, "1,000"}, DoubleCase{2.5, false, 0, "3"},
                    DoubleCase{-2.5, false, -5, "-3"}, DoubleCase{1.5, false, 3, "1.500"},
                    DoubleCase{-1234.5, true, 1, "-1,234.5"}, DoubleCase{123.4, true, 0, "123"},
                    DoubleCase{1e-7, false, 3, "0.000"},
                    DoubleCase{1e21, false, -1, "1000000000000000000000"},
                    DoubleCase{1e21, true, 0, "1,000,000,000,000,000,000,000"},
                    DoubleCase{-9007199254740992.0, true, -1, "-9007199254740992"},
                    DoubleCase{std::numeric_limits<double>::quiet_NaN(), false, -1, "NaN"},
                    DoubleCase{-std::numeric_limits<double>::infinity(), true, 2, "-Infinity"}));

TEST(Int2StrTest, FormatsExactly) {
    EXPECT_EQ(UE::Int2StrTVX(int32_t{-1234}, true), "-1,234");
    EXPECT_EQ(UE::Int2StrTVX(int32_t{-1234}, false), "-1234");
    EXPECT_EQ(UE::Int2StrTVX(int32_t{0}, true), "0");
    EXPECT_EQ(UE::Int2StrTVX(int32_t{999}, true), "999");
    EXPECT_EQ(UE::Int2StrTVX(int32_t{1000}, true), "1,000");
    // The smallest value has no positive counterpart in its own type, so code that flips the sign
    // before grouping the digits would overflow here.
    EXPECT_EQ(UE::Int2StrTVX(std::numeric_limits<int32_t>::min(), true), "-2,147,483,648");
    // 2^53 + 1 again: the last digit survives only if the number is formatted as an integer.
    EXPECT_EQ(UE::Int2StrTVX(int64_t{9007199254740993}, false), "9007199254740993");
    EXPECT_EQ(UE::Int2StrTVX(std::numeric_limits<int64_t>::max(), true),
              "9,223,372,036,854,775,807");
    EXPECT_EQ(UE::Int2StrTVX(std::numeric_limits<int64_t>::min(), false), "-9223372036854775808");
    EXPECT_EQ(UE::Int2StrTVX(std::numeric_limits<int64_t>::min(), true),
              "-9,223,372,036,854,775,808");
}

// ---- Clones ----

TEST(CloneTest, CopiesAreIndependent) {
    auto point = std::make_shared<fw::Point>(3, -4);
    auto pointCopy = UE::CloneTVX(point);
    // The later checks mean nothing if both references lead to the same object. The point test
    // then changes the original and the size test changes the copy, which covers both directions.
    ASSERT_NE(pointCopy, point);
    point->X = 100;
    EXPECT_EQ(pointCopy->X, 3);
    EXPECT_EQ(pointCopy->Y, -4);

    auto size = std::make_shared<fw::Size>(640, 480);
    auto sizeCopy = UE::CloneTVX(size);
    sizeCopy->Height = 1;
    EXPECT_EQ(size->Height, 480);
    EXPECT_EQ(sizeCopy->Width, 640);
}

TEST(CloneTest, NoneRaisesNilObject) {
    // An empty reference raises an exception; it is not passed on as an empty copy.
    EXPECT_THROW(UE::CloneTVX(fw::PointRef()), fw::NilObjectException);
    EXPECT_THROW(UE::CloneTVX(fw::SizeRef()), fw::NilObjectException);
}

// ---- Property-list arrays ----

std::string Plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

TEST(ToCFArrayTest, GivesArrayRootOnly) {
    const auto array =
        UE::ToCFArrayTVX(Plist("<array><integer>7</integer><string>x</string></array>"));
    // ASSERT ends the test here, because the lines below use the array and its items directly.
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 2);
    EXPECT_EQ(array->Item(0)->IntegerValue(), 7);
    EXPECT_EQ(array->Item(1)->Str(), "x");

    // Any root other than an array gives null, and so does text that is empty or cannot be parsed;
    // no exception is expected.
    EXPECT_EQ(UE::ToCFArrayTVX(Plist("<dict><key>a</key><integer>1</integer></dict>")), nullptr);
    EXPECT_EQ(UE::ToCFArrayTVX(Plist("<string>a</string>")), nullptr);
    EXPECT_EQ(UE::ToCFArrayTVX(""), nullptr);
    EXPECT_EQ(UE::ToCFArrayTVX("not a property list"), nullptr);
    // The array is never closed although the plist around it is, so the whole text is rejected and
    // the integer already read is not returned.
    EXPECT_EQ(UE::ToCFArrayTVX(Plist("<array><integer>7</integer>")), nullptr);
}

}  // namespace
