// The rating prompt: when start-up shows it, what it says about the days of use, and what each
// answer stores and opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppTestBundle.h"
#include "core/CorePreferences.h"
#include "fw/Date.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/window/CoreBasicUI.h"
#include "windows/rate/wndRate.h"

namespace {

constexpr double kDay = 86400;
constexpr double kHour = 3600;

// Now, moved by calendar days and seconds.
fw::DateRef DaysAgo(int64_t days, int64_t extraSeconds = 0) {
    fw::DateRef date = fw::Date::Now();
    date->SetFields(date->Year(), date->Month(), date->Day() - days, date->Hour(), date->Minute(),
                    date->Second() - extraSeconds);
    return date;
}

// Moves by elapsed seconds instead of calendar fields. A negative argument gives a date in the
// future.
fw::DateRef SecondsAgo(double seconds) {
    fw::DateRef date = fw::Date::Now();
    date->SetTotalSeconds(date->TotalSeconds() - seconds);
    return date;
}

std::vector<wndRate*> Prompts() {
    return testsupport::OpenWindowsOf<wndRate>();
}

// Fixture that loads the preferences and replaces the program's URL opener, so that a page the
// prompt would open is noted in opened_ and no browser starts.
class RateWindowTest : public testing::Test {
protected:
    RateWindowTest() {
        CorePreferences::Load();
        App::SetUrlOpenerForTesting([this](const std::string& url) { opened_.push_back(url); });
    }
    ~RateWindowTest() override {
        // The opener captures this fixture, so it is taken away before the fixture is gone.
        App::SetUrlOpenerForTesting(nullptr);
        testsupport::CloseAllWindows();
    }

    // The null default lets a test tell "never asked" from any stored time.
    static fw::DateRef LastAsk() {
        return CorePreferences::GetPrefsDateValue("AppStoreRateLastAsk", nullptr);
    }
    // Deletes instead of closing, so a prompt is gone at once and not by a later event. Prompts()
    // returns its own list, so deleting windows does not disturb the loop.
    static void ForgetPrompts() {
        for (wndRate* prompt : Prompts()) delete prompt;
    }
    // Opens the prompt without the checks AskToRate makes, so tests of its text and buttons work
    // with any first-use date. Null means no prompt or more than one.
    static wndRate* OpenPrompt() {
        CoreBasicUI::OpenRatingWindow();
        const auto prompts = Prompts();
        return prompts.size() == 1 ? prompts.front() : nullptr;
    }
    // Looks for the key in the file itself, which shows that a value was written out and not just
    // held in memory. It does not look at the value.
    bool StoredOnDisk(const std::string& key) const {
        return testsupport::ReadFile(env_.PreferencesFile()).find("<key>" + key + "</key>") !=
               std::string::npos;
    }

    apptest::ShellEnvironment env_;
    // UTC has no clock changes, so a calendar day is always 86400 seconds and the 14-day limit
    // falls where the cases expect it, wherever the tests run.
    testsupport::ScopedTimeZone zone_{"UTC"};
    std::vector<std::string> opened_;
};

TEST_F(RateWindowTest, ShownOnceMoreThanFourteenDaysHavePassedUntilAnswered) {
    struct Case {
        const char* what;
        fw::DateRef firstUse;
        fw::DateRef lastAsk;  // none: never asked
        std::vector<const char*> answered;
        bool shown;
    };
    // The wait runs from the last time the prompt was shown, or from the first use if it never
    // was. So 90 days of use do not count when it was asked 3 days ago. Either answer key alone is
    // enough to stop it.
    const Case cases[] = {
        {"first run", fw::Date::Now(), nullptr, {}, false},
        {"exactly 14 days after the first use", DaysAgo(14, -5), nullptr, {}, false},
        {"just over 14 days after the first use", DaysAgo(14, 2), nullptr, {}, true},
        {"asked 3 days ago, first use long past", DaysAgo(90), DaysAgo(3), {}, false},
        {"asked 15 days ago", DaysAgo(90), DaysAgo(15), {}, true},
        {"asked in the future (clock set back)", DaysAgo(90), DaysAgo(-30), {}, false},
        {"rated", DaysAgo(90), DaysAgo(60), {"HasRated"}, false},
        {"declined for good", DaysAgo(90), DaysAgo(60), {"AppStoreRateDontAskAgain"}, false},
        {"both", DaysAgo(90), nullptr, {"HasRated", "AppStoreRateDontAskAgain"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round sets all four preferences, including those its case does not use, because
        // values from the previous round would otherwise remain.
        CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, c.firstUse);
        if (c.lastAsk)
            CorePreferences::SetPrefsValue("AppStoreRateLastAsk", c.lastAsk);
        else
            CorePreferences::SetPrefsValue("AppStoreRateLastAsk", false, true);
        // Storing false with a default of false leaves the key out of the file, which puts it back
        // to unanswered.
        for (const char* key : {"HasRated", "AppStoreRateDontAskAgain"})
            CorePreferences::SetPrefsValue(key, false, true);
        for (const char* key : c.answered) CorePreferences::SetPrefsValue(key, true, false);
        // Taken before the prompt is asked for, so a stored time at or after it must come from
        // this round and not from the case's own date.
        const double before = fw::Date::Now()->TotalSeconds();

        CoreBasicUI::AskToRate();
        const auto prompts = Prompts();
        ASSERT_EQ(prompts.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_TRUE(prompts[0]->Visible());
            ASSERT_NE(LastAsk(), nullptr);
            EXPECT_GE(LastAsk()->TotalSeconds(), before) << "the time it was shown is stored";
            EXPECT_TRUE(StoredOnDisk("AppStoreRateLastAsk"));
            // The first call has just stored the present time, so the 14 days start again even
            // though the prompt was not answered.
            CoreBasicUI::AskToRate();
            EXPECT_EQ(Prompts().size(), 1u) << "shown just now: not again";
        } else if (c.lastAsk) {
            EXPECT_EQ(LastAsk()->TotalSeconds(), c.lastAsk->TotalSeconds()) << "nothing stored";
        } else {
            EXPECT_EQ(LastAsk(), nullptr);
        }
        // A prompt left open would be counted in the next round.
        ForgetPrompts();
    }
}

TEST_F(RateWindowTest, PromptTextsButtonsAndLayout) {
    // Thirty days gives the small text a known number to show.
    CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, DaysAgo(30));
    wndRate* prompt = OpenPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->Visible());
    EXPECT_EQ(prompt->Title(), "");
    EXPECT_EQ(prompt->Width(), 500);
    EXPECT_EQ(prompt->Height(), 205);
    EXPECT_TRUE(prompt->HasCloseBoxTVX());
    EXPECT_FALSE(prompt->HasMinimizeBoxTVX());
    EXPECT_FALSE(prompt->HasMaximizeBoxTVX());
    EXPECT_FALSE(prompt->ResizeableTVX());
    EXPECT_TRUE(prompt->IncludeInWindowMenu);

    EXPECT_EQ(prompt->lblBigInfo()->Text(),
              "If you enjoy using Orvanel, would you mind taking a moment to rate it? It won't "
              "take more than a minute. Thanks for your support!");
    EXPECT_TRUE(prompt->lblBigInfo()->Bold());
    EXPECT_EQ(prompt->lblSmallInfo()->Text(), "You have been using Orvanel for 30 days.");
    EXPECT_FALSE(prompt->lblSmallInfo()->Bold());

    struct ButtonCase {
        fw::PushButton* button;
        const char* caption;
        int left;
        int width;
        bool isDefault;
        bool isCancel;
    };
    // The places fit the 500 wide window: Rate ends at 400 + 80 = 480, 20 from the right edge,
    // which matches Don't Ask Again at 20 from the left. Not Now ends at 388, 12 before Rate.
    const ButtonCase buttons[] = {
        {prompt->btnDontAskAgain(), "Don't Ask Again", 20, 134, false, false},
        {prompt->btnNotNow(), "Not Now", 302, 86, false, true},
        {prompt->btnRate(), "Rate", 400, 80, true, false},
    };
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Left(), b.left);
        EXPECT_EQ(b.button->Top(), 165);
        EXPECT_EQ(b.button->Width(), b.width);
        EXPECT_EQ(b.button->Default(), b.isDefault);
        EXPECT_EQ(b.button->Cancel(), b.isCancel);
    }
    EXPECT_EQ(prompt->cvsAppIcon()->Left(), 20);
    EXPECT_EQ(prompt->cvsAppIcon()->Top(), 14);
}

TEST_F(RateWindowTest, TheDayCountIsWholeDaysOfUseCutTowardZero) {
    // Each time lies at least an hour away from a whole day, so the moments the test itself takes
    // cannot change a count. The future dates show the direction of the cut: 23 hours ahead gives
    // 0 where rounding down would give -1, and two days and an hour gives -2, not -3.
    const std::vector<std::pair<fw::DateRef, std::string>> cases = {
        {SecondsAgo(20 * kDay + 23 * kHour), "20"},
        {SecondsAgo(kDay + kHour), "1"},
        {SecondsAgo(23 * kHour), "0"},
        {SecondsAgo(-23 * kHour), "0"},
        {SecondsAgo(-(2 * kDay + kHour)), "-2"},
        {SecondsAgo(-(400 * kDay + kHour)), "-400"},
    };
    for (const auto& [firstUse, days] : cases) {
        CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, firstUse);
        wndRate* prompt = OpenPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->lblSmallInfo()->Text(),
                  "You have been using Orvanel for " + days + " days.");
        ForgetPrompts();
    }
    // One second short of three days is 259199 seconds, or 2.99 days, which is cut to 2. With the
    // arguments swapped the same span gives -2.
    EXPECT_EQ(wndRate::DaysOfUse(0, 3 * kDay - 1), 2);
    EXPECT_EQ(wndRate::DaysOfUse(3 * kDay - 1, 0), -2);

    // Takes the stored first use away. The count then starts from the time the preferences were
    // loaded, moments ago in this test, which gives 0.
    CorePreferences::SetPrefsValue(CorePreferences::kFirstUseDateKey, false, true);
    wndRate* prompt = OpenPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->lblSmallInfo()->Text(), "You have been using Orvanel for 0 days.")
        << "no first use stored: the time the preferences were loaded";
}

TEST_F(RateWindowTest, EachAnswerStoresItsOwnKeyAndCloses) {
    struct Case {
        const char* what;
        // A pointer to the accessor rather than to a button, because each round opens a new prompt
        // with buttons of its own.
        fw::PushButton* (wndRate::*button)() const;
        bool hasRated;
        bool dontAsk;
        bool opensPage;
    };
    const Case cases[] = {
        {"Rate", &wndRate::btnRate, true, false, true},
        {"Not Now", &wndRate::btnNotNow, false, false, false},
        {"Don't Ask Again", &wndRate::btnDontAskAgain, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers are cleared so that a key found afterwards was stored by this round's
        // button.
        for (const char* key : {"HasRated", "AppStoreRateDontAskAgain"})
            CorePreferences::SetPrefsValue(key, false, true);
        opened_.clear();
        wndRate* prompt = OpenPrompt();
        ASSERT_NE(prompt, nullptr);

        (prompt->*c.button)()->Push();
        EXPECT_TRUE(Prompts().empty()) << "the prompt closes";
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("HasRated"), c.hasRated);
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("AppStoreRateDontAskAgain"), c.dontAsk);
        // Checked in the file while the program is still running: an answer must not wait for a
        // later save.
        EXPECT_EQ(StoredOnDisk("HasRated"), c.hasRated) << "written through at once";
        EXPECT_EQ(StoredOnDisk("AppStoreRateDontAskAgain"), c.dontAsk);
        const std::vector<std::string> page = {
            "https://www.tarvexsw.com/products/review.php?family_sku=orvanel"};
        EXPECT_EQ(opened_, c.opensPage ? page : std::vector<std::string>{});
        // The closed prompt is deleted by a posted event, which is delivered here before the next
        // round opens another.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RateWindowTest, ReturnRatesEscapeAndClosingAnswerNotNow) {
    // Fires the prompt's shortcut for the key directly. No key event is sent, so the test does not
    // need the window to have the keyboard focus.
    const auto pressKey = [](wndRate& prompt, Qt::Key key) {
        for (QShortcut* shortcut : prompt.findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(key)) emit shortcut->activated();
    };
    wndRate* prompt = OpenPrompt();
    ASSERT_NE(prompt, nullptr);
    pressKey(*prompt, Qt::Key_Escape);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("HasRated"));
    EXPECT_TRUE(opened_.empty());

    prompt = OpenPrompt();
    ASSERT_NE(prompt, nullptr);
    // Closing through the menu command must store neither answer, just like Not Now, so the prompt
    // may come back later.
    ASSERT_TRUE(prompt->HandleMenuCommand("FileClose"));
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("HasRated"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("AppStoreRateDontAskAgain"));

    prompt = OpenPrompt();
    ASSERT_NE(prompt, nullptr);
    pressKey(*prompt, Qt::Key_Return);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("HasRated"));
    // The list is not cleared within this test, so one page in total also proves that Escape and
    // closing opened none.
    EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
