// The control and icon utilities of the CoreBasicUI module.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "fw/Canvas.h"
#include "fw/ContainerControl.h"
#include "fw/Exceptions.h"
#include "fw/GroupBox.h"
#include "fw/PushButton.h"
#include "platform/prefs/Preferences.h"
#include "support/PrefsTest.h"
#include "support/TestEnv.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowTVX.h"

namespace {

// Tests here open further windows besides window_, so the teardown closes whatever is still open
// instead of just that one.
class CoreBasicUITest : public testing::Test {
protected:
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
    }
    WindowTVX* window_ = fw::Window::Create<WindowTVX>();
};

// Each assertion disables one more link of a chain: the button itself, the group box it was
// created in, or the pane that owns it. A disabled link anywhere below the window is enough for
// false.
TEST_F(CoreBasicUITest, ParentsEnabledFollowsTheControlsOwnSettingsUpToTheWindow) {
    auto* group = new fw::GroupBox(*window_);
    auto* inGroup = new fw::PushButton(*window_, group);
    auto* pane = new fw::ContainerControl(*window_);
    auto* inPane = new fw::PushButton(*pane);
    auto* direct = new fw::PushButton(*window_);

    EXPECT_TRUE(CoreBasicUI::ParentsEnabledTVX(inGroup));
    direct->SetEnabled(false);
    EXPECT_FALSE(CoreBasicUI::ParentsEnabledTVX(direct));
    group->SetEnabled(false);
    EXPECT_FALSE(CoreBasicUI::ParentsEnabledTVX(inGroup));
    pane->SetEnabled(false);
    EXPECT_FALSE(CoreBasicUI::ParentsEnabledTVX(inPane));
    // With the pane enabled again, the window is the only disabled thing above inPane, so the next
    // check tests the window alone. The group and direct are still disabled but are not among its
    // parents.
    pane->SetEnabled(true);
    // The window itself is not consulted.
    window_->setEnabled(false);
    EXPECT_TRUE(CoreBasicUI::ParentsEnabledTVX(inPane));
    EXPECT_THROW(CoreBasicUI::ParentsEnabledTVX(nullptr), fw::NilObjectException);
}

TEST_F(CoreBasicUITest, FindContainersGivesOnlyTheWindowsOwnPanes) {
    auto* first = new fw::ContainerControl(*window_);
    new fw::Canvas(*window_);
    auto* group = new fw::GroupBox(*window_);
    auto* inGroup = new fw::ContainerControl(*window_, group);
    // Without the cast, overload resolution would pick the copy constructor for *first, as an
    // exact match beats the conversion to the base class.
    new fw::ContainerControl(
        static_cast<fw::ControlOwner&>(*first));  // nested: the first pane's, not the window's
    auto* other = fw::Window::Create<WindowTVX>();
    new fw::ContainerControl(*other);

    // The pane inside the group box counts, because the window owns it and the group is only its
    // parent. The nested pane and the one in the other window are left out.
    EXPECT_EQ(CoreBasicUI::FindContainers(window_),
              (std::vector<fw::ContainerControl*>{first, inGroup}));
    EXPECT_TRUE(CoreBasicUI::FindContainers(fw::Window::Create<WindowTVX>()).empty());
}

class LoadedPrefsTest : public testsupport::PrefsTest {
protected:
    // Takes the whole plist element rather than a number, so a case can also choose the stored
    // type. The reset comes after the write, so that the next read finds this case's value.
    void WriteGlobalMode(const std::string& valueElement) {
        testsupport::WriteFile(
            platform::Preferences::DomainFile("NSGlobalDomain"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>AppleKeyboardUIMode</key>" +
                valueElement + "</dict></plist>\n");
        platform::Preferences::ResetForTesting();
    }
};

// The value 3 alone gives true, and it does so whether it is stored as an integer or as a real.
TEST_F(LoadedPrefsTest, OnlyFullKeyboardAccessLetsButtonsTakeTheFocus) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"<integer>0</integer>", false},
        {"<integer>2</integer>", false},
        {"<integer>3</integer>", true},
        {"<real>3.0</real>", true},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        WriteGlobalMode(value);
        EXPECT_EQ(CoreBasicUI::ButtonsAcceptFocus(), expected);
    }
}

// By default the getter returns the very object that was set. With the setting on it returns a
// different object for the same path, so callers must compare paths, not references. A null file
// stays null in both modes.
TEST_F(LoadedPrefsTest, WindowFileIsTheKeptFileUnlessLocationsAreResolvedExtensively) {
    auto* window = fw::Window::Create<WindowTVX>();
    EXPECT_EQ(window->GetWindowFileTVX(), nullptr);
    const fw::FolderItemRef file = fw::FolderItem::Make(home_.Path() / "rules.txt");
    window->SetWindowFileTVX(file);
    EXPECT_EQ(window->GetWindowFileTVX(), file);

    CorePreferences::SetPrefsValue("ResolveFileLocationsExtensively", true, false);
    const fw::FolderItemRef shown = window->GetWindowFileTVX();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, file);
    EXPECT_EQ(shown->Path(), file->Path());
    window->SetWindowFileTVX(nullptr);
    EXPECT_EQ(window->GetWindowFileTVX(), nullptr);
    // LoadedPrefsTest adds no teardown that closes windows, so the test does it here.
    window->Close();
}

class IconRetinaTest : public testing::Test {
protected:
    PictureTVXRef Fallback() {
        return PictureTVX::Make(fw::Picture::Make(32, 32), fw::Picture::Make(64, 64));
    }
    testsupport::TempDir dir_;
};

// The fallback comes back as the same object, not as a copy, and a null fallback gives null. A
// null file is an error even when a fallback is supplied.
TEST_F(IconRetinaTest, MissingFileGivesTheFallbackItselfOrNone) {
    const fw::FolderItemRef missing = fw::FolderItem::Make(dir_.Path() / "missing.txt");
    EXPECT_EQ(CoreBasicUI::IconRetinaTVX(missing, 32, nullptr), nullptr);
    const PictureTVXRef fallback = Fallback();
    EXPECT_EQ(CoreBasicUI::IconRetinaTVX(missing, 32, fallback), fallback);
    EXPECT_THROW(CoreBasicUI::IconRetinaTVX(nullptr, 32, fallback), fw::NilObjectException);
}

TEST_F(IconRetinaTest, ExistingFileGivesANewPairAtBothSizes) {
    testsupport::WriteFile(dir_.Path() / "notes.txt", "text");
    const PictureTVXRef fallback = Fallback();
    // Kept to prove that the icon goes into a new pair: writing it into the fallback would change
    // the picture for everyone who shares that object.
    const fw::PictureRef fallbackPic = fallback->Pic;
    const PictureTVXRef icon =
        CoreBasicUI::IconRetinaTVX(fw::FolderItem::Make(dir_.Path() / "notes.txt"), 32, fallback);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, fallback);
    EXPECT_NE(icon->Pic, fallbackPic);
    EXPECT_EQ(fallback->Pic, fallbackPic);
    // The size passed in is that of the plain picture, and the second one has twice its width: 32
    // gives 32 and 64.
    EXPECT_EQ(icon->Pic->Width(), 32);
    EXPECT_EQ(icon->Pic2x->Width(), 64);
}

}  // namespace
