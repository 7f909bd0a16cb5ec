// The rating prompt's schedule: once more than 14 days have passed since it was last shown (or
// since the first use), until the user rated or declined for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CorePreferences.h"
#include "fw/Date.h"
#include "fw/Window.h"
#include "platform/prefs/Preferences.h"
#include "support/OpenWindows.h"
#include "support/PrefsTest.h"
#include "support/TestEnv.h"
#include "ui/window/CoreBasicUI.h"
#include "windows/rate/wndRate.h"

namespace {

// Now, moved by whole days and seconds on the calendar.
fw::DateRef DaysAgo(int64_t days, int64_t extraSeconds = 0) {
    fw::DateRef date = fw::Date::Now();
    date->SetFields(date->Year(), date->Month(), date->Day() - days, date->Hour(), date->Minute(),
                    date->Second() - extraSeconds);
    return date;
}

class RatingTest : public testsupport::PrefsTest {
protected:
    void TearDown() override {
        testsupport::CloseAllWindows();
        PrefsTest::TearDown();
    }

    // True when the prompt was shown; it then also stored when.
    bool AskShowsPrompt() {
        const size_t before = RatingWindows();
        CoreBasicUI::AskToRate();
        return RatingWindows() > before;
    }
    static size_t RatingWindows() {
        const auto windows = fw::Window::OpenWindows();
        return std::count_if(windows.begin(), windows.end(), [](fw::Window* window) {
            return dynamic_cast<wndRate*>(window) != nullptr && window->isVisible();
        });
    }

    fw::DateRef LastAsk() {
        return CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", nullptr);
    }

    testsupport::ScopedTimeZone zone_{"UTC"};
};

TEST_F(RatingTest, FirstPromptComesMoreThanFourteenDaysAfterTheFirstUse) {
    EXPECT_FALSE(AskShowsPrompt());  // first use: this start
    CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, DaysAgo(14, -5));
    EXPECT_FALSE(AskShowsPrompt());
    EXPECT_EQ(LastAsk(), nullptr);

    CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, DaysAgo(14, 1));
    const double before = fw::Date::Now()->TotalSeconds();
    EXPECT_TRUE(AskShowsPrompt());
    ASSERT_NE(LastAsk(), nullptr);
    EXPECT_GE(LastAsk()->TotalSeconds(), before);
    // Within the next 14 days nothing more, though the first use is long past.
    EXPECT_FALSE(AskShowsPrompt());
}

TEST_F(RatingTest, TheLastPromptIsTheBaseOnceThereIsOne) {
    CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, DaysAgo(60));
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", DaysAgo(3));
    EXPECT_FALSE(AskShowsPrompt());
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", DaysAgo(15));
    EXPECT_TRUE(AskShowsPrompt());
}

TEST_F(RatingTest, BaseDateInTheFutureGivesNoPrompt) {
    CorePreferences::SetPrefsValue("AppStoreRateLastAsk", DaysAgo(-30));
    EXPECT_FALSE(AskShowsPrompt());
}

TEST_F(RatingTest, RatedOrDeclinedNeverPromptsAgain) {
    for (const char* key : {"HasRated", "AppStoreRateDontAskAgain"}) {
        SCOPED_TRACE(key);
        CorePreferences::SetPrefsValue("AppStoreRateLastAsk", DaysAgo(100));
        CorePreferences::SetPrefsValue(key, true, false);
        EXPECT_FALSE(AskShowsPrompt());
        EXPECT_LT(LastAsk()->TotalSeconds(), DaysAgo(99)->TotalSeconds());
        CorePreferences::SetPrefsValue(key, false, true);
    }
}

TEST_F(RatingTest, NoDateAtAllGivesNoPromptAndWritesNothing) {
    CorePreferences::ResetForTesting();  // the store is not loaded: no date can be read
    EXPECT_FALSE(AskShowsPrompt());
    CorePreferences::Load();
    EXPECT_EQ(LastAsk(), nullptr);
}

}  // namespace
