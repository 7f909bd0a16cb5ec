// XML documents: parsing texts and files, path queries relative to a node, building and
// writing documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/XmlDocument.h"
#include "support/TestEnv.h"

namespace {

// Reports a failed parse but still returns the document, which is then empty. EXPECT is needed
// because ASSERT works only in functions that return void.
fw::XmlDocumentRef Parsed(const std::string& xml) {
    fw::XmlDocumentRef document = fw::XmlDocument::Make();
    const fw::XmlParseResult result = document->ParseString(xml);
    EXPECT_TRUE(result.ok) << result.description;
    return document;
}

// Keeps the order of the nodes, so a comparison with the result checks the order as well as the
// names.
std::vector<std::string> NamesOf(const std::vector<fw::XmlNode>& nodes) {
    std::vector<std::string> names;
    for (const fw::XmlNode& node : nodes) names.push_back(node.Name());
    return names;
}

std::vector<std::string> ValuesOf(const std::vector<fw::XmlNode>& nodes) {
    std::vector<std::string> values;
    for (const fw::XmlNode& node : nodes) values.push_back(node.Value());
    return values;
}

TEST(XmlDocumentTest, TreeKeepsCommentsAndDropsBlankText) {
    fw::XmlDocumentRef document = Parsed(
        "<?xml version=\"1.0\"?>\n<!-- feed -->\n<root>\n  <a>x</a>\n  <b><![CDATA[<y>]]></b>\n"
        "  <?target data?>\n</root>\n");
    const std::vector<fw::XmlNode> top = document->Node().Children();
    // The XML declaration gives no node and the line breaks between nodes are dropped, which
    // leaves the comment and the root element.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].Kind(), fw::XmlNodeKind::Comment);
    EXPECT_EQ(top[0].Value(), " feed ");
    EXPECT_EQ(top[1].Kind(), fw::XmlNodeKind::Element);

    const fw::XmlNode root = top[1];
    // The indentation between the children would otherwise count as text nodes; only a, b and the
    // processing instruction remain.
    ASSERT_EQ(root.ChildCount(), 3u);
    const std::vector<fw::XmlNode> children = root.Children();
    EXPECT_EQ(NamesOf(children), (std::vector<std::string>{"a", "b", "target"}));
    EXPECT_EQ(children[2].Kind(), fw::XmlNodeKind::ProcessingInstruction);
    EXPECT_EQ(children[0].Value(), "") << "an element has no value of its own";
    EXPECT_EQ(children[0].FirstChild().Kind(), fw::XmlNodeKind::Text);
    EXPECT_EQ(children[0].FirstChild().Value(), "x");
    EXPECT_EQ(children[1].FirstChild().Kind(), fw::XmlNodeKind::CData);
    EXPECT_EQ(children[1].FirstChild().Value(), "<y>");
}

TEST(XmlDocumentTest, FailedParseGivesTheParserCodeAndAnEmptyDocument) {
    // The codes are pugixml's own status values, passed on unchanged. An element still open at the
    // end of the input gives the same code as a wrong end tag, and plain text the same as empty
    // input.
    struct Case {
        const char* xml;
        int64_t code;
    } cases[] = {
        {"<root><a></root>", pugi::status_end_element_mismatch},
        {"<root>", pugi::status_end_element_mismatch},
        {"<root a=1/>", pugi::status_bad_attribute},
        {"plain words", pugi::status_no_document_element},
        {"", pugi::status_no_document_element},
    };
    for (const Case& c : cases) {
        fw::XmlDocumentRef document = fw::XmlDocument::Make();
        // Fills the document first, so that the check for a null first child proves that a failed
        // parse also removes the old content.
        document->ParseString("<old/>");
        const fw::XmlParseResult result = document->ParseString(c.xml);
        EXPECT_FALSE(result.ok) << c.xml;
        EXPECT_EQ(result.code, c.code) << c.xml;
        EXPECT_FALSE(result.description.empty());
        EXPECT_TRUE(document->FirstChild().IsNull()) << c.xml;
    }
}

TEST(XmlDocumentTest, ParsesFilesInTheirOwnEncoding) {
    testsupport::TempDir dir;
    // The lengths are given because the text contains zero bytes, at which a plain C string would
    // end. Two bytes form the little-endian byte order mark, and eight characters of two bytes
    // each make the other 16.
    const std::string utf16 =
        std::string("\xFF\xFE", 2) + std::string("<\0r\0>\0\xE9\0<\0/\0r\0>\0", 16);
    testsupport::WriteFile(dir.Path() / "utf16.xml", utf16);
    // Here the same letter is the single byte E9, which only the declared encoding makes readable.
    testsupport::WriteFile(dir.Path() / "latin1.xml",
                           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>");

    for (const char* name : {"utf16.xml", "latin1.xml"}) {
        fw::XmlDocumentRef document = fw::XmlDocument::Make();
        ASSERT_TRUE(document->ParseFile(dir.Path() / name).ok) << name;
        // Values come out as UTF-8 whatever the file used, so both files give the two bytes C3 A9.
        EXPECT_EQ(document->FirstChild().FirstChild().Value(), "\xC3\xA9") << name;
    }

    // A file that does not exist is reported in the result, like a syntax error, and does not
    // throw.
    const fw::XmlParseResult missing = fw::XmlDocument::Make()->ParseFile(dir.Path() / "none.xml");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.code, pugi::status_file_not_found);
}

TEST(XmlDocumentTest, QueriesRunRelativeToTheNodeInDocumentOrder) {
    fw::XmlDocumentRef document = Parsed(
        "<root><group id=\"g1\"><item n=\"1\">a</item><item n=\"2\">b</item></group>"
        "<group id=\"g2\"><item n=\"3\">c</item></group></root>");
    const fw::XmlNode root = document->FirstChild();
    const fw::XmlNode second = root.SelectFirst("group[@id='g2']");
    ASSERT_FALSE(second.IsNull());

    EXPECT_EQ(second.SelectFirst("item").FirstChild().Value(), "c");
    EXPECT_EQ(root.SelectFirst("group/item/@n").Value(), "1");
    // Results follow the document and not the order of the path's two halves: g1 comes before its
    // items 1 and 2, then g2 before 3.
    EXPECT_EQ(ValuesOf(root.Select("//item/@n | group/@id")),
              (std::vector<std::string>{"g1", "1", "2", "g2", "3"}));
    // The path climbs to the parent first, so the result includes the group it started from.
    EXPECT_EQ(ValuesOf(second.Select("../group/@id")), (std::vector<std::string>{"g1", "g2"}));
    // Both items of the first group precede the second one. Their names are equal, so this checks
    // their number and not their order.
    EXPECT_EQ(NamesOf(second.Select("preceding::item")),
              (std::vector<std::string>{"item", "item"}));

    // A path that matches nothing gives a null node or an empty list, unlike a malformed path,
    // which throws. A null node can be queried too.
    EXPECT_TRUE(root.SelectFirst("missing").IsNull());
    EXPECT_TRUE(root.SelectFirst("group/@missing").IsNull());
    EXPECT_TRUE(root.Select("missing/item").empty());
    EXPECT_TRUE(fw::XmlNode().SelectFirst("item").IsNull());
}

TEST(XmlDocumentTest, AttributeResultsAreNodesThatKeepTheirDocument) {
    // Declared outside the block so that it outlives the only other reference to the document. The
    // node has to keep the document alive for the checks below.
    fw::XmlNode attribute;
    {
        fw::XmlDocumentRef document = Parsed("<root lang=\"en\"><a/></root>");
        attribute = document->FirstChild().SelectFirst("@lang");
    }
    ASSERT_FALSE(attribute.IsNull());
    EXPECT_EQ(attribute.Kind(), fw::XmlNodeKind::Attribute);
    EXPECT_EQ(attribute.Name(), "lang");
    EXPECT_EQ(attribute.Value(), "en");
    EXPECT_EQ(attribute.ChildCount(), 0u);
    EXPECT_EQ(attribute.ToXml(), "lang=\"en\"");
    EXPECT_EQ(attribute.SelectFirst("..").Name(), "root");
    ASSERT_NE(attribute.Document(), nullptr);
}

TEST(XmlDocumentTest, NamesMatchAsWrittenWithTheirPrefix) {
    fw::XmlDocumentRef document = Parsed(
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"urn:media\">"
        "<entry><title>T</title><media:thumbnail url=\"u.png\"/></entry></feed>");
    const fw::XmlNode feed = document->FirstChild();
    // The default namespace plays no part in matching: a name without a prefix in the path finds
    // an element written without one.
    EXPECT_EQ(feed.SelectFirst("entry/title").FirstChild().Value(), "T");
    EXPECT_EQ(feed.SelectFirst("entry/media:thumbnail/@url").Value(), "u.png");
    EXPECT_EQ(feed.SelectFirst("entry/media:*").Name(), "media:thumbnail");
    // The prefix is part of the name, so thumbnail alone does not find media:thumbnail.
    EXPECT_TRUE(feed.SelectFirst("entry/thumbnail").IsNull());
    EXPECT_EQ(feed.Attribute("xmlns:media"), "urn:media");
}

TEST(XmlDocumentTest, PathsThatAreNotNodeQueriesThrow) {
    fw::XmlDocumentRef document = Parsed("<root><a/></root>");
    const fw::XmlNode root = document->FirstChild();
    // count(a) is valid XPath but yields a number instead of nodes. The other paths are empty or
    // incomplete.
    for (const char* path : {"a[", "", "count(a)", "a/@", "//"}) {
        EXPECT_THROW(root.SelectFirst(path), fw::XmlException) << path;
        EXPECT_THROW(root.Select(path), fw::XmlException) << path;
    }
}

TEST(XmlDocumentTest, BuiltDocumentsWriteExactlyWhatTheyHold) {
    fw::XmlDocumentRef document = fw::XmlDocument::Make();
    fw::XmlNode root = document->AppendElement("root");
    // AppendElement returns the new element, so the text goes into a and not into root.
    root.AppendElement("a").AppendText("1 < 2 & \"3\" > 0");
    root.AppendElement("b").AppendText("caf\xC3\xA9");
    root.AppendElement("c");

    const std::string body =
        "<root><a>1 &lt; 2 &amp; \"3\" &gt; 0</a><b>caf\xC3\xA9</b><c/></root>";
    EXPECT_EQ(root.ToXml(), body);
    // Only the document writes the declaration, with no line break after it; a node's ToXml starts
    // at its own tag.
    EXPECT_EQ(document->ToXml(), "<?xml version=\"1.0\"?>" + body);

    // Parsing the output again must undo the escaping and give back the text as it was appended.
    fw::XmlDocumentRef again = Parsed(document->ToXml());
    EXPECT_EQ(again->FirstChild().SelectFirst("a").FirstChild().Value(), "1 < 2 & \"3\" > 0");
    EXPECT_EQ(again->FirstChild().ToXml(), body);
}

TEST(XmlDocumentTest, NodesThatCannotHoldChildrenRefuseThem) {
    fw::XmlDocumentRef document = Parsed("<root id=\"1\">text</root>");
    fw::XmlNode root = document->FirstChild();
    fw::XmlNode text = root.FirstChild();
    fw::XmlNode attribute = root.SelectFirst("@id");
    EXPECT_THROW(text.AppendElement("x"), fw::XmlException);
    EXPECT_THROW(attribute.AppendText("x"), fw::XmlException);
    // An element can hold children, but not one with an empty name.
    EXPECT_THROW(root.AppendElement(""), fw::XmlException);
    // The refused calls must leave nothing behind in the tree.
    EXPECT_EQ(root.ToXml(), "<root id=\"1\">text</root>");
}

TEST(XmlDocumentTest, EntitiesAreNeverLoadedOrExpanded) {
    testsupport::TempDir dir;
    // The file really exists, so if the external entity were loaded, its content would show up in
    // the value below.
    testsupport::WriteFile(dir.Path() / "secret.txt", "SECRET");
    const std::string xml = "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" +
                            (dir.Path() / "secret.txt").string() +
                            "\"><!ENTITY in \"boom\">]><r>&ext;&in;&amp;</r>";
    testsupport::WriteFile(dir.Path() / "doc.xml", xml);

    for (bool fromFile : {false, true}) {
        fw::XmlDocumentRef document = fw::XmlDocument::Make();
        const fw::XmlParseResult result =
            fromFile ? document->ParseFile(dir.Path() / "doc.xml") : document->ParseString(xml);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(document->FirstChild().Name(), "r");
        // Both declared entities stay as written, and only the predefined &amp; becomes a plain
        // ampersand.
        EXPECT_EQ(document->FirstChild().FirstChild().Value(), "&ext;&in;&");
    }
}

}  // namespace
