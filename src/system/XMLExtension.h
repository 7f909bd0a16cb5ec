// The one writing operation on XML nodes, appending an element that holds a text, and the
// percent-decoding that turns its encoded form back into the same bytes.
#pragma once

#include <string>

#include "fw/XmlDocument.h"

namespace XMLExtension {

// Appends to the parent, as its last child, an element of that name holding the text; with
// encode set the text is percent-encoded first, every byte outside the unreserved URL
// characters (letters, digits, "-", ".", "_", "~"). NilObjectException for no parent.
void SetString(fw::XmlNode parent, const std::string& elementName, const std::string& text,
               bool encode);

// Every "%" followed by two hexadecimal digits becomes that byte; all else stays as it is, and
// the bytes are not checked for being text.
std::string PercentDecoded(const std::string& text);

}  // namespace XMLExtension
