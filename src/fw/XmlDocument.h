// Stands in for the framework's XML documents and nodes: parsing, XPath 1.0 queries relative to
// a node, reading names, values and children, appending elements and text, writing XML text.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fw/Exceptions.h"

namespace fw {

class XmlDocument;
using XmlDocumentRef = std::shared_ptr<XmlDocument>;

// A query that is not valid XPath, or a node that cannot take the child asked for.
class XmlException : public RuntimeException {
public:
    explicit XmlException(const std::string& message) : RuntimeException(message) {}
};

enum class XmlNodeKind {
    None,
    Document,
    Element,
    Attribute,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    Other,
};

// The outcome of a parse; code is the parser's status number (0 when the parse succeeded).
struct XmlParseResult {
    bool ok = false;
    int64_t code = 0;
    std::string description;
};

// A handle to one node (an attribute too) that keeps its document alive. A default-made handle
// is none. Names are matched as they are written: a query for "atom:entry" finds elements
// written with that prefix, and elements in a default namespace are found by their bare names;
// namespace URIs play no part.
class XmlNode {
public:
    XmlNode() = default;

    bool IsNull() const { return !node_; }
    explicit operator bool() const { return !IsNull(); }
    XmlNodeKind Kind() const;

    // The element's or attribute's name; "" for text and the other kinds without one.
    std::string Name() const;
    // The node's own value: an attribute's value, the text of a text, CDATA or comment node, a
    // processing instruction's data. Elements have none: their text lives in their children.
    std::string Value() const;
    // The element's attribute of that name; "" when it has none.
    std::string Attribute(const std::string& name) const;

    // Child nodes in document order; attributes are not children.
    size_t ChildCount() const;
    std::vector<XmlNode> Children() const;
    XmlNode FirstChild() const;

    // XPath 1.0 with this node as the context node. XmlException for a path that is not XPath
    // or whose result is not a node set.
    XmlNode SelectFirst(const std::string& path) const;
    // Every node the path selects, in document order.
    std::vector<XmlNode> Select(const std::string& path) const;

    // Appends a new last child; XmlException when this node cannot hold one.
    XmlNode AppendElement(const std::string& name);
    XmlNode AppendText(const std::string& text);

    // The node written out as XML text, exactly as it holds (no indentation added); an
    // attribute gives name="value"; "" for none.
    std::string ToXml() const;

    const XmlDocumentRef& Document() const { return document_; }

    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

private:
    friend class XmlDocument;
    XmlNode(XmlDocumentRef document, pugi::xpath_node node)
        : document_(std::move(document)), node_(node) {}
    pugi::xpath_query Compile(const std::string& path) const;

    XmlDocumentRef document_;
    pugi::xpath_node node_;
};

// A parsed or newly built document. The parser keeps comments and processing instructions,
// drops text that is white space only, and never loads external entities or DTDs.
class XmlDocument : public std::enable_shared_from_this<XmlDocument> {
public:
    static XmlDocumentRef Make();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the content with the parsed text (UTF-8). A failed parse leaves it empty.
    // Running out of memory throws std::bad_alloc rather than reporting a failed parse.
    XmlParseResult ParseString(const std::string& xml);
    // The same for a file; its encoding comes from its byte-order mark or declaration.
    XmlParseResult ParseFile(const std::filesystem::path& path);

    // The document node itself, the parent of the root element.
    XmlNode Node();
    XmlNode FirstChild() { return Node().FirstChild(); }
    XmlNode AppendElement(const std::string& name) { return Node().AppendElement(name); }

    // The document as XML text with an XML declaration, without added indentation.
    std::string ToXml() const;

private:
    XmlDocument() = default;
    XmlParseResult Finish(const pugi::xml_parse_result& result);

    pugi::xml_document document_;
};

}  // namespace fw
