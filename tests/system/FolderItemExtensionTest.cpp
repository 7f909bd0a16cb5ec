// File names, walks, support-file and framework lookups, paths with "~", the sandbox test and
// the real home folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GlobalMethods.h"
#include "fw/Exceptions.h"
#include "fw/PlistValue.h"
#include "fw/System.h"
#include "platform/bundle/Bundle.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;
namespace fie = FolderItemExtension;

namespace {

// Checks the path helpers against folders built in temporary directories, comparing results as
// text so that a null item reads "(none)". Null and "not there" are different outcomes throughout:
// a refused walk gives null, while a missing last name still gives an item whose Exists is false.
// Results that depend on the process are steered from outside, HOME and XDG_DATA_HOME through
// scoped objects and the executable's path through a testing override. Those settings must be in
// place before the helper is called.
fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

std::string PathOf(const fw::FolderItemRef& item) {
    return item ? item->NativePath() : "(none)";
}

// The last dot starts the extension, so "archive.tar.gz" splits into "archive.tar" and ".gz". A
// dot in first place does not count, which leaves ".profile" without an extension.
TEST(FileNameTest, ExtensionAndNameWithoutIt) {
    struct Case {
        std::string name;
        std::string extension;
        std::string withoutExtension;
    };
    const std::vector<Case> cases = {
        {"report.txt", ".txt", "report"},
        {"archive.tar.gz", ".gz", "archive.tar"},
        {"README", "", "README"},
        {".profile", "", ".profile"},
        {".profile.bak", ".bak", ".profile"},
        {"name.", ".", "name"},
        {"", "", ""},
        {"a.b.c", ".c", "a.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fie::FileExtension(c.name), c.extension);
        EXPECT_EQ(fie::FileNameWithoutExtension(c.name), c.withoutExtension);
        // The dot belongs to the extension and no byte is lost: "name." splits into "name" and
        // ".", which join to "name." again.
        EXPECT_EQ(fie::FileNameWithoutExtension(c.name) + fie::FileExtension(c.name), c.name);
    }
}

TEST(FileNameTest, NewExtensionKeepsTheWholeWithin255Bytes) {
    EXPECT_EQ(fie::FileNameWithNewExtension("report.txt", ".md"), "report.md");
    EXPECT_EQ(fie::FileNameWithNewExtension("TVXTemp-abc", ".html"), "TVXTemp-abc.html");

    const std::string longName(300, 'n');
    // The name gives way, not the extension: 255 bytes less the 4 of ".txt" leave 251 letters.
    EXPECT_EQ(fie::FileNameWithNewExtension(longName, ".txt"), std::string(251, 'n') + ".txt");

    // Two-byte letters: the cut falls before a letter, never inside one.
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
    const std::string cut = fie::FileNameWithNewExtension(accented + ".old", ".txt");
    // 251 bytes are free, but 125 letters take 250 and half a letter may not stay, so the total is
    // 254 instead of 255.
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut.substr(0, 250), accented.substr(0, 250));
    EXPECT_EQ(cut.substr(250), ".txt");
}

// Each name must be one plain component, and every folder before the last name must exist. A
// missing last name is allowed, so that callers can build the path of a file they are about to
// create.
TEST(SubFolderWalkTest, WalkRules) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "a" / "b");
    const fw::FolderItemRef start = Item(dir.Path());
    struct Case {
        const char* label;
        fw::FolderItemRef start;
        std::vector<std::string> names;
        std::string expected;  // "(none)" for none
    };
    const std::vector<Case> cases = {
        {"no names", start, {}, dir.Path().string()},
        {"from the root", Item("/"), {}, "(none)"},
        {"no start", nullptr, {"a"}, "(none)"},
        {"existing folders", start, {"a", "b"}, (dir.Path() / "a/b").string()},
        {"missing leaf", start, {"a", "missing.txt"}, (dir.Path() / "a/missing.txt").string()},
        {"through a missing folder", start, {"missing", "x"}, "(none)"},
        {"a name with a separator", start, {"a/b"}, "(none)"},
        {"the parent", start, {"a", ".."}, "(none)"},
        {"an empty name", start, {"a", ""}, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PathOf(fie::GetSubFolderItemTVX(c.start, c.names)), c.expected);
    }
    // The form with separate names must agree with the form that takes a list, here for a leaf
    // that does not exist.
    EXPECT_EQ(PathOf(fie::GetSubFolderItemTVX(start, "a", "missing.txt")),
              PathOf(fie::GetSubFolderItemTVX(start, {"a", "missing.txt"})));
}

class BundleLookupTest : public testing::Test {
protected:
    void SetUp() override {
        // The extra "Apps" level gives the bundle a parent folder of its own, in which the tests
        // place files beside it.
        bundle_ = dir_.Path() / "Apps" / "Orvanel.app";
        testsupport::WriteFile(bundle_ / "Contents/MacOS/Orvanel", "");
        fs::create_directories(bundle_ / "Contents/Resources");
        // The override is static and so holds for the whole process. The lookups work out the
        // bundle from this path, not from the running test program.
        platform::Bundle::SetExecutableForTesting(bundle_ / "Contents/MacOS/Orvanel");
    }
    // Without this reset, later tests in the same process would go on resolving against this
    // fixture's bundle.
    void TearDown() override { platform::Bundle::SetExecutableForTesting(std::nullopt); }
    fs::path Beside() const { return bundle_.parent_path(); }

    testsupport::TempDir dir_;
    fs::path bundle_;
};

TEST_F(BundleLookupTest, SupportFileComesFromResourcesThenBesideTheBundle) {
    testsupport::WriteFile(bundle_ / "Contents/Resources/ResourceInventory.txt", "inside");
    testsupport::WriteFile(Beside() / "ResourceInventory.txt", "beside");
    testsupport::WriteFile(Beside() / "versionhistory.html", "beside");

    // Both places hold this file, so the result shows that Resources wins.
    EXPECT_EQ(PathOf(fie::GetLocalSupportFileTVX(false, "ResourceInventory.txt")),
              (bundle_ / "Contents/Resources/ResourceInventory.txt").string());
    EXPECT_EQ(PathOf(fie::GetLocalSupportFileTVX(false, "versionhistory.html")),
              (Beside() / "versionhistory.html").string());
    // With no copy in either place the answer is still an item, at the path beside the bundle.
    // Callers have to ask Exists before they read it.
    const fw::FolderItemRef missing = fie::GetLocalSupportFileTVX(false, "missing.txt");
    EXPECT_EQ(PathOf(missing), (Beside() / "missing.txt").string());
    EXPECT_FALSE(missing->Exists());
    // Without a name the result is the Resources folder itself.
    EXPECT_EQ(PathOf(fie::GetLocalSupportFileTVX(false)),
              (bundle_ / "Contents/Resources").string());
}

TEST_F(BundleLookupTest, NoBundleGivesNoSupportFileOrFramework) {
    // This executable does not lie in Contents/MacOS, so there is no bundle to search, and the
    // lookup gives null instead of a path beside the program.
    platform::Bundle::SetExecutableForTesting(dir_.Path() / "bin" / "orvanel");
    EXPECT_EQ(fie::GetLocalSupportFileTVX(false, "ResourceInventory.txt"), nullptr);
    EXPECT_EQ(fie::GetFramework("Sparkle.framework"), nullptr);
}

TEST_F(BundleLookupTest, FrameworkIsTakenOnlyFromTheBundlesOwnFrameworks) {
    // Planted where others may write: beside the bundle and in Internals/Frameworks there.
    fs::create_directories(Beside() / "Sparkle.framework");
    fs::create_directories(Beside() / "Internals/Frameworks/Sparkle.framework");
    // Contents/Frameworks does not exist yet, so the result is null although two folders of the
    // right name are close by.
    EXPECT_EQ(fie::GetFramework("Sparkle.framework"), nullptr);

    fs::create_directories(bundle_ / "Contents/Frameworks");
    // Once the Frameworks folder exists, a missing framework gives an item that does not exist
    // instead of null.
    const fw::FolderItemRef missing = fie::GetFramework("Sparkle.framework");
    EXPECT_EQ(PathOf(missing), (bundle_ / "Contents/Frameworks/Sparkle.framework").string());
    EXPECT_FALSE(missing->Exists());

    fs::create_directories(bundle_ / "Contents/Frameworks/Sparkle.framework");
    EXPECT_TRUE(fie::GetFramework("Sparkle.framework")->Exists());
    // Three steps up from Contents/Frameworks is "Apps", where a Sparkle.framework was created
    // above. The target exists, so null here comes from refusing the path, not from failing to
    // find it.
    EXPECT_EQ(fie::GetFramework("../../../Sparkle.framework"), nullptr);
}

TEST_F(BundleLookupTest, BundleOfAFolderReadsItsInformation) {
    testsupport::WriteFile(bundle_ / "Contents/Info.plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>NSUIElement"
                           "</key><true/></dict></plist>");
    const platform::Bundle bundle = fie::BundleTVX(Item(bundle_));
    EXPECT_EQ(bundle.Folder(), bundle_);
    const fw::PlistValueRef value = bundle.InfoValue("NSUIElement");
    ASSERT_NE(value, nullptr);
    // The plist's true element must arrive as a Boolean, not as text.
    EXPECT_EQ(value->GetType(), fw::PlistValue::Type::Boolean);
    EXPECT_THROW(fie::BundleTVX(nullptr), fw::NilObjectException);
}

TEST(SupportFolderTest, ApplicationSupportFormWalksBelowTheApplicationsFolder) {
    testsupport::TempHome home;
    const fs::path data = home.Path() / ".local/share";
    EXPECT_EQ(fie::GetLocalSupportFileTVX(true, "prefs.plist"), nullptr);  // nothing there yet

    // Only the application's folder is created. prefs.plist stays missing, yet its path is now
    // returned, as with any missing leaf.
    fs::create_directories(data / "com.tarvexsw.Orvanel");
    EXPECT_EQ(PathOf(fie::GetLocalSupportFileTVX(true, "prefs.plist")),
              (data / "com.tarvexsw.Orvanel/prefs.plist").string());
    EXPECT_EQ(PathOf(fie::GetLocalSupportFileTVX(true)), (data / "com.tarvexsw.Orvanel").string());

    // With the variable unset, the data folder falls back to .local/share below HOME, which is the
    // same folder as before.
    testsupport::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(PathOf(fie::ApplicationSupportFolder()), data.string());
}

class HomePathTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_.Path() / "ann" / "Documents");
        // "anne" begins with "ann", so a comparison of plain text prefixes would turn "anne/x"
        // into "~e/x".
        fs::create_directories(dir_.Path() / "anne");
    }
    fs::path Ann() const { return dir_.Path() / "ann"; }

    testsupport::TempDir dir_;
    // The sandbox test goes by this variable, so an inherited value could change which folder
    // counts as the home.
    testsupport::ScopedEnv data_{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(HomePathTest, TildeReplacesTheHomeFolderOnlyAsWholeComponents) {
    testsupport::ScopedEnv home("HOME", Ann().string());
    struct Case {
        fs::path path;
        std::string expected;
    };
    // The file need not exist, and the comparison respects case: "Ann" is not the home folder
    // "ann".
    const std::vector<Case> cases = {
        {Ann() / "Documents" / "a.txt", "~/Documents/a.txt"},
        {Ann(), "~"},
        {Ann() / "missing.txt", "~/missing.txt"},
        {dir_.Path() / "anne" / "x", (dir_.Path() / "anne/x").string()},
        {dir_.Path() / "Ann" / "x", (dir_.Path() / "Ann/x").string()},
        {"/etc/hosts", "/etc/hosts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(fie::PathTVX(Item(c.path), true), c.expected);
        EXPECT_EQ(fie::PathTVX(Item(c.path), false), c.path.string());
    }
}

// HOME names a folder that does not exist, so even a path below it is not shortened to "~".
TEST_F(HomePathTest, MissingHomeFolderLeavesThePathWhole) {
    testsupport::ScopedEnv home("HOME", (dir_.Path() / "gone").string());
    const fs::path file = dir_.Path() / "gone" / "x";
    EXPECT_EQ(fie::PathTVX(Item(file), true), file.string());
}

TEST(PathTest, EmptyPathIsLoggedAndGivesEmptyText) {
    // The capture has to be in place before the call whose log line it collects.
    fw::System::LogCapture log;
    EXPECT_EQ(fie::PathTVX(Item(""), true), "");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to get native path for file: "});
    // An empty path is logged and gives empty text, but a null item is the caller's error and
    // throws.
    EXPECT_THROW(fie::PathTVX(nullptr, false), fw::NilObjectException);
}

std::string AccountHome() {
    // Reads the home folder from the user's account entry, which does not change when a test
    // replaces HOME.
    return getpwuid(getuid())->pw_dir;
}

TEST(SandboxTest, DataFolderInsideASandboxMakesTheAccountsHomeTheRealOne) {
    testsupport::TempHome home;
    EXPECT_FALSE(GlobalMethods::IsSandboxed());
    EXPECT_EQ(PathOf(GlobalMethods::UserHomeActualTVX()), home.Path().string());

    // A data folder below .var/app is what marks the sandbox. HOME still names the temporary
    // folder, so the last check shows that it is passed over for the account's entry.
    testsupport::ScopedEnv sandboxed("XDG_DATA_HOME",
                                     (home.Path() / ".var/app/com.tarvexsw.Orvanel/data").string());
    EXPECT_TRUE(GlobalMethods::IsSandboxed());
    EXPECT_EQ(PathOf(GlobalMethods::UserHomeActualTVX()), AccountHome());
}

TEST(SandboxTest, HomeFromTheAccountWhenHomeIsUnset) {
    testsupport::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    testsupport::ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(PathOf(GlobalMethods::UserHomeActualTVX()), AccountHome());
}

TEST(UnixPathTest, TildeAsItsOwnComponentBecomesTheRealHome) {
    testsupport::TempHome home;
    const std::string h = home.Path().string();
    struct Case {
        std::string path;
        std::string expected;
    };
    // Only a leading "~" that stands alone or before a slash is replaced. "~bob" and a "~" further
    // along stay as they are.
    const std::vector<Case> cases = {
        {"~", h},
        {"~/Downloads/x.zip", h + "/Downloads/x.zip"},
        {"/var/log/~", "/var/log/~"},
        {"~bob/x", "~bob/x"},
        {"relative/path", "relative/path"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fie::UNIXPathToAbsoluteTVX(c.path), c.expected);
    }
    EXPECT_EQ(PathOf(fie::UNIXPathToFolderItemTVX("~/notes.txt")), h + "/notes.txt");
    EXPECT_EQ(PathOf(fie::UNIXPathToFolderItemTVX("/var/log/syslog")), "/var/log/syslog");
    // The text form hands a relative path back unchanged, but the item form needs an absolute one
    // and gives null.
    EXPECT_EQ(fie::UNIXPathToFolderItemTVX("relative/path"), nullptr);
    EXPECT_EQ(fie::UNIXPathToFolderItemTVX(""), nullptr);
}

}  // namespace
