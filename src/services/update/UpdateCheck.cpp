/*
 * Creates the update engines and routes each check to one of them. ConfigureSU must run first: it
 * makes the feed engine and, if allowed, tries to load the framework. ShowCheckForUpdates then
 * prefers the framework and falls back to the feed engine; with neither present it does nothing.
 * Both paths refuse to start a second check while one is running, and say so only to a user who
 * asked. The two engine pointers and SparkleLoaded are the shared state.
 */
#include "services/update/UpdateCheck.h"

#include "fw/System.h"
#include "services/update/LegacyUpdateEngine.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/SparkleTVX.h"
#include "services/update/UpdateHooks.h"
#include "system/FolderItemExtension.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    // The break goes before each line but the first, so the text has none at either end.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

namespace CoreBasicUI {

std::unique_ptr<LegacyUpdateEngine> xUpdateChecker;
std::unique_ptr<SparkleTVX> xSparkleChecker;
bool SparkleLoaded = false;

namespace {

constexpr const char* kChecking = "Checking...";

void CheckThroughFramework(bool automatic) {
    UpdaterFramework& updater = xSparkleChecker->Updater();
    if (updater.UpdateInProgress()) {
        if (!automatic) {
            UpdateHooks::Message(
                "Cannot check for updates while an update is in progress.\n\nPlease wait for the "
                "existing update check to complete and try again.");
        }
        return;
    }
    // Shown before the call, so that the outcome, even one reported during the call, comes after
    // "Checking..." and not before it.
    UpdateHooks::SoftwareUpdateProgress(0, 0, true, kChecking);
    try {
        if (automatic) {
            updater.CheckForUpdatesInBackground();
        } else {
            updater.CheckForUpdates();
        }
    } catch (const UpdaterException& error) {
        UpdateHooks::SoftwareUpdateProgress(0, 100, false, error.Message);
        // Stores the error as the last status, then resets the panes once more, this time with an
        // empty text.
        xSparkleChecker->UpdateGUI(error.Message);
    }
}

void CheckThroughFeed(bool automatic) {
    if (xUpdateChecker->Busy()) {
        if (!automatic) {
            UpdateHooks::Message(
                "Cannot check for updates while another update checking process is still "
                "active.");
        }
        return;
    }
    UpdateHooks::SoftwareUpdateProgress(0, 100, true, kChecking);
    // Set before Get, so the reply is not handled with the value left from the previous check.
    xUpdateChecker->showAllNotices = !automatic;
    const std::string url = CoreWhiteLabel::UpdateCheckURL();
    xUpdateChecker->SetYield(true);
    xUpdateChecker->Get(url);
}

}  // namespace

void ShowCheckForUpdates(const std::string&, bool automatic) {
    // Only a user's check asks about the network; an automatic one goes ahead without a message.
    if (!automatic && !UpdateHooks::NetworkConnected()) {
        UpdateHooks::Message(
            "Cannot check for updates without an internet connection.\n\nPlease connect to the "
            "internet and try again.");
        return;
    }
    if (xSparkleChecker && SparkleLoaded) {
        CheckThroughFramework(automatic);
        return;
    }
    if (xUpdateChecker) CheckThroughFeed(automatic);
}

}  // namespace CoreBasicUI

namespace UpdateCheck {

namespace {

constexpr const char* kFrameworkName = "Sparkle.framework";
// One day: 24 * 60 * 60 = 86400.
constexpr double kCheckIntervalSeconds = 86400;

void ReportLoadFailure(const UpdaterException& error) {
    fw::System::DebugLog("Failed to load Sparkle updater framework!");
    UpdateHooks::Message("Failed to load Sparkle updater framework!\n\nError Name: \n" +
                         error.Name + "\n\nError Message: \n" + error.Message +
                         "\n\nError Reason: \n" + error.Reason + "\n\nProgram Stack: \n" +
                         Lines(error.Stack));
}

void LoadFramework() {
    const fw::FolderItemRef bundle = FolderItemExtension::GetFramework(kFrameworkName);
    // A missing bundle is only logged, whereas one that throws while loading also brings up a
    // message.
    if (!bundle || !bundle->Exists()) {
        fw::System::DebugLog("Failed to load Sparkle updater framework as it could not be found!");
        return;
    }
    try {
        std::unique_ptr<UpdaterFramework> updater = UpdaterFrameworkLoader::Current()(bundle);
        CoreBasicUI::SparkleLoaded = updater != nullptr;
        if (!updater) return;
        CoreBasicUI::xSparkleChecker = std::make_unique<SparkleTVX>(std::move(updater));
        // Fetched back through the checker because the local pointer is empty after the move.
        UpdaterFramework& framework = CoreBasicUI::xSparkleChecker->Updater();
        // Off until SetAutomaticChecks applies the user's setting.
        framework.SetAutomaticallyChecksForUpdates(false);
        framework.SetUpdateCheckInterval(kCheckIntervalSeconds);
        framework.SetFeedURL(CoreWhiteLabel::UpdateCheckSparkleURL());
    } catch (const UpdaterException& error) {
        ReportLoadFailure(error);
    }
}

}  // namespace

bool ConfigureSU(bool updateCheckingAllowed, bool allowSparkle) {
    if (!updateCheckingAllowed) return false;
    // Made whether or not the framework is allowed, so there is a feed check to fall back on when
    // it does not load.
    CoreBasicUI::xUpdateChecker = std::make_unique<LegacyUpdateEngine>();
    CoreBasicUI::xUpdateChecker->SetYield(true);
    if (allowSparkle) LoadFramework();
    return CoreBasicUI::SparkleLoaded;
}

void SetAutomaticChecks(bool on) {
    // Without the framework there is nothing to set.
    if (!CoreBasicUI::xSparkleChecker) return;
    try {
        CoreBasicUI::xSparkleChecker->Updater().SetAutomaticallyChecksForUpdates(on);
    } catch (const UpdaterException& error) {
        fw::System::DebugLog("Sparkle updater: " + error.Message);
    }
}

void ResetForTesting() {
    CoreBasicUI::xUpdateChecker.reset();
    CoreBasicUI::xSparkleChecker.reset();
    CoreBasicUI::SparkleLoaded = false;
}

}  // namespace UpdateCheck
