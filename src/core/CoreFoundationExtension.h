// Conversion between the program's variant values and property-list values, and their texts.
#pragma once

#include <string>

#include "fw/Date.h"
#include "fw/PlistValue.h"
#include "fw/Variant.h"

namespace CoreFoundationExtension {

// The property-list value as a variant value (NilObjectException for none).
fw::Variant ValueAsVeskTVX(const fw::PlistValueRef& value);
// The variant value as a property-list value; none for kinds without a property-list form.
fw::PlistValueRef ValueAsCFTVX(const fw::Variant& value);
// The property-list date as a date at GMT offset 0 (none gives none).
fw::DateRef ToVeskDateTVX(const fw::PlistValueRef& date);
// The date as a property-list date of the same moment (NilObjectException for none).
fw::PlistValueRef ValueAsCFDateTVX(const fw::DateRef& date);
// A readable text of a property-list value.
std::string ToStringTVX(const fw::PlistValueRef& value, bool showMessage, bool typeInBrackets);

}  // namespace CoreFoundationExtension
