// General helpers on texts, numbers, integer lists, points, sizes and variant values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fw/Dictionary.h"
#include "fw/Geometry.h"
#include "fw/PlistValue.h"
#include "fw/Text.h"
#include "fw/Variant.h"

namespace UniversalExtension {

// ---- Texts, numbers and integer lists ----

// The integers as plain decimal texts joined by the separator ("" for an empty list).
std::string JoinIntegerArrayTVX(const std::vector<int64_t>& values, const std::string& separator);
// The text split at every separator; each part read as its leading number (0 when none).
std::vector<int64_t> SplitIntegerArrayTVX(const std::string& text, const std::string& separator);
// "Yes" or "No".
std::string ToEnglishTVX(bool value);
// Every "%" with two hexadecimal digits becomes that byte; the result is made valid UTF-8.
std::string DecodingFromURLTVX(const std::string& text);
// The text as valid UTF-8: converted from its encoding, or from the first encoding its bytes
// are valid in; NUL characters are removed unless the text was already labelled UTF-8.
std::string EnsureUTF8EncodingTVX(const fw::Text& text);
// A hexadecimal byte text padded to two characters ("" gives "00").
std::string HexPadTVX(const std::string& text);
// A number by the number patterns: decimals -1 means as many as needed, up to two.
std::string Double2StrTVX(double value, bool grouping, int64_t decimals);
std::string Int2StrTVX(int32_t value, bool grouping);
std::string Int2StrTVX(int64_t value, bool grouping);
// A new point or size with the same values (NilObjectException for none).
fw::PointRef CloneTVX(const fw::PointRef& point);
fw::SizeRef CloneTVX(const fw::SizeRef& size);
// The XML property list in the text, when its root is an array; none otherwise.
fw::PlistValueRef ToCFArrayTVX(const std::string& xmlPropertyList);

// ---- Variant values holding arrays and dictionaries ----

// The elements of the array a value holds, as variant values; empty for anything else.
std::vector<fw::Variant> ArrayValueTVX(const fw::Variant& value);
// The dictionaries among the elements of the array a value holds, in order.
std::vector<fw::DictionaryRef> ArrayValueAsDictionariesTVX(const fw::Variant& value);
// The value under the key as a list of dictionaries (a dictionary gives a list of one).
std::vector<fw::DictionaryRef> LookupDictionariesTVX(const fw::DictionaryRef& dictionary,
                                                     const std::string& key);

// ---- Display texts of values ----

// The bytes as upper-case hexadecimal pairs separated by single blanks.
std::string HexPairsTVX(const std::vector<uint8_t>& bytes);

// A readable text of any value, going through dictionaries and property-list values.
std::string StringValueTVX(const fw::Variant& value, bool trim);
// The framework's text of each element of the array a value holds; elements without one are
// skipped.
std::vector<std::string> ArrayValueAsStringTVX(const fw::Variant& value);

}  // namespace UniversalExtension
