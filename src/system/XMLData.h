// A read-only view of one node of a parsed XML document: typed answers to path queries relative
// to that node, each with a default from the caller for when nothing is found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/Date.h"
#include "fw/FolderItem.h"
#include "fw/Variant.h"
#include "fw/XmlDocument.h"

class SmartFolderItemTVX;
class XMLData;
using XMLDataRef = std::shared_ptr<XMLData>;

// Paths are XPath 1.0 with the viewed node as the context node. Only GetNode and GetXMLData
// (and GetArray through GetNode) take the empty path as the viewed node; the other getters
// hand every path to the query, and a path that is not XPath throws fw::XmlException.
//
// The value of a path is what the getters read: the first selected node's value when it is
// an attribute (also when empty), or the value of the first child node of a selected element
// that has children. An empty element, a node of another kind and no match give nothing, and
// then the caller's default is returned.
class XMLData {
public:
    // Views the node; none gives an empty view, on which every lookup finds nothing.
    explicit XMLData(fw::XmlNode node = {});
    virtual ~XMLData() = default;

    virtual std::string GetRawString(const std::string& path, const std::string& fallback) const;
    // Numbers are read from the start of the value; a value that is no number reads as 0.
    virtual int64_t GetInteger(const std::string& path, int64_t fallback) const;
    virtual double GetDouble(const std::string& path, double fallback) const;
    virtual bool GetBoolean(const std::string& path, bool fallback) const;
    // Percent-decoded; raw keeps the decoded bytes as they are, else they are made valid UTF-8.
    // The default is returned as it is.
    virtual std::string GetURLDecodedString(const std::string& path, const std::string& fallback,
                                            bool raw = false) const;
    virtual fw::XmlNode GetNode(const std::string& path) const;
    // The number's low 32 bits as &hAARRGGBB, AA being the transparency (0 = opaque).
    virtual fw::Color GetColor(const std::string& path, const fw::Color& fallback) const;
    virtual bool Exists() const;
    // The file that a persistent file reference kept as percent-encoded text at the path finds;
    // the default when the path has no value, none when the value names no reference.
    virtual fw::FolderItemRef GetFile(const std::string& path,
                                      const fw::FolderItemRef& fallback) const;
    // The texts of the children of the node at the path whose names equal the element name
    // (case ignored), an empty child giving ""; decode and raw as in GetURLDecodedString.
    virtual std::vector<std::string> GetArray(const std::string& path,
                                              const std::string& elementName, bool decode,
                                              bool raw) const;
    // A new date whose total seconds are the number read from the value.
    virtual fw::DateRef GetDate(const std::string& path, const fw::DateRef& fallback) const;
    virtual std::string ToString() const;
    // True when the path selects any node, an empty element included.
    virtual bool HasValue(const std::string& path) const;
    // The value of every selected node that has one, in document order.
    virtual std::vector<std::string> GetRawStrings(const std::string& path) const;
    // The viewed node's own attribute; the default when it is missing or empty.
    virtual std::string GetAttribute(const std::string& name, const std::string& fallback) const;
    virtual std::string GetElementName() const;
    // The value with HTML entities and numeric character references decoded, as UTF-8.
    virtual std::string GetHTMLDecodedString(const std::string& path,
                                             const std::string& fallback) const;
    // A new view of the node at the path; never none, an empty view when nothing matches.
    virtual XMLDataRef GetXMLData(const std::string& path) const;
    // As GetFile, giving the reference itself.
    virtual std::shared_ptr<SmartFolderItemTVX> GetSmartFile(
        const std::string& path, const std::shared_ptr<SmartFolderItemTVX>& fallback) const;

    // A view of the parsed text's first node; an empty view for the empty text or a failed
    // parse, which is reported in the plain message box (showMessage) or the system log.
    static XMLDataRef CreateFromString(const std::string& xml, bool showMessage);
    // The same for a file; no file or a missing file gives an empty view without a report.
    static XMLDataRef CreateFromFile(const fw::FolderItemRef& file, bool showMessage);

private:
    std::string GetVariable(const std::string& path, bool& found) const;

    fw::XmlNode private_node;
};
