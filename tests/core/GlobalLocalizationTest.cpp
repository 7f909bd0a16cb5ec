/*
 * Runs LocalizeTVX over a table of texts in which ^N marks the place for entry N of a value list.
 * Each LocalizeCase row becomes a test of its own, named after the row's first field. PrintTo and
 * the failure message use the same name, so a failing row is easy to find in the table.
 */
#include "core/GlobalLocalization.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using GlobalLocalization::LocalizeTVX;

// Entry i reads "[i]", so an expected text such as "[12]" shows which index was used.
std::vector<std::string> Values(int count) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) values.push_back("[" + std::to_string(i) + "]");
    return values;
}

struct LocalizeCase {
    const char* name;
    std::string text;
    std::vector<std::string> values;
    std::string expected;
};

void PrintTo(const LocalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalizeTest : public testing::TestWithParam<LocalizeCase> {};

TEST_P(LocalizeTest, FillsPlaceholders) {
    const LocalizeCase& c = GetParam();
    EXPECT_EQ(LocalizeTVX(c.text, c.values), c.expected) << c.name;
}

// How many digits count depends on the number of values: "^12" takes index 1 and keeps the 2 when
// there are two values, but takes index 12 when there are thirteen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizeTest,
    testing::Values(
        LocalizeCase{"OneValue", "Version ^0", {"2.1"}, "Version 2.1"},
        LocalizeCase{"MissingIndexStays", "^0 of ^1", {"a"}, "a of ^1"},
        LocalizeCase{"EveryOccurrence", "^0-^0-^1", {"x", "y"}, "x-x-y"},
        LocalizeCase{"ShortReadingWithTwoValues", "^12", {"a", "b"}, "b2"},
        LocalizeCase{"LongReadingWithThirteen", "^12", Values(13), "[12]"},
        LocalizeCase{"TwelveValues", "^11 and ^1", Values(12), "[11] and [1]"},
        LocalizeCase{"TrailingDigitsStay", "^1234", Values(13), "[12]34"},
        LocalizeCase{"LeadingZeroIsIndexZero", "^01", Values(13), "[0]1"},
        LocalizeCase{"BareCaretStays", "^ ^x ^", {"a"}, "^ ^x ^"},
        LocalizeCase{"DoubleCaret", "^^0", {"a"}, "^a"},
        LocalizeCase{"ValueHoldingPlaceholderIsNotFilledAgain", "^0 / ^1", {"^1", "b"}, "^1 / b"},
        LocalizeCase{"ValueHoldingItsOwnPlaceholder", "[^0]", {"^0^0"}, "[^0^0]"},
        LocalizeCase{"EmptyValue", "a^0b", {""}, "ab"},
        LocalizeCase{"NoValuesUnchanged", "Version ^0", {}, "Version ^0"},
        LocalizeCase{
            "HugeIndexStays", "^99999999999999999999999", {"a"}, "^99999999999999999999999"}),
    [](const testing::TestParamInfo<LocalizeCase>& info) { return info.param.name; });

}  // namespace
