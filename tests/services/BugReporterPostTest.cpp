// The report post: its fields for each use of the form, the preferences attachment, the form
// encoding, and how the server's reply is read.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <string>
#include <vector>

#include "core/GlobalMethods.h"
#include "platform/prefs/Preferences.h"
#include "services/ServiceConfig.h"
#include "services/bugreport/BugReporter.h"
#include "services/bugreport/ReportPost.h"
#include "support/TestEnv.h"

namespace {

using BugReporter::FormFields;
using BugReporter::ReportInput;

// Checks both directions of the exchange with the report server without sending anything: the form
// fields built from a ReportInput and an optional attachment, their encoding, and the reading of a
// status and body into a ReplyOutcome. Fields are an ordered list of name and value pairs; Names
// exposes the order and Value looks up one entry. The application info and the report address are
// settings shared by the whole program, so a test that changes them puts them back afterwards.
std::vector<std::string> Names(const FormFields& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields) names.push_back(field.first);
    return names;
}

// The first match wins. A missing field gives a marker text instead of an empty string, because
// several fields are legitimately sent empty and the two cases must not look alike.
std::string Value(const FormFields& fields, const std::string& name) {
    for (const auto& field : fields) {
        if (field.first == name) return field.second;
    }
    return "<absent>";
}

class BugReporterPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        BugReporter::ApplicationInfo info;
        // Gives the appversion field a known value, whatever version is being built.
        info.shortVersion = "1.1.5";
        BugReporter::SetApplicationInfo(info);
    }
    void TearDown() override { BugReporter::SetApplicationInfo({}); }
};

TEST_F(BugReporterPostTest, FieldsForEachUseOfTheForm) {
    const BugReporter::Attachment prefs{"PD94bWw=", "com.tarvexsw.Orvanel.plist"};
    struct Case {
        const char* what;
        ReportInput input;
        std::optional<BugReporter::Attachment> attachment;
        // Holds the fields that matter to the case. The name and subject values are not compared,
        // so a change there would pass unnoticed.
        std::vector<std::pair<std::string, std::string>> expected;
        // Eleven fields are sent in each case; the attachment adds filedata and filename, which
        // makes 13. The second case passes an attachment too but stays at 11, because the unticked
        // box holds it back together with the profile.
        size_t count;
    };
    const std::vector<Case> cases = {
        {"contact support, profile ticked, preferences attached",
         {0, "PROFILE", "Ann", " ann@example.com ", "Subject", "Hello", "", true},
         prefs,
         {{"systemprofile", "PROFILE"},
          {"email", " ann@example.com "},
          {"message", "Hello"},
          {"crashlog", ""},
          {"contact_us_style", "y"},
          {"filedata", "PD94bWw="},
          {"filename", "com.tarvexsw.Orvanel.plist"}},
         13},
        {"profile box unticked: no profile, no preferences",
         {0, "PROFILE", "Ann", "a@b.c", "", "", "", false},
         prefs,
         {{"systemprofile", ""},
          {"message", "No information from the user provided."},
          {"filedata", "<absent>"}},
         11},
        {"a crash sends its report",
         {-1, "", "", "a@b.c", "", " ", "CRASH", true},
         std::nullopt,
         {{"message", " "}, {"crashlog", "CRASH"}, {"contact_us_style", "n"}},
         11},
        {"a crash log of the last run",
         {1, "", "", "a@b.c", "", "x", "LOG", true},
         std::nullopt,
         {{"crashlog", "LOG"}, {"contact_us_style", "n"}},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first number of the input picks the use of the form: 0 gives contact_us_style "y",
        // while -1 and 1 give "n". An empty message is replaced by a standard sentence, but a
        // single blank is sent as it is, and the blanks around the email address are kept.
        const FormFields fields = BugReporter::ReportFields(c.input, c.attachment);
        ASSERT_EQ(fields.size(), c.count);
        const std::vector<std::string> names = Names(fields);
        // The eleven basic names must come first and in this order; the attachment's names can
        // only follow them.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 11),
                  (std::vector<std::string>{"reporttype", "appname", "appversion", "sysversion",
                                            "systemprofile", "name", "email", "subject", "message",
                                            "crashlog", "contact_us_style"}));
        EXPECT_EQ(Value(fields, "reporttype"), "bugreport");
        EXPECT_EQ(Value(fields, "appname"), "Orvanel");
        EXPECT_EQ(Value(fields, "appversion"), "1.1.5");
        EXPECT_EQ(Value(fields, "sysversion"), GlobalMethods::GetSystemVersion(false));
        for (const auto& [name, value] : c.expected) EXPECT_EQ(Value(fields, name), value) << name;
    }
}

TEST_F(BugReporterPostTest, ThePreferencesFileTravelsInBase64LinesOf76) {
    // Preferences are looked up under a temporary home, so the real user's file is neither read
    // nor overwritten, and the first call finds no file.
    testsupport::TempHome home;
    EXPECT_FALSE(BugReporter::PreferencesAttachment().has_value());
    // 200 bytes become 268 base64 characters, as each 3 bytes or final remainder give 4. That
    // fills three lines of 76 and leaves 40 for a fourth, so more than one line break can be
    // checked.
    const std::string bytes(200, 'p');
    testsupport::WriteFile(platform::Preferences::DomainFile("com.tarvexsw.Orvanel"), bytes);

    const std::optional<BugReporter::Attachment> attachment = BugReporter::PreferencesAttachment();

    ASSERT_TRUE(attachment.has_value());
    EXPECT_EQ(attachment->fileName, "com.tarvexsw.Orvanel.plist");
    const std::string& lines = attachment->base64Lines;
    EXPECT_EQ(lines.find("\r\n"), 76u);
    // The second line starts at 78, after 76 characters and the two of the break, and its own
    // break follows at 78 + 76 = 154.
    EXPECT_EQ(lines.find("\r\n", 78), 154u);
    std::string joined = lines;
    // The breaks are taken out before decoding, so the comparison covers the content alone.
    joined.erase(std::remove(joined.begin(), joined.end(), '\r'), joined.end());
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(joined)).toStdString(), bytes);
}

TEST_F(BugReporterPostTest, FormEncodingWritesBlanksAsPlusAndEscapesTheRest) {
    // The separators & and = must be escaped inside a value, or the server would see further
    // fields, and a real plus must become %2B because + stands for a blank. The accented letter is
    // escaped as its two UTF-8 bytes, %C3 and %A9.
    EXPECT_EQ(BugReporter::FormEncode({{"name", "Ann Lee"}, {"note", "a&b=c+d/é\n"}}),
              "name=Ann+Lee&note=a%26b%3Dc%2Bd%2F%C3%A9%0A");
}

TEST_F(BugReporterPostTest, RepliesCountAsReceivedOnlyWhenTheyBeginWithSuccess) {
    struct Case {
        const char* what;
        int64_t status;
        std::string content;
        bool received;
        std::string link;
    };
    const std::vector<Case> cases = {
        {"success with a link", 200, "success https://support.example/t/42 ", true,
         "https://support.example/t/42"},
        {"success twice: the text between", 200, "\nSUCCESS  http://x.example/1 success trailer",
         true, "http://x.example/1"},
        {"success alone", 200, "Success", true, ""},
        {"a text that merely contains the word", 200, "Unsuccessful: database down", false, ""},
        {"an error status whose body says success", 500, "success http://x.example/2", false, ""},
        {"an error page", 404, "<html>Not found</html>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The word counts in any letter case and after leading white space, but the status is
        // judged as well: a 500 is not received even if its body starts with it. The link is the
        // trimmed text after the word, up to a second "success" if there is one.
        const BugReporter::ReplyOutcome outcome = BugReporter::ReadReply(c.status, c.content);
        EXPECT_EQ(outcome.received, c.received);
        EXPECT_EQ(outcome.link, c.link);
    }
}

TEST_F(BugReporterPostTest, OnlyWebAddressesAreOpenedAsTicketLinks) {
    // The scheme is compared without regard to letter case.
    for (const char* link : {"https://support.example/t/1", "HTTP://support.example/t"}) {
        EXPECT_TRUE(BugReporter::IsWebLink(link)) << link;
    }
    // An address with a web scheme but no host is refused, and so is a host without a scheme.
    for (const char* link : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/",
                             "https://", "support.example/t/1"}) {
        EXPECT_FALSE(BugReporter::IsWebLink(link)) << link;
    }
}

TEST_F(BugReporterPostTest, TheReportGoesToTheServiceAddress) {
    EXPECT_EQ(BugReporter::ReportAddress(), services::ServiceURL() + "/postback/bugreporter.php");
    BugReporter::SetReportAddressForTesting("http://127.0.0.1:1/report");
    EXPECT_EQ(BugReporter::ReportAddress(), "http://127.0.0.1:1/report");
    // Takes the override away again; otherwise later tests in the same process would keep the
    // local address.
    BugReporter::SetReportAddressForTesting(std::nullopt);
}

}  // namespace
