/*
 * Appends a new element with a text child to a node, percent-encoding the text on request, and
 * throws when the parent is null.
 */
#include "system/XMLExtension.h"

#include "fw/PercentEncoding.h"

namespace XMLExtension {

void SetString(fw::XmlNode parent, const std::string& elementName, const std::string& text,
               bool encode) {
    if (parent.IsNull()) throw fw::NilObjectException("XMLExtension.SetString: no parent node");
    fw::XmlNode element = parent.AppendElement(elementName);
    element.AppendText(encode ? fw::PercentEncoding::Encode(text) : text);
}

}  // namespace XMLExtension
