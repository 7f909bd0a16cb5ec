/*
 * Exercises LoginItems inside a temporary home, where each login item is a .desktop file in the
 * autostart folder. Items are inserted, listed with Snapshot, resolved and removed, and the tests
 * check the text on disk as well as what is read back, so writing and parsing are pinned
 * separately. Failures show up as errno values in LastError. Snapshot lists entries in the order
 * of their file names, not of insertion, and the tests rely on that when they pick entries by
 * index.
 */
#include "platform/loginitems/LoginItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::LoginItem;
using platform::LoginItems;
using testsupport::MakeBundle;
using testsupport::ReadFile;
using testsupport::WriteFile;

void MakeExecutable(const fs::path& file, const std::string& text = "#!/bin/sh\n") {
    WriteFile(file, text);
    fs::permissions(file, fs::perms::owner_all);
}

// Sorted because directory iteration has no fixed order. With the error code overload a missing
// folder gives an empty list instead of an exception.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LoginItemsListTest : public ::testing::Test {
protected:
    fs::path Autostart() const { return home_.ConfigHome() / "autostart"; }
    fs::path Apps() const { return home_.Path() / "Applications"; }

    // Declared before list_, so the temporary home is in place before the list is built and is
    // still there when the list is destroyed.
    testsupport::TempHome home_;
    LoginItems list_;
};

TEST_F(LoginItemsListTest, InsertedBundleIsWrittenAsAutostartEntryAndReadBack) {
    const fs::path bundle = MakeBundle(Apps(), "Orvanel");

    const auto inserted = list_.InsertFile(fw::FolderItem::Make(bundle), "Orvanel", true);

    ASSERT_TRUE(inserted.has_value());
    EXPECT_EQ(list_.LastError(), 0);
    EXPECT_EQ(FolderListing(Autostart()), std::vector<std::string>{"Orvanel.desktop"});
    const std::string exec = (bundle / "Contents/MacOS/Orvanel").string();
    // Compares the whole file, so the order of the keys counts too. Exec holds the program inside
    // the bundle and X-Orvanel-Target the bundle itself, which is why Program and Resolve give
    // different paths below.
    EXPECT_EQ(ReadFile(Autostart() / "Orvanel.desktop"),
              "[Desktop Entry]\nType=Application\nName=Orvanel\nExec=\"" + exec +
                  "\"\nX-Orvanel-Target=" + bundle.string() + "\nX-Orvanel-Hidden=true\n");
    const auto entries = list_.Snapshot();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].EntryFile(), Autostart() / "Orvanel.desktop");
    EXPECT_EQ(entries[0].DisplayName(), "Orvanel");
    ASSERT_NE(entries[0].Resolve(), nullptr);
    EXPECT_EQ(entries[0].Resolve()->Path(), bundle);
    EXPECT_EQ(entries[0].Program(), bundle / "Contents/MacOS/Orvanel");
    EXPECT_TRUE(entries[0].Hidden());
}

TEST_F(LoginItemsListTest, HiddenFlagUsesOwnKeyNeverXdgHidden) {
    const fs::path bundle = MakeBundle(Apps(), "Orvanel");
    ASSERT_TRUE(list_.InsertFile(fw::FolderItem::Make(bundle), "Shown", false));
    ASSERT_TRUE(list_.InsertFile(fw::FolderItem::Make(bundle), "Quiet", true));

    const std::string shown = ReadFile(Autostart() / "Shown.desktop");
    const std::string quiet = ReadFile(Autostart() / "Quiet.desktop");
    EXPECT_NE(shown.find("\nX-Orvanel-Hidden=false\n"), std::string::npos);
    EXPECT_NE(quiet.find("\nX-Orvanel-Hidden=true\n"), std::string::npos);
    // In a desktop entry Hidden=true means the entry counts as deleted, so writing that key would
    // switch the login item off. The newline in front keeps the search from matching the end of
    // X-Orvanel-Hidden=.
    for (const std::string& text : {shown, quiet}) {
        EXPECT_EQ(text.find("\nHidden="), std::string::npos) << text;
    }
    const auto entries = list_.Snapshot();
    ASSERT_EQ(entries.size(), 2u);
    // Quiet was inserted second but comes first by file name.
    EXPECT_EQ(entries[0].DisplayName(), "Quiet");
    EXPECT_TRUE(entries[0].Hidden());
    EXPECT_EQ(entries[1].DisplayName(), "Shown");
    EXPECT_FALSE(entries[1].Hidden());
}

TEST_F(LoginItemsListTest, TakenOrUnsafeNamesGetFreeSafeFileNames) {
    const fs::path bundle = MakeBundle(Apps(), "Orvanel");
    const auto file = fw::FolderItem::Make(bundle);
    // A foreign entry already holds the first choice of file name. It must stay untouched, so the
    // insertions below have to move on to numbered names.
    WriteFile(Autostart() / "Orvanel.desktop", "[Desktop Entry]\nName=Someone else's\n");
    const std::string foreign = ReadFile(Autostart() / "Orvanel.desktop");

    ASSERT_TRUE(list_.InsertFile(file, "Orvanel", true));
    ASSERT_TRUE(list_.InsertFile(file, "Orvanel", true));
    // Replacement works per character: the leading dot, both slashes, the Ø and the blank each
    // become one underscore, while the second dot stays, giving "_.__rv_an_el". Only the file name
    // changes; the display name is kept as given.
    ASSERT_TRUE(list_.InsertFile(file, "../Ørv an/el", true));
    // The empty name falls back on Orvanel, which by now is taken along with -2 and -3, so this
    // entry gets -4.
    ASSERT_TRUE(list_.InsertFile(file, "", true));

    EXPECT_EQ(ReadFile(Autostart() / "Orvanel.desktop"), foreign);
    EXPECT_EQ(
        FolderListing(Autostart()),
        (std::vector<std::string>{"Orvanel-2.desktop", "Orvanel-3.desktop", "Orvanel-4.desktop",
                                  "Orvanel.desktop", "_.__rv_an_el.desktop"}));
    const auto entries = list_.Snapshot();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2].DisplayName(), "Orvanel");  // an empty name falls back on the bundle's
    EXPECT_EQ(entries[4].DisplayName(), "../Ørv an/el");
}

// Paths that would break an unquoted or badly quoted Exec line: blanks, quotes, shell
// expansions, field codes and backslashes must all come back as the same program path.
TEST_F(LoginItemsListTest, ExecLineSurvivesAwkwardPaths) {
    const std::vector<std::string> folders = {"with blank",    "quote\"d",
                                              "single'quote",  "back`tick`",
                                              "$HOME ${USER}", "100% %U %f %%",
                                              "back\\slash\\", "; & | > < * ~",
                                              " lead, trail ", "=equals #hash [group]"};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const fs::path bundle = MakeBundle(Apps() / folder, "My App");
        // The plain file's own name has a blank at its end as well as $ and %, so the last
        // character before the closing quote is tested too. A plain file resolves to itself, a
        // bundle to the bundle and not its program.
        const fs::path plain = Apps() / folder / "plain $tool% ";
        MakeExecutable(plain);

        ASSERT_TRUE(list_.InsertFile(fw::FolderItem::Make(bundle), "Bundle", false));
        ASSERT_TRUE(list_.InsertFile(fw::FolderItem::Make(plain), "Plain", false));

        const auto entries = list_.Snapshot();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].Program(), bundle / "Contents/MacOS/My App");
        ASSERT_NE(entries[0].Resolve(), nullptr);
        EXPECT_EQ(entries[0].Resolve()->Path(), bundle);
        EXPECT_EQ(entries[1].Program(), plain);
        ASSERT_NE(entries[1].Resolve(), nullptr);
        EXPECT_EQ(entries[1].Resolve()->Path(), plain);
        // Leaves the folder without entries, so the next round can use the names Bundle and Plain
        // again and still count two.
        for (const auto& entry : entries) list_.Remove(entry);
    }
}

TEST_F(LoginItemsListTest, ExecLineIsQuotedByDesktopEntryRules) {
    const fs::path plain = Apps() / "a \"b\" `c` $d \\e 5%";
    MakeExecutable(plain);

    ASSERT_TRUE(list_.InsertFile(fw::FolderItem::Make(plain), "Plain", false));

    // Quoting escapes " ` $ \ with a backslash and doubles %; the string escape then doubles
    // every backslash once more.
    const std::string expected =
        "\nExec=\"" + Apps().string() + "/a \\\\\"b\\\\\" \\\\`c\\\\` \\\\$d \\\\\\\\e 5%%\"\n";
    EXPECT_NE(ReadFile(Autostart() / "Plain.desktop").find(expected), std::string::npos)
        << ReadFile(Autostart() / "Plain.desktop");
}

TEST_F(LoginItemsListTest, RefusedInsertionsLeaveTheListUntouched) {
    // This file really exists, so its EINVAL below comes from the newline in the path and not from
    // a missing file.
    MakeExecutable(Apps() / "line\nbreak");
    MakeExecutable(Apps() / "fine");
    fs::create_directories(Apps() / "Just a folder");
    struct Case {
        std::string label;
        fw::FolderItemRef file;
        std::string name;
        int error;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr, "X", ENOENT},
        {"missing file", fw::FolderItem::Make(Apps() / "gone"), "X", ENOENT},
        {"missing bundle", fw::FolderItem::Make(Apps() / "Gone.app"), "X", ENOENT},
        {"control character in path", fw::FolderItem::Make(Apps() / "line\nbreak"), "X", EINVAL},
        {"control character in name", fw::FolderItem::Make(Apps() / "fine"), "a\nb", EINVAL},
        {"folder that is no bundle", fw::FolderItem::Make(Apps() / "Just a folder"), "X", EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(list_.InsertFile(c.file, c.name, false).has_value());
        EXPECT_EQ(list_.LastError(), c.error);
        // A refused insertion does not even create the autostart folder. The check holds for each
        // case because none of the earlier ones created it either.
        EXPECT_FALSE(fs::exists(Autostart()));
    }
}

TEST_F(LoginItemsListTest, EntriesOfOtherProgramsAreReadWithoutHarm) {
    const fs::path bin = home_.Path() / "bin";
    MakeExecutable(bin / "firefox");
    MakeExecutable(home_.Path() / "My Tools" / "run 100%");
    // The program must be found in the middle folder, past a relative entry and followed by one
    // that does not exist.
    testsupport::ScopedEnv path("PATH", "relative/bin:" + bin.string() + ":/nonexistent");
    // Of the names here only the plain Name of the main group counts: not the translated Name[de],
    // nor the one in the action group. %U is a field code and not part of the program.
    WriteFile(Autostart() / "a-firefox.desktop",
              "# written by hand\n"
              "[Desktop Entry]\n"
              "Name[de]=Feuerfuchs\n"
              "Name = Firefox Web\n"
              "Exec=firefox %U\n"
              "Type=Application\n"
              "X-GNOME-Autostart-enabled=true\n"
              "\n"
              "[Desktop Action new-window]\n"
              "Name=New Window\n"
              "Exec=/usr/bin/other --new-window %u\n");
    // The quotes hold the blank in the path together, %% reads back as a single %, and the
    // arguments after the closing quote are ignored.
    WriteFile(Autostart() / "b-quoted.desktop", "[Desktop Entry]\nName=Tools\nExec=\"" +
                                                    home_.Path().string() +
                                                    "/My Tools/run 100%%\" --file %f\n");
    WriteFile(Autostart() / "c-deleted.desktop",
              "[Desktop Entry]\nName=Gone\nExec=firefox\n"
              "Hidden=true\n");
    WriteFile(Autostart() / "d-unknown.desktop",
              "[Desktop Entry]\nName=Unknown\nExec=nowhere-xyz\n");
    WriteFile(Autostart() / "e-missing.desktop", "[Desktop Entry]\nName=Missing\nExec=/no/such\n");
    WriteFile(Autostart() / "f-broken.desktop", "no group = here\n\x01\xff garbage");
    WriteFile(Autostart() / "g-notes.txt", "[Desktop Entry]\nName=Not an entry\nExec=firefox\n");

    const auto entries = list_.Snapshot();

    // Seven files give five entries: c-deleted is left out because of Hidden=true, and g-notes
    // because it does not end in .desktop. Entries whose program cannot be found stay in the list
    // and resolve to null, and so does f-broken, which has no main group and therefore an empty
    // name.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].DisplayName(), "Firefox Web");
    EXPECT_EQ(entries[0].Program(), bin / "firefox");
    ASSERT_NE(entries[0].Resolve(), nullptr);
    EXPECT_EQ(entries[0].Resolve()->Path(), bin / "firefox");
    EXPECT_FALSE(entries[0].Hidden());
    EXPECT_EQ(entries[1].DisplayName(), "Tools");
    ASSERT_NE(entries[1].Resolve(), nullptr);
    EXPECT_EQ(entries[1].Resolve()->Path(), home_.Path() / "My Tools" / "run 100%");
    EXPECT_EQ(entries[2].DisplayName(), "Unknown");
    EXPECT_EQ(entries[2].Resolve(), nullptr);
    EXPECT_EQ(entries[3].DisplayName(), "Missing");
    EXPECT_EQ(entries[3].Resolve(), nullptr);
    EXPECT_EQ(entries[4].DisplayName(), "");
    EXPECT_EQ(entries[4].Resolve(), nullptr);
}

TEST_F(LoginItemsListTest, RemoveDeletesTheEntryFileAndReportsErrno) {
    const fs::path bundle = MakeBundle(Apps(), "Orvanel");
    const auto inserted = list_.InsertFile(fw::FolderItem::Make(bundle), "Orvanel", true);
    ASSERT_TRUE(inserted.has_value());

    list_.Remove(*inserted);
    EXPECT_EQ(list_.LastError(), 0);
    EXPECT_TRUE(list_.Snapshot().empty());
    // Only the entry file goes; the program it pointed to stays.
    EXPECT_TRUE(fs::exists(bundle));

    // The item still names the deleted file, so removing it again fails and replaces the earlier 0
    // in LastError.
    list_.Remove(*inserted);
    EXPECT_EQ(list_.LastError(), ENOENT);
}

TEST(LoginItemsFolderTest, FollowsXdgConfigHomeElseHome) {
    testsupport::TempHome home;
    EXPECT_EQ(LoginItems::AutostartFolder(), home.ConfigHome() / "autostart");
    {
        // The XDG base directory rules require an absolute path, so a relative value is ignored
        // and gives the same folder as an unset variable.
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(LoginItems::AutostartFolder(), home.Path() / ".config" / "autostart");
    }
    {
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(LoginItems::AutostartFolder(), home.Path() / ".config" / "autostart");
    }
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/cfg");
    EXPECT_EQ(LoginItems::AutostartFolder(), fs::path("/elsewhere/cfg/autostart"));
}

}  // namespace
