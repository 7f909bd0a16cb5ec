// The one writing operation on XML nodes: appending an element that holds a text.
#pragma once

#include <string>

#include "fw/XmlDocument.h"

namespace XMLExtension {

// Appends to the parent, as its last child, an element of that name holding the text; with
// encode set the text is percent-encoded first, every byte outside the unreserved URL
// characters (letters, digits, "-", ".", "_", "~"). NilObjectException for no parent.
void SetString(fw::XmlNode parent, const std::string& elementName, const std::string& text,
               bool encode);

}  // namespace XMLExtension
