/*
 * Converts values in both directions between variants and property lists, and renders single
 * values as text. ValueAsVeskTVX and ValueAsCFTVX choose by type and hand containers to helpers
 * that call them again for the elements, so nesting is followed to its full depth. Dates pass
 * through two functions that move between the 2001-based count of property lists and the program's
 * own total seconds. The directions are not exact mirrors: a UUID comes back as a string, and a
 * URL becomes a folder item, which has no way back.
 */
#include "core/CoreFoundationExtension.h"

#include <cmath>
#include <cstdio>

#include "core/UniversalExtension.h"
#include "fw/Dictionary.h"
#include "fw/Exceptions.h"
#include "fw/FolderItem.h"
#include "fw/MemoryBlock.h"
#include "fw/MessageBox.h"
#include "fw/PlistXml.h"
#include "fw/System.h"
#include "fw/Text.h"

namespace CoreFoundationExtension {

namespace {

using fw::PlistValue;
using fw::PlistValueRef;
using fw::Variant;

// The message shows no more of the XML than a reader can take in at a glance.
constexpr size_t kMessageXMLCharacters = 512;

fw::DictionaryRef DictionaryFromPlist(const PlistValue& dict) {
    auto result = fw::Dictionary::Make();
    for (int64_t i = 0; i < dict.DictCount(); ++i) {
        // A value of type Other turns into nil, and its key is still entered.
        result->SetValue(ValueAsVeskTVX(dict.KeyAt(i)), ValueAsVeskTVX(dict.ValueAt(i)));
    }
    return result;
}

fw::VariantArrayRef ArrayFromPlist(const PlistValue& array) {
    auto result = fw::VariantArray::Make(fw::ArrayElementKind::Variant);
    // Every element is appended, nil included, so positions match the source list.
    for (int64_t i = 0; i < array.Count(); ++i) result->Append(ValueAsVeskTVX(array.Item(i)));
    return result;
}

// Elements without a property-list form are left out. A failure part-way keeps what was filled,
// so one bad element does not cost the caller the elements before it.
PlistValueRef PlistFromArray(const Variant& value) {
    const std::vector<Variant> items = UniversalExtension::ArrayValueTVX(value);
    PlistValueRef result = PlistValue::NewArray();
    try {
        // The try surrounds the whole loop: when the second of three elements throws, the third is
        // not reached and the result holds the first.
        for (const Variant& item : items) {
            // Leaving out nil moves later elements up: 1, nil, 3 becomes 1, 3.
            if (item.IsNil()) continue;
            if (PlistValueRef converted = ValueAsCFTVX(item)) result->Append(converted);
        }
    } catch (...) {
    }
    return result;
}

// Entries that are nil or have no property-list form are dropped. Unlike the list helper it
// catches nothing, so an exception leaves with no partial result.
PlistValueRef PlistFromDictionary(const fw::Dictionary& dict) {
    PlistValueRef result = PlistValue::NewDictionary();
    for (int64_t i = 0; i < dict.Count(); ++i) {
        const Variant& entry = dict.ValueAt(i);
        if (entry.IsNil()) continue;
        if (PlistValueRef converted = ValueAsCFTVX(entry)) {
            // Property-list keys are strings, so other keys are written as their text.
            result->Add(PlistValue::NewString(dict.Key(i).StringValue()), converted);
        }
    }
    return result;
}

PlistValueRef PlistFromObject(const Variant& value) {
    if (auto block = value.As<fw::MemoryBlock>()) return PlistValue::NewData(block->Bytes());
    if (auto dict = value.As<fw::Dictionary>()) return PlistFromDictionary(*dict);
    // Objects of other classes give none, and the container helpers then leave them out.
    return nullptr;
}

// The first characters (not bytes) of a UTF-8 text, so that no character is cut in two.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10, so a byte outside that pattern begins a
        // character.
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // For the bytes 61 C3 A9 62 and a count of 2, characters begin at 0, 1 and 3; the third
        // one stops the loop and three bytes are returned.
        if (startsCharacter && seen++ == count) return text.substr(0, i);
    }
    return text;
}

// A property-list string stands for Unicode text; bytes that are not valid UTF-8 are handed to
// the repair unlabelled, so that it finds the encoding they are in.
fw::Text StringText(const std::string& bytes) {
    if (fw::TextEncoding::IsValid(bytes, "UTF-8")) return fw::Text::UTF8(bytes);
    return fw::Text(bytes);
}

std::string XMLText(const PlistValueRef& value) {
    if (value->GetType() == PlistValue::Type::Other) return value->OtherXML();
    return fw::PlistXml::Write(value);
}

void ShowUnconvertibleMessage(const PlistValueRef& value) {
    const std::string eol = "\n";
    fw::MsgBox("CFObjectMBS.ToStringTVX() was not able to convert an object to a string." + eol +
               eol + "Type: " + value->TypeDescription() + eol +
               "Type ID: " + std::to_string(value->TypeId()) + eol +
               "XML: " + FirstCharacters(XMLText(value), kMessageXMLCharacters));
}

// The message and the result have independent switches. Without brackets the result is empty,
// which a caller cannot tell from an empty string value.
std::string UnconvertibleText(const PlistValueRef& value, bool showMessage, bool typeInBrackets) {
    if (showMessage) ShowUnconvertibleMessage(value);
    return typeInBrackets ? "[" + value->TypeDescription() + "]" : std::string();
}

}  // namespace

Variant ValueAsVeskTVX(const PlistValueRef& value) {
    if (!value) throw fw::NilObjectException("No property-list value to convert.");
    switch (value->GetType()) {
        case PlistValue::Type::String:
            return Variant(value->Str());
        case PlistValue::Type::Number:
            // Keeps the number kind, so 2.0 stays a double instead of becoming the integer 2.
            if (value->IsFloat()) return Variant(value->DoubleValue());
            return Variant(value->IntegerValue());
        case PlistValue::Type::Boolean:
            return Variant(value->Value());
        case PlistValue::Type::Dictionary:
            return Variant(DictionaryFromPlist(*value));
        case PlistValue::Type::Array:
            return Variant(ArrayFromPlist(*value));
        case PlistValue::Type::Date:
            return Variant(ToVeskDateTVX(value));
        case PlistValue::Type::Data:
            return Variant(std::make_shared<fw::MemoryBlock>(value->Bytes()));
        case PlistValue::Type::URL:
            return Variant(fw::FolderItem::Make(value->URLPath()));
        case PlistValue::Type::UUID:
            return Variant(value->UUIDString());
        case PlistValue::Type::Other:
            break;
    }
    fw::System::DebugLog("Unhandled VeskDictFromCFDict() of type: " + value->TypeDescription());
    return Variant();
}

PlistValueRef ValueAsCFTVX(const Variant& value) {
    if (auto plist = value.As<PlistValue>()) return plist;
    switch (value.Kind()) {
        case fw::VariantKind::Int32:
        case fw::VariantKind::Int64:
            return PlistValue::NewInteger(value.Int64Value());
        case fw::VariantKind::Single:
            return PlistValue::NewSingle(static_cast<float>(value.DoubleValue()));
        case fw::VariantKind::Double:
            return PlistValue::NewDouble(value.DoubleValue());
        case fw::VariantKind::Date:
            return ValueAsCFDateTVX(value.DateValue());
        case fw::VariantKind::Text:
            return PlistValue::NewString(value.TextRef());
        case fw::VariantKind::Boolean:
            return PlistValue::NewBoolean(value.BooleanValue());
        case fw::VariantKind::Array:
            return PlistFromArray(value);
        case fw::VariantKind::Object:
            return PlistFromObject(value);
        // Nil and the kinds not listed give none instead of an exception.
        default:
            return nullptr;
    }
}

// Fractions of a second are dropped: the fields are those of the whole second that holds the
// moment, in GMT.
fw::DateRef ToVeskDateTVX(const PlistValueRef& date) {
    if (!date) return nullptr;
    if (date->GetType() != PlistValue::Type::Date) {
        throw fw::TypeMismatchException("The property-list value is no date.");
    }
    // The last argument fixes the GMT offset at 0; the other fields are replaced on the next line.
    auto result = std::make_shared<fw::Date>(2001, 1, 1, 0, 0, 0, 0.0);
    // floor, not truncation, matters before 2001: -0.5 becomes -1, which is 23:59:59 on 31
    // December 2000, where truncation would give midnight of the next day.
    result->SetTotalSeconds(std::floor(date->AbsoluteTime()) + fw::Date::kSecondsTo2001);
    return result;
}

// Goes through the moment itself, so that a date in any zone reads back as the same instant.
PlistValueRef ValueAsCFDateTVX(const fw::DateRef& date) {
    if (!date) throw fw::NilObjectException("No date to convert.");
    // TotalSeconds counts in the date's own zone: for 12:00 at offset 2, 7200 seconds are taken
    // off, giving 10:00 GMT.
    const double gmtTotalSeconds = date->TotalSeconds() - date->GMTOffset() * 3600.0;
    return PlistValue::NewDate(gmtTotalSeconds - fw::Date::kSecondsTo2001);
}

std::string ToStringTVX(const PlistValueRef& value, bool showMessage, bool typeInBrackets) {
    if (!value) throw fw::NilObjectException("No property-list value to convert.");
    switch (value->GetType()) {
        case PlistValue::Type::String:
            return UniversalExtension::EnsureUTF8EncodingTVX(StringText(value->Str()));
        case PlistValue::Type::Number:
            if (value->IsFloat())
                return UniversalExtension::Double2StrTVX(value->DoubleValue(), false, -1);
            return std::to_string(value->IntegerValue());
        case PlistValue::Type::Boolean:
            return UniversalExtension::ToEnglishTVX(value->Value());
        case PlistValue::Type::Date:
            // The text shows GMT without fractions, as ToVeskDateTVX returns it.
            return ToVeskDateTVX(value)->SQLDateTime();
        case PlistValue::Type::Data:
            return UniversalExtension::EnsureUTF8EncodingTVX(
                fw::Text::UTF8(UniversalExtension::HexPairsTVX(value->Bytes())));
        // Dictionaries, lists, URLs, UUIDs and Other values all end here.
        default:
            return UnconvertibleText(value, showMessage, typeInBrackets);
    }
}

}  // namespace CoreFoundationExtension
