/*
 * Wraps a pugixml tree in a shared document and light node handles. Parsing replaces the tree and
 * passes through one step that turns pugixml's result into this API's; nodes are then reached by
 * walking children or by XPath, and appending changes the same tree in place. Each handle made
 * here from a node carries a shared reference to the document, so the document outlives its last
 * handle. A parse discards the old tree, however, so handles taken earlier must be fetched again
 * afterwards.
 */
#include "fw/XmlDocument.h"

#include <iterator>
#include <new>
#include <sstream>

namespace fw {

namespace {

// Comments and processing instructions stay nodes of the tree; the declaration and the DTD
// are not kept, and entities other than the five predefined ones are never expanded.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// A null node maps to None, which is how an empty handle reports itself; declarations and doctypes
// fall through to Other.
XmlNodeKind KindOf(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_null:
            return XmlNodeKind::None;
        case pugi::node_document:
            return XmlNodeKind::Document;
        case pugi::node_element:
            return XmlNodeKind::Element;
        case pugi::node_pcdata:
            return XmlNodeKind::Text;
        case pugi::node_cdata:
            return XmlNodeKind::CData;
        case pugi::node_comment:
            return XmlNodeKind::Comment;
        case pugi::node_pi:
            return XmlNodeKind::ProcessingInstruction;
        default:
            return XmlNodeKind::Other;
    }
}

// Escapes for a value enclosed in double quotes, so an apostrophe stays as it is: a<"b" becomes
// a&lt;&quot;b&quot;.
std::string EscapedAttributeValue(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

XmlNodeKind XmlNode::Kind() const {
    // The attribute test must come first: for an attribute, node() is a null node, and the line
    // below would answer None.
    if (node_.attribute()) return XmlNodeKind::Attribute;
    return KindOf(node_.node().type());
}

std::string XmlNode::Name() const {
    if (node_.attribute()) return node_.attribute().name();
    return node_.node().name();
}

std::string XmlNode::Value() const {
    if (node_.attribute()) return node_.attribute().value();
    return node_.node().value();
}

std::string XmlNode::Attribute(const std::string& name) const {
    return node_.node().attribute(name.c_str()).value();
}

size_t XmlNode::ChildCount() const {
    // Counts by walking the siblings, so the cost grows with their number; a null node or an
    // attribute gives an empty range and 0.
    const pugi::xml_node_iterator begin = node_.node().begin();
    return static_cast<size_t>(std::distance(begin, node_.node().end()));
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> children;
    for (pugi::xml_node child : node_.node().children())
        children.push_back(XmlNode(document_, pugi::xpath_node(child)));
    return children;
}

XmlNode XmlNode::FirstChild() const {
    const pugi::xml_node child = node_.node().first_child();
    return child ? XmlNode(document_, pugi::xpath_node(child)) : XmlNode();
}

// Compiles the path and checks its result type before anything is evaluated: count(item) is valid
// XPath but yields a number, so it is refused.
pugi::xpath_query XmlNode::Compile(const std::string& path) const {
    try {
        pugi::xpath_query query(path.c_str());
        if (query.return_type() != pugi::xpath_type_node_set)
            throw XmlException("The XPath expression does not select nodes: " + path);
        return query;
    } catch (const pugi::xpath_exception& error) {
        throw XmlException(std::string(error.what()) + ": " + path);
    }
}

XmlNode XmlNode::SelectFirst(const std::string& path) const {
    // Compiled before the null check, so a bad path throws even on an empty handle.
    const pugi::xpath_query query = Compile(path);
    if (IsNull()) return {};
    const pugi::xpath_node found = query.evaluate_node_set(node_).first();
    return found ? XmlNode(document_, found) : XmlNode();
}

std::vector<XmlNode> XmlNode::Select(const std::string& path) const {
    const pugi::xpath_query query = Compile(path);
    std::vector<XmlNode> nodes;
    if (IsNull()) return nodes;
    pugi::xpath_node_set found = query.evaluate_node_set(node_);
    // Evaluation does not promise document order, so the set is sorted before it is copied out.
    found.sort();
    for (const pugi::xpath_node& node : found) nodes.push_back(XmlNode(document_, node));
    return nodes;
}

XmlNode XmlNode::AppendElement(const std::string& name) {
    if (name.empty()) throw XmlException("An element needs a name.");
    pugi::xml_node element =
        node_.attribute() ? pugi::xml_node() : node_.node().append_child(name.c_str());
    // pugixml signals refusal with a null node, for example when the parent is text or null;
    // attributes end here too.
    if (!element) throw XmlException("This node cannot hold the element " + name + ".");
    return XmlNode(document_, pugi::xpath_node(element));
}

XmlNode XmlNode::AppendText(const std::string& text) {
    pugi::xml_node node =
        node_.attribute() ? pugi::xml_node() : node_.node().append_child(pugi::node_pcdata);
    if (!node) throw XmlException("This node cannot hold text.");
    // The text is stored unescaped and escaped on writing: a<b comes out as a&lt;b.
    node.set_value(text.data(), text.size());
    return XmlNode(document_, pugi::xpath_node(node));
}

std::string XmlNode::ToXml() const {
    // pugixml prints nodes only, so an attribute's text is put together by hand.
    if (node_.attribute()) {
        return Name() + "=\"" + EscapedAttributeValue(Value()) + "\"";
    }
    if (IsNull()) return "";
    std::ostringstream out;
    node_.node().print(out, "", pugi::format_raw);
    return out.str();
}

XmlDocumentRef XmlDocument::Make() {
    // The constructor is private, which rules out make_shared; shared ownership from the start is
    // what lets Node() call shared_from_this().
    return XmlDocumentRef(new XmlDocument());
}

XmlParseResult XmlDocument::ParseString(const std::string& xml) {
    return Finish(
        document_.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8));
}

XmlParseResult XmlDocument::ParseFile(const std::filesystem::path& path) {
    return Finish(document_.load_file(path.c_str(), kParseOptions, pugi::encoding_auto));
}

XmlParseResult XmlDocument::Finish(const pugi::xml_parse_result& result) {
    if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
    // pugixml can leave a partly built tree after an error; the reset drops it.
    if (!result) document_.reset();
    return XmlParseResult{static_cast<bool>(result), static_cast<int64_t>(result.status),
                          result.description()};
}

XmlNode XmlDocument::Node() {
    return XmlNode(shared_from_this(), pugi::xpath_node(document_));
}

std::string XmlDocument::ToXml() const {
    std::ostringstream out;
    // Unlike print() on a node, save() puts an XML declaration first.
    document_.save(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace fw
