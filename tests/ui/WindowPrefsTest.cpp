// A window's saved state under its window key: what is written from a live window, what reads
// back, and the defaults for whatever is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CorePreferences.h"
#include "fw/Dictionary.h"
#include "platform/prefs/Preferences.h"
#include "support/OpenWindows.h"
#include "support/TestEnv.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowPrefs.h"
#include "ui/window/WindowTVX.h"

namespace {

// Saves windows with CoreBasicUI::SetPrefsValue and reads them back with GetPrefsWindowValue,
// under the one key below. SetUp calls StartRun, which drops the preferences held in memory and
// loads them again, so a second StartRun inside a test shows what reached the disk. Some tests
// look at the raw dictionary stored under the key, others at the WindowPrefs with defaults filled
// in. The frame travels as four texts, where an empty text means that nothing is known.
constexpr const char* kKey = "WindowMain";

class WindowPrefsTest : public testing::Test {
protected:
    void SetUp() override { StartRun(); }
    void TearDown() override {
        // Tests may leave their windows open and rely on this. The windows close while the
        // preferences are still loaded, and the two resets then clear what the next test must not
        // see.
        testsupport::CloseAllWindows();
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
    }

    // A new process that loads the preferences from disk.
    void StartRun() {
        CorePreferences::ResetForTesting();
        platform::Preferences::ResetForTesting();
        CorePreferences::Load();
    }

    // The order is top, left, width, height: MakeWindow(200, 100, 640, 480) lies 200 down and 100
    // across. The window is not shown here.
    WindowTVX* MakeWindow(int64_t top, int64_t left, int64_t width, int64_t height) {
        auto* window = fw::Window::Create<WindowTVX>();
        window->SetWidth(width);
        window->SetHeight(height);
        window->SetTop(top);
        window->SetLeft(left);
        return window;
    }

    static CrossToolbarTVX* AddToolbar(WindowTVX& window, int64_t mode, int64_t size,
                                       bool visible) {
        auto* toolbar = new CrossToolbarTVX(window);
        toolbar->CreateToolbar("MainToolbar", false, false, mode, size, visible, {});
        return toolbar;
    }

    // An empty result can mean a missing entry as well as an empty dictionary. The keys keep the
    // order the dictionary gives them, which the exact comparison with a list depends on.
    static std::vector<std::string> StoredKeys() {
        std::vector<std::string> keys;
        const fw::DictionaryRef entry = CorePreferences::GetPrefsDictionaryValue(kKey);
        if (!entry) return keys;
        for (const fw::Variant& key : entry->Keys()) keys.push_back(key.StringValue());
        return keys;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the first load already
    // runs with it in place.
    testsupport::TempHome home_;
};

TEST_F(WindowPrefsTest, SavedStateReadsBackInANewRun) {
    WindowTVX* window = MakeWindow(0, 0, 640, 480);
    // The toolbar takes its room above the content area, so the window is placed after it.
    AddToolbar(*window, 3, 2, true);
    window->SetTop(1300);
    window->SetLeft(-20);
    // The last argument is the panel number, which comes back as LastPanel.
    CoreBasicUI::SetPrefsValue(window, kKey, 2);

    const fw::DictionaryRef entry = CorePreferences::GetPrefsDictionaryValue(kKey);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Value("Top").Kind(), fw::VariantKind::Text);
    EXPECT_EQ(entry->Value("Top").StringValue(), "1300");
    EXPECT_EQ(entry->Value("Left").StringValue(), "-20");
    EXPECT_EQ(entry->Value("ToolbarVisible").Kind(), fw::VariantKind::Boolean);

    StartRun();
    const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kKey);
    EXPECT_EQ(prefs.Top, "1300");
    EXPECT_EQ(prefs.Left, "-20");
    EXPECT_EQ(prefs.Width, "640");
    EXPECT_EQ(prefs.Height, "480");
    EXPECT_EQ(prefs.ToolbarViewMode, 3);
    EXPECT_EQ(prefs.ToolbarViewSize, 2);
    EXPECT_TRUE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.LastPanel, 2);
}

TEST_F(WindowPrefsTest, MinimisedOrFullScreenWindowKeepsTheFrameSavedBefore) {
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "minimised");
        WindowTVX* window = MakeWindow(200, 100, 640, 480);
        window->Show("", true);
        CoreBasicUI::SetPrefsValue(window, kKey, 0);
        // Moves the window after the first save, so a second save that took the live frame would
        // store 700 instead of 100.
        window->SetLeft(700);
        if (fullScreen) {
            window->Interface_FullScreenEntered();
        } else {
            window->MinimizeTVX();
            ASSERT_TRUE(window->IsMinimizedTVX());
        }
        CoreBasicUI::SetPrefsValue(window, kKey, 0);
        const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kKey);
        EXPECT_EQ(prefs.Left, "100");
        EXPECT_EQ(prefs.Top, "200");
        delete window;
    }
}

TEST_F(WindowPrefsTest, FullScreenWindowWithNothingSavedStoresEmptyTexts) {
    WindowTVX* window = MakeWindow(200, 100, 640, 480);
    window->Interface_FullScreenEntered();
    // With no earlier save there is no frame to carry over, and the full screen frame must not be
    // stored in its place.
    CoreBasicUI::SetPrefsValue(window, kKey, 0);
    const fw::DictionaryRef entry = CorePreferences::GetPrefsDictionaryValue(kKey);
    ASSERT_TRUE(entry);
    for (const char* key : {"Top", "Left", "Width", "Height"}) {
        EXPECT_EQ(entry->Value(key).StringValue(), "") << key;
    }
}

TEST_F(WindowPrefsTest, KeysLeftOutOfASaveDisappear) {
    WindowTVX* window = MakeWindow(200, 100, 640, 480);
    CrossToolbarTVX* toolbar = AddToolbar(*window, 2, 2, false);
    CoreBasicUI::SetPrefsValue(window, kKey, 3);
    // Four frame keys, three toolbar keys and LastPanel make eight.
    EXPECT_EQ(StoredKeys().size(), 8u);

    delete toolbar;
    // No toolbar drops three keys and panel 0 drops LastPanel, which leaves four. A save that
    // merged into the old entry would keep all eight.
    CoreBasicUI::SetPrefsValue(window, kKey, 0);
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Width", "Height", "Top", "Left"}));
    const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kKey);
    // The first save held a hidden toolbar, mode 2, size 2 and panel 3, so none of these defaults
    // can be a leftover value.
    EXPECT_TRUE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.ToolbarViewMode, 1);
    EXPECT_EQ(prefs.ToolbarViewSize, 1);
    EXPECT_EQ(prefs.LastPanel, 0);
}

TEST_F(WindowPrefsTest, DefaultsWhenNothingUsableIsStored) {
    const auto expectDefaults = [](const WindowPrefs& prefs) {
        // The joined text is empty only if all four parts are.
        EXPECT_EQ(prefs.Top + prefs.Left + prefs.Width + prefs.Height, "");
        EXPECT_TRUE(prefs.ToolbarVisible);
        EXPECT_EQ(prefs.ToolbarViewMode, 1);
        EXPECT_EQ(prefs.ToolbarViewSize, 1);
        EXPECT_EQ(prefs.LastPanel, 0);
    };
    expectDefaults(CoreBasicUI::GetPrefsWindowValue(kKey));

    // A value of the wrong kind under the window key counts as no entry.
    CorePreferences::SetPrefsValue(kKey, "not a dictionary");
    expectDefaults(CoreBasicUI::GetPrefsWindowValue(kKey));

    // Before the store is loaded nothing is read from it.
    WindowTVX* window = MakeWindow(200, 100, 640, 480);
    // Stores panel 4 and a real frame first, so that a read which did not depend on the load would
    // differ from the defaults.
    CoreBasicUI::SetPrefsValue(window, kKey, 4);
    CorePreferences::ResetForTesting();
    expectDefaults(CoreBasicUI::GetPrefsWindowValue(kKey));
}

TEST_F(WindowPrefsTest, WithoutAWindowNothingIsWritten) {
    WindowTVX* window = MakeWindow(200, 100, 640, 480);
    CoreBasicUI::SetPrefsValue(window, kKey, 4);
    // Taken as a save with panel 0, this call would remove LastPanel and the read below would give
    // 0 instead of 4.
    CoreBasicUI::SetPrefsValue(nullptr, kKey, 0);
    EXPECT_EQ(CoreBasicUI::GetPrefsWindowValue(kKey).LastPanel, 4);
}

TEST_F(WindowPrefsTest, EntriesOfOtherKindsConvert) {
    const fw::DictionaryRef entry = fw::Dictionary::Make();
    // Reading converts in both directions: the number 250 becomes the text "250", the text "4"
    // becomes panel 4 and the number 0 becomes false. A text that is no number, such as "junk",
    // ends at the default mode 1.
    entry->SetValue("Top", int64_t{250});
    entry->SetValue("Left", "30");
    entry->SetValue("LastPanel", "4");
    entry->SetValue("ToolbarVisible", int64_t{0});
    entry->SetValue("ToolbarViewMode", "junk");
    CorePreferences::SetPrefsDictionaryValue(kKey, entry);

    const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kKey);
    EXPECT_EQ(prefs.Top, "250");
    EXPECT_EQ(prefs.Left, "30");
    // Only the position was saved, so only the position is applied.
    EXPECT_EQ(prefs.Width, "");
    EXPECT_EQ(prefs.Height, "");
    EXPECT_EQ(prefs.LastPanel, 4);
    EXPECT_FALSE(prefs.ToolbarVisible);
    EXPECT_EQ(prefs.ToolbarViewMode, 1);
}

}  // namespace
