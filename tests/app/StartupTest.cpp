/*
 * Runs the start-up stages in their order, LoadEssentials, StandardInitialize and Finalize,
 * against a temporary bundle and settings file. A stage that cannot go on returns false and leaves
 * a message, which the tests read from env_.messages; less serious trouble, such as a damaged
 * settings file, gives a message but lets the start continue. The stages share static state in
 * Startup, CorePreferences and the update checkers, so tests that go through several rounds reset
 * or set it between them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cerrno>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "app/MenuItemAccessors.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "fw/System.h"
#include "platform/prefs/Preferences.h"
#include "services/update/LegacyUpdateEngine.h"
#include "services/update/TimerCheckWebGlobal.h"
#include "services/update/UpdateCheck.h"
#include "services/update/UpdateHooks.h"
#include "services/update/WebNotices.h"

namespace {

namespace fs = std::filesystem;

StartupOptionsTVXRef AllOptions() {
    return std::make_shared<StartupOptionsTVX>();
}

const char* kMessageA =
    "Orvanel could not be launched as the internal resource inventory file could not be found "
    "or read.\n\nThis copy of Orvanel is likely damaged. Please download and install a fresh "
    "copy from the Tarvex Software, Inc. web site.";

// The name appears exactly as it stands in the inventory, blanks included, so the expected text
// must be given the untrimmed name.
std::string MessageB(const std::string& name) {
    return "Orvanel could not be launched as the internal resource \"" + name +
           "\" was missing or could not be read.\n\nThis copy of Orvanel is likely damaged. "
           "Please download and install a fresh copy from the Tarvex Software, Inc. web site.";
}

class StartupTest : public ::testing::Test {
protected:
    // This replaces the inventory that came with the test bundle. It must be called before
    // LoadEssentials, which reads the file.
    void WriteInventory(const std::string& text) {
        testsupport::WriteFile(env_.Resources() / "ResourceInventory.txt", text);
    }
    apptest::ShellEnvironment env_;
};

TEST(StartupOptionsTest, EverySwitchStartsOn) {
    StartupOptionsTVX options;
    EXPECT_TRUE(options.HasOnlineHelp && options.UpdateCheckingAllowed &&
                options.WebNoticeCheckingAllowed && options.CheckInventory &&
                options.AllowSparkle && options.AllowAskToRate);
}

TEST_F(StartupTest, TheShippedInventoryPasses) {
    EXPECT_TRUE(Startup::LoadEssentials(AllOptions()));
    EXPECT_TRUE(env_.messages.empty());
    // The options passed in stay reachable through xStartupOptions after the stage has ended.
    EXPECT_EQ(Startup::xStartupOptions->CheckInventory, true);
    EXPECT_NE(GlobalMethods::MasterRandom, nullptr);
}

TEST_F(StartupTest, InventoryCases) {
    struct Case {
        const char* inventory;
        std::optional<std::string> message;
    };
    // An empty inventory and blank lines pass. LF, CR LF and a lone CR all end a line, a byte
    // order mark at the start is dropped, and the last line needs no ending. Blanks are not
    // trimmed, so " picGlyphAdd.png" counts as a missing file. With two missing names only the
    // first, "missing-one.png", is reported, because the check stops there.
    const Case cases[] = {
        {"", std::nullopt},
        {"\n\n\r\n", std::nullopt},
        {"picGlyphAdd.png\n", std::nullopt},
        {"\xEF\xBB\xBFpicGlyphAdd.png\r\npicReportABug\r\n", std::nullopt},
        {"picGlyphAdd.png\rpicFlatCheckboxOn2x", std::nullopt},
        {" picGlyphAdd.png\n", MessageB(" picGlyphAdd.png")},
        {"picGlyphAdd.png\nmissing-one.png\nmissing-two.png\n", MessageB("missing-one.png")},
    };
    for (const Case& c : cases) {
        // All cases share one environment, so the messages of the round before must go first.
        env_.messages.clear();
        WriteInventory(c.inventory);
        // A case without a message is one that must pass, hence the negation.
        EXPECT_EQ(Startup::LoadEssentials(AllOptions()), !c.message) << c.inventory;
        if (c.message) {
            EXPECT_EQ(env_.messages, std::vector<std::string>{*c.message}) << c.inventory;
        } else {
            EXPECT_TRUE(env_.messages.empty()) << c.inventory;
        }
    }
}

TEST_F(StartupTest, AMissingOrUnreadableInventoryGivesMessageA) {
    fs::remove(env_.Resources() / "ResourceInventory.txt");
    EXPECT_FALSE(Startup::LoadEssentials(AllOptions()));
    EXPECT_EQ(env_.messages, std::vector<std::string>{kMessageA});

    // The inventory is still missing here. Only the switch differs from the failing call above.
    auto options = AllOptions();
    options->CheckInventory = false;
    env_.messages.clear();
    EXPECT_TRUE(Startup::LoadEssentials(options)) << "the check is off: the file is not needed";
    EXPECT_TRUE(env_.messages.empty());

    // Root may read a file whatever its permission bits say, so this part would fail when the
    // tests run as root.
    if (::geteuid() != 0) {
        WriteInventory("picGlyphAdd.png\n");
        fs::permissions(env_.Resources() / "picGlyphAdd.png", fs::perms::none);
        EXPECT_FALSE(Startup::LoadEssentials(AllOptions()));
        EXPECT_EQ(env_.messages.back(), MessageB("picGlyphAdd.png"));
    }
}

TEST_F(StartupTest, AnUnreadableSettingsFileIsKeptAndDefaultsApply) {
    testsupport::WriteFile(env_.PreferencesFile(), "not a property list <<<");
    // Damaged settings do not stop the start; both stages must succeed.
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    ASSERT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup")) << "the default";
    CorePreferences::Save();
    auto kept = env_.PreferencesFile();
    // On a path, += adds the text to the file name without a separator, so the copy lies next to
    // the original under its full name plus ".unreadable".
    kept += ".unreadable";
    EXPECT_EQ(testsupport::ReadFile(kept), "not a property list <<<");
    // After Save the usual path holds a new, valid file, while the damaged bytes live on in the
    // copy.
    EXPECT_NE(testsupport::ReadFile(env_.PreferencesFile()).find("<plist"), std::string::npos);
    QCoreApplication::processEvents();  // the message is shown from the event loop
    ASSERT_EQ(env_.messages.size(), 1u) << "one message, however often the file is read";
    EXPECT_EQ(env_.messages[0],
              "Orvanel could not read its settings.\n\nThe file \u201C" +
                  env_.PreferencesFile().string() + "\u201D could not be read (not XML: " +
                  "Could not determine tag type). It was kept as \u201C" + kept.string() +
                  "\u201D, and Orvanel starts afresh with its default settings.");
}

// Unlike the damaged file in the test before, this one is valid and merely cannot be opened.
// Replacing it with defaults would lose good settings, so it is neither moved nor overwritten.
TEST_F(StartupTest, ASettingsFileThatCannotBeOpenedIsLeftAsItIsAndTheUserIsToldOnce) {
    testsupport::WriteFile(env_.PreferencesFile(),
                           "<?xml version=\"1.0\"?><plist><dict><key>"
                           "ShowDebugMenu</key><true/></dict></plist>");
    const std::string before = testsupport::ReadFile(env_.PreferencesFile());
    // The failure is simulated instead of set through file permissions, so the test also works for
    // root.
    platform::Preferences::SetReadFailureForTesting(EACCES);
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    ASSERT_TRUE(Startup::StandardInitialize());
    // The file holds ShowDebugMenu as true, so a false flag proves that its content was not used.
    EXPECT_FALSE(Startup::CachedDebugMode) << "the defaults apply";
    CorePreferences::Save();
    // The simulated failure is static and would otherwise reach the tests that follow.
    platform::Preferences::SetReadFailureForTesting(0);
    EXPECT_EQ(testsupport::ReadFile(env_.PreferencesFile()), before);
    QCoreApplication::processEvents();
    ASSERT_EQ(env_.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(
        env_.messages[0].rfind("Orvanel could not read its settings file.\n\nThe file \u201C" +
                                   env_.PreferencesFile().string() +
                                   "\u201D could not be read: Permission denied.",
                               0),
        0u)
        << env_.messages[0];
}

TEST_F(StartupTest, TemporaryFilesOfInterruptedSavesGoAtStartAndNothingElseDoes) {
    const auto folder = env_.PreferencesFile().parent_path();
    // The leftover's name is a dot, the settings file's name, another dot and six characters. The
    // file beside it does not have this form and must survive.
    const std::string stale = "." + env_.PreferencesFile().filename().string() + ".Q7x9Zk";
    testsupport::WriteFile(folder / stale, "<?xml half a file");
    testsupport::WriteFile(folder / "notes.txt", "mine");
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    EXPECT_FALSE(std::filesystem::exists(folder / stale));
    EXPECT_EQ(testsupport::ReadFile(folder / "notes.txt"), "mine");
}

TEST_F(StartupTest, DebugFlagComesFromTheStoredSettingOnly) {
    fw::System::LogCapture log;
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    EXPECT_FALSE(Startup::CachedDebugMode);
    ASSERT_TRUE(Startup::StandardInitialize());
    // No line may contain the prefix, whatever name would follow it.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Debugging Enabled: "), std::string::npos) << line;
    }
}

TEST_F(StartupTest, DebugFlagOnWritesTheBundleName) {
    CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
    // The capture has to exist before the stages run, since they write the line.
    fw::System::LogCapture log;
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    ASSERT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(Startup::CachedDebugMode);
    const auto lines = log.Lines();
    // Here whole lines are compared, so the bundle name must follow the prefix exactly.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Debugging Enabled: Orvanel"), lines.end());
}

TEST_F(StartupTest, FreeSpaceBoundary) {
    // The limit itself is enough: 100000000 bytes pass and one byte less fails.
    for (const auto& [bytes, passes] : {std::pair{100000000LL, true}, {99999999LL, false}}) {
        // The defaults table must come from the present round, or the check that it exists would
        // say nothing in the second one.
        CorePreferences::ResetForTesting();
        env_.messages.clear();
        // A structured binding is copied into a capture of its own, because before C++20 a lambda
        // could not capture it directly.
        Startup::SetVolumeSpaceQueryForTesting([bytes = bytes] {
            return Startup::VolumeSpace{bytes, "Home Disk"};
        });
        fw::System::LogCapture log;
        ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
        EXPECT_EQ(Startup::StandardInitialize(), passes) << bytes;
        // This holds in the failing round too, which shows that the preferences are loaded before
        // the space is checked.
        EXPECT_NE(CorePreferences::dPreferenceDefaults, nullptr) << "preferences load first";
        if (passes) continue;
        EXPECT_EQ(env_.messages,
                  std::vector<std::string>{
                      "A minium of 100 MB of free hard drive space is required on the startup "
                      "disk \"Home Disk\" to use Orvanel.\n\nPlease free up disk space and try "
                      "again."});
        EXPECT_EQ(log.Lines().back(),
                  "Failed to launch: Insufficient boot volume free disk space!");
    }
}

TEST_F(StartupTest, MissingExecutableGivesMessageD) {
    fs::remove(env_.Bundle() / "Contents/MacOS/Orvanel");
    // The first stage does not look for the executable; the second one finds it missing.
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    EXPECT_FALSE(Startup::StandardInitialize());
    const std::string text =
        "This application was unable to find the executable file from where it was launched.";
    EXPECT_EQ(env_.messages, std::vector<std::string>{
                                 text + "\n\nPlease report this error to Tarvex Software, Inc. "
                                        "along with details about the installation of this "
                                        "application."});
}

TEST_F(StartupTest, HelpTextsAreFilledAndHelpItemsGoWithoutOnlineHelp) {
    // The text still has its placeholder before start-up. The stages replace ^0 with the
    // application's name.
    EXPECT_EQ(HelpAbout()->Text(), "About ^0");
    auto options = AllOptions();
    options->HasOnlineHelp = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    ASSERT_TRUE(Startup::StandardInitialize());
    EXPECT_EQ(HelpAbout()->Text(), "About Orvanel");
    EXPECT_EQ(HelpHelp(), nullptr);
    // The divider goes together with the help item, while the other help entries stay.
    EXPECT_EQ(HelpDividerSection4(), nullptr);
    EXPECT_NE(HelpCheckforUpdates(), nullptr);
    EXPECT_NE(HelpReleaseNotes(), nullptr);
}

// The launch checks go to the build's server; they are seen here as requests in flight (each
// is dropped again when the test resets the start-up state).
TEST_F(StartupTest, FinalizeStartsTheEnabledChecksAndAlwaysArmsTheTimer) {
    struct Case {
        bool checkUpdates;
        bool noticesDisabled;
    };
    // All four combinations are run, because the two switches must work independently of each
    // other.
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        // This drops the requests and the timer of the round before, so that Busy and IsConnected
        // speak only for the present one.
        Startup::ResetForTesting();
        ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
        ASSERT_TRUE(Startup::StandardInitialize());
        UpdateHooks::Install({});
        // The settings are changed after the stages that load the preferences and before Finalize,
        // which acts on them.
        CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", c.checkUpdates, false);
        CorePreferences::SetPrefsValue("WebNoticesCheckDisabled", c.noticesDisabled, false);
        Startup::Finalize();
        ASSERT_NE(Startup::xTimerCheckGlobalWeb, nullptr);
        EXPECT_TRUE(Startup::ApplicationStartupHandled);
        EXPECT_EQ(Startup::xTimerCheckGlobalWeb->RunMode(), fw::Timer::Mode::Multiple);
        // Mode and period are the same in every round, so the timer also runs when both launch
        // checks are off, as in the last case.
        EXPECT_EQ(Startup::xTimerCheckGlobalWeb->Period(), 43200000);
        ASSERT_NE(CoreBasicUI::xUpdateChecker, nullptr);
        EXPECT_EQ(CoreBasicUI::xUpdateChecker->Busy(), c.checkUpdates);
        ASSERT_NE(CoreWhiteLabel::xWebNoticeChecker, nullptr);
        // This setting is a negative one: true means that no notices are fetched, hence the
        // negation here but not for the update check.
        EXPECT_EQ(CoreWhiteLabel::xWebNoticeChecker->IsConnected(), !c.noticesDisabled);
    }
    // The last round has no following one to clean up after it.
    Startup::ResetForTesting();
}

TEST_F(StartupTest, TheRepeatTimerWaitsForTheEndOfStartupAndReadsBothSwitches) {
    ASSERT_TRUE(Startup::LoadEssentials(AllOptions()));
    ASSERT_TRUE(Startup::StandardInitialize());
    UpdateHooks::Install({});
    // Probe makes the timer's Action callable, so the test need not wait for a period to pass. The
    // lambda reads the static flag on each call, which lets the test complete start-up between two
    // calls.
    class Probe : public TimerCheckWebGlobal {
    public:
        using TimerCheckWebGlobal::TimerCheckWebGlobal;
        void Fire() { Action(); }
    } timer([] { return Startup::ApplicationStartupHandled; });
    timer.Fire();
    EXPECT_FALSE(CoreBasicUI::xUpdateChecker->Busy()) << "start-up is not complete";
    EXPECT_FALSE(CoreWhiteLabel::xWebNoticeChecker->IsConnected());

    // The flag is set by hand because Finalize would start the checks itself and hide what the
    // timer does.
    Startup::ApplicationStartupHandled = true;
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, false);
    CorePreferences::SetPrefsValue("WebNoticesCheckDisabled", true, false);
    // Start-up now counts as complete, so only the two settings can hold the checks back.
    timer.Fire();
    EXPECT_FALSE(CoreBasicUI::xUpdateChecker->Busy()) << "both switched off";
    EXPECT_FALSE(CoreWhiteLabel::xWebNoticeChecker->IsConnected());

    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", true, false);
    CorePreferences::SetPrefsValue("WebNoticesCheckDisabled", false, false);
    // The same timer object now starts both checks, so it reads the settings when it fires and not
    // when it is made.
    timer.Fire();
    EXPECT_TRUE(CoreBasicUI::xUpdateChecker->Busy());
    EXPECT_TRUE(CoreWhiteLabel::xWebNoticeChecker->IsConnected());
    Startup::ResetForTesting();
}

}  // namespace
