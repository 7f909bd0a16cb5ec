// Arrays and dictionaries held by variant values, and the display texts of values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ExtensionDate.h"
#include "core/UniversalExtension.h"
#include "fw/Exceptions.h"
#include "fw/FolderItem.h"
#include "fw/MemoryBlock.h"
#include "fw/System.h"

namespace {

using fw::ArrayElementKind;
using fw::Variant;
using fw::VariantArray;
using fw::VariantKind;
using testing::ElementsAre;
using testing::IsEmpty;
using UniversalExtension::ArrayValueAsDictionariesTVX;
using UniversalExtension::ArrayValueAsStringTVX;
using UniversalExtension::ArrayValueTVX;
using UniversalExtension::LookupDictionariesTVX;
using UniversalExtension::StringValueTVX;

// Puts arrays, dictionaries, scalars and objects into variants and checks how they are read back:
// as lists, as lists of dictionaries, as lists of strings or as one display text. ArrayOf and
// DictOf do the wrapping, and the tests pass the result to the functions under test. Bad input
// goes two ways: a value that is no readable array gives an empty list, while an element that does
// not fit its array's declared kind throws.
Variant ArrayOf(ArrayElementKind kind, std::vector<Variant> items) {
    return Variant(VariantArray::Make(kind, std::move(items)));
}

Variant DictOf(std::initializer_list<std::pair<Variant, Variant>> entries) {
    return Variant(std::make_shared<fw::Dictionary>(entries));
}

TEST(ArrayValueTest, TypedArraysGiveTheirElementsAsValuesOfTheirKind) {
    const auto date = std::make_shared<fw::Date>(2020, 1, 1, 0, 0, 0, 0.0);
    // The kind that goes in and the kind read back agree except in the Int32 row, where -3 comes
    // back as Int64. The Int64 row uses 1 << 40, which does not fit in 32 bits, so a narrowing
    // read would change its text.
    struct Case {
        ArrayElementKind kind;
        Variant element;
        VariantKind readKind;
    } cases[] = {
        {ArrayElementKind::Boolean, Variant(true), VariantKind::Boolean},
        {ArrayElementKind::Color, Variant(fw::Color{0x123456, 0}), VariantKind::Color},
        {ArrayElementKind::Double, Variant(2.5), VariantKind::Double},
        {ArrayElementKind::Int32, Variant(int32_t{-3}), VariantKind::Int64},
        {ArrayElementKind::Int64, Variant(int64_t{1} << 40), VariantKind::Int64},
        {ArrayElementKind::Single, Variant(0.5f), VariantKind::Single},
        {ArrayElementKind::Text, Variant("t"), VariantKind::Text},
        {ArrayElementKind::Date, Variant(date), VariantKind::Date},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The element is stored twice and the second copy is checked, so a reader that stops after
        // the first fails.
        const std::vector<Variant> items = ArrayValueTVX(ArrayOf(c.kind, {c.element, c.element}));
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1].Kind(), c.readKind);
        EXPECT_EQ(items[1].StringValue(), c.element.StringValue());
    }
    // Dates are the same objects, not copies.
    EXPECT_EQ(ArrayValueTVX(ArrayOf(ArrayElementKind::Date, {Variant(date)}))[0].DateValue(), date);
}

TEST(ArrayValueTest, AnythingButAKnownArrayGivesTheEmptyList) {
    // The last two are arrays, but of kinds the readers do not take. The Currency array has an
    // element, so its empty result comes from its kind and not from its length.
    const Variant cases[] = {
        Variant(),
        Variant("text"),
        Variant(int64_t{5}),
        DictOf({{"a", 1}}),
        ArrayOf(ArrayElementKind::Currency, {Variant(fw::Currency{1})}),
        ArrayOf(ArrayElementKind::Nil, {}),
    };
    for (const Variant& value : cases) {
        EXPECT_THAT(ArrayValueTVX(value), IsEmpty());
        EXPECT_THAT(ArrayValueAsDictionariesTVX(value), IsEmpty());
        EXPECT_THAT(ArrayValueAsStringTVX(value), IsEmpty());
    }
}

TEST(ArrayValueTest, AnElementOfAnotherKindIsATypeMismatch) {
    // The first element fits and the second does not; the call throws instead of returning the one
    // good element.
    EXPECT_THROW(ArrayValueTVX(ArrayOf(ArrayElementKind::Boolean, {Variant(true), Variant("x")})),
                 fw::TypeMismatchException);
    EXPECT_THROW(ArrayValueTVX(ArrayOf(ArrayElementKind::Int64, {Variant(1.5)})),
                 fw::TypeMismatchException);
}

TEST(ArrayValueTest, DictionaryArraysGiveTheSameDictionariesInOrder) {
    const Variant first = DictOf({{"n", 1}});
    const Variant second = DictOf({{"n", 2}});
    const std::vector<Variant> items =
        ArrayValueTVX(ArrayOf(ArrayElementKind::Dictionary, {first, second}));
    EXPECT_THAT(items, ElementsAre(first, second));
}

TEST(ArrayValueTest, NestedArraysOfVariantsBecomeNestedListsAtAnyDepth) {
    const Variant texts = ArrayOf(ArrayElementKind::Text, {Variant("x"), Variant("y")});
    const Variant deepest = ArrayOf(ArrayElementKind::Int32, {Variant(int32_t{9})});
    const Variant middle = ArrayOf(ArrayElementKind::Variant, {deepest});
    const std::vector<Variant> items =
        ArrayValueTVX(ArrayOf(ArrayElementKind::Variant, {Variant("a"), texts, middle}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].TextRef(), "a");
    const auto list = items[1].ArrayValue();
    ASSERT_NE(list, nullptr);
    // The inner array went in as Text and comes out as an array of variants, so readers of nested
    // lists must not rely on the original kind.
    EXPECT_EQ(list->ElementKind(), ArrayElementKind::Variant);
    EXPECT_EQ(list->At(1).TextRef(), "y");
    const auto inner = items[2].ArrayValue()->At(0).ArrayValue();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->ElementKind(), ArrayElementKind::Variant);
    EXPECT_EQ(inner->At(0).Kind(), VariantKind::Int64);
}

TEST(ArrayValueTest, OtherObjectArraysAreReadThroughTheirFirstElement) {
    fw::System::LogCapture log;
    const Variant variants =
        ArrayOf(ArrayElementKind::Variant, {Variant("a"), Variant(int64_t{2})});
    // For this Object array the result is the content of the first element, not the array's own
    // elements. Both have two entries here, so the size proves little; the text "a" shows that the
    // list came from variants and that the dictionary was left out.
    const std::vector<Variant> items =
        ArrayValueTVX(ArrayOf(ArrayElementKind::Object, {variants, DictOf({})}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].TextRef(), "a");
    EXPECT_THAT(log.Lines(), ElementsAre("Failed to convert variant to correct type."));

    // With the order turned round the first element is a dictionary, which cannot be read as an
    // array, and the array behind it does not help.
    EXPECT_THROW(ArrayValueTVX(ArrayOf(ArrayElementKind::Object, {DictOf({}), variants})),
                 fw::TypeMismatchException);
    // There is no first element to read, so this throws rather than giving an empty list.
    EXPECT_THROW(ArrayValueTVX(ArrayOf(ArrayElementKind::Object, {})), fw::OutOfBoundsException);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(ArrayValueTest, ArrayValueAsDictionariesPicksTheDictionariesInOrder) {
    const Variant first = DictOf({{"n", 1}});
    const Variant second = DictOf({{"n", 2}});
    const Variant mixed =
        ArrayOf(ArrayElementKind::Variant, {Variant("x"), first, Variant(), second, Variant(3.0)});
    // Pointers are compared, so the result must hold the same dictionary objects and not equal
    // copies.
    EXPECT_THAT(ArrayValueAsDictionariesTVX(mixed),
                ElementsAre(first.As<fw::Dictionary>(), second.As<fw::Dictionary>()));
}

TEST(LookupDictionariesTest, TheValueUnderTheKeyAsAListOfDictionaries) {
    const Variant one = DictOf({{"Title", "Mail"}});
    const Variant two = DictOf({{"Title", "Notes"}});
    const auto rule =
        std::make_shared<fw::Dictionary>(std::initializer_list<std::pair<Variant, Variant>>{
            {"Single", one},
            {"Mixed", ArrayOf(ArrayElementKind::Variant, {one, Variant("skip"), two})},
            {"Text", "not a list"},
        });
    EXPECT_THAT(LookupDictionariesTVX(rule, "Missing"), IsEmpty());
    EXPECT_THAT(LookupDictionariesTVX(rule, "Text"), IsEmpty());
    // The key was stored as "Single", so the lookup ignores letter case. A lone dictionary is
    // wrapped in a list of one.
    EXPECT_THAT(LookupDictionariesTVX(rule, "single"), ElementsAre(one.As<fw::Dictionary>()));
    EXPECT_THAT(LookupDictionariesTVX(rule, "Mixed"),
                ElementsAre(one.As<fw::Dictionary>(), two.As<fw::Dictionary>()));
    EXPECT_THROW(LookupDictionariesTVX(nullptr, "Mixed"), fw::NilObjectException);
}

TEST(StringValueTest, TextsOfScalarsAndObjects) {
    // The first four rows have no text form and give the empty string. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so that row fails if integers become text by way of a double.
    // Memory blocks are written as two-digit hex bytes: 10, 255, 0 becomes <0A FF 00>.
    struct Case {
        Variant value;
        std::string text;
    } cases[] = {
        {Variant(), ""},
        {Variant(fw::Color{0xFF0000, 0}), ""},
        {Variant(fw::Currency{12345}), ""},
        {Variant(std::make_shared<fw::Object>()), ""},
        {Variant(true), "Yes"},
        {Variant(false), "No"},
        {Variant(int32_t{-42}), "-42"},
        {Variant(int64_t{9007199254740993}), "9007199254740993"},
        {Variant(2.5), "2.5"},
        {Variant(1.5f), "1.5"},
        {Variant("  spaced  "), "  spaced  "},
        {Variant::OfTextKind(VariantKind::OSType, "TEXT"), "TEXT"},
        {Variant::OfTextKind(VariantKind::WideText, "wide"), "wide"},
        {Variant(std::make_shared<fw::MemoryBlock>()), "<>"},
        {Variant(std::make_shared<fw::MemoryBlock>(std::vector<uint8_t>{10, 255, 0})),
         "<0A FF 00>"},
        {Variant(fw::FolderItem::Make("/home/ann/a b.txt")), "/home/ann/a b.txt"},
        {Variant(fw::PlistValue::NewString("from plist")), "from plist"},
        {Variant(fw::PlistValue::NewInteger(-5)), "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringValueTVX(c.value, true), c.text);
    }
}

TEST(StringValueTest, DatesUseTheAbbreviatedDateAndLongTime) {
    const auto date = std::make_shared<fw::Date>(2020, 1, 15, 10, 30, 5, 1.0);
    const std::string text = StringValueTVX(Variant(date), false);
    // The expected text comes from the date formatter itself, so the test pins down the options
    // used and not the wording.
    EXPECT_EQ(text, ExtensionDate::NiceDateTVX(date, false, true));
    const auto nextSecond = std::make_shared<fw::Date>(2020, 1, 15, 10, 30, 6, 1.0);
    // One second later must give another text, which shows that seconds are part of it.
    EXPECT_NE(StringValueTVX(Variant(nextSecond), false), text);
}

TEST(StringValueTest, AnUnknownPropertyListKindGivesTheEmptyTextAndItsLogLine) {
    fw::System::LogCapture log;
    EXPECT_EQ(StringValueTVX(Variant(fw::PlistValue::NewOther("CFNull", 16, "")), true), "");
    EXPECT_THAT(log.Lines(), ElementsAre("Unhandled VeskDictFromCFDict() of type: CFNull"));
}

TEST(StringValueTest, DictionariesListTheirEntriesUnescapedInKeyOrder) {
    EXPECT_EQ(StringValueTVX(DictOf({}), true), "{}");
    // Entries come out in the order given here, b, a, 7, and not sorted. Keys and values are both
    // quoted, numbers too. The nested dictionary is turned into text the same way, and the quotes
    // and comma inside the last value pass through unchanged.
    const Variant nested = DictOf({
        {"b", int64_t{1}},
        {"a", DictOf({{"x", true}})},
        {int64_t{7}, "say \"hi\", twice"},
    });
    EXPECT_EQ(StringValueTVX(nested, true),
              "{\"b\" => \"1\",\"a\" => \"{\"x\" => \"Yes\"}\",\"7\" => \"say \"hi\", twice\"}");
}

TEST(StringValueTest, ArraysGiveOneLinePerElement) {
    // The line break stands between elements and not after the last, so no elements give the empty
    // text.
    EXPECT_EQ(StringValueTVX(ArrayOf(ArrayElementKind::Text, {}), true), "");
    EXPECT_EQ(
        StringValueTVX(ArrayOf(ArrayElementKind::Text, {Variant("a"), Variant("b"), Variant("c")}),
                       true),
        "a\nb\nc");
}

TEST(ArrayValueAsStringTest, ElementsWithoutATextAreSkipped) {
    const auto date = std::make_shared<fw::Date>(2021, 3, 5, 7, 8, 9, 1.0);
    const Variant array = ArrayOf(
        ArrayElementKind::Variant,
        {Variant(int64_t{1}), DictOf({}), Variant("a"), Variant(true),
         ArrayOf(ArrayElementKind::Text, {Variant("nested")}), Variant(date), Variant(0.5)});
    // Seven elements give five strings, as the dictionary and the nested array are dropped. A
    // Boolean reads "True" here but "Yes" in StringValueTVX, so the two functions are not
    // interchangeable.
    EXPECT_THAT(ArrayValueAsStringTVX(array),
                ElementsAre("1", "a", "True", "2021-03-05 07:08:09", "0.5"));
}

}  // namespace
