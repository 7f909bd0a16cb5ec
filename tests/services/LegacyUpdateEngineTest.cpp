// The program's own feed check against a real local server: the outcome of each kind of feed,
// interactive and automatic, the stored status, the offered update and the check dispatch.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "fw/System.h"
#include "services/UpdateTestSupport.h"
#include "services/update/LegacyUpdateEngine.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/UpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"

namespace {

using testsupport::HttpReply;
using updatetest::HookRecorder;
using updatetest::Progress;
using updatetest::WaitUntil;

// Runs the update check from request to result: a local server hands out a feed, the engine
// fetches and judges it, and the outcome is read from the stored status and from what HookRecorder
// collected as messages, offers and progress. Feed writes a complete feed for a version, and
// Shifted derives that version from the running one, so the tests keep their meaning when the
// program's version changes. The engine works in the background, so a test waits until it is no
// longer busy before it looks at results. The last group goes through CoreBasicUI and UpdateCheck,
// which choose the engine and refuse checks that cannot run.
std::string Feed(const std::string& version, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?><updates><orvanel><version>" + version +
           "</version><minimumSystemVersion>12</minimumSystemVersion>"
           "<macpath>https://example.invalid/Orvanel.dmg</macpath>"
           "<linuxpath>https://example.invalid/Orvanel.tar.gz</linuxpath>"
           "<releasenotes><![CDATA[<p>Faster <b>moves</b></p>]]></releasenotes>" +
           extra + "</orvanel></updates>";
}

// A version above, equal to and below the running one.
std::string Shifted(int64_t bugDelta) {
    // Changes just the last of the three numbers: for a running 3.2.5, a delta of 1 gives 3.2.6
    // and a delta of -1 gives 3.2.4.
    return std::to_string(ORVANEL_VERSION_MAJOR) + "." + std::to_string(ORVANEL_VERSION_MINOR) +
           "." + std::to_string(ORVANEL_VERSION_BUGFIX + bugDelta);
}

class LegacyUpdateEngineTest : public testsupport::PrefsTest {
protected:
    // Runs one check of the engine against the reply and waits for its end.
    void Check(const std::string& body, bool interactive) {
        HttpReply reply;
        reply.body = body;
        // The reply must be in place before Get, as the request may arrive at once.
        server_.SetReply("/feed", reply);
        // Decides whether an outcome is also told to the user; the status is stored either way.
        engine_.showAllNotices = interactive;
        engine_.Get(server_.Url("/feed"));
        // On a timeout this leaves the helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(WaitUntil([&] { return !engine_.Busy(); }));
    }
    // Reads the status from the preferences, where it is kept for automatic checks as well,
    // although those show no message.
    static std::string LastMessage() {
        return CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg");
    }

    // Members are destroyed in reverse order, so the engine goes first, while the recorder and the
    // server still exist.
    testsupport::LocalHttpServer server_;
    HookRecorder hooks_;
    LegacyUpdateEngine engine_;
};

TEST_F(LegacyUpdateEngineTest, EachFeedGivesItsStatusAndInteractiveMessage) {
    const std::string header = "Software Update check has been run.\n\n";
    struct Case {
        std::string body;
        std::string status;
        bool offers;
    };
    const std::string newer = "An update to version " + Shifted(1) + " is available.";
    // A fourth number after an equal version is ignored, so it is no update. An empty version and
    // a missing version element both count as a feed that cannot be parsed, whereas well-formed
    // markup without the product's element gets a message of its own.
    const std::vector<Case> cases = {
        {Feed(Shifted(1)), newer, true},
        {Feed(Shifted(0)), "No new software updates were available.", false},
        {Feed(Shifted(0) + ".9"), "No new software updates were available.", false},
        {Feed(Shifted(-1)), "This copy is newer than posted on our site!", false},
        {Feed(""), "Software Update XML could not be parsed.", false},
        {"<updates><orvanel><winpath>x</winpath></orvanel></updates>",
         "Software Update XML could not be parsed.", false},
        {"<html><body>Not Found</body></html>", "Software not found in Software Update XML feed.",
         false},
        {"this is <not xml", "Software Update XML could not be parsed.", false},
        {"", "Software Update XML could not be parsed.", false},
    };
    for (const bool interactive : {true, false}) {
        for (const Case& c : cases) {
            // The recorder collects over the whole test, so it is emptied before each check;
            // otherwise the counts of one or none would not hold.
            hooks_.messages.clear();
            hooks_.offers.clear();
            Check(c.body, interactive);
            SCOPED_TRACE(c.body + (interactive ? " (interactive)" : " (automatic)"));
            EXPECT_EQ(LastMessage(), c.status);
            EXPECT_EQ(hooks_.offers.size(), c.offers ? 1u : 0u);
            // An offer needs no message: the window itself tells the user.
            const bool toldUser = interactive && !c.offers;
            ASSERT_EQ(hooks_.messages.size(), toldUser ? 1u : 0u);
            if (toldUser) {
                // The user sees the stored status with a fixed heading in front.
                EXPECT_EQ(hooks_.messages[0], header + c.status);
            }
        }
    }
}

TEST_F(LegacyUpdateEngineTest, AnOfferCarriesTheLinuxDownloadAndTheReleaseNotesPage) {
    // Taken before the check, so the stored time can be shown to come from this run; the
    // comparison below allows one second of slack.
    const double before = fw::Date::Now()->TotalSeconds();
    Check(Feed(Shifted(1)), false);
    ASSERT_EQ(hooks_.offers.size(), 1u);
    const UpdateHooks::UpdateOffer& offer = hooks_.offers[0];
    EXPECT_EQ(offer.version, Shifted(1));
    // The feed names a different file for the Mac, so this shows that the Linux path was picked.
    EXPECT_EQ(offer.downloadURL, "https://example.invalid/Orvanel.tar.gz");
    EXPECT_FALSE(offer.ignoredVersion);
    // The markup from the feed's CDATA part goes into the page unescaped, inside a fixed frame
    // with title and style.
    EXPECT_EQ(offer.releaseNotesPage,
              "<html><head><title>Update Available</title><style type='text/css'>body "
              "{font-family:Verdana;font-size:11px;padding:0px;margin:10px;}</style></head><body "
              "bgcolor='#FFFFFF'><p>Faster <b>moves</b></p></body></html>");
    EXPECT_GE(CorePreferences::GetPrefsNumberValue("SoftwareUpdateLastCheck"), before - 1);
    EXPECT_EQ(hooks_.progress.back(), (Progress{0, 0, false, ""})) << "the panes are at rest";
}

TEST_F(LegacyUpdateEngineTest, AnIgnoredVersionIsOfferedOnlyWhenTheUserAsks) {
    CorePreferences::SetPrefsValue("SoftwareUpdateIgnoreVersion", Shifted(1));
    Check(Feed(Shifted(1)), false);
    EXPECT_TRUE(hooks_.offers.empty());
    // The status still reports the update; ignoring a version holds back the offer, not the result
    // of the check.
    EXPECT_EQ(LastMessage(), "An update to version " + Shifted(1) + " is available.");

    Check(Feed(Shifted(1)), true);
    ASSERT_EQ(hooks_.offers.size(), 1u);
    EXPECT_TRUE(hooks_.offers[0].ignoredVersion) << "its do-not-remind box comes ticked";

    // Ignoring applies to the one stored version, so a higher one is offered even by an automatic
    // check and comes without the tick. The recorder is not emptied here, hence the count of two.
    Check(Feed(Shifted(2)), false);
    ASSERT_EQ(hooks_.offers.size(), 2u) << "another version is offered again";
    EXPECT_FALSE(hooks_.offers[1].ignoredVersion);
}

TEST_F(LegacyUpdateEngineTest, ProgressFollowsTheAnnouncedSize) {
    // The 2,000 blanks make the body larger without changing what the feed says.
    Check(Feed(Shifted(0), std::string(2000, ' ')), false);
    ASSERT_FALSE(hooks_.progress.empty());
    // The last entry is left out, because it is the one that resets the panes. Writing i + 1 on
    // the left avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < hooks_.progress.size(); ++i) {
        EXPECT_EQ(hooks_.progress[i].maximum, 100);
        EXPECT_EQ(hooks_.progress[i].text, "Checking...");
    }
    // The entry before the reset must have reached the full value, so the bar ends complete even
    // though it is cleared right after.
    EXPECT_EQ(hooks_.progress[hooks_.progress.size() - 2].value, 100);
}

TEST_F(LegacyUpdateEngineTest, SocketErrorsStoreTheirTitleAndLeaveTheTimeAlone) {
    // A recognisable old time: if the failed check stored a new one, the comparison below would
    // fail.
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", 1234.0, false);
    HttpReply reply;
    reply.closeWithoutReply = true;
    server_.SetReply("/feed", reply);
    engine_.Get(server_.Url("/feed"));
    ASSERT_TRUE(WaitUntil([&] { return !engine_.Busy(); }));
    // Just the start of the text is compared, so the wording of the error is left open.
    EXPECT_EQ(LastMessage().rfind("Error: ", 0), 0u);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("SoftwareUpdateLastCheck"), 1234.0);
    EXPECT_EQ(hooks_.progress.back(), (Progress{0, 0, false, ""}));
}

TEST_F(LegacyUpdateEngineTest, OurOwnDisconnectionStoresNothingButStillResetsThePanes) {
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", "kept");
    HttpReply reply;
    // The answer is held back for three seconds, so the request is still open when Disconnect
    // comes.
    reply.delay = std::chrono::milliseconds(3000);
    server_.SetReply("/feed", reply);
    engine_.Get(server_.Url("/feed"));
    engine_.Disconnect();
    // There is no waiting here: Disconnect must have ended the check by the time it returns.
    EXPECT_FALSE(engine_.Busy());
    // A disconnection of our own is not an error, so the earlier status must survive, while the
    // panes still go back to rest.
    EXPECT_EQ(LastMessage(), "kept");
    ASSERT_FALSE(hooks_.progress.empty());
    EXPECT_EQ(hooks_.progress.back(), (Progress{0, 0, false, ""}));
}

TEST_F(LegacyUpdateEngineTest, TheFeedComesOverHttpsFromAServerWhoseCertificateIsTrusted) {
    testsupport::TempDir folder;
    testsupport::LocalTlsServer tls(folder.Path());
    // Without a usable openssl there is no server to talk to, and the test is skipped rather than
    // failed.
    if (!tls.Running()) GTEST_SKIP() << "openssl cannot run a test server here";
    tls.Serve("feed", 200, {{"Content-Type", "text/xml"}}, Feed(Shifted(1)));

    // A server that cannot prove who it is drives nothing.
    engine_.Get(tls.Url("/feed"));
    ASSERT_TRUE(WaitUntil([&] { return !engine_.Busy(); }));
    EXPECT_TRUE(hooks_.offers.empty());
    // The refused certificate is reported as a socket error, and the feed behind it, which would
    // give an offer, has no effect.
    EXPECT_EQ(LastMessage(), "Error: Unknown Socket Error");

    // Comes after the refused attempt on purpose. The same server and feed now lead to an offer,
    // so the certificate alone made the difference.
    engine_.UseCertificateAuthorityFileForTesting(tls.CertificateFile());
    engine_.Get(tls.Url("/feed"));
    ASSERT_TRUE(WaitUntil([&] { return !engine_.Busy(); }));
    ASSERT_EQ(hooks_.offers.size(), 1u);
    EXPECT_EQ(hooks_.offers[0].version, Shifted(1));
}

// Adds a reset of the update configuration, which lives outside the fixture, before and after each
// test, so that an engine set up by one test is not found by the next. The base class is set up
// first and taken down last.
class UpdateDispatchTest : public LegacyUpdateEngineTest {
protected:
    void SetUp() override {
        LegacyUpdateEngineTest::SetUp();
        UpdateCheck::ResetForTesting();
    }
    void TearDown() override {
        UpdateCheck::ResetForTesting();
        LegacyUpdateEngineTest::TearDown();
    }
};

TEST_F(UpdateDispatchTest, WithoutUpdateCheckingThereIsNoEngineAndChecksDoNothing) {
    // The first argument turns update checking on. With it off, the second one makes no difference
    // and no engine is created.
    EXPECT_FALSE(UpdateCheck::ConfigureSU(false, true));
    EXPECT_EQ(CoreBasicUI::xUpdateChecker, nullptr);
    // False as second argument means the user asked. Even then nothing is shown, as there is no
    // engine to ask.
    CoreBasicUI::ShowCheckForUpdates("", false);
    EXPECT_TRUE(hooks_.messages.empty());
    EXPECT_TRUE(hooks_.progress.empty());
}

TEST_F(UpdateDispatchTest, NoFrameworkIsFoundOnLinuxSoTheFeedCheckServes) {
    fw::System::LogCapture log;
    // The result tells whether the Sparkle framework is in use. False is no failure here: the
    // program's own engine is created all the same, and the miss goes to the log, not to the user.
    EXPECT_FALSE(UpdateCheck::ConfigureSU(true, true));
    ASSERT_NE(CoreBasicUI::xUpdateChecker, nullptr);
    EXPECT_EQ(CoreBasicUI::xSparkleChecker, nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "Failed to load Sparkle updater framework as it could not be found!"}));
    EXPECT_TRUE(hooks_.messages.empty());
}

TEST_F(UpdateDispatchTest, AnInteractiveCheckOfflineShowsOnlyTheConnectionMessage) {
    UpdateCheck::ConfigureSU(true, false);
    // The connection test is answered by the recorder, so no real network state is involved.
    hooks_.connected = false;
    CoreBasicUI::ShowCheckForUpdates("", false);
    EXPECT_EQ(hooks_.messages,
              (std::vector<std::string>{"Cannot check for updates without an internet "
                                        "connection.\n\nPlease connect to the internet and try "
                                        "again."}));
    EXPECT_TRUE(hooks_.progress.empty());
    // The check stops before the engine starts, so there is neither progress nor a request.
    EXPECT_FALSE(CoreBasicUI::xUpdateChecker->Busy());
}

TEST_F(UpdateDispatchTest, ACheckWhileOneRunsIsRefusedAndTheRunningOneGoesOn) {
    UpdateCheck::ConfigureSU(true, false);
    HttpReply reply;
    reply.body = Feed(Shifted(0));
    // Keeps the first check open long enough for both later calls to meet a busy engine.
    reply.delay = std::chrono::milliseconds(300);
    server_.SetReply("/feed", reply);
    // The engine made by ConfigureSU is used here, not the fixture's engine_, because the dispatch
    // looks at the shared one.
    CoreBasicUI::xUpdateChecker->showAllNotices = true;
    CoreBasicUI::xUpdateChecker->Get(server_.Url("/feed"));

    CoreBasicUI::ShowCheckForUpdates("", true);
    EXPECT_TRUE(hooks_.messages.empty()) << "an automatic check ends silently";
    // The same refusal is told to the user when the user asked for the check.
    CoreBasicUI::ShowCheckForUpdates("", false);
    EXPECT_EQ(hooks_.messages,
              (std::vector<std::string>{"Cannot check for updates while another update checking "
                                        "process is still active."}));
    ASSERT_TRUE(WaitUntil([] { return !CoreBasicUI::xUpdateChecker->Busy(); }));
    EXPECT_EQ(LastMessage(), "No new software updates were available.");
    // One request in all proves that neither refused check reached the server, and the stored
    // status comes from the first one.
    EXPECT_EQ(server_.Requests().size(), 1u);
}

}  // namespace
