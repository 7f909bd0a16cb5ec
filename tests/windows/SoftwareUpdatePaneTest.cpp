// The software update pane: what it shows from the store when it opens, what its check box
// writes, Check Now, the busy and idle states that the update checkers drive, and the centred
// button.
#include <gtest/gtest.h>

#include <string>

#include "app/AppTestBundle.h"
#include "core/CorePreferences.h"
#include "core/ExtensionDate.h"
#include "fw/Date.h"
#include "fw/Label.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/System.h"
#include "fw/Window.h"
#include "services/update/UpdateHooks.h"
#include "support/TestEnv.h"
#include "ui/controls/CheckboxTVX.h"
#include "windows/prefs/ccSoftwareUpdate.h"

namespace {

// The members are built in the order they are declared, so env_ stands before the constructor body
// loads the preferences, and it goes away only after the destructor body has deleted the window.
// Moving the load into an initialiser ahead of env_ would break that order. The fixture deletes
// the window alone; pane_ is a plain pointer that it does not free.
class SoftwareUpdatePaneTest : public testing::Test {
protected:
    SoftwareUpdatePaneTest() { CorePreferences::Load(); }
    // Deleting a null host_ does nothing, so a test that never opens a pane is fine.
    ~SoftwareUpdatePaneTest() override { delete host_; }

    // A pane built and opened on a window, as the preferences window does.
    ccSoftwareUpdate& OpenPane() {
        // Call this once per test, after the store has been filled: a second call would overwrite
        // host_ and the first window would never be deleted. The pane is built on the window
        // before the window is opened and shown.
        host_ = new fw::Window();
        host_->SetWidth(481);
        pane_ = new ccSoftwareUpdate(*host_);
        host_->RaiseOpen();
        host_->Show();
        return *pane_;
    }

    // Stores a fixed moment and hands back the same reference, so a test can format it with
    // NiceDateTVX and compare the result with the label. Now() only supplies an object whose
    // fields are then overwritten.
    static fw::DateRef StoreCheckTime() {
        fw::DateRef when = fw::Date::Now();
        when->SetFields(2026, 3, 14, 9, 26, 0);
        CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", when);
        return when;
    }

    // Idle means all three at once: the small status label is shown, the bar is hidden and the
    // button can be pushed. A running check turns each of them round.
    static bool ShowsIdle(const ccSoftwareUpdate& pane) {
        return pane.lblSoftwareUpdateSmallStatus()->Visible() && !pane.progUpdates()->Visible() &&
               pane.btnUpdateCheck()->Enabled();
    }

    // A missing file reads as an empty string, so a store that was never written compares equal
    // before and after.
    std::string StoredText() const {
        const auto file = env_.PreferencesFile();
        return std::filesystem::exists(file) ? testsupport::ReadFile(file) : "";
    }

    apptest::ShellEnvironment env_;
    fw::Window* host_ = nullptr;
    ccSoftwareUpdate* pane_ = nullptr;
};

TEST_F(SoftwareUpdatePaneTest, ANewStoreOpensIdleWithTheDefaultsAndWritesNothing) {
    // Taken before the pane opens, so that a write made while opening would show up as a
    // difference at the end of the test.
    const std::string before = StoredText();
    ccSoftwareUpdate& pane = OpenPane();

    EXPECT_EQ(pane.Height(), 215);
    EXPECT_TRUE(pane.chkSUCheckAtStartup()->Value());
    EXPECT_EQ(pane.chkSUCheckAtStartup()->Caption(), "Check for updates on launch");
    EXPECT_EQ(pane.btnUpdateCheck()->Caption(), "Check Now");
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_NE(pane.lblBigInfo(1), nullptr);
    EXPECT_EQ(pane.lblBigInfo(1)->Text(), "Last check:");
    EXPECT_EQ(pane.lblSoftwareUpdateBigStatus()->Text(), "Not checked.");
    EXPECT_EQ(pane.lblSoftwareUpdateSmallStatus()->Text(), "")
        << "no second text saying the same as \"Not checked.\"";
    EXPECT_EQ(pane.lblDescription()->Text(),
              "Software Update checks for new and updated versions of Orvanel by requesting "
              "information from our website.");
    EXPECT_TRUE(ShowsIdle(pane));
    // Once the pane is open, a value set by code is stored as well, as
    // TheCheckBoxStoresEveryChange shows. Filling the box at opening must not take that path.
    EXPECT_EQ(StoredText(), before) << "filling the check box stores nothing";
}

TEST_F(SoftwareUpdatePaneTest, OpensShowingTheStoredOutcome) {
    // The opposite of the default, so an unchecked box can only come from the store.
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, false);
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", "Orvanel 2.1 is available.");
    const fw::DateRef when = StoreCheckTime();

    ccSoftwareUpdate& pane = OpenPane();
    EXPECT_FALSE(pane.chkSUCheckAtStartup()->Value());
    EXPECT_EQ(pane.lblSoftwareUpdateBigStatus()->Text(), "Orvanel 2.1 is available.");
    const std::string date = ExtensionDate::NiceDateTVX(when, true, true);
    // The prefix belongs to a pane that has just opened; after a check has ended, the same label
    // holds the date alone.
    EXPECT_EQ(pane.lblSoftwareUpdateSmallStatus()->Text(), "Last Checked: " + date);
    EXPECT_NE(date.find(' '), std::string::npos) << "date and time";
}

TEST_F(SoftwareUpdatePaneTest, TheCheckBoxStoresEveryChange) {
    ccSoftwareUpdate& pane = OpenPane();
    // The box opens checked by default, so the first click clears it and the second sets it again.
    // The later change by code therefore starts from a checked box and is a real change.
    pane.chkSUCheckAtStartup()->click();
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    pane.chkSUCheckAtStartup()->click();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    // The update-available window sets the box by code; the pane stores that too.
    pane.chkSUCheckAtStartup()->SetValue(false);
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
}

TEST_F(SoftwareUpdatePaneTest, CheckNowAsksForACheckTheUserStarted) {
    ccSoftwareUpdate& pane = OpenPane();
    // Offline, only a check the user started says so.
    std::vector<std::string> messages;
    UpdateHooks::Hooks hooks;
    hooks.networkConnected = [] { return false; };
    hooks.message = [&](const std::string& text) { messages.push_back(text); };
    UpdateHooks::Install(hooks);
    pane.btnUpdateCheck()->Push();
    // The message hook refers to the local vector. It is taken out before the first ASSERT, which
    // would leave the test early on failure and keep a hook pointing at a dead object.
    UpdateHooks::Install({});
    ASSERT_EQ(messages.size(), 1u);
    // A result of 0 from rfind with start 0 means that the message begins with this text; more may
    // follow it.
    EXPECT_EQ(messages[0].rfind("Cannot check for updates without an internet connection.", 0), 0u);
    EXPECT_TRUE(ShowsIdle(pane)) << "the pane waits for the check to report";
}

TEST_F(SoftwareUpdatePaneTest, FollowsARunningCheckAndShowsItsStoredOutcome) {
    ccSoftwareUpdate& pane = OpenPane();
    fw::ProgressBar& bar = *pane.progUpdates();
    struct Report {
        int64_t value;
        int64_t maximum;
        int64_t shownValue;
    };
    // Indeterminate first, then a percentage: the value must survive the maximum's change.
    for (const Report& r : {Report{0, 100, 0}, Report{0, 0, 0}, Report{37, 100, 37}}) {
        SCOPED_TRACE(std::to_string(r.value) + "/" + std::to_string(r.maximum));
        // The third step moves from maximum 0 to 100 and must show 37, so the value has to hold
        // once the new maximum is in place.
        pane.UpdateFromStatus(r.value, r.maximum, true, "Checking...");
        EXPECT_TRUE(bar.Visible());
        EXPECT_FALSE(pane.lblSoftwareUpdateSmallStatus()->Visible());
        EXPECT_FALSE(pane.btnUpdateCheck()->Enabled());
        EXPECT_EQ(pane.lblSoftwareUpdateBigStatus()->Text(), "Checking...");
        EXPECT_EQ(bar.Maximum(), r.maximum);
        EXPECT_EQ(bar.value(), r.shownValue);
    }

    // The outcome is stored before the closing report, because the pane takes its final texts from
    // the store and not from the text argument, here "ignored".
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", "Orvanel is up to date.");
    const fw::DateRef when = StoreCheckTime();
    // A repeated closing report must leave the same state. Its 55 and 0 are not shown either: the
    // bar goes back to 0 of 100.
    for (int call = 0; call < 2; ++call) {
        pane.UpdateFromStatus(55, 0, false, "ignored");
        EXPECT_TRUE(ShowsIdle(pane));
        EXPECT_EQ(pane.lblSoftwareUpdateBigStatus()->Text(), "Orvanel is up to date.");
        EXPECT_EQ(pane.lblSoftwareUpdateSmallStatus()->Text(),
                  ExtensionDate::NiceDateTVX(when, true, true))
            << "the date alone after a check";
        EXPECT_EQ(bar.Value(), 0);
        EXPECT_EQ(bar.Maximum(), 100);
    }
}

TEST_F(SoftwareUpdatePaneTest, ACheckThatEndsWithoutATimeDoesNotInventOne) {
    ccSoftwareUpdate& pane = OpenPane();
    pane.UpdateFromStatus(0, 100, true, "Checking...");
    // Only the message is stored, no check time, so the small label has nothing to show and stays
    // empty.
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", "The server could not be reached.");
    pane.UpdateFromStatus(0, 0, false, "");
    EXPECT_TRUE(ShowsIdle(pane));
    EXPECT_EQ(pane.lblSoftwareUpdateBigStatus()->Text(), "The server could not be reached.");
    EXPECT_EQ(pane.lblSoftwareUpdateSmallStatus()->Text(), "");
}

TEST_F(SoftwareUpdatePaneTest, CheckNowStaysCentredAsThePaneResizes) {
    ccSoftwareUpdate& pane = OpenPane();
    // The expected positions fit a button 110 wide: (500 - 110) / 2 = 195 and (400 - 110) / 2 =
    // 145. At 481 the half pixel is dropped, 185.5 becoming 185.
    for (const auto& [width, left] : {std::pair{500, 195}, {400, 145}, {481, 185}}) {
        pane.SetWidth(width);
        EXPECT_EQ(pane.btnUpdateCheck()->Left(), left) << width;
    }
}

}  // namespace
