#include "core/CorePreferences.h"
#include "fw/Date.h"
#include "fw/System.h"
#include "ui/window/CoreBasicUI.h"

namespace CoreBasicUI {

namespace {

constexpr int64_t kDaysBetweenPrompts = 14;

// Strictly later than the base date plus 14 calendar days at the same time of day.
bool RatingPromptDue(const fw::Date& now, const fw::Date& base) {
    fw::Date due = base;
    due.SetFields(base.Year(), base.Month(), base.Day() + kDaysBetweenPrompts, base.Hour(),
                  base.Minute(), base.Second());
    return now.TotalSeconds() > due.TotalSeconds();
}

fw::DateRef RatingBaseDate() {
    if (fw::DateRef lastAsk = CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", nullptr)) {
        return lastAsk;
    }
    return CorePreferences::GetPrefsDateValue(CorePreferences::kFirstUseDateKey, nullptr);
}

}  // namespace

void AskToRate() {
    if (CorePreferences::GetPrefsBoolValue("AppStoreRateDontAskAgain")) return;
    if (CorePreferences::GetPrefsBoolValue("HasRated")) return;
    const fw::DateRef now = fw::Date::Now();
    const fw::DateRef base = RatingBaseDate();
    if (!base || !RatingPromptDue(*now, *base)) return;
    OpenRatingWindow();
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", fw::Date::Now());
}

void OpenRatingWindow() {
    fw::System::DebugLog("CoreBasicUI.OpenRatingWindow: the rating window is not built yet");
}

void ShowAboutWindow() {
    fw::System::DebugLog("CoreBasicUI.ShowAboutWindow: the about window is not built yet");
}

}  // namespace CoreBasicUI
