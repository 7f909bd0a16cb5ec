// System queries, the tolerant Boolean and version comparison.
#include <gtest/gtest.h>

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "core/ShellHooks.h"
#include "fw/Dictionary.h"
#include "fw/MemoryBlock.h"
#include "platform/bundle/Bundle.h"
#include "platform/sysinfo/SystemInfo.h"
#include "support/TestEnv.h"

namespace {

using platform::SystemInfo::ContactCard;

// Text is false when it is empty, when it is one of the words false, no or off, or when it reads
// as the number zero. Other text is true, even "anything". "0.5" must be true, so the number may
// not be cut to an integer before it is compared with zero.
TEST(GlobalMethodsTest, CBoolReadsTheWaysDataWritesABoolean) {
    struct Case {
        fw::Variant value;
        bool expected;
    } cases[] = {
        {fw::Variant(), false},
        {"", false},
        {"false", false},
        {"No", false},
        {"OFF", false},
        {"FaLsE", false},
        {"0", false},
        {"0.0", false},
        {"1", true},
        {"0.5", true},
        {"-1", true},
        {"yes", true},
        {"on", true},
        {"true", true},
        {"anything", true},
        {true, true},
        {false, false},
        {static_cast<int64_t>(2), true},
        {static_cast<int64_t>(0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalMethods::CBool(c.value), c.expected) << c.value.StringValue();
}

// Parts compare as numbers, so 10.10 is above 10.9 although it sorts below it as text. A missing
// part counts as 0 and a fourth part is ignored. Each part is read up to its first non-digit:
// "9b2" is 9 and "x" is 0.
TEST(GlobalMethodsTest, CompareVersionsUsesExactlyThreeNumbers) {
    struct Case {
        const char* first;
        const char* second;
        int64_t expected;
    } cases[] = {
        {"10.10", "10.9", 1},      {"10.9", "10.10", -1}, {"10.9", "10.9.0", 0},
        {"1.2.3.4", "1.2.3.9", 0}, {"", "0.0.0", 0},      {"2", "1.9.9", 1},
        {"1.x", "1.0", 0},         {"10.9b2", "10.9", 0}, {"1.2.10", "1.2.9", 1},
        {"-1", "0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalMethods::CompareVersions(c.first, c.second), c.expected)
            << c.first << " vs " << c.second;
}

class SystemVersionTest : public testing::Test {
protected:
    // The override is kept in SystemInfo and not in the fixture, so without this reset it would
    // carry over into later tests of the same process.
    void TearDown() override { platform::SystemInfo::SetOsReleaseFileForTesting(std::nullopt); }
    void UseOsRelease(const std::string& text) {
        testsupport::WriteFile(dir_.Path() / "os-release", text);
        platform::SystemInfo::SetOsReleaseFileForTesting(dir_.Path() / "os-release");
    }
    testsupport::TempDir dir_;
};

TEST_F(SystemVersionTest, VersionComesFromTheDistribution) {
    UseOsRelease(
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\n");
    // VERSION_ID "12" is filled up to three parts. The long form below takes its name from NAME,
    // not from PRETTY_NAME.
    EXPECT_EQ(GlobalMethods::GetSystemVersion(true), "12.0.0");
    EXPECT_EQ(GlobalMethods::GetSystemVersion(false), "Debian GNU/Linux 12.0.0");

    UseOsRelease("NAME=Ubuntu\nVERSION_ID=\"22.04\"\n");
    // The parts pass through numbers, so "04" loses its leading zero.
    EXPECT_EQ(GlobalMethods::GetSystemVersion(true), "22.4.0");

    UseOsRelease("NAME=Arch Linux\n");  // a rolling release names no version
    EXPECT_EQ(GlobalMethods::GetSystemVersion(true), "0.0.0");
    EXPECT_EQ(GlobalMethods::GetSystemVersion(false), "Arch Linux 0.0.0");
}

// This os-release has no VERSION_ID and would count as 0.0.0, yet gates up to 10.12 pass, so the
// gate cannot be answered from the distribution's version. The 99.0 check shows that it still
// compares and does not simply return true.
TEST_F(SystemVersionTest, VersionGatesTakeTheNewestRoadWhateverTheDistribution) {
    UseOsRelease("NAME=Arch Linux\n");
    for (const char* gate : {"10.7", "10.9", "10.10", "10.12"})
        EXPECT_TRUE(GlobalMethods::IsAtLeastOSVersion(gate)) << gate;
    EXPECT_FALSE(GlobalMethods::IsAtLeastOSVersion("99.0"));
}

class OwnerTest : public testing::Test {
protected:
    void TearDown() override { platform::SystemInfo::SetOwnerCardForTesting(std::nullopt); }
    void UseCard(std::optional<ContactCard> card) {
        platform::SystemInfo::SetOwnerCardForTesting(std::optional(std::move(card)));
    }
};

// The label outranks the list order: in the first row home comes last and still wins. Where
// neither home nor work is present, the later entry is expected. An empty home address is passed
// over in favour of work.
TEST_F(OwnerTest, EMailPrefersHomeThenWorkThenOther) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> emails;
        std::string expected;
    } cases[] = {
        {{{"other", "o@x"}, {"work", "w@x"}, {"home", "h@x"}}, "h@x"},
        {{{"other", "first@x"}, {"mobile", "second@x"}}, "second@x"},
        {{{"home", ""}, {"work", "w@x"}}, "w@x"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        UseCard(ContactCard{"Ann Example", c.emails});
        EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), c.expected);
    }
    // Having no card at all gives the same empty text as a card without addresses.
    UseCard(std::nullopt);
    EXPECT_EQ(GlobalMethods::GetUserEMailWithoutApproval(), "");
}

TEST_F(OwnerTest, NameFallsBackToTheAccountName) {
    UseCard(ContactCard{"Ann Example", {{"home", "a@x"}}});
    // The order is fixed: the name first, then the address.
    EXPECT_EQ(GlobalMethods::GetUserInfo(), (std::vector<std::string>{"Ann Example", "a@x"}));
    // A card with an empty name and a missing card must both lead to the account name.
    UseCard(ContactCard{"", {}});
    EXPECT_EQ(GlobalMethods::GetUserNameWithoutApproval(), platform::SystemInfo::UserName());
    UseCard(std::nullopt);
    EXPECT_EQ(GlobalMethods::GetUserNameWithoutApproval(), platform::SystemInfo::UserName());
    // If the account name were empty, the two comparisons above could pass with empty text on both
    // sides.
    EXPECT_FALSE(platform::SystemInfo::UserName().empty());
}

class BundleNameTest : public testing::Test {
protected:
    void TearDown() override { platform::Bundle::SetExecutableForTesting(std::nullopt); }
    // Returns the bundle folder but hands the override the executable inside it, because the
    // bundle is worked out from the executable's path.
    std::filesystem::path MakeBundle(const std::string& infoPlist) {
        const auto bundle = dir_.Path() / "Orvanel.app";
        testsupport::WriteFile(bundle / "Contents/MacOS/Orvanel", "");
        if (!infoPlist.empty()) testsupport::WriteFile(bundle / "Contents/Info.plist", infoPlist);
        platform::Bundle::SetExecutableForTesting(bundle / "Contents/MacOS/Orvanel");
        return bundle;
    }
    // Wraps the given keys in a complete property list whose root is a dictionary, so a test
    // spells out just the entries it is about.
    static std::string Info(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
               "\"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
               "<dict>" +
               body + "</dict></plist>\n";
    }
    testsupport::TempDir dir_;
};

TEST_F(BundleNameTest, NameComesFromTheInformationDictionary) {
    const auto bundle = MakeBundle(Info("<key>CFBundleName</key><string>Orvanel Beta</string>"));
    EXPECT_EQ(GlobalMethods::GetBundleName(), "Orvanel Beta");
    ASSERT_TRUE(platform::Bundle::Main());
    EXPECT_EQ(platform::Bundle::Main()->Folder(), bundle);
}

TEST_F(BundleNameTest, MissingBundleOrKeyGivesTheProductName) {
    MakeBundle(Info("<key>CFBundleIdentifier</key><string>com.tarvexsw.Orvanel</string>"));
    EXPECT_EQ(GlobalMethods::GetBundleName(), "Orvanel");
    MakeBundle("");
    EXPECT_EQ(GlobalMethods::GetBundleName(), "Orvanel");
    // This path lies outside any .app folder, so there is no main bundle, and the name must still
    // be the product name with its capital letter.
    platform::Bundle::SetExecutableForTesting(dir_.Path() / "bin/orvanel");
    EXPECT_FALSE(platform::Bundle::Main());
    EXPECT_EQ(GlobalMethods::GetBundleName(), "Orvanel");
}

// A stored name that is empty counts as present, so the product name must not replace it. The
// executable is never written here; its path alone is enough to find Info.plist.
TEST(GlobalMethodsTest, EmptyStoredBundleNameStaysEmpty) {
    testsupport::TempDir dir;
    const auto bundle = dir.Path() / "Orvanel.app";
    testsupport::WriteFile(bundle / "Contents/Info.plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName"
                           "</key><string></string></dict></plist>");
    platform::Bundle::SetExecutableForTesting(bundle / "Contents/MacOS/Orvanel");
    EXPECT_EQ(GlobalMethods::GetBundleName(), "");
    // There is no fixture to do this reset. The checks above use EXPECT, which does not leave the
    // test, so this line is reached even when one of them fails.
    platform::Bundle::SetExecutableForTesting(std::nullopt);
}

TEST(GlobalMethodsTest, MenuBarHeightIsTheWorkAreaTopInset) {
    platform::SystemInfo::SetWorkAreaTopInsetForTesting(int64_t{27});
    EXPECT_EQ(GlobalMethods::GetMenuBarHeight(), 27);
    // Without the override the height depends on the machine running the test, so just its sign
    // can be checked.
    platform::SystemInfo::SetWorkAreaTopInsetForTesting(std::nullopt);
    EXPECT_GE(GlobalMethods::GetMenuBarHeight(), 0);
}

// The debug flag and the quit road belong to the shell above the model; without one, debugging
// is off and a quit request is dropped.
TEST(GlobalMethodsTest, DebugFlagAndQuitComeFromTheShell) {
    testsupport::TempHome home;
    CorePreferences::ResetForTesting();
    platform::Preferences::ResetForTesting();
    CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX()) << "the stored setting is not the flag";
    EXPECT_NE(CorePreferences::dPreferenceDefaults, nullptr) << "the query makes an empty table";
    // No quit hook is set yet. Coming back from this call is the check, and the count of 1 further
    // down shows that the request was not kept for later.
    GlobalMethods::ForceQuit();

    bool debugging = true;
    int quits = 0;
    // Both hooks capture local variables by reference, so they must be cleared before the test
    // returns; a later call would otherwise reach variables that no longer exist.
    ShellHooks::SetDebugMode([&] { return debugging; });
    ShellHooks::SetQuit([&] { ++quits; });
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledTVX());
    // The flag changes without setting the hook again, so an answer remembered from the first
    // question would fail the next check.
    debugging = false;
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledTVX()) << "read at each question";
    GlobalMethods::ForceQuit();
    EXPECT_EQ(quits, 1);
    ShellHooks::SetDebugMode(nullptr);
    ShellHooks::SetQuit(nullptr);
    CorePreferences::ResetForTesting();
    platform::Preferences::ResetForTesting();
}

}  // namespace
