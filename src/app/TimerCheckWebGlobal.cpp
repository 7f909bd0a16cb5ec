/*
 * Guards the periodic checks: a firing before Startup::Finalize sets its flag is dropped, and
 * afterwards the two preferences decide independently which checks run.
 */
#include "app/TimerCheckWebGlobal.h"

#include "app/PendingServices.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"

void TimerCheckWebGlobal::Action() {
    if (!Startup::ApplicationStartupHandled) return;
    if (CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup")) {
        CoreBasicUI::ShowCheckForUpdates("", true);
    }
    if (!CorePreferences::GetPrefsBoolValue("WebNoticesCheckDisabled")) {
        CoreWhiteLabel::CheckForWebNotices();
    }
}
