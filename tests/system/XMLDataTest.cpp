// The XML view: typed getters over path queries, the list getters, the two factories and their
// reports, and the URL-encoded text that SetString writes.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fw/MessageBox.h"
#include "fw/System.h"
#include "fw/XmlDocument.h"
#include "support/TestEnv.h"
#include "system/XMLData.h"
#include "system/XMLExtension.h"

namespace {

// The tables below rely on the exact text, spaces included. In html the entities are escaped
// twice: the parser turns the file's &amp;eacute; into &eacute;, and the getter then has that left
// to decode.
const char* const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<root id="r1" empty="">
  <version>1.2</version>
  <empty/>
  <blank></blank>
  <mixed>first<b>bold</b>second</mixed>
  <commented><!--note-->text</commented>
  <cdata><![CDATA[<raw> & stuff]]></cdata>
  <spaced>  42 apples </spaced>
  <n1>12.9</n1><n2>-3.7</n2><word>abc</word><exp>1.5e3xyz</exp><point>.5</point>
  <huge>1e300</huge><dotted>1.2.3</dotted>
  <item>one</item><item/><item>three</item>
  <flag>yes</flag><off>OFF</off><zero>0</zero>
  <red>16711680</red><minus>-1</minus><big>4311744767</big>
  <date>3000000000.5</date>
  <encoded>caf%C3%A9%20%26%2</encoded>
  <latin>%E9t%E9</latin>
  <html>Fish &amp;amp; Chips &amp;eacute;&amp;#233;&amp;#x263A; &amp;amp;lt; &amp;bogus; &amp;#0; &amp; end</html>
</root>)";

// Seventeen digits tell neighbouring doubles apart, so the table has to state -3.7 as
// -3.7000000000000002, while 12.9 still prints short because its trailing zeros are dropped.
std::string Str(double value) {
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

std::string ColorText(const fw::Color& color) {
    std::ostringstream text;
    text << std::hex << color.rgb << "/" << static_cast<int>(color.alpha);
    return text.str();
}

// One row: a getter reading a path with a default, the default shown as text, and the
// expected result shown as text.
struct GetterCase {
    std::string getter;
    std::string path;
    // What read must give on an empty view. It has to be the same default that the lambda passes,
    // rendered as text, since the empty-view test compares against it.
    std::string fallback;
    std::string expected;
    std::function<std::string(const XMLData&)> read;
};

GetterCase Raw(const std::string& path, const std::string& expected) {
    return {"GetRawString", path, "DEFAULT", expected,
            [path](const XMLData& x) { return x.GetRawString(path, "DEFAULT"); }};
}

GetterCase Integer(const std::string& path, const std::string& expected) {
    return {"GetInteger", path, "99", expected,
            [path](const XMLData& x) { return std::to_string(x.GetInteger(path, 99)); }};
}

GetterCase Double(const std::string& path, const std::string& expected) {
    return {"GetDouble", path, "5.5", expected,
            [path](const XMLData& x) { return Str(x.GetDouble(path, 5.5)); }};
}

// Takes the default as an argument so that a row can choose one the text must override: OFF and 0
// give false against a default of true, and abc gives true against false. An empty element falls
// back to the default.
GetterCase Boolean(const std::string& path, bool fallback, const std::string& expected) {
    return {"GetBoolean", path, fallback ? "true" : "false", expected,
            [path, fallback](const XMLData& x) {
                return std::string(x.GetBoolean(path, fallback) ? "true" : "false");
            }};
}

// The value's low 32 bits are split into alpha and colour. 4311744767 is 0x1010000FF; without the
// top digit that leaves 0x010000FF, alpha 1 and colour 0000ff, shown as ff/1. The value -1 sets
// all 32 bits, giving ffffff/ff.
GetterCase Colour(const std::string& path, const std::string& expected) {
    return {"GetColor", path, "ff/0", expected, [path](const XMLData& x) {
                return ColorText(x.GetColor(path, fw::Color{0x0000FF, 0}));
            }};
}

// The default holds %20 to show that a fallback is returned undecoded. With raw, %E9t%E9 gives the
// bytes E9 74 E9; without it the same text comes out as UTF-8, C3 A9 74 C3 A9. Decoded bytes that
// already are UTF-8, as in encoded, read the same either way.
GetterCase URL(const std::string& path, bool raw, const std::string& expected) {
    return {
        raw ? "GetURLDecodedString raw" : "GetURLDecodedString", path, "DEFAULT%20", expected,
        [path, raw](const XMLData& x) { return x.GetURLDecodedString(path, "DEFAULT%20", raw); }};
}

// Decodes in one pass, so a doubly escaped less-than sign comes out still escaped once. The
// unknown name, character number 0 and the lone ampersand are left as written.
GetterCase HTML(const std::string& path, const std::string& expected) {
    return {"GetHTMLDecodedString", path, "DEFAULT", expected,
            [path](const XMLData& x) { return x.GetHTMLDecodedString(path, "DEFAULT"); }};
}

// The raw text rows fix which child supplies the value: mixed yields its first text and not the
// bold part, and commented yields the comment, which comes first. An element without text gives
// the default, while a present but empty attribute gives an empty string. A path that ends at a
// text node also gives the default.
std::vector<GetterCase> GetterTable() {
    return {
        Raw("version", "1.2"),
        Raw("empty", "DEFAULT"),
        Raw("blank", "DEFAULT"),
        Raw("@empty", ""),
        Raw("@id", "r1"),
        Raw("missing", "DEFAULT"),
        Raw("@missing", "DEFAULT"),
        Raw("mixed", "first"),
        Raw("commented", "note"),
        Raw("cdata", "<raw> & stuff"),
        Raw("spaced", "  42 apples "),
        Raw("item", "one"),
        Raw("version/text()", "DEFAULT"),
        Integer("n1", "12"),
        Integer("n2", "-3"),
        Integer("word", "0"),
        Integer("exp", "1500"),
        Integer("spaced", "42"),
        Integer("huge", "9223372036854775807"),
        Integer("item", "0"),
        Integer("empty", "99"),
        Integer("missing", "99"),
        Integer("@id", "0"),
        Double("n1", "12.9"),
        Double("n2", "-3.7000000000000002"),
        Double("word", "0"),
        Double("point", "0.5"),
        Double("dotted", "1.2"),
        Double("@empty", "0"),
        Double("missing", "5.5"),
        Boolean("flag", false, "true"),
        Boolean("off", true, "false"),
        Boolean("zero", true, "false"),
        Boolean("word", false, "true"),
        Boolean("empty", true, "true"),
        Boolean("missing", false, "false"),
        Colour("red", "ff0000/0"),
        Colour("minus", "ffffff/ff"),
        Colour("big", "ff/1"),
        Colour("word", "0/0"),
        Colour("missing", "ff/0"),
        URL("encoded", false, "caf\xC3\xA9 &%2"),
        URL("encoded", true, "caf\xC3\xA9 &%2"),
        URL("latin", true, "\xE9t\xE9"),
        URL("latin", false, "\xC3\xA9t\xC3\xA9"),
        URL("missing", false, "DEFAULT%20"),
        URL("empty", true, "DEFAULT%20"),
        HTML("html", "Fish & Chips \xC3\xA9\xC3\xA9\xE2\x98\xBA &lt; &bogus; &#0; & end"),
        HTML("missing", "DEFAULT"),
    };
}

class XMLDataTest : public testing::Test {
protected:
    XMLDataRef data_ = XMLData::CreateFromString(kFixture, false);
};

TEST_F(XMLDataTest, TypedGettersReadTheFirstValueOrGiveTheDefault) {
    ASSERT_TRUE(data_->Exists());
    EXPECT_EQ(data_->GetElementName(), "root");
    for (const GetterCase& c : GetterTable())
        EXPECT_EQ(c.read(*data_), c.expected) << c.getter << " / " << c.path;
}

TEST_F(XMLDataTest, EveryGetterOfAnEmptyViewGivesItsDefault) {
    // The unclosed root below fails to parse and is reported to the log; the capture takes that
    // line.
    fw::System::LogCapture log;
    for (const XMLDataRef& empty : {std::make_shared<XMLData>(), data_->GetXMLData("missing"),
                                    XMLData::CreateFromString("<root>", false)}) {
        ASSERT_FALSE(empty->Exists());
        for (const GetterCase& c : GetterTable())
            EXPECT_EQ(c.read(*empty), c.fallback) << c.getter << " / " << c.path;
        EXPECT_TRUE(empty->GetNode("").IsNull());
        EXPECT_FALSE(empty->GetXMLData("")->Exists());
        EXPECT_FALSE(empty->HasValue("version"));
        EXPECT_TRUE(empty->GetRawStrings("item").empty());
        EXPECT_TRUE(empty->GetArray("", "item", false, false).empty());
        EXPECT_EQ(empty->GetAttribute("id", "D"), "D");
        EXPECT_EQ(empty->GetElementName(), "");
        EXPECT_EQ(empty->ToString(), "");
        // On an empty view even a malformed path gives the default; on a view with a node the same
        // path throws XmlException.
        EXPECT_EQ(empty->GetRawString("not xpath [", "D"), "D");
    }
}

TEST_F(XMLDataTest, DatesTakeTheNumberAsTotalSeconds) {
    const fw::DateRef fallback = std::make_shared<fw::Date>(2001, 1, 1);
    const fw::DateRef date = data_->GetDate("date", fallback);
    ASSERT_NE(date, fallback);
    EXPECT_DOUBLE_EQ(date->TotalSeconds(), 3000000000.5);
    // Text without a number is a date of zero seconds and not the default. The next two checks
    // compare pointers: the very same fallback object comes back.
    EXPECT_DOUBLE_EQ(data_->GetDate("word", fallback)->TotalSeconds(), 0);
    EXPECT_EQ(data_->GetDate("missing", fallback), fallback);
    EXPECT_EQ(data_->GetDate("empty", fallback), fallback);
}

TEST_F(XMLDataTest, PresenceNodesAndFurtherViews) {
    // HasValue asks whether the path matches a node, not whether there is text, so an empty
    // element passes here although GetRawString gives its default for it.
    EXPECT_TRUE(data_->HasValue("empty"));
    EXPECT_TRUE(data_->HasValue("@empty"));
    EXPECT_FALSE(data_->HasValue("missing"));

    EXPECT_EQ(data_->GetAttribute("id", "D"), "r1");
    // GetAttribute gives the default for an empty attribute too, unlike GetRawString with the path
    // @empty.
    EXPECT_EQ(data_->GetAttribute("empty", "D"), "D");
    EXPECT_EQ(data_->GetAttribute("missing", "D"), "D");

    EXPECT_EQ(data_->GetNode(""), data_->GetNode("/root"));
    EXPECT_EQ(data_->GetNode("@id").Kind(), fw::XmlNodeKind::Attribute);
    EXPECT_TRUE(data_->GetNode("missing").IsNull());
    EXPECT_EQ(data_->GetXMLData("")->GetElementName(), "root");

    const XMLData mixed(data_->GetNode("mixed"));
    EXPECT_EQ(mixed.ToString(), "<mixed>first<b>bold</b>second</mixed>");
    EXPECT_EQ(mixed.GetRawString("b", ""), "bold");
    // A further view is still tied to the whole document, so a path may climb out of the node it
    // was made from.
    EXPECT_EQ(data_->GetXMLData("mixed/b")->GetRawString("..", ""), "first");

    EXPECT_THROW(data_->GetRawString("not xpath [", "D"), fw::XmlException);
}

TEST_F(XMLDataTest, RawStringsCollectEveryValueAndSkipEmptyOnes) {
    EXPECT_EQ(data_->GetRawStrings("item"), (std::vector<std::string>{"one", "three"}));
    // Matches come in document order and not in the order of the path: id precedes empty in the
    // root tag. The empty attribute is kept as an empty string, whereas the element without text
    // is skipped.
    EXPECT_EQ(data_->GetRawStrings("@empty | @id | empty | version"),
              (std::vector<std::string>{"r1", "", "1.2"}));
    EXPECT_EQ(data_->GetRawStrings("encoded"), (std::vector<std::string>{"caf%C3%A9%20%26%2"}));
    EXPECT_TRUE(data_->GetRawStrings("missing").empty());
}

// Unlike in GetRawStrings, an empty child keeps its place as an empty string. The first flag turns
// on URL decoding and the second keeps the decoded bytes raw; with the latter off, %E9 comes out
// as the UTF-8 bytes C3 A9.
TEST(XMLDataArrayTest, ChildrenAreMatchedByNameIgnoringCase) {
    const XMLDataRef data = XMLData::CreateFromString(
        "<root><list><item>a%20b</item><ITEM>c</ITEM><item/><other>d</other>"
        "<Item>%E9</Item></list></root>",
        false);
    EXPECT_EQ(data->GetArray("list", "item", false, true),
              (std::vector<std::string>{"a%20b", "c", "", "%E9"}));
    EXPECT_EQ(data->GetArray("list", "item", true, true),
              (std::vector<std::string>{"a b", "c", "", "\xE9"}));
    EXPECT_EQ(data->GetArray("list", "item", true, false),
              (std::vector<std::string>{"a b", "c", "", "\xC3\xA9"}));
    EXPECT_EQ(data->GetXMLData("list")->GetArray("", "OTHER", false, false),
              (std::vector<std::string>{"d"}));
    EXPECT_TRUE(data->GetArray("missing", "item", false, false).empty());
}

class XMLDataFactoryTest : public testing::Test {
protected:
    fw::MsgBoxCapture boxes_;
    fw::System::LogCapture log_;
    testsupport::TempDir dir_;
};

// The XML declaration does not count as the first node but a comment does, so a view of a document
// that opens with a comment exists yet has no element name.
TEST_F(XMLDataFactoryTest, TheViewIsOfTheFirstNodeOfTheDocument) {
    EXPECT_EQ(XMLData::CreateFromString(
                  "<?xml version=\"1.0\"?><root><version>1.2</version></root>", false)
                  ->GetRawString("version", ""),
              "1.2");
    const XMLDataRef commentFirst = XMLData::CreateFromString("<!-- c --><root/>", false);
    EXPECT_TRUE(commentFirst->Exists());
    EXPECT_EQ(commentFirst->GetElementName(), "");
    EXPECT_EQ(commentFirst->ToString(), "<!-- c -->");

    testsupport::WriteFile(dir_.Path() / "feed.xml",
                           "<feed><orvanel><version>2</version></orvanel></feed>");
    const XMLDataRef file =
        XMLData::CreateFromFile(fw::FolderItem::Make(dir_.Path() / "feed.xml"), true);
    const XMLData product(file->GetNode("orvanel"));
    EXPECT_EQ(product.GetInteger("version", 0), 2);
    EXPECT_TRUE(boxes_.Messages().empty());
    EXPECT_TRUE(log_.Lines().empty());
}

// Empty text, a null file and an absent path give an empty view, silently for either value of
// show. Reports are kept for input that is there but does not parse.
TEST_F(XMLDataFactoryTest, NothingToParseIsNotReported) {
    for (bool show : {false, true}) {
        EXPECT_FALSE(XMLData::CreateFromString("", show)->Exists());
        EXPECT_FALSE(XMLData::CreateFromFile(nullptr, show)->Exists());
        EXPECT_FALSE(XMLData::CreateFromFile(fw::FolderItem::Make(dir_.Path() / "none.xml"), show)
                         ->Exists());
    }
    EXPECT_TRUE(boxes_.Messages().empty());
    EXPECT_TRUE(log_.Lines().empty());
}

// The flag picks the channel, message box or log, and the report goes to just one. The text is
// compared whole, including the parser's status as a number.
TEST_F(XMLDataFactoryTest, AFailedTextParseIsReportedOnceWhereAsked) {
    const std::string message =
        "The string could not be parsed as XML.\n\nDefaults will be used if applicable.\n\n"
        "Error Code: " +
        std::to_string(pugi::status_end_element_mismatch);

    EXPECT_FALSE(XMLData::CreateFromString("<root><a></root>", false)->Exists());
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{message});
    EXPECT_TRUE(boxes_.Messages().empty());

    log_.Clear();
    EXPECT_FALSE(XMLData::CreateFromString("<root><a></root>", true)->Exists());
    EXPECT_EQ(boxes_.Messages(), std::vector<std::string>{message});
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLDataFactoryTest, AFailedFileParseNamesTheFile) {
    testsupport::WriteFile(dir_.Path() / "broken feed.xml", "<feed><entry></feed>");
    const fw::FolderItemRef file = fw::FolderItem::Make(dir_.Path() / "broken feed.xml");
    const std::string message =
        "The file \"broken feed.xml\" could not be read.\n\n"
        "The current user may not have permissions to read this file, or the XML syntax could be "
        "invalid. Defaults will be used if applicable.\n\nError Code:" +
        std::to_string(pugi::status_end_element_mismatch);

    EXPECT_FALSE(XMLData::CreateFromFile(file, true)->Exists());
    EXPECT_EQ(boxes_.Messages(), std::vector<std::string>{message});
    EXPECT_TRUE(log_.Lines().empty());

    EXPECT_FALSE(XMLData::CreateFromFile(file, false)->Exists());
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{message});
    // The box list was not cleared, so a count of 1 shows that the second call opened none.
    EXPECT_EQ(boxes_.Messages().size(), 1u);
}

// Follows the text through SetString, serialising, parsing and decoding. %41 must not come back as
// A, so the percent sign itself has to be encoded. The E9 text is not valid UTF-8, which is why
// the loop decodes with raw on.
TEST(XMLExtensionTest, EncodedTextComesBackAsTheSameBytes) {
    const std::vector<std::string> texts = {
        "100%",
        "a&b",
        "<tag attr=\"v\">",
        "caf\xC3\xA9 \xE2\x98\xBA",
        "%41",
        "a+b c/d?e",
        "\t\n",
        "\xE9t\xE9",
        "",
    };
    const fw::XmlDocumentRef document = fw::XmlDocument::Make();
    fw::XmlNode root = document->AppendElement("root");
    for (size_t i = 0; i < texts.size(); ++i) {
        XMLExtension::SetString(root, "v" + std::to_string(i), texts[i], true);
    }
    XMLExtension::SetString(root, "plain", "a < b & c", false);

    const XMLDataRef parsed = XMLData::CreateFromString(XMLData(root).ToString(), false);
    // Letters, digits and four punctuation marks may stand as they are; the rest must be a percent
    // sign with two upper-case hex digits. A plus sign or a bare space therefore fails.
    const std::regex encodedForm("[A-Za-z0-9._~-]*(%[0-9A-F]{2}[A-Za-z0-9._~-]*)*");
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "v" + std::to_string(i);
        EXPECT_TRUE(std::regex_match(parsed->GetRawString(name, ""), encodedForm)) << texts[i];
        EXPECT_EQ(parsed->GetURLDecodedString(name, "", true), texts[i]);
    }
    EXPECT_EQ(parsed->GetURLDecodedString("v3", "", false), texts[3]);
    EXPECT_EQ(parsed->GetRawString("plain", ""), "a < b & c");
    // The empty text would read back as an empty string even if its element were missing, so the
    // count, nine texts and plain, proves that one was created.
    EXPECT_EQ(root.ChildCount(), texts.size() + 1);
}

TEST(XMLExtensionTest, SetStringNeedsAParent) {
    EXPECT_THROW(XMLExtension::SetString(fw::XmlNode(), "a", "b", true), fw::NilObjectException);
}

}  // namespace
