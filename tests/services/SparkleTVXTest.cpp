// The updater framework's side, driven by a fake framework: the status each event stores, the
// dispatch through the framework, and a framework that fails to start a check.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "fw/System.h"
#include "platform/bundle/Bundle.h"
#include "services/UpdateTestSupport.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/SparkleTVX.h"
#include "services/update/UpdateCheck.h"
#include "support/TestEnv.h"

namespace {

using updatetest::HookRecorder;
using updatetest::Progress;

// Stands in for the real framework: it keeps the last value of each setting and the order of the
// checks, so a test can see what SparkleTVX and UpdateCheck pass on.
struct FakeUpdater : UpdaterFramework {
    void SetAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    void SetUpdateCheckInterval(double seconds) override { interval = seconds; }
    void SetFeedURL(const std::string& url) override { feed = url; }
    bool UpdateInProgress() const override { return inProgress; }
    void CheckForUpdates() override {
        // Throws before recording, so a refused check leaves calls unchanged. The third argument
        // is the message that ends up as the stored status; a background check does not fail this
        // way.
        if (failure) throw UpdaterException("NSGenericException", "r", "Feed refused", {});
        calls.push_back("check");
    }
    void CheckForUpdatesInBackground() override { calls.push_back("background"); }

    // These starting values differ from what ConfigureSU is expected to set, false and 86400, so a
    // setting that was never passed on shows up.
    bool automatic = true;
    double interval = 0;
    std::string feed;
    bool inProgress = false;
    bool failure = false;
    std::vector<std::string> calls;
};

class SparkleTVXTest : public testsupport::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        auto updater = std::make_unique<FakeUpdater>();
        // The raw pointer is taken before the move, since the checker owns the fake afterwards.
        // SparkleLoaded is set by hand because no framework is loaded here.
        fake_ = updater.get();
        CoreBasicUI::xSparkleChecker = std::make_unique<SparkleTVX>(std::move(updater));
        CoreBasicUI::SparkleLoaded = true;
    }
    void TearDown() override {
        // The update services are reset while the test's preferences are still in place, so this
        // comes before the base class's TearDown.
        UpdateCheck::ResetForTesting();
        PrefsTest::TearDown();
    }
    SparkleTVX& Sparkle() { return *CoreBasicUI::xSparkleChecker; }
    static std::string Status() {
        return CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg");
    }

    HookRecorder hooks_;
    // Not owned: valid only while the checker that holds the fake exists.
    FakeUpdater* fake_ = nullptr;
};

TEST_F(SparkleTVXTest, EachEventStoresItsStatusAndRestsThePanes) {
    Sparkle().updaterDidNotFindUpdate();
    EXPECT_EQ(Status(), "No updates are available.");
    Sparkle().didFindValidUpdate("2.0");
    EXPECT_EQ(Status(), "Update to version 2.0 available!");
    EXPECT_EQ(hooks_.activations, 1);
    Sparkle().didFindValidUpdate("");
    EXPECT_EQ(Status(), "Update to version  available!");
    // An empty list and std::nullopt mean different things: the first is a feed that was read but
    // lists nothing, the second is no feed at all, and only the second changes the status.
    Sparkle().didFinishLoadingAppcast(std::vector<std::string>{});
    EXPECT_EQ(Status(), "Update to version  available!") << "an empty list changes nothing";
    Sparkle().didFinishLoadingAppcast(std::nullopt);
    EXPECT_EQ(Status(), "Software update information not found!");
    // Five events have run by now but only four reported progress; the empty list is the one that
    // did not.
    EXPECT_EQ(hooks_.progress.size(), 4u);
    EXPECT_EQ(hooks_.progress.back(), (Progress{0, 100, false, ""}));
    Sparkle().updaterWillRelaunchApplication();
    EXPECT_EQ(hooks_.relaunchClosings, 1);
}

TEST_F(SparkleTVXTest, AnEmptyStatusRemovesTheMessageButStoresTheTime) {
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", "old");
    // An empty text deletes the stored message instead of storing "", so reading it gives the
    // default and not "old". The time of the check is written all the same.
    Sparkle().UpdateGUI("");
    EXPECT_EQ(Status(), "Not checked.") << "the key is gone: its default shows";
    EXPECT_GT(CorePreferences::GetPrefsNumberValue("SoftwareUpdateLastCheck"), 0);
}

TEST_F(SparkleTVXTest, TheDispatchHandsChecksToTheFramework) {
    // The second argument picks the call: false leads to CheckForUpdates, true to
    // CheckForUpdatesInBackground.
    CoreBasicUI::ShowCheckForUpdates("", false);
    CoreBasicUI::ShowCheckForUpdates("", true);
    EXPECT_EQ(fake_->calls, (std::vector<std::string>{"check", "background"}));
    // The first report comes with a maximum of 0 while busy; at rest the maximum is 100.
    EXPECT_EQ(hooks_.progress.front(), (Progress{0, 0, true, "Checking..."}));

    // With an update already running, a background check is dropped without a word, while one that
    // is not in the background tells the user why nothing happens.
    fake_->inProgress = true;
    CoreBasicUI::ShowCheckForUpdates("", true);
    EXPECT_TRUE(hooks_.messages.empty());
    CoreBasicUI::ShowCheckForUpdates("", false);
    ASSERT_EQ(hooks_.messages.size(), 1u);
    EXPECT_EQ(
        hooks_.messages[0].rfind("Cannot check for updates while an update is in progress.", 0),
        0u);
    // Still the two calls from before, so neither of the later checks reached the framework.
    EXPECT_EQ(fake_->calls.size(), 2u);
}

TEST_F(SparkleTVXTest, AFailedStartBecomesTheStatus) {
    fake_->failure = true;
    CoreBasicUI::ShowCheckForUpdates("", false);
    EXPECT_EQ(Status(), "Feed refused");
    // The pane goes back to rest after the exception; otherwise "Checking..." would stay on
    // screen.
    EXPECT_EQ(hooks_.progress.back(), (Progress{0, 100, false, ""}));
}

// Uses no fixture, so the test itself must put back the executable path, the loader and the update
// services.
TEST(UpdaterSetUpTest, AFrameworkInTheBundleIsLoadedAndConfigured) {
    testsupport::TempDir dir;
    const std::filesystem::path bundle = dir.Path() / "Orvanel.app";
    // The bundle is found from the executable's path, so the fake folder needs the usual
    // Contents/MacOS and Contents/Frameworks layout.
    testsupport::WriteFile(bundle / "Contents/MacOS/Orvanel", "");
    std::filesystem::create_directories(bundle / "Contents/Frameworks/Sparkle.framework");
    platform::Bundle::SetExecutableForTesting(bundle / "Contents/MacOS/Orvanel");
    FakeUpdater* made = nullptr;
    std::string loadedFrom;
    // The loader gives the updater away, so its address is kept in made for the checks below.
    UpdaterFrameworkLoader::SetForTesting([&](const fw::FolderItemRef& item) {
        loadedFrom = item->NativePath();
        auto updater = std::make_unique<FakeUpdater>();
        made = updater.get();
        return updater;
    });
    EXPECT_TRUE(UpdateCheck::ConfigureSU(true, true));
    // The loader above refers to local variables, so it is replaced before the first ASSERT, which
    // could leave the test early and let them go out of scope.
    UpdaterFrameworkLoader::SetForTesting(
        [](const fw::FolderItemRef&) { return std::unique_ptr<UpdaterFramework>(); });
    platform::Bundle::SetExecutableForTesting(std::nullopt);
    EXPECT_EQ(loadedFrom, (bundle / "Contents/Frameworks/Sparkle.framework").string());
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->automatic);
    // The interval is in seconds: 24 * 60 * 60 = 86400, one day.
    EXPECT_EQ(made->interval, 86400);
    EXPECT_EQ(made->feed, CoreWhiteLabel::UpdateCheckSparkleURL());
    EXPECT_NE(CoreBasicUI::xUpdateChecker, nullptr) << "the feed check is made as well";
    // ConfigureSU left the flag false, so true here shows that a later change of the setting still
    // reaches the loaded framework.
    UpdateCheck::SetAutomaticChecks(true);
    EXPECT_TRUE(made->automatic);
    UpdateCheck::ResetForTesting();
}

TEST(UpdaterSetUpTest, AFrameworkThatFailsToLoadIsReportedInDetail) {
    testsupport::TempDir dir;
    const std::filesystem::path bundle = dir.Path() / "Orvanel.app";
    testsupport::WriteFile(bundle / "Contents/MacOS/Orvanel", "");
    std::filesystem::create_directories(bundle / "Contents/Frameworks/Sparkle.framework");
    platform::Bundle::SetExecutableForTesting(bundle / "Contents/MacOS/Orvanel");
    UpdaterFrameworkLoader::SetForTesting(
        [](const fw::FolderItemRef&) -> std::unique_ptr<UpdaterFramework> {
            throw UpdaterException("NSInvalidArgumentException", "bad bundle", "cannot load",
                                   {"frame one", "frame two"});
        });
    // Both recorders must exist before ConfigureSU runs, because the failure is reported during
    // that call.
    HookRecorder hooks;
    fw::System::LogCapture log;
    EXPECT_FALSE(UpdateCheck::ConfigureSU(true, true));
    UpdaterFrameworkLoader::SetForTesting(
        [](const fw::FolderItemRef&) { return std::unique_ptr<UpdaterFramework>(); });
    platform::Bundle::SetExecutableForTesting(std::nullopt);
    // The log gets the headline alone; the error's name, message, reason and stack go only into
    // the message to the user.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Failed to load Sparkle updater framework!"}));
    EXPECT_EQ(hooks.messages,
              (std::vector<std::string>{
                  "Failed to load Sparkle updater framework!\n\nError Name: "
                  "\nNSInvalidArgumentException\n\nError Message: \ncannot load\n\nError "
                  "Reason: \nbad bundle\n\nProgram Stack: \nframe one\nframe two"}));
    EXPECT_NE(CoreBasicUI::xUpdateChecker, nullptr) << "the feed check serves instead";
    UpdateCheck::ResetForTesting();
}

}  // namespace
