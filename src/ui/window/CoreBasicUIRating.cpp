/*
 * Decides whether a rating prompt is due, and opens the rating and about windows. AskToRate stops
 * at either stored refusal flag, then measures the interval from the last prompt or, before there
 * was one, from first use. Storing the time after the prompt starts the next interval.
 */
#include "core/CorePreferences.h"
#include "fw/Date.h"
#include "fw/Window.h"
#include "ui/window/CoreBasicUI.h"
#include "windows/about/wndAbout.h"
#include "windows/rate/wndRate.h"

namespace CoreBasicUI {

namespace {

constexpr int64_t kDaysBetweenPrompts = 14;

// Strictly later than the base date plus 14 calendar days at the same time of day.
bool RatingPromptDue(const fw::Date& now, const fw::Date& base) {
    fw::Date due = base;
    // The day can run past the month's end, as in 25 + 14 = 39, so this relies on SetFields
    // carrying the excess into the next month.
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
    // With neither date stored there is no prompt.
    if (!base || !RatingPromptDue(*now, *base)) return;
    OpenRatingWindow();
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", fw::Date::Now());
}

void OpenRatingWindow() {
    fw::Window::Create<wndRate>()->Show("", false);
}

void ShowAboutWindow() {
    // An about window that is already open is shown again instead of creating a second.
    if (auto* open = fw::Window::FirstOpen<wndAbout>()) {
        open->Show("", false);
        return;
    }
    auto* about = fw::Window::Create<wndAbout>();
    about->SetAnimationStyle(1);
    about->Show("", false);
}

}  // namespace CoreBasicUI
