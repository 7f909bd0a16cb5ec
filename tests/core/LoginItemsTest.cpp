/*
 * Checks adding, finding and removing login items through GlobalMethods, which keeps them as
 * .desktop files in the autostart folder of a temporary home. The fixture creates two bundles with
 * the same name in different folders, so a match by path can be told from a match by name. Entries
 * come either from LoginItemAdd or are written by hand, to stand for what other programs leave
 * behind. A last test covers the file comparison on its own, without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GlobalMethods.h"
#include "platform/loginitems/LoginItems.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MakeBundle;
using testsupport::ReadFile;
using testsupport::WriteFile;

fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

size_t EntryCount(const fs::path& folder) {
    std::error_code ec;
    size_t count = 0;
    // With the error code given, a folder that does not exist yields an empty range instead of an
    // exception, so the count is 0.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        count += item.path().extension() == ".desktop" ? 1 : 0;
    }
    return count;
}

class GlobalLoginItemsTest : public ::testing::Test {
protected:
    GlobalLoginItemsTest()
        : bundle_(MakeBundle(home_.Path() / "Applications", "Orvanel")),
          otherCopy_(MakeBundle(home_.Path() / "Downloads", "Orvanel")) {}

    fs::path Autostart() const { return home_.ConfigHome() / "autostart"; }
    // An entry written as another program or an older copy would have left it.
    void WriteEntry(const std::string& fileName, const std::string& name, const fs::path& target) {
        // The bundle's path stands only in X-Orvanel-Target, while Exec names an unrelated
        // program. A match by path therefore has to come from the target key.
        WriteFile(Autostart() / fileName,
                  "[Desktop Entry]\nType=Application\nName=" + name +
                      "\nExec=/bin/true\nX-Orvanel-Target=" + target.string() + "\n");
    }

    // Must stay ahead of the two paths: members are built in the order they are declared, and both
    // paths are made from home_.
    testsupport::TempHome home_;
    fs::path bundle_;
    fs::path otherCopy_;
};

TEST_F(GlobalLoginItemsTest, AddedBundleIsFoundByPathOrNameAndRemoved) {
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), true, "Orvanel"));

    EXPECT_TRUE(GlobalMethods::LoginItemExists(Item(bundle_), ""));
    // "Contents/.." leads back to the bundle, so paths must be resolved before they are compared.
    EXPECT_TRUE(GlobalMethods::LoginItemExists(Item(bundle_ / "Contents" / ".."), ""));
    // A name matches in any letter case, with or without ".app", but not in part: "Orvanel.ap"
    // fails. An empty name matches nothing.
    EXPECT_TRUE(GlobalMethods::LoginItemExists(nullptr, "oRVANEL"));
    EXPECT_TRUE(GlobalMethods::LoginItemExists(nullptr, "ORVANEL.APP"));
    EXPECT_FALSE(GlobalMethods::LoginItemExists(Item(otherCopy_), ""));
    EXPECT_FALSE(GlobalMethods::LoginItemExists(nullptr, "Orvanel.ap"));
    EXPECT_FALSE(GlobalMethods::LoginItemExists(nullptr, ""));

    EXPECT_TRUE(GlobalMethods::LoginItemRemove(Item(bundle_), "Orvanel"));
    EXPECT_FALSE(GlobalMethods::LoginItemExists(Item(bundle_), "Orvanel"));
    EXPECT_EQ(EntryCount(Autostart()), 0u);
    // Nothing is left to remove, and that is reported as false, not as success.
    EXPECT_FALSE(GlobalMethods::LoginItemRemove(Item(bundle_), "Orvanel"));
}

TEST_F(GlobalLoginItemsTest, EntryOfSameNameElsewhereMatchesByNameOnly) {
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(otherCopy_), true, "Orvanel"));

    EXPECT_FALSE(GlobalMethods::LoginItemExists(Item(bundle_), ""));
    // The path of bundle_ matches no entry, so the name decides, and the result is the other copy
    // that the entry points to. Removing with the same arguments takes that entry as well.
    const fw::FolderItemRef found = GlobalMethods::LoginItemGet(Item(bundle_), "Orvanel");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Path(), otherCopy_);

    EXPECT_TRUE(GlobalMethods::LoginItemRemove(Item(bundle_), "Orvanel"));
    EXPECT_EQ(EntryCount(Autostart()), 0u);
}

TEST_F(GlobalLoginItemsTest, GetReturnsTheEntrysFileNotTheArgument) {
    const fs::path link = home_.Path() / "Orvanel-link.app";
    fs::create_directory_symlink(bundle_, link);
    // The entry's name differs from the bundle's, so the lookup through the link can succeed only
    // by recognising the same file.
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), false, "Something Else"));

    const fw::FolderItemRef found = GlobalMethods::LoginItemGet(Item(link), "");

    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Path(), bundle_);
    EXPECT_EQ(GlobalMethods::LoginItemGet(nullptr, "something else")->Path(), bundle_);
}

TEST_F(GlobalLoginItemsTest, AddOfMissingFileLeavesFolderUntouched) {
    EXPECT_FALSE(GlobalMethods::LoginItemAdd(Item(home_.Path() / "Gone.app"), true, "Orvanel"));
    EXPECT_FALSE(GlobalMethods::LoginItemAdd(nullptr, true, "Orvanel"));
    // A refused add must not even create the autostart folder. The second half repeats the attempt
    // with a folder that already holds an entry.
    EXPECT_FALSE(fs::exists(Autostart()));

    WriteEntry("keep.desktop", "Keep", bundle_);
    EXPECT_FALSE(GlobalMethods::LoginItemAdd(Item(home_.Path() / "Gone.app"), true, "Orvanel"));
    EXPECT_EQ(EntryCount(Autostart()), 1u);
}

// An entry whose target does not exist is skipped in lookups by path and by name, even when both
// would fit. It must also stay on disk untouched, since the target may merely be on a volume that
// is not mounted.
TEST_F(GlobalLoginItemsTest, EntryWithMissingTargetNeverMatchesNorIsRemoved) {
    const fs::path gone = home_.Path() / "Unmounted" / "Orvanel.app";
    WriteEntry("a-stale.desktop", "Orvanel", gone);
    const std::string stale = ReadFile(Autostart() / "a-stale.desktop");

    EXPECT_FALSE(GlobalMethods::LoginItemExists(Item(gone), "Orvanel"));
    EXPECT_EQ(GlobalMethods::LoginItemGet(Item(bundle_), "Orvanel"), nullptr);
    EXPECT_FALSE(GlobalMethods::LoginItemRemove(Item(gone), "Orvanel"));

    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), true, "Orvanel"));
    // The path given is still the missing one, so this finds the new entry by its name. The
    // removal below takes that entry and leaves the stale file as it was.
    EXPECT_EQ(GlobalMethods::LoginItemGet(Item(gone), "Orvanel")->Path(), bundle_);
    EXPECT_TRUE(GlobalMethods::LoginItemRemove(Item(gone), "Orvanel"));
    EXPECT_EQ(ReadFile(Autostart() / "a-stale.desktop"), stale);
    EXPECT_EQ(EntryCount(Autostart()), 1u);
}

// One call removes entries that match in different ways: the other copy by name, the "Renamed"
// entry by path, and the first by both.
TEST_F(GlobalLoginItemsTest, RemoveTakesEveryMatchingEntryAndSparesOthers) {
    const fs::path bin = home_.Path() / "bin";
    WriteFile(bin / "firefox", "#!/bin/sh\n");
    // The Firefox entry names a bare command, which has to be looked up in PATH. The file needs
    // its execute bit for that, and PATH is narrowed to this folder so that an installed Firefox
    // cannot be found instead.
    fs::permissions(bin / "firefox", fs::perms::owner_all);
    testsupport::ScopedEnv path("PATH", bin.string());
    WriteFile(Autostart() / "firefox.desktop",
              "[Desktop Entry]\nName=Firefox\nExec=firefox %U\nType=Application\n");
    const std::string firefox = ReadFile(Autostart() / "firefox.desktop");
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), true, "Orvanel"));
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(otherCopy_), true, "Orvanel"));
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), true, "Renamed"));

    EXPECT_TRUE(GlobalMethods::LoginItemRemove(Item(bundle_), "Orvanel"));

    EXPECT_FALSE(GlobalMethods::LoginItemExists(Item(bundle_), "Orvanel"));
    EXPECT_EQ(EntryCount(Autostart()), 1u);
    EXPECT_EQ(ReadFile(Autostart() / "firefox.desktop"), firefox);
    EXPECT_EQ(GlobalMethods::LoginItemGet(nullptr, "FIREFOX")->Path(), bin / "firefox");
}

TEST_F(GlobalLoginItemsTest, RemoveReportsRefusedRemoval) {
    ASSERT_TRUE(GlobalMethods::LoginItemAdd(Item(bundle_), true, "Orvanel"));
    // Makes removals fail with "permission denied" until it is set back to 0. The call must then
    // return false and the entry must still be there.
    platform::LoginItems::SetRemoveFailureForTesting(EACCES);

    EXPECT_FALSE(GlobalMethods::LoginItemRemove(Item(bundle_), "Orvanel"));

    platform::LoginItems::SetRemoveFailureForTesting(0);
    EXPECT_TRUE(GlobalMethods::LoginItemExists(Item(bundle_), ""));
}

TEST(LoginItemSameFileTest, ComparesNormalisedPathsAndLinkedFiles) {
    testsupport::TempDir dir;
    const fs::path file = dir.Path() / "Orvanel.app";
    fs::create_directory(file);
    fs::create_directory_symlink(file, dir.Path() / "link.app");
    struct Case {
        const char* label;
        fw::FolderItemRef first;
        fw::FolderItemRef second;
        bool same;
    };
    // The folder "x" is never created, so that row needs ".." to be resolved in the text of the
    // path. Two empty references do not count as the same file, whereas two equal paths do even if
    // nothing exists there.
    const std::vector<Case> cases = {
        {"none", nullptr, Item(file), false},
        {"both none", nullptr, nullptr, false},
        {"same path", Item(file), Item(file), true},
        {"dot segments", Item(dir.Path() / "x" / ".." / "." / "Orvanel.app"), Item(file), true},
        {"link to it", Item(dir.Path() / "link.app"), Item(file), true},
        {"other case", Item(dir.Path() / "orvanel.app"), Item(file), false},
        {"missing, same path", Item(dir.Path() / "gone"), Item(dir.Path() / "gone/"), true},
        {"missing and existing", Item(dir.Path() / "gone"), Item(file), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(FolderItemExtension::IsSameFileTVX(c.first, c.second), c.same);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(FolderItemExtension::IsSameFileTVX(c.second, c.first), c.same);
    }
}

}  // namespace
