/*
 * Exercises a dictionary that finds entries by key and also numbers them by insertion order. The
 * tests mix both kinds of access, because removing an entry shifts the positions that key lookups
 * must still resolve. Missing keys, bad positions and cloning are covered as well.
 */
#include "fw/Dictionary.h"

#include <gtest/gtest.h>

#include "fw/Exceptions.h"

namespace {

// Returns the keys in position order. StringValue turns integer keys into text, so 7 appears as
// "7".
std::vector<std::string> KeyTexts(const fw::Dictionary& dict) {
    std::vector<std::string> texts;
    for (const fw::Variant& key : dict.Keys()) texts.push_back(key.StringValue());
    return texts;
}

TEST(DictionaryTest, TextKeysIgnoreCase) {
    fw::Dictionary dict;
    dict.SetValue("WindowTitles", 1);
    // The umlaut shows that case folding reaches beyond ASCII.
    dict.SetValue("Ärger", 2);
    EXPECT_TRUE(dict.HasKey("windowtitles"));
    EXPECT_EQ(dict.Value("WINDOWTITLES").Int64Value(), 1);
    EXPECT_EQ(dict.Lookup("ärger", fw::Variant()).Int64Value(), 2);
    dict.SetValue("windowTITLES", 3);
    EXPECT_EQ(dict.Count(), 2);
    // The key keeps the spelling it was first stored with.
    EXPECT_EQ(dict.Key(0).TextRef(), "WindowTitles");
    EXPECT_EQ(dict.ValueAt(0).Int64Value(), 3);
}

TEST(DictionaryTest, KeepsInsertionOrderAndReplacingKeepsThePlace) {
    fw::Dictionary dict{{"b", 1}, {"a", 2}, {int64_t{7}, 3}, {"c", 4}};
    EXPECT_EQ(KeyTexts(dict), (std::vector<std::string>{"b", "a", "7", "c"}));
    dict.SetValue("a", "new");
    EXPECT_EQ(KeyTexts(dict), (std::vector<std::string>{"b", "a", "7", "c"}));
    EXPECT_EQ(dict.ValueAt(1).TextRef(), "new");
    // Removal ignores case too, and the entries behind "b" move down one place.
    dict.Remove("B");
    EXPECT_EQ(KeyTexts(dict), (std::vector<std::string>{"a", "7", "c"}));
    // Lookups still find every entry after the positions moved.
    EXPECT_EQ(dict.Value("c").Int64Value(), 4);
    // Stored as a 64-bit key and found with a 32-bit one: the value counts, not the integer width.
    EXPECT_EQ(dict.Value(int32_t{7}).Int64Value(), 3);
    dict.SetValue("d", 5);
    EXPECT_EQ(KeyTexts(dict), (std::vector<std::string>{"a", "7", "c", "d"}));
}

TEST(DictionaryTest, MissingKeysAndPositions) {
    fw::Dictionary dict{{"a", 1}};
    EXPECT_EQ(dict.Lookup("b", "fallback").TextRef(), "fallback");
    EXPECT_THROW(dict.Value("b"), fw::KeyNotFoundException);
    EXPECT_THROW(dict.Remove("b"), fw::KeyNotFoundException);
    // With one entry, 0 is the sole valid position; 1 is just past the end.
    EXPECT_THROW(dict.Key(1), fw::OutOfBoundsException);
    EXPECT_THROW(dict.ValueAt(-1), fw::OutOfBoundsException);
}

TEST(DictionaryTest, CloneHasItsOwnEntries) {
    fw::Dictionary dict{{"a", 1}, {"b", 2}};
    const fw::DictionaryRef copy = dict.Clone();
    // Adds and removes on the copy, so entries shared in either direction would change the
    // original's key list.
    copy->SetValue("c", 3);
    copy->Remove("a");
    EXPECT_EQ(KeyTexts(dict), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(KeyTexts(*copy), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(copy->Value("b").Int64Value(), 2);
}

}  // namespace
