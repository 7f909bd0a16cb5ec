/*
 * Checks which kind a variant takes from the value it is built from, and what can be read back
 * from it: numbers, text, dates, and objects by class. Objects and arrays are held by shared
 * pointer, and an empty pointer turns into Nil when the variant is built. A value without a text
 * form or an index out of range is reported by exception, while asking for the wrong class gives a
 * null pointer.
 */
#include "fw/Variant.h"

#include <gtest/gtest.h>

#include "fw/Dictionary.h"
#include "fw/Exceptions.h"
#include "fw/MemoryBlock.h"

namespace {

TEST(VariantTest, ConstructorsGiveTheKindsThatConversionsTellApart) {
    EXPECT_EQ(fw::Variant().Kind(), fw::VariantKind::Nil);
    EXPECT_EQ(fw::Variant(int32_t{-7}).Kind(), fw::VariantKind::Int32);
    EXPECT_EQ(fw::Variant(int32_t{-7}).Int64Value(), -7);
    // The smallest 64-bit value would be damaged by a detour through 32 bits or a change of sign.
    EXPECT_EQ(fw::Variant(INT64_MIN).Int64Value(), INT64_MIN);
    EXPECT_EQ(fw::Variant(1.5f).Kind(), fw::VariantKind::Single);
    EXPECT_EQ(fw::Variant(1.5).Kind(), fw::VariantKind::Double);
    EXPECT_EQ(fw::Variant("x").Kind(), fw::VariantKind::Text);
    EXPECT_EQ(fw::Variant::OfTextKind(fw::VariantKind::OSType, "TEXT").TextRef(), "TEXT");
    // No object is nothing, not an object.
    EXPECT_TRUE(fw::Variant(fw::ObjectRef()).IsNil());
    EXPECT_TRUE(fw::Variant(fw::DateRef()).IsNil());
    EXPECT_TRUE(fw::Variant(fw::VariantArrayRef()).IsNil());
}

TEST(VariantTest, ObjectsAreHeldByIdentityAndFoundByClass) {
    auto dict = fw::Dictionary::Make();
    auto date = std::make_shared<fw::Date>(2020, 1, 1, 0, 0, 0, 0.0);
    const fw::Variant holdsDict(dict);
    // A date given as a plain object is still a date.
    const fw::Variant holdsDate(std::static_pointer_cast<fw::Object>(date));
    EXPECT_EQ(holdsDict.Kind(), fw::VariantKind::Object);
    EXPECT_EQ(holdsDict.As<fw::Dictionary>(), dict);
    EXPECT_EQ(holdsDict.As<fw::MemoryBlock>(), nullptr);
    EXPECT_EQ(holdsDate.Kind(), fw::VariantKind::Date);
    EXPECT_EQ(holdsDate.DateValue(), date);
    EXPECT_EQ(holdsDict, fw::Variant(dict));
    // Both dictionaries are empty, yet they differ: equality asks for the same object, not the
    // same contents.
    EXPECT_FALSE(holdsDict == fw::Variant(fw::Dictionary::Make()));
}

TEST(VariantTest, StringValueIsTheFrameworksTextAndFailsForObjectsAndArrays) {
    EXPECT_EQ(fw::Variant(true).StringValue(), "True");
    EXPECT_EQ(fw::Variant(int64_t{-42}).StringValue(), "-42");
    EXPECT_EQ(fw::Variant(1.5f).StringValue(), "1.5");
    // Widened to double, 0.1f is about 0.100000001490116, so the text has to be made with the
    // precision of a float.
    EXPECT_EQ(fw::Variant(0.1f).StringValue(), "0.1");
    // The year is padded to four digits, and the last argument, 1.0, leaves no trace in the text.
    EXPECT_EQ(fw::Variant(std::make_shared<fw::Date>(999, 2, 3, 4, 5, 6, 1.0)).StringValue(),
              "0999-02-03 04:05:06");
    EXPECT_THROW(fw::Variant(fw::Dictionary::Make()).StringValue(), fw::TypeMismatchException);
    EXPECT_THROW(fw::Variant(fw::VariantArray::Make(fw::ArrayElementKind::Text)).StringValue(),
                 fw::TypeMismatchException);
}

TEST(VariantTest, ArrayAtChecksBounds) {
    const auto array = fw::VariantArray::Make(fw::ArrayElementKind::Text, {"a", "b"});
    EXPECT_EQ(array->At(1).TextRef(), "b");
    EXPECT_THROW(array->At(2), fw::OutOfBoundsException);
    // A negative index must be refused in its own right and not count from the end.
    EXPECT_THROW(array->At(-1), fw::OutOfBoundsException);
}

}  // namespace
