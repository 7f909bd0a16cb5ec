// The variant-value half of UniversalExtension: arrays and dictionaries held by variant values,
// and the display texts of values.
#include <cstdio>

#include "core/CoreFoundationExtension.h"
#include "core/ExtensionDate.h"
#include "core/UniversalExtension.h"
#include "fw/Exceptions.h"
#include "fw/FolderItem.h"
#include "fw/MemoryBlock.h"
#include "fw/System.h"
#include "fw/Text.h"

namespace UniversalExtension {

namespace {

using fw::ArrayElementKind;
using fw::Variant;
using fw::VariantKind;

bool IsIntegerKind(VariantKind kind) {
    return kind == VariantKind::Int32 || kind == VariantKind::Int64;
}

bool IsFloatKind(VariantKind kind) {
    return kind == VariantKind::Single || kind == VariantKind::Double;
}

[[noreturn]] void ThrowElementMismatch() {
    throw fw::TypeMismatchException("An array element does not have the array's element kind.");
}

// An element of a typed array as a value of the array's kind; integers of either width are
// taken as 64-bit.
Variant TypedElement(ArrayElementKind kind, const Variant& item) {
    switch (kind) {
        case ArrayElementKind::Boolean:
            if (item.Kind() == VariantKind::Boolean) return item;
            break;
        case ArrayElementKind::Color:
            if (item.Kind() == VariantKind::Color) return item;
            break;
        case ArrayElementKind::Date:
            if (item.Kind() == VariantKind::Date || item.IsNil()) return item;
            break;
        case ArrayElementKind::Double:
            if (IsFloatKind(item.Kind())) return Variant(item.DoubleValue());
            break;
        case ArrayElementKind::Int32:
        case ArrayElementKind::Int64:
            if (IsIntegerKind(item.Kind())) return Variant(item.Int64Value());
            break;
        case ArrayElementKind::Single:
            if (IsFloatKind(item.Kind())) return Variant(static_cast<float>(item.DoubleValue()));
            break;
        case ArrayElementKind::Text:
            if (item.IsText()) return Variant(item.TextRef());
            break;
        default:
            break;
    }
    ThrowElementMismatch();
}

std::vector<Variant> TypedElements(const fw::VariantArray& array) {
    std::vector<Variant> result;
    result.reserve(array.Items().size());
    for (const Variant& item : array.Items()) {
        result.push_back(TypedElement(array.ElementKind(), item));
    }
    return result;
}

// Nested arrays become nested lists, at any depth.
std::vector<Variant> VariantElements(const fw::VariantArray& array) {
    std::vector<Variant> result;
    result.reserve(array.Items().size());
    for (const Variant& item : array.Items()) {
        if (item.IsArray()) {
            result.emplace_back(
                fw::VariantArray::Make(ArrayElementKind::Variant, ArrayValueTVX(item)));
        } else {
            result.push_back(item);
        }
    }
    return result;
}

// An array of other objects is read through its first element, which must itself hold an array
// of variant values.
std::vector<Variant> FirstElementAsVariants(const fw::VariantArray& array) {
    fw::System::DebugLog("Failed to convert variant to correct type.");
    const fw::VariantArrayRef first = array.At(0).ArrayValue();
    if (!first || first->ElementKind() != ArrayElementKind::Variant) {
        throw fw::TypeMismatchException("The first element holds no array of variant values.");
    }
    return first->Items();
}

std::vector<fw::DictionaryRef> DictionariesAmong(const std::vector<Variant>& items) {
    std::vector<fw::DictionaryRef> result;
    for (const Variant& item : items) {
        if (auto dict = item.As<fw::Dictionary>()) result.push_back(dict);
    }
    return result;
}

std::string Quoted(const Variant& value) {
    return "\"" + StringValueTVX(value, true) + "\"";
}

std::string DictionaryText(const fw::Dictionary& dict) {
    std::vector<std::string> entries;
    for (int64_t i = 0; i < dict.Count(); ++i) {
        entries.push_back(Quoted(dict.Key(i)) + " => " + Quoted(dict.ValueAt(i)));
    }
    return "{" + fw::Join(entries, ",") + "}";
}

std::string ObjectText(const Variant& value) {
    if (auto block = value.As<fw::MemoryBlock>()) return "<" + HexPairsTVX(block->Bytes()) + ">";
    if (auto plist = value.As<fw::PlistValue>()) {
        return StringValueTVX(CoreFoundationExtension::ValueAsVeskTVX(plist), true);
    }
    if (auto file = value.As<fw::FolderItem>()) return file->NativePath();
    if (auto dict = value.As<fw::Dictionary>()) return DictionaryText(*dict);
    return "";
}

}  // namespace

std::vector<Variant> ArrayValueTVX(const Variant& value) {
    const fw::VariantArrayRef array = value.ArrayValue();
    if (!array) return {};
    switch (array->ElementKind()) {
        case ArrayElementKind::Boolean:
        case ArrayElementKind::Color:
        case ArrayElementKind::Date:
        case ArrayElementKind::Double:
        case ArrayElementKind::Int32:
        case ArrayElementKind::Int64:
        case ArrayElementKind::Single:
        case ArrayElementKind::Text:
            return TypedElements(*array);
        case ArrayElementKind::Dictionary:
            return array->Items();
        case ArrayElementKind::Variant:
            return VariantElements(*array);
        case ArrayElementKind::Object:
            return FirstElementAsVariants(*array);
        default:
            return {};
    }
}

std::vector<fw::DictionaryRef> ArrayValueAsDictionariesTVX(const Variant& value) {
    if (!value.IsArray()) return {};
    return DictionariesAmong(ArrayValueTVX(value));
}

std::vector<fw::DictionaryRef> LookupDictionariesTVX(const fw::DictionaryRef& dictionary,
                                                     const std::string& key) {
    if (!dictionary) throw fw::NilObjectException("No dictionary to look up in.");
    const Variant value = dictionary->Lookup(Variant(key), Variant());
    if (auto dict = value.As<fw::Dictionary>()) return {dict};
    if (value.IsArray()) return DictionariesAmong(ArrayValueTVX(value));
    return {};
}

std::string StringValueTVX(const Variant& value, [[maybe_unused]] bool trim) {
    switch (value.Kind()) {
        case VariantKind::Boolean:
            return ToEnglishTVX(value.BooleanValue());
        case VariantKind::Date:
            return ExtensionDate::NiceDateTVX(value.DateValue(), false, true);
        case VariantKind::Double:
            return Double2StrTVX(value.DoubleValue(), false, -1);
        case VariantKind::Int32:
        case VariantKind::Int64:
            return Int2StrTVX(value.Int64Value(), false);
        case VariantKind::OSType:
        case VariantKind::PString:
        case VariantKind::Text:
        case VariantKind::WideText:
            return value.TextRef();
        case VariantKind::Single:
            return value.StringValue();
        case VariantKind::Object:
            return ObjectText(value);
        case VariantKind::Array:
            return fw::Join(ArrayValueAsStringTVX(value), "\n");
        default:
            return "";
    }
}

// An element without a text of its own (an object, a nested array) is skipped.
std::vector<std::string> ArrayValueAsStringTVX(const Variant& value) {
    if (!value.IsArray()) return {};
    std::vector<std::string> texts;
    for (const Variant& item : ArrayValueTVX(value)) {
        try {
            texts.push_back(item.StringValue());
        } catch (...) {
        }
    }
    return texts;
}

std::string HexPairsTVX(const std::vector<uint8_t>& bytes) {
    std::string result;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(bytes[i]));
        if (i > 0) result += ' ';
        result += HexPadTVX(digits);
    }
    return result;
}

}  // namespace UniversalExtension
