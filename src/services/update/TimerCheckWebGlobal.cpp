/*
 * Starts the periodic checks on each timer tick; with both preferences false only the notices are
 * checked, as one enables and the other disables.
 */
#include "services/update/TimerCheckWebGlobal.h"

#include "core/CorePreferences.h"
#include "services/update/UpdateCheck.h"
#include "services/update/WebNotices.h"

void TimerCheckWebGlobal::Action() {
    if (!startupHandled_ || !startupHandled_()) return;
    if (CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup")) {
        CoreBasicUI::ShowCheckForUpdates("", true);
    }
    if (!CorePreferences::GetPrefsBoolValue("WebNoticesCheckDisabled")) {
        CoreWhiteLabel::CheckForWebNotices();
    }
}
