/*
 * Receives the updater framework's events and passes what they mean to the preferences and the
 * user interface. The three events about a check's outcome end in UpdateGUI, while the relaunch
 * event only runs the closing hook. Each event is traced first when debugging is on.
 */
#include "services/update/SparkleTVX.h"

#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "fw/Date.h"
#include "fw/System.h"
#include "services/update/UpdateHooks.h"

namespace {
void Trace(const std::string& line) {
    if (GlobalMethods::DebuggingEnabledTVX()) fw::System::DebugLog(line);
}
}  // namespace

// Takes ownership. The pointer must not be null, since Updater() dereferences it unchecked.
SparkleTVX::SparkleTVX(std::unique_ptr<UpdaterFramework> updater) : updater_(std::move(updater)) {}

// The program ships its English texts only, so every language reads these.
std::string SparkleTVX::kLocal_MissingSoftwareUpdateInfo() {
    return "Software update information not found!";
}
std::string SparkleTVX::kLocal_UpdateAvailable() {
    return "Update to version ^0 available!";
}
std::string SparkleTVX::kLocal_NoUpdates() {
    return "No updates are available.";
}

void SparkleTVX::UpdateGUI(const std::string& status) {
    const fw::DateRef now = fw::Date::Now();
    // Stored before the panes are told, so a hook that reads these preferences finds the new
    // outcome.
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", status);
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", now->TotalSeconds(), false);
    UpdateHooks::SoftwareUpdateProgress(0, 100, false, "");
}

void SparkleTVX::updaterDidNotFindUpdate() {
    Trace("updaterDidNotFindUpdate");
    UpdateGUI(kLocal_NoUpdates());
}

void SparkleTVX::didFindValidUpdate(const std::string& displayVersion) {
    Trace("didFindValidUpdate");
    UpdateGUI(GlobalLocalization::LocalizeTVX(kLocal_UpdateAvailable(), {displayVersion}));
    // Tested here because calling an empty std::function throws.
    if (UpdateHooks::Current().activateApplication) UpdateHooks::Current().activateApplication();
}

void SparkleTVX::didFinishLoadingAppcast(const std::optional<std::vector<std::string>>& items) {
    Trace("didFinishLoadingAppcast");
    // A list that is present but empty leaves the status alone; only an absent one counts as
    // missing.
    if (!items) UpdateGUI(kLocal_MissingSoftwareUpdateInfo());
}

void SparkleTVX::updaterWillRelaunchApplication() {
    Trace("updaterWillRelaunchApplication");
    if (UpdateHooks::Current().closeForRelaunch) UpdateHooks::Current().closeForRelaunch();
}
