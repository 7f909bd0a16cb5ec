// The application object installs the model's hooks: the model stores the application's
// version, reads the debug flag that the first start-up stage fixed and quits through the
// application's quit road.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "fw/Dictionary.h"

namespace {

// Save stores the version under LastVersion, and the value is read back from the preferences.
// Comparing with the empty text as well matters because two empty versions would also be equal.
TEST(ShellHooksTest, SavedSettingsCarryTheApplicationsVersion) {
    apptest::ShellEnvironment env;
    CorePreferences::Load();
    CorePreferences::Save();
    const std::string stored = CorePreferences::GetPrefsStrValue("LastVersion");
    EXPECT_EQ(stored, App::Current().ShortVersion());
    EXPECT_NE(stored, "") << "not the model's answer without a shell";
}

TEST(ShellHooksTest, DebugFlagIsFixedByTheFirstStartupStage) {
    apptest::ShellEnvironment env;
    CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
    // The setting is already on, yet the answer is false, because the flag is taken over only by
    // LoadEssentials.
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX());
    EXPECT_NE(CorePreferences::dPreferenceDefaults, nullptr) << "the query makes an empty table";

    auto options = std::make_shared<StartupOptionsTVX>();
    // The flag does not depend on the resource inventory, so that check is left out.
    options->CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_NE(GlobalMethods::MasterRandom, nullptr);
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledTVX());
    // The stored setting is now off while the flag stays on: the value is a copy made at start-up,
    // not a live view.
    CorePreferences::SetPrefsValue("ShowDebugMenu", false, false);
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledTVX()) << "switching takes effect at next start";
}

TEST(ShellHooksTest, ForceQuitTakesTheApplicationsQuitRoad) {
    apptest::ShellEnvironment env;
    GlobalMethods::ForceQuit();
    EXPECT_FALSE(env.exitStatus) << "the request waits for the event loop";
    // The quit request is queued by ForceQuit and carried out only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(env.exitStatus, 0);
}

}  // namespace
