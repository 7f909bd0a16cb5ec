// Reads and writes the standard XML property-list format (<!DOCTYPE plist ...>, <dict>,
// <array>, <integer>, <real>, <string>, <true/>/<false/>, <date> in ISO 8601 UTC, <data> in
// Base64), so that any property-list tool reads and writes the same files.
#pragma once

#include <string>

#include "fw/PlistValue.h"

namespace fw::PlistXml {

// The root value of an XML property list; none when the bytes are not one (empty, truncated,
// not XML, or XML of another shape), with a short reason in error when given.
PlistValueRef Read(const std::string& bytes, std::string* error = nullptr);

// The whole XML property-list document of the value (UTF-8, with declaration and DOCTYPE).
std::string Write(const PlistValueRef& value);

}  // namespace fw::PlistXml
