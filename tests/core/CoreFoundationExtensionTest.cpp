/*
 * Checks the conversion between fw::Variant values and property list values in both directions,
 * along with dates and the conversion to text. ValueAsCFTVX writes, and gives null for a kind
 * without a property list form; containers then leave such an entry out. ValueAsVeskTVX reads, and
 * turns unknown kinds into nil entries with a log line, so reading keeps positions that writing
 * would close up. Several tests go there and back to show what survives, since number widths and
 * key kinds do not.
 */
#include "core/CoreFoundationExtension.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "fw/Dictionary.h"
#include "fw/Exceptions.h"
#include "fw/FolderItem.h"
#include "fw/MemoryBlock.h"
#include "fw/MessageBox.h"
#include "fw/System.h"
#include "support/TestEnv.h"

namespace {

using CoreFoundationExtension::ToStringTVX;
using CoreFoundationExtension::ToVeskDateTVX;
using CoreFoundationExtension::ValueAsCFDateTVX;
using CoreFoundationExtension::ValueAsCFTVX;
using CoreFoundationExtension::ValueAsVeskTVX;
using fw::PlistValue;
using fw::PlistValueRef;
using fw::Variant;
using fw::VariantKind;
using testing::ElementsAre;
using testing::IsEmpty;

// Seconds from 1970-01-01 to 2001-01-01, both GMT.
constexpr double kUnixTo2001 = 978307200.0;

// The keys come in the dictionary's own order, so a comparison with ElementsAre checks the order
// as well.
std::vector<std::string> PlistKeys(const PlistValue& dict) {
    std::vector<std::string> keys;
    for (int64_t i = 0; i < dict.DictCount(); ++i) keys.push_back(dict.KeyAt(i)->Str());
    return keys;
}

TEST(CoreFoundationExtensionTest, ScalarsRoundTripWithTheirWrittenAndReadKinds) {
    // Numbers read back in the widest kind: an int32 as Int64, a single as Double. The int64
    // sample is 2 to the power of 53 plus 1, which a double cannot hold; a detour through floating
    // point would return 9007199254740992.
    struct Case {
        const char* name;
        Variant value;
        bool writtenAsFloat;
        VariantKind readKind;
    } cases[] = {
        {"int32", Variant(int32_t{-7}), false, VariantKind::Int64},
        {"int64", Variant(int64_t{9007199254740993}), false, VariantKind::Int64},
        {"single", Variant(1.25f), true, VariantKind::Double},
        {"double", Variant(0.1), true, VariantKind::Double},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlistValueRef written = ValueAsCFTVX(c.value);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->GetType(), PlistValue::Type::Number);
        EXPECT_EQ(written->IsFloat(), c.writtenAsFloat);
        const Variant read = ValueAsVeskTVX(written);
        EXPECT_EQ(read.Kind(), c.readKind);
        // Each value is compared in its own family, since reading a large integer as a double
        // would hide a lost last digit.
        if (c.writtenAsFloat) {
            EXPECT_EQ(read.DoubleValue(), c.value.DoubleValue());
        } else {
            EXPECT_EQ(read.Int64Value(), c.value.Int64Value());
        }
    }
    // The written number is still marked as single, although it reads back as a double.
    EXPECT_TRUE(ValueAsCFTVX(Variant(1.25f))->IsSingle());

    const Variant text = ValueAsVeskTVX(ValueAsCFTVX(Variant("Grüße")));
    EXPECT_EQ(text.Kind(), VariantKind::Text);
    EXPECT_EQ(text.TextRef(), "Grüße");
    const Variant flag = ValueAsVeskTVX(ValueAsCFTVX(Variant(true)));
    EXPECT_EQ(flag.Kind(), VariantKind::Boolean);
    EXPECT_TRUE(flag.BooleanValue());

    // The bytes 0 and 255 show that the block is handled as raw data: it does not end at a zero
    // and is not taken for text.
    const auto block = std::make_shared<fw::MemoryBlock>(std::vector<uint8_t>{0, 10, 255});
    const PlistValueRef data = ValueAsCFTVX(Variant(block));
    ASSERT_EQ(data->GetType(), PlistValue::Type::Data);
    const auto readBlock = ValueAsVeskTVX(data).As<fw::MemoryBlock>();
    ASSERT_NE(readBlock, nullptr);
    EXPECT_EQ(readBlock->Bytes(), block->Bytes());
}

TEST(CoreFoundationExtensionTest, KindsWithoutAPropertyListFormGiveNothing) {
    const Variant cases[] = {
        Variant(),
        Variant(fw::Color{0xFF0000, 0}),
        Variant(fw::Currency{12345}),
        Variant(fw::FolderItem::Make("/tmp/x")),
        Variant(std::make_shared<fw::Object>()),
    };
    // The result is null and not an exception. The containers below depend on this to skip such
    // values.
    for (const Variant& value : cases) EXPECT_EQ(ValueAsCFTVX(value), nullptr);
}

TEST(CoreFoundationExtensionTest, APropertyListValueInAVariantIsHandedBackItself) {
    const PlistValueRef plist = PlistValue::NewString("same");
    // Two references are equal only if they point to the same object, so this rules out a copy.
    EXPECT_EQ(ValueAsCFTVX(Variant(plist)), plist);
}

TEST(CoreFoundationExtensionTest, NestedArraysAndDictionariesRoundTrip) {
    // The tree mixes the cases that could get lost: a false boolean, an array inside an array, and
    // an empty container of each kind.
    PlistValueRef inner = PlistValue::NewDictionary();
    inner->Add("Title", PlistValue::NewString("Mail"));
    inner->Add("Regex", PlistValue::NewBoolean(false));
    PlistValueRef deep = PlistValue::NewArray();
    deep->Append(PlistValue::NewInteger(1));
    deep->Append(PlistValue::NewArray());
    PlistValueRef list = PlistValue::NewArray();
    list->Append(inner);
    list->Append(deep);
    list->Append(PlistValue::NewDictionary());
    PlistValueRef root = PlistValue::NewDictionary();
    root->Add("Watchers", list);
    root->Add("Version", PlistValue::NewDouble(2.5));

    const Variant read = ValueAsVeskTVX(root);
    const auto dict = read.As<fw::Dictionary>();
    ASSERT_NE(dict, nullptr);
    // The key was stored as "Watchers"; the lookup in lower case shows that fw::Dictionary ignores
    // case.
    const Variant watchers = dict->Value("watchers");
    ASSERT_TRUE(watchers.IsArray());
    EXPECT_EQ(watchers.ArrayValue()->ElementKind(), fw::ArrayElementKind::Variant);
    // The first At(1) is the array named deep, the second its empty inner array, which must stay
    // an array and not become nil.
    EXPECT_TRUE(watchers.ArrayValue()->At(1).ArrayValue()->At(1).IsArray());

    const PlistValueRef written = ValueAsCFTVX(read);
    ASSERT_NE(written, nullptr);
    // Equals compares the contents, since the tree written back is made of new objects.
    EXPECT_TRUE(written->Equals(*root));
}

TEST(CoreFoundationExtensionTest, DictionaryEntriesWithoutAFormAreLeftOutAndKeysBecomeTexts) {
    // Of seven entries four have no form: the nil, the colour, the money and the file. The other
    // three keep their order, and their keys become the texts "1", "a" and "True".
    fw::Dictionary dict{
        {int64_t{1}, "one"}, {"nothing", Variant()},     {"colour", fw::Color{0x00FF00, 0}},
        {"a", "A"},          {"money", fw::Currency{5}}, {"file", fw::FolderItem::Make("/tmp")},
        {true, int64_t{2}},
    };
    const PlistValueRef written = ValueAsCFTVX(Variant(dict.Clone()));
    ASSERT_NE(written, nullptr);
    EXPECT_THAT(PlistKeys(*written), ElementsAre("1", "a", "True"));

    const auto read = ValueAsVeskTVX(written).As<fw::Dictionary>();
    ASSERT_NE(read, nullptr);
    // The key was the number 1 and returns as the text "1", so a dictionary with number keys does
    // not come back unchanged.
    EXPECT_EQ(read->Key(0).Kind(), VariantKind::Text);
    EXPECT_EQ(read->Value("1").TextRef(), "one");
}

TEST(CoreFoundationExtensionTest, KeysThatGiveTheSameTextKeepTheFirstValue) {
    // The number 7 and the text "7" are two keys here but one in the property list. The entry that
    // comes first wins, so the result holds "number".
    fw::Dictionary dict{{int64_t{7}, "number"}, {"7", "text"}};
    const PlistValueRef written = ValueAsCFTVX(Variant(dict.Clone()));
    ASSERT_EQ(written->DictCount(), 1);
    EXPECT_EQ(written->Lookup("7")->Str(), "number");
}

TEST(CoreFoundationExtensionTest, ArrayElementsWithoutAFormAreLeftOutAndFillingGoesOn) {
    const auto array = fw::VariantArray::Make(
        fw::ArrayElementKind::Variant,
        {Variant("a"), Variant(), Variant(fw::Color{1, 0}), Variant(int64_t{3}),
         Variant(fw::FolderItem::Make("/")), Variant(true)});
    const PlistValueRef written = ValueAsCFTVX(Variant(array));
    // Three of six elements remain and close up: the integer moves from index 3 to index 1, the
    // boolean from 5 to 2. Positions are therefore not kept when writing.
    ASSERT_EQ(written->Count(), 3);
    EXPECT_EQ(written->Item(0)->Str(), "a");
    EXPECT_EQ(written->Item(1)->IntegerValue(), 3);
    EXPECT_TRUE(written->Item(2)->Value());
}

TEST(CoreFoundationExtensionTest, AFailureWhileFillingAnArrayKeepsWhatWasFilled) {
    // A dictionary whose key has no text form fails inside the array; what came before stays.
    auto badKey = std::make_shared<fw::Dictionary>();
    // A dictionary used as a key cannot be turned into text, which raises an exception, unlike a
    // value without a form.
    badKey->SetValue(Variant(fw::Dictionary::Make()), "value");
    const auto array = fw::VariantArray::Make(
        fw::ArrayElementKind::Variant, {Variant("before"), Variant(badKey), Variant("after")});
    const PlistValueRef written = ValueAsCFTVX(Variant(array));
    ASSERT_NE(written, nullptr);
    // "after" is missing as well: an exception ends the filling, whereas an element without a form
    // is only skipped.
    ASSERT_EQ(written->Count(), 1);
    EXPECT_EQ(written->Item(0)->Str(), "before");
    // Outside an array the same failure reaches the caller.
    EXPECT_THROW(ValueAsCFTVX(Variant(badKey)), fw::TypeMismatchException);
}

// An empty container is written as an empty container, which keeps it apart from the null that
// stands for no form at all.
TEST(CoreFoundationExtensionTest, EmptyContainersStayEmptyBothWays) {
    const PlistValueRef array =
        ValueAsCFTVX(Variant(fw::VariantArray::Make(fw::ArrayElementKind::Variant)));
    const PlistValueRef dict = ValueAsCFTVX(Variant(fw::Dictionary::Make()));
    ASSERT_EQ(array->GetType(), PlistValue::Type::Array);
    ASSERT_EQ(dict->GetType(), PlistValue::Type::Dictionary);
    EXPECT_EQ(array->Count(), 0);
    EXPECT_EQ(dict->DictCount(), 0);
    EXPECT_EQ(ValueAsVeskTVX(array).ArrayValue()->Count(), 0);
    EXPECT_EQ(ValueAsVeskTVX(dict).As<fw::Dictionary>()->Count(), 0);
}

TEST(CoreFoundationExtensionTest, UnknownKindsReadAsNothingWithOneLogLineEach) {
    fw::System::LogCapture log;
    PlistValueRef array = PlistValue::NewArray();
    array->Append(PlistValue::NewString("a"));
    array->Append(PlistValue::NewOther("CFNull", 16, "<null/>"));
    array->Append(PlistValue::NewString("b"));
    PlistValueRef dict = PlistValue::NewDictionary();
    dict->Add("odd", PlistValue::NewOther("CFSet", 17, ""));
    dict->Add("list", array);

    // Unlike writing, reading leaves nothing out: the key "odd" stays with a nil value, and the
    // array still has three elements with nil in the middle.
    const auto read = ValueAsVeskTVX(dict).As<fw::Dictionary>();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->HasKey("odd"));
    EXPECT_TRUE(read->Value("odd").IsNil());
    const auto items = read->Value("list").ArrayValue();
    ASSERT_EQ(items->Count(), 3);
    EXPECT_TRUE(items->At(1).IsNil());
    EXPECT_EQ(items->At(2).TextRef(), "b");
    // The lines follow the order of reading, "odd" before the array in "list". The text is the
    // same for an array element as for a dictionary entry.
    EXPECT_THAT(log.Lines(), ElementsAre("Unhandled VeskDictFromCFDict() of type: CFSet",
                                         "Unhandled VeskDictFromCFDict() of type: CFNull"));
}

TEST(CoreFoundationExtensionTest, UUIDReadsAsTextAndURLAsAFileThatIsNotWrittenBack) {
    const Variant uuid =
        ValueAsVeskTVX(PlistValue::NewUUID("68753A44-4D6F-1226-9C60-0050E4C00067"));
    EXPECT_EQ(uuid.TextRef(), "68753A44-4D6F-1226-9C60-0050E4C00067");
    // A URL becomes a file object, and a file has no property list form. An entry of this kind is
    // thus lost when a list is read and written again.
    const Variant url = ValueAsVeskTVX(PlistValue::NewURL("/home/ann/My Notes.txt"));
    const auto file = url.As<fw::FolderItem>();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->NativePath(), "/home/ann/My Notes.txt");
    EXPECT_EQ(ValueAsCFTVX(url), nullptr);
}

TEST(CoreFoundationExtensionTest, NothingWhereAValueIsRequiredFails) {
    EXPECT_THROW(ValueAsVeskTVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(ValueAsCFDateTVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(ToStringTVX(nullptr, false, false), fw::NilObjectException);
    // The date conversion alone passes nothing through as nothing, so its callers must check the
    // result before using it.
    EXPECT_EQ(ToVeskDateTVX(nullptr), nullptr);
}

// Fractions are rounded down, not cut off towards zero. For -0.5 the floor is -1, one second
// before 2001, which gives 23:59:59 on the last day of 2000; cutting off would give midnight.
TEST(CoreFoundationExtensionTest, PropertyListDatesReadInGMTWithoutFractions) {
    struct Case {
        double absoluteTime;
        const char* fields;
    } cases[] = {
        {0.0, "2001-01-01 00:00:00"},
        {30.9, "2001-01-01 00:00:30"},
        {-0.5, "2000-12-31 23:59:59"},
        {6.0e8 + 0.999, "2020-01-06 10:40:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absoluteTime);
        const fw::DateRef date = ToVeskDateTVX(PlistValue::NewDate(c.absoluteTime));
        ASSERT_NE(date, nullptr);
        // The date carries offset zero, so its fields are GMT whatever the local zone is.
        EXPECT_EQ(date->GMTOffset(), 0.0);
        EXPECT_EQ(date->SQLDateTime(), c.fields);
        EXPECT_EQ(date->UnixSeconds(), std::floor(c.absoluteTime) + kUnixTo2001);
    }
}

// Dates are written as the moment they stand for, whatever their zone or the local one.
TEST(CoreFoundationExtensionTest, DatesRoundTripToTheSameMomentInADaylightSavingZone) {
    // The zone is set before the dates are made, because those without an offset of their own take
    // the local one.
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    const fw::DateRef dates[] = {
        std::make_shared<fw::Date>(2021, 1, 15, 12, 0, 0),        // winter, +1
        std::make_shared<fw::Date>(2021, 7, 15, 12, 0, 0),        // summer, +2
        std::make_shared<fw::Date>(2021, 7, 15, 12, 0, 0, -5.0),  // another zone
        std::make_shared<fw::Date>(2001, 1, 1, 5, 30, 0, 5.5),    // the reference moment
    };
    // The moments in Unix seconds: noon at +1 is 11:00 GMT, noon at +2 is 10:00 and noon at -5 is
    // 17:00. In the last row 5:30 at +5.5 is midnight GMT, the moment from which property list
    // dates count, so its absolute time is 0.
    const double expected[] = {1610708400.0, 1626343200.0, 1626368400.0, kUnixTo2001};
    for (size_t i = 0; i < std::size(dates); ++i) {
        SCOPED_TRACE(i);
        const PlistValueRef written = ValueAsCFDateTVX(dates[i]);
        ASSERT_EQ(written->GetType(), PlistValue::Type::Date);
        EXPECT_EQ(written->AbsoluteTime(), expected[i] - kUnixTo2001);
        const fw::DateRef read = ToVeskDateTVX(written);
        // Only the moment is compared, because the date read back is in GMT and no longer has the
        // original offset.
        EXPECT_EQ(read->UnixSeconds(), dates[i]->UnixSeconds());
        // Through a variant, too.
        const Variant back = ValueAsVeskTVX(ValueAsCFTVX(Variant(dates[i])));
        EXPECT_EQ(back.DateValue()->UnixSeconds(), expected[i]);
    }
}

TEST(CoreFoundationExtensionTest, ToStringOfConvertibleKinds) {
    struct Case {
        PlistValueRef value;
        const char* text;
    } cases[] = {
        {PlistValue::NewBoolean(true), "Yes"},
        {PlistValue::NewBoolean(false), "No"},
        {PlistValue::NewInteger(-5), "-5"},
        {PlistValue::NewInteger(INT64_MIN), "-9223372036854775808"},
        {PlistValue::NewDouble(2.5), "2.5"},
        {PlistValue::NewString("Grüße, \"x\""), "Grüße, \"x\""},
        {PlistValue::NewData({10, 255}), "0A FF"},
        {PlistValue::NewData({}), ""},
        {PlistValue::NewDate(30.9), "2001-01-01 00:00:30"},
    };
    // Both switches are on in every call, so a value wrongly taken as not convertible would show
    // up as a box or as a type name. INT64_MIN is included because its positive counterpart does
    // not fit into 64 bits. Data becomes pairs of hex digits with a blank between them.
    fw::MsgBoxCapture boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToStringTVX(c.value, true, true), c.text);
    }
    EXPECT_THAT(boxes.Messages(), IsEmpty());
}

TEST(CoreFoundationExtensionTest, ToStringRepairsStringsThatAreNotUTF8) {
    // The single byte E9 is not valid UTF-8. It is read as Latin-1, where it stands for é, and
    // comes back as the two bytes of that letter.
    EXPECT_EQ(ToStringTVX(PlistValue::NewString("caf\xE9"), false, false), "café");
    // Valid UTF-8 comes back byte for byte, NUL characters included.
    const std::string withNul("a\0b", 3);
    // The length 3 was given when this text was made, since a plain literal would end at the NUL
    // and leave only "a".
    EXPECT_EQ(ToStringTVX(PlistValue::NewString(withNul), false, false), withNul);
}

TEST(CoreFoundationExtensionTest, ToStringOfOtherKindsShowsTheTypeOnlyWhenAsked) {
    const PlistValueRef values[] = {PlistValue::NewArray(), PlistValue::NewDictionary(),
                                    PlistValue::NewURL("/tmp"), PlistValue::NewUUID("1-2"),
                                    PlistValue::NewOther("CFNull", 16, "<null/>")};
    const char* types[] = {"[CFArray]", "[CFDictionary]", "[CFURL]", "[CFUUID]", "[CFNull]"};
    fw::MsgBoxCapture boxes;
    // The second argument asks for a message box and the third for the type name in the result.
    // With the second off no box may appear, even though none of these values can be converted.
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(types[i]);
        EXPECT_EQ(ToStringTVX(values[i], false, false), "");
        EXPECT_EQ(ToStringTVX(values[i], false, true), types[i]);
    }
    EXPECT_THAT(boxes.Messages(), IsEmpty());
}

TEST(CoreFoundationExtensionTest, ToStringMessageNamesTheTypeAndStartOfTheXML) {
    // 600 characters of two bytes each: the message keeps 512 characters, not 512 bytes.
    std::string xml;
    for (int i = 0; i < 600; ++i) xml += "é";
    fw::MsgBoxCapture boxes;
    // The box is asked for but not the type name, so the result stays empty although the box names
    // the type.
    EXPECT_EQ(ToStringTVX(PlistValue::NewOther("CFSet", 17, xml), true, false), "");
    ASSERT_EQ(boxes.Messages().size(), 1u);
    // 512 characters of two bytes each are 1024 bytes, which is where the expected XML ends. A cut
    // after 512 bytes would keep only 256 of them.
    EXPECT_EQ(boxes.Messages()[0],
              "CFObjectMBS.ToStringTVX() was not able to convert an object to a string.\n\n"
              "Type: CFSet\nType ID: 17\nXML: " +
                  xml.substr(0, 1024));

    PlistValueRef array = PlistValue::NewArray();
    array->Append(PlistValue::NewString("item"));
    // With both switches on, the type name is returned and the box is shown too; neither replaces
    // the other.
    EXPECT_EQ(ToStringTVX(array, true, true), "[CFArray]");
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_THAT(boxes.Messages()[1], testing::HasSubstr("Type: CFArray\n"));
    // For an array the XML is produced from its contents, whereas the value made by NewOther above
    // brought its own text.
    EXPECT_THAT(boxes.Messages()[1], testing::HasSubstr("<string>item</string>"));
}

}  // namespace
