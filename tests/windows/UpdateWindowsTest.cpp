// The notice window's answers, the status fan-out to the preferences window's pane, and the
// version history window.
#include <gtest/gtest.h>

#include "app/PendingServices.h"
#include "core/CorePreferences.h"
#include "fw/Label.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "platform/bundle/Bundle.h"
#include "services/UpdateTestSupport.h"
#include "ui/controls/HTMLViewerTVX.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/prefs/wndPreferences.h"
#include "windows/update/UpdateWindows.h"
#include "windows/update/wndVersionHistory.h"
#include "windows/update/wndWebNotice.h"

namespace {

class UpdateWindowsTest : public testsupport::PrefsTest {
protected:
    // Closes what a test left open before the base fixture takes the preferences away, since
    // closing a notice writes to them.
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
        PrefsTest::TearDown();
    }
    // The id is set before the window is shown, because it is what the answer records when the
    // window closes.
    static wndWebNotice* Notice(int64_t id) {
        auto* window = fw::Window::Create<wndWebNotice>();
        window->ThisUUID = id;
        window->htmlMessage()->LoadTemporaryPageTVX("<p>News</p>");
        window->Show("", true);
        return window;
    }
    static std::string Acknowledged() {
        return CorePreferences::GetPrefsStrValue("WebNoticesAcknowledged");
    }
    static std::string Ignored() { return CorePreferences::GetPrefsStrValue("WebNoticesIgnored"); }

    updatetest::HookRecorder hooks_;
};

TEST_F(UpdateWindowsTest, EachWayOfClosingANoticeRecordsItsAnswer) {
    struct Case {
        const char* how;
        std::function<void(wndWebNotice&)> close;
        const char* acknowledged;
        const char* ignored;
    };
    // Closing by the close box counts as having read the notice, just like Done. Ignore writes the
    // id to both lists, and Remind Later to neither, so that the notice can come back.
    const Case cases[] = {
        {"Done", [](wndWebNotice& w) { w.btnDone()->Push(); }, "7", ""},
        {"close box", [](wndWebNotice& w) { w.Close(); }, "7", ""},
        {"Ignore", [](wndWebNotice& w) { w.btnIgnore()->Push(); }, "7", "7"},
        {"Remind Later", [](wndWebNotice& w) { w.btnRemindMeLater()->Push(); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Both lists are emptied for each case; otherwise the 7 recorded by Done would still be
        // there when Remind Later expects nothing.
        CorePreferences::SetPrefsValue("WebNoticesAcknowledged", "");
        CorePreferences::SetPrefsValue("WebNoticesIgnored", "");
        wndWebNotice* window = Notice(7);
        c.close(*window);
        EXPECT_EQ(fw::Window::FirstOpen<wndWebNotice>(), nullptr);
        EXPECT_EQ(Acknowledged(), c.acknowledged);
        EXPECT_EQ(Ignored(), c.ignored);
    }
}

TEST_F(UpdateWindowsTest, TwoNoticesRecordTheirOwnIdsOnce) {
    // Notice 3 counts as acknowledged before it is even opened. Answering 4 first gives "3,4", and
    // answering 3 afterwards must leave that unchanged instead of adding a second 3.
    CorePreferences::SetPrefsValue("WebNoticesAcknowledged", "3");
    wndWebNotice* first = Notice(3);
    wndWebNotice* second = Notice(4);
    EXPECT_EQ(first->Title(), "");
    EXPECT_EQ(first->lblBigInfo()->Text(), "Important notice from Tarvex Software!");
    second->btnDone()->Push();
    first->btnDone()->Push();
    EXPECT_EQ(Acknowledged(), "3,4");
}

TEST_F(UpdateWindowsTest, TheNoticeViewerKeepsToItsFrameAtTheMinimumSize) {
    wndWebNotice* window = Notice(1);
    window->SetWidth(640);
    window->SetHeight(550);
    // The viewer keeps 21 pixels free on the left and 42 in all, so at a width of 640 it is 598
    // wide with the same margin on both sides. The button ends 20 pixels from the right edge, and
    // its top lies 40 above the bottom: 550 - 40 = 510.
    EXPECT_EQ(window->htmlMessage()->Left(), 21);
    EXPECT_EQ(window->htmlMessage()->Width(), 640 - 42);
    EXPECT_EQ(window->btnDone()->Left() + window->btnDone()->Width(), 640 - 20);
    EXPECT_EQ(window->btnDone()->Top(), 510);
}

TEST_F(UpdateWindowsTest, TheFanOutReachesThePaneOnAnyPage) {
    CoreWhiteLabel::SoftwareUpdateProgress(0, 0, true, "Checking...");  // no window: no effect
    CoreWhiteLabel::ShowPreferencesWindow();
    auto* preferences = fw::Window::FirstOpen<wndPreferences>();
    ASSERT_NE(preferences, nullptr);
    ccSoftwareUpdate* pane = preferences->ccSoftwareUpdate1();

    // With the window open, the same call shows the message, turns the check button off so that no
    // second check can be started from it, and sets the bar's maximum to 0, the usual sign for
    // work of unknown length.
    CoreWhiteLabel::SoftwareUpdateProgress(0, 0, true, "Checking...");
    EXPECT_EQ(pane->lblSoftwareUpdateBigStatus()->Text(), "Checking...");
    EXPECT_FALSE(pane->btnUpdateCheck()->isEnabled());
    EXPECT_EQ(pane->progUpdates()->Maximum(), 0);

    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg",
                                   "No new software updates were available.");
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", fw::Date::Now()->TotalSeconds(),
                                   false);
    // The end of a check carries no text of its own. The pane then shows the last message from the
    // preferences, which is why that is stored first, and the button can be used again.
    CoreWhiteLabel::SoftwareUpdateProgress(0, 0, false, "");
    EXPECT_EQ(pane->lblSoftwareUpdateBigStatus()->Text(),
              "No new software updates were available.");
    EXPECT_TRUE(pane->btnUpdateCheck()->isEnabled());

    CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(false);
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
}

TEST_F(UpdateWindowsTest, TheVersionHistoryOpensOnceOrTellsThatItIsMissing) {
    testsupport::TempDir dir;
    const std::filesystem::path bundle = dir.Path() / "Orvanel.app";
    // An empty file is enough: only its place in the folder tree matters, as the page is looked
    // for in Resources relative to the executable.
    testsupport::WriteFile(bundle / "Contents/MacOS/Orvanel", "");
    testsupport::WriteFile(bundle / "Contents/Resources/versionhistory.html",
                           "<html><body><h1>Version 1.1.5</h1></body></html>");
    platform::Bundle::SetExecutableForTesting(bundle / "Contents/MacOS/Orvanel");

    CoreWhiteLabel::ShowReleaseNotes();
    auto* window = fw::Window::FirstOpen<wndVersionHistory>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title(), "Version History");
    EXPECT_EQ(window->Width(), 600);
    EXPECT_EQ(window->Height(), 400);
    EXPECT_NE(window->htmlMessage()->PlainText().find("Version 1.1.5"), std::string::npos);
    CoreWhiteLabel::ShowReleaseNotes();
    // The cast gives null for windows of other kinds, so the sum counts only the version history
    // windows. The second call must have reused the first one.
    int open = 0;
    for (fw::Window* w : fw::Window::OpenWindows())
        open += dynamic_cast<wndVersionHistory*>(w) != nullptr;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(hooks_.messages.empty());

    // The page is looked for first, so a missing page is reported even with the window open.
    std::filesystem::remove(bundle / "Contents/Resources/versionhistory.html");
    CoreWhiteLabel::ShowReleaseNotes();
    // Put back before the ASSERT below, which would leave the test early and carry the false path
    // into later tests.
    platform::Bundle::SetExecutableForTesting(std::nullopt);
    ASSERT_EQ(hooks_.messages.size(), 1u);
    EXPECT_EQ(hooks_.messages[0],
              "Failed to locate the version history for this product.\n\nPlease redownload and "
              "install this application. If the problem persists, please contact Tarvex "
              "Software, Inc..");
}

}  // namespace
