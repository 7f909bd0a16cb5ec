/*
 * Checks the XML reader and writer for property lists, and the dictionary they fill. Small
 * builders at the top make values and document texts; many tests write a value and read it back,
 * or compare one side with a fixed text. A failed read gives null and an error text. The interop
 * tests pass files through Python's plistlib in both directions and are skipped where it isn't
 * available. The last tests cover the dictionary's order and its key index, on which the time for
 * reading many keys depends.
 */
#include "fw/PlistXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "fw/Exceptions.h"
#include "support/TestEnv.h"

namespace {

using fw::PlistValue;
using fw::PlistValueRef;
namespace PlistXml = fw::PlistXml;

// Steps of 7 from 3, cut to a byte: 3, 10, 17, and at i = 37 the sum 262 wraps to 6. As 7 is odd,
// all 256 values come up before one repeats.
std::vector<uint8_t> Bytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : bytes) hex += {kDigits[b >> 4], kDigits[b & 15]};
    return hex;
}

// Add keeps the first value for a key that comes twice, so the keys in a list should be distinct.
// Entries keep the order given here, which the layout test relies on.
PlistValueRef Dict(std::initializer_list<std::pair<std::string, PlistValueRef>> entries) {
    auto dictionary = PlistValue::NewDictionary();
    for (const auto& [key, value] : entries) dictionary->Add(key, value);
    return dictionary;
}

PlistValueRef Array(std::initializer_list<PlistValueRef> items) {
    auto array = PlistValue::NewArray();
    for (const auto& item : items) array->Append(item);
    return array;
}

std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml;
}

std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

PlistValueRef ReadBody(const std::string& body) {
    std::string error;
    PlistValueRef value = PlistXml::Read(Wrap(body), &error);
    // ASSERT can't stand in a function that returns a value, so a failed read is reported here and
    // null goes back to the caller.
    EXPECT_TRUE(value) << body << ": " << error;
    return value;
}

// Every kind, nested, with the texts and numbers that a careless writer gets wrong.
PlistValueRef RichValue() {
    // The strings hold what XML would change or forbid: carriage returns, which a parser turns
    // into line feeds, the control character 1, and a text of blanks alone. The integers include
    // both ends of the 64-bit range, and 3.0 must come back as a real, not as an integer. The old
    // date is 35,430 days before 2001, the start of 1904.
    return Dict({
        {"text", PlistValue::NewString("Grüße 日本 <&> \"q\" 'a' ]]>")},
        {"spaces", PlistValue::NewString("  padded\tline\nbreak\r\ncrlf\x01  ")},
        {"blank", PlistValue::NewString("   ")},
        {"empty text", PlistValue::NewString("")},
        {"min", PlistValue::NewInteger(std::numeric_limits<int64_t>::min())},
        {"max", PlistValue::NewInteger(std::numeric_limits<int64_t>::max())},
        {"zero", PlistValue::NewInteger(0)},
        {"tenth", PlistValue::NewDouble(0.1)},
        {"huge", PlistValue::NewDouble(1.7976931348623157e308)},
        {"tiny", PlistValue::NewDouble(-4.9e-324)},
        {"whole real", PlistValue::NewDouble(3.0)},
        {"infinity", PlistValue::NewDouble(-std::numeric_limits<double>::infinity())},
        {"yes", PlistValue::NewBoolean(true)},
        {"no", PlistValue::NewBoolean(false)},
        {"date", PlistValue::NewDate(604637999.0)},
        {"old date", PlistValue::NewDate(-3061152000.0)},
        {"data", PlistValue::NewData(Bytes(200))},
        {"no data", PlistValue::NewData({})},
        {"watchers", Array({Dict({{"Name", PlistValue::NewString("a")},
                                  {"Titles", Array({Dict({}), Array({})})}}),
                            Dict({{"Name", PlistValue::NewString("b")}})})},
        {"empty array", PlistValue::NewArray()},
        {"empty dict", PlistValue::NewDictionary()},
        {"日本", PlistValue::NewString("key in UTF-8")},
    });
}

TEST(PlistXmlTest, EveryKindRoundTrips) {
    const PlistValueRef value = RichValue();
    std::string error;
    const PlistValueRef read = PlistXml::Read(PlistXml::Write(value), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->Equals(*value)) << PlistXml::Write(read);
}

TEST(PlistXmlTest, NaNRoundTripsAndSingleReadsAsDouble) {
    // NaN isn't equal to itself, so it is checked with isnan instead of by comparison. The format
    // has one kind of real, so a single is read as a double, and its value must be exactly 0.1f
    // widened, not 0.1.
    const PlistValueRef read = PlistXml::Read(
        PlistXml::Write(Array({PlistValue::NewDouble(std::nan("")), PlistValue::NewSingle(0.1f)})));
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::isnan(read->Item(0)->DoubleValue()));
    EXPECT_TRUE(read->Item(1)->IsFloat());
    EXPECT_EQ(read->Item(1)->DoubleValue(), static_cast<double>(0.1f));
}

TEST(PlistXmlTest, WritesTheLayoutOfThePlistTools) {
    // Entries come out in the order added, not sorted by key. Time 0 is the start of 2001 in UTC,
    // and the base64 text stands at the same indentation as its element.
    const std::string xml = PlistXml::Write(Dict({
        {"a", PlistValue::NewString("b")},
        {"list", Array({PlistValue::NewInteger(-7), PlistValue::NewBoolean(true)})},
        {"none", PlistValue::NewArray()},
        {"bytes", PlistValue::NewData({0, 1, 2, 3})},
        {"when", PlistValue::NewDate(0)},
        {"x", PlistValue::NewDouble(2.5)},
    }));
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<string>b</string>\n"
              "\t<key>list</key>\n"
              "\t<array>\n"
              "\t\t<integer>-7</integer>\n"
              "\t\t<true/>\n"
              "\t</array>\n"
              "\t<key>none</key>\n"
              "\t<array/>\n"
              "\t<key>bytes</key>\n"
              "\t<data>\n"
              "\tAAECAw==\n"
              "\t</data>\n"
              "\t<key>when</key>\n"
              "\t<date>2001-01-01T00:00:00Z</date>\n"
              "\t<key>x</key>\n"
              "\t<real>2.5</real>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(PlistXmlTest, WrapsLongDataWithinSeventySixColumns) {
    const std::string xml = PlistXml::Write(Dict({{"d", PlistValue::NewData(Bytes(300))}}));
    // Seven is the length of the opening tag with its line feed, so body starts at the first
    // base64 line. It ends with the line feed of the last one, which the loop below needs in order
    // to stop.
    const size_t open = xml.find("<data>\n") + 7;
    const std::string body = xml.substr(open, xml.find("\t</data>") - open);
    size_t lines = 0;
    for (size_t at = 0; at < body.size(); at = body.find('\n', at) + 1, ++lines)
        EXPECT_LE(body.find('\n', at) - at, 76u);
    // 300 bytes make 400 base64 characters, which need at least six lines of 76.
    EXPECT_GT(lines, 5u);
}

TEST(PlistXmlTest, DatesAreWholeUtcSecondsInIso8601) {
    struct Case {
        double absoluteTime;
        const char* text;
    };
    // Fractions are cut downwards, also below zero: -0.5 gives the second before the start of
    // 2001, not the start itself. -31622400 is 366 days, as 2000 was a leap year, and -978307200
    // is the Unix epoch. Times past the year 9999 are held at its last second.
    const Case cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {59.999, "2001-01-01T00:00:59Z"},
        {-0.5, "2000-12-31T23:59:59Z"},
        {-31622400, "2000-01-01T00:00:00Z"},
        {604637999, "2020-02-29T02:59:59Z"},
        {-978307200, "1970-01-01T00:00:00Z"},
        {-63113904000, "0001-01-01T00:00:00Z"},
        {1e15, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        const std::string xml = PlistXml::Write(PlistValue::NewDate(c.absoluteTime));
        EXPECT_NE(xml.find(std::string("<date>") + c.text + "</date>"), std::string::npos)
            << c.absoluteTime << "\n"
            << xml;
        const PlistValueRef read = PlistXml::Read(xml);
        ASSERT_TRUE(read) << c.text;
        // The fraction is lost in writing, so the value is compared with what the plain date text
        // reads as, not with c.absoluteTime.
        EXPECT_EQ(read->AbsoluteTime(),
                  ReadBody(std::string("<date>") + c.text + "</date>")->AbsoluteTime());
    }
}

TEST(PlistXmlTest, ReadsWhatOtherToolsWrite) {
    struct Case {
        const char* body;
        PlistValueRef expected;
    };
    // Base64 may be broken over lines or lack its padding, integers may be hexadecimal or carry a
    // plus sign, and a date may lack its seconds or its time: 01:02 is 3600 + 120 = 3720. A key
    // that comes twice takes the last value here, unlike with Add, which keeps the first.
    const Case cases[] = {
        {"<data>\n\tAAEC\n\tAw==\n\t</data>", PlistValue::NewData({0, 1, 2, 3})},
        {"<data>AAECAw</data>", PlistValue::NewData({0, 1, 2, 3})},
        {"<data></data>", PlistValue::NewData({})},
        {"<integer> 0x1F </integer>", PlistValue::NewInteger(31)},
        {"<integer>+12</integer>", PlistValue::NewInteger(12)},
        {"<integer>-9223372036854775808</integer>",
         PlistValue::NewInteger(std::numeric_limits<int64_t>::min())},
        {"<real>1e3</real>", PlistValue::NewDouble(1000)},
        {"<real>+infinity</real>", PlistValue::NewDouble(std::numeric_limits<double>::infinity())},
        {"<real>-inf</real>", PlistValue::NewDouble(-std::numeric_limits<double>::infinity())},
        {"<real>.5</real>", PlistValue::NewDouble(0.5)},
        {"<date>2001-01-02Z</date>", PlistValue::NewDate(86400)},
        {"<date>2001-01-01T01:02Z</date>", PlistValue::NewDate(3720)},
        {"<string>a<![CDATA[<b>]]>&#x263A;&lt;</string>", PlistValue::NewString("a<b>☺<")},
        {"<string/>", PlistValue::NewString("")},
        {"<!-- note --><dict><key>k</key><!-- c --><true/><key>k</key><false/></dict>",
         Dict({{"k", PlistValue::NewBoolean(false)}})},
        {"<string>line\r\nend</string>", PlistValue::NewString("line\nend")},
    };
    for (const Case& c : cases) {
        const PlistValueRef read = ReadBody(c.body);
        ASSERT_TRUE(read) << c.body;
        EXPECT_TRUE(read->Equals(*c.expected)) << c.body << " read as " << PlistXml::Write(read);
    }
}

TEST(PlistXmlTest, ReadsUtf16Documents) {
    // FF FE is the byte order mark for little endian, so each ASCII character is followed by a
    // zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c :
         std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>Gr")) {
        utf16 += c;
        utf16 += '\0';
    }
    // ü, ß and e as two bytes each. The length is given because the first zero byte would
    // otherwise end the string.
    utf16 += std::string("\xFC\0\xDF\0e\0", 6);
    for (const char c : std::string("</string></plist>")) {
        utf16 += c;
        utf16 += '\0';
    }
    const PlistValueRef read = PlistXml::Read(utf16);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Str(), "Grüße");
}

TEST(PlistXmlTest, RejectsWhatIsNotAPropertyList) {
    // The PNG bytes need an explicit length of 20, since a zero byte stands among them. The cut at
    // 60 characters falls right after the opening plist tag, so neither content nor closing tag is
    // left. 9223372036854775808 is one above the largest signed 64-bit integer, 2021 had no 29
    // February, and a single base64 character holds 6 bits, less than a byte. The 2000 arrays are
    // well-formed XML but nested too deeply for the reader.
    const std::string cases[] = {
        "",
        "   \n",
        "not xml at all",
        std::string("\x89PNG\r\n\x1a\n\x00\x01\xff\xfe garbage", 20),
        Wrap("<dict><key>a</key><string>b</string>").substr(0, 60),
        "<html><body/></html>",
        "<plist></plist>",
        Wrap("<true/><false/>"),
        Wrap("<integer>9223372036854775808</integer>"),
        Wrap("<integer>12abc</integer>"),
        Wrap("<integer></integer>"),
        Wrap("<real>one</real>"),
        Wrap("<date>2021-02-29T00:00:00Z</date>"),
        Wrap("<date>2021-01-01 00:00:00</date>"),
        Wrap("<data>AA*B</data>"),
        Wrap("<data>A</data>"),
        Wrap("<dict><string>no key</string></dict>"),
        Wrap("<dict><key>a</key></dict>"),
        Wrap("<array>loose text</array>"),
        Wrap("<string>a<b/></string>"),
        Wrap(Nested(2000)),
    };
    for (const std::string& bytes : cases) {
        std::string error;
        EXPECT_FALSE(PlistXml::Read(bytes, &error)) << bytes.substr(0, 80);
        EXPECT_FALSE(error.empty()) << bytes.substr(0, 80);
    }
}

TEST(PlistXmlTest, UnknownElementsKeepTheirXml) {
    const PlistValueRef read =
        ReadBody("<array><integer>1</integer><null/><uid a=\"1\">7</uid></array>");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Count(), 3);
    // An element of an unknown kind doesn't fail the document: it becomes an Other value that
    // keeps its name and its XML, attributes and content included.
    const PlistValueRef null = read->Item(1);
    EXPECT_EQ(null->GetType(), PlistValue::Type::Other);
    EXPECT_EQ(null->TypeDescription(), "null");
    EXPECT_EQ(null->OtherXML(), "<null/>");
    EXPECT_EQ(read->Item(2)->OtherXML(), "<uid a=\"1\">7</uid>");

    const PlistValueRef again = PlistXml::Read(PlistXml::Write(read));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Equals(*read));
}

TEST(PlistXmlTest, KindsWithoutXmlFormAreWrittenAsTheyCanBe) {
    auto dictionary = Dict({
        {"url", PlistValue::NewURL("/home/ann/a b")},
        {"uuid", PlistValue::NewUUID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")},
        {"formless", PlistValue::NewOther("CFNull", 16, "")},
        {"kept", PlistValue::NewInteger(1)},
    });
    // This overload takes a value as the key; a plist's XML has text keys, so the number 7 is
    // written as "7".
    dictionary->Add(PlistValue::NewInteger(7), PlistValue::NewString("number key"));
    const PlistValueRef read = PlistXml::Read(PlistXml::Write(dictionary));
    ASSERT_TRUE(read);
    // URL and UUID come back as plain strings, and formless is left out together with its key, as
    // it has no XML to write.
    EXPECT_TRUE(read->Equals(*Dict({
        {"url", PlistValue::NewString("/home/ann/a b")},
        {"uuid", PlistValue::NewString("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")},
        {"kept", PlistValue::NewInteger(1)},
        {"7", PlistValue::NewString("number key")},
    }))) << PlistXml::Write(read);
    EXPECT_THROW(PlistXml::Write(nullptr), fw::NilObjectException);
}

// ---- Interoperation with Python's plistlib ----

// Prints a property list as one line: kinds and values, data in hex, dates in ISO form.
constexpr const char* kDumpScript = R"(
import datetime, plistlib, sys
def dump(v):
    if isinstance(v, dict):
        return '{' + ','.join(ascii(k) + ':' + dump(x) for k, x in v.items()) + '}'
    if isinstance(v, list):
        return '[' + ','.join(dump(x) for x in v) + ']'
    if isinstance(v, bytes):
        return 'data:' + v.hex()
    if isinstance(v, datetime.datetime):
        return 'date:' + v.isoformat()
    return type(v).__name__ + ':' + ascii(v)
with open(sys.argv[1], 'rb') as f:
    print(dump(plistlib.load(f)))
)";

constexpr const char* kWriteScript = R"(
import datetime, plistlib, sys
value = {
    'text': 'Gr\u00fc\u00dfe <&> \u65e5\u672c',
    'int': -9223372036854775808,
    'max': 9223372036854775807,
    'real': 0.1,
    'inf': float('inf'),
    'yes': True,
    'no': False,
    'date': datetime.datetime(2000, 12, 31, 23, 59, 59),
    'data': bytes(range(256)),
    'list': [1, 'x', {'k': [], 'e': {}}],
}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(value, f, sort_keys=False)
)";

class PlistXmlInteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The exit status is nonzero when either Python or the module is lacking. Skipping in
        // SetUp keeps the test body from running.
        if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 with plistlib is not installed";
    }

    // Runs a Python script with the path as its argument; its standard output.
    std::string RunPython(const char* script, const std::filesystem::path& argument) {
        const auto scriptFile = dir_.Path() / "script.py";
        testsupport::WriteFile(scriptFile, script);
        const std::string command =
            "python3 '" + scriptFile.string() + "' '" + argument.string() + "'";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t count;
            while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, count);
            // pclose waits for Python and gives its exit status, so a script that raised an
            // exception fails the test here.
            EXPECT_EQ(pclose(pipe), 0) << output;
        }
        return output;
    }

    testsupport::TempDir dir_;
};

TEST_F(PlistXmlInteropTest, PlistlibReadsOurFilesUnchanged) {
    const auto file = dir_.Path() / "ours.plist";
    const std::vector<uint8_t> data = Bytes(200);
    testsupport::WriteFile(
        file, PlistXml::Write(Dict({
                  {"text", PlistValue::NewString("Grüße <&>\t日本\r\n")},
                  {"min", PlistValue::NewInteger(std::numeric_limits<int64_t>::min())},
                  {"real", PlistValue::NewDouble(0.1)},
                  {"inf", PlistValue::NewDouble(std::numeric_limits<double>::infinity())},
                  {"yes", PlistValue::NewBoolean(true)},
                  {"date", PlistValue::NewDate(604637999.75)},
                  {"data", PlistValue::NewData(data)},
                  {"list", Array({Dict({{"a", PlistValue::NewInteger(1)}}),
                                  PlistValue::NewDictionary(), PlistValue::NewArray()})},
              })));
    // ascii() in the script escapes whatever isn't ASCII, so ü shows as \xfc, and the type names
    // tell True from 1. The date was written with .75 of a second and arrives as a whole :59.
    // Python dictionaries keep the order of the file, so the order of the entries is checked too.
    EXPECT_EQ(RunPython(kDumpScript, file),
              "{'text':str:'Gr\\xfc\\xdfe <&>\\t\\u65e5\\u672c\\r\\n',"
              "'min':int:-9223372036854775808,"
              "'real':float:0.1,"
              "'inf':float:inf,"
              "'yes':bool:True,"
              "'date':date:2020-02-29T02:59:59,"
              "'data':data:" +
                  Hex(data) +
                  ","
                  "'list':[{'a':int:1},{},[]]}\n");
}

TEST_F(PlistXmlInteropTest, WeReadPlistlibFiles) {
    const auto file = dir_.Path() / "theirs.plist";
    RunPython(kWriteScript, file);
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    std::string error;
    const PlistValueRef read = PlistXml::Read(testsupport::ReadFile(file), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->Equals(*Dict({
        {"text", PlistValue::NewString("Grüße <&> 日本")},
        {"int", PlistValue::NewInteger(std::numeric_limits<int64_t>::min())},
        {"max", PlistValue::NewInteger(std::numeric_limits<int64_t>::max())},
        {"real", PlistValue::NewDouble(0.1)},
        {"inf", PlistValue::NewDouble(std::numeric_limits<double>::infinity())},
        {"yes", PlistValue::NewBoolean(true)},
        {"no", PlistValue::NewBoolean(false)},
        {"date", PlistValue::NewDate(-1)},
        {"data", PlistValue::NewData(all)},
        {"list",
         Array({PlistValue::NewInteger(1), PlistValue::NewString("x"),
                Dict({{"k", PlistValue::NewArray()}, {"e", PlistValue::NewDictionary()}})})},
    }))) << PlistXml::Write(read);
}

}  // namespace

namespace {

// Dictionaries find their keys through an index: it must follow every change in step with the
// entries, whose order stays that of insertion.
TEST(PlistDictionaryTest, LookupsFollowAddsSetsAndRemovals) {
    auto dictionary = fw::PlistValue::NewDictionary();
    for (const char* key : {"a", "b", "c", "d"})
        dictionary->Add(key, fw::PlistValue::NewString(std::string("first ") + key));
    // A present key is not added again, while Set replaces the value in place, leaving c between b
    // and d.
    dictionary->Add("b", fw::PlistValue::NewString("second b"));
    dictionary->Set("c", fw::PlistValue::NewString("set c"));
    // Removing a moves b, c and d down one position, so the index must follow for each of them.
    // The second removal finds nothing and returns false.
    EXPECT_TRUE(dictionary->Remove("a"));
    EXPECT_FALSE(dictionary->Remove("a"));
    dictionary->Set("e", fw::PlistValue::NewString("set e"));
    EXPECT_TRUE(dictionary->Remove("c"));
    // A removed key counts as new, so a goes to the end. The order runs from b, c, d to b, c, d,
    // e, then b, d, e, and last b, d, e, a.
    dictionary->Set("a", fw::PlistValue::NewString("back a"));

    std::vector<std::string> order;
    for (int64_t i = 0; i < dictionary->DictCount(); ++i) {
        const std::string key = dictionary->KeyAt(i)->Str();
        order.push_back(key);
        ASSERT_TRUE(dictionary->Lookup(key)) << key;
        EXPECT_TRUE(dictionary->Lookup(key)->Equals(*dictionary->ValueAt(i))) << key;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "e", "a"}));
    EXPECT_EQ(dictionary->Lookup("b")->Str(), "first b") << "adding a present key keeps the first";
    EXPECT_EQ(dictionary->Lookup("a")->Str(), "back a");
    EXPECT_FALSE(dictionary->Lookup("c"));
}

// Reading took time in the square of the keys (40,000 keys: 34 s); it is linear now, and even
// a debug build on a loaded machine stays far below the old figure.
TEST(PlistDictionaryTest, ReadingManyKeysTakesLinearTime) {
    std::string body;
    for (int k = 0; k < 40000; ++k)
        body +=
            "<key>Key" + std::to_string(k) + "</key><integer>" + std::to_string(k) + "</integer>";
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
        "</dict></plist>";
    const auto start = std::chrono::steady_clock::now();
    const fw::PlistValueRef root = fw::PlistXml::Read(document);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(root);
    EXPECT_EQ(root->DictCount(), 40000);
    EXPECT_EQ(root->Lookup("Key39999")->IntegerValue(), 39999);
    EXPECT_LT(took, std::chrono::seconds(8));
}

}  // namespace
