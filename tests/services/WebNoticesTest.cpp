// The notice checker: which replies show a notice, the id rules, the seen-lists, and one
// request through a real local server.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "services/UpdateTestSupport.h"
#include "services/update/WebNotices.h"
#include "support/LocalHttpServer.h"

namespace {

using updatetest::HookRecorder;

std::string Notice(const std::string& id, const std::string& message = "<p>Hello</p>",
                   const std::string& root = "notices") {
    // CDATA lets a message such as "<b>Sale</b>" pass as plain text and not as child elements. A
    // message containing "]]>" would end the section early.
    return "<" + root + "><latestnotice><UUID>" + id + "</UUID><message><![CDATA[" + message +
           "]]></message></latestnotice></" + root + ">";
}

class WebNoticesTest : public testsupport::PrefsTest {
protected:
    // Declared before checker_, so the checker is destroyed first, while the hooks are still
    // installed.
    HookRecorder hooks_;
    WebNotices checker_;
};

TEST_F(WebNoticesTest, TheIdIsTheNumberAtTheStartOfItsText) {
    struct Case {
        std::string text;
        int64_t id;
    };
    // The fraction is cut off toward zero, so 3.9 gives 3 and -3.9 gives -3. Text without a number
    // at its start gives 0, and that notice is still shown.
    const Case cases[] = {{"42", 42}, {"12abc", 12}, {"3.9", 3}, {"-3.9", -3}, {"abc", 0}, {"", 0}};
    for (const Case& c : cases) {
        // Two cases end in id 0; without clearing, the second would count as already open and not
        // be shown.
        hooks_.shownNotices.clear();
        checker_.EvaluatePage(Notice(c.text));
        ASSERT_EQ(hooks_.shownNotices.size(), 1u) << c.text;
        EXPECT_EQ(hooks_.shownNotices[0], c.id) << c.text;
    }
}

TEST_F(WebNoticesTest, RepliesWithoutANoticeShowNothing) {
    for (const std::string& body :
         {std::string(), std::string("<html><body>500</body>"), std::string("<notices/>"),
          std::string("<notices><other/></notices>")}) {
        checker_.EvaluatePage(body);
    }
    EXPECT_TRUE(hooks_.shownNotices.empty());
}

TEST_F(WebNoticesTest, AnyRootServesAndOnlyTheFirstNoticeCounts) {
    // Within the first notice, too, only the first message is used, so neither "second" nor id 8
    // may appear.
    checker_.EvaluatePage(
        "<reply><latestnotice><UUID>7</UUID><message>first</message><message>second</message>"
        "</latestnotice><latestnotice><UUID>8</UUID></latestnotice></reply>");
    EXPECT_EQ(hooks_.shownNotices, (std::vector<int64_t>{7}));
    EXPECT_EQ(hooks_.noticePages, (std::vector<std::string>{"first"}));
}

TEST_F(WebNoticesTest, ASeenOrOpenNoticeIsNotShownAgain) {
    // The two lists are kept apart, but an id in either one is enough to hold the notice back.
    CorePreferences::SetPrefsValue("WebNoticesAcknowledged", "5,9");
    CorePreferences::SetPrefsValue("WebNoticesIgnored", "11");
    for (const char* id : {"5", "9", "11"}) checker_.EvaluatePage(Notice(id));
    EXPECT_TRUE(hooks_.shownNotices.empty());

    checker_.EvaluatePage(Notice("12"));
    // Nothing has been acknowledged here; the repeat is held back because the recorder reports 12
    // as shown.
    checker_.EvaluatePage(Notice("12"));
    checker_.EvaluatePage(Notice("13"));
    EXPECT_EQ(hooks_.shownNotices, (std::vector<int64_t>{12, 13})) << "12 is still on screen";
}

TEST_F(WebNoticesTest, AnEmptyListEntryCountsAsIdZero) {
    // The entries of "4,,x" are read as 4, 0 and 0, so a notice with id 0 counts as seen.
    CorePreferences::SetPrefsValue("WebNoticesAcknowledged", "4,,x");
    checker_.EvaluatePage(Notice("0"));
    EXPECT_TRUE(hooks_.shownNotices.empty());
    // Adding writes the list back as numbers, which turns "4,,x" into "4,0,0,6". An id that is
    // already there is not added twice.
    WebNotices::AddToList("WebNoticesAcknowledged", 6);
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("WebNoticesAcknowledged"), "4,0,0,6");
    WebNotices::AddToList("WebNoticesAcknowledged", 6);
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("WebNoticesAcknowledged"), "4,0,0,6");
}

TEST_F(WebNoticesTest, ARequestAsksTheAnnouncementsAddressAndShowsItsNotice) {
    testsupport::LocalHttpServer server;
    testsupport::HttpReply reply;
    // An error status on purpose: the body is still evaluated and its notice shown.
    reply.status = 404;
    reply.body = Notice("21", "<b>Sale</b>");
    server.SetDefaultReply(reply);
    checker_.Get(server.Url("/postback/checkannouncements.php?productsku=Orvanel"));
    ASSERT_TRUE(updatetest::WaitUntil([&] { return !checker_.IsConnected(); }));
    EXPECT_EQ(hooks_.shownNotices, (std::vector<int64_t>{21})) << "the status is not looked at";
    EXPECT_EQ(hooks_.noticePages, (std::vector<std::string>{"<b>Sale</b>"}));
}

TEST_F(WebNoticesTest, NoSocketOrARunningRequestStartsNothing) {
    // With no checker there is nothing to ask with, and the call below has to return quietly.
    CoreWhiteLabel::xWebNoticeChecker.reset();
    CoreWhiteLabel::CheckForWebNotices();
    testsupport::LocalHttpServer server;
    testsupport::HttpReply slow;
    // The late reply keeps the first request open during the second call and the 200 ms watch
    // after it.
    slow.delay = std::chrono::milliseconds(2000);
    server.SetDefaultReply(slow);
    CoreWhiteLabel::CreateWebNoticeChecker();
    CoreWhiteLabel::xWebNoticeChecker->Get(server.Url("/a"));
    CoreWhiteLabel::CheckForWebNotices();
    EXPECT_TRUE(CoreWhiteLabel::xWebNoticeChecker->IsConnected());
    ASSERT_TRUE(updatetest::WaitUntil([&] { return server.ConnectionCount() >= 1; }));
    // The condition is never true, so this just runs the event loop for 200 ms, giving an unwanted
    // second connection time to appear. The result is ignored for that reason.
    updatetest::WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server.ConnectionCount(), 1) << "the second call was not queued";
    // The checker is global and its request is still open, so it is destroyed here, before the
    // local server goes out of scope.
    CoreWhiteLabel::xWebNoticeChecker.reset();
}

}  // namespace
