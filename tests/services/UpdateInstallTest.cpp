// The window-free steps of installing an update: redirects, the file name, the signature, the
// target folder and the move.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/UpdateTestSupport.h"
#include "services/update/UpdateInstall.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(UpdateInstallTest, RedirectsLeadOnlyToWebAddresses) {
    struct Case {
        std::string from;
        std::string location;
        std::optional<std::string> target;
    };
    // A location that starts with a slash replaces the whole path, so /dl/x becomes /files/y,
    // while a bare "y?v=2" replaces only the last part and gives /dl/y?v=2. A scheme other than
    // http or https gives no target, and neither does an empty location.
    const Case cases[] = {
        {"https://a.example/dl/x", "https://b.example/y.tar.gz", "https://b.example/y.tar.gz"},
        {"https://a.example/dl/x", "/files/y", "https://a.example/files/y"},
        {"https://a.example/dl/x", "y?v=2", "https://a.example/dl/y?v=2"},
        {"http://a.example/x", "http://b.example:8080/z", "http://b.example:8080/z"},
        {"https://a.example/x", "file:///etc/passwd", std::nullopt},
        {"https://a.example/x", "ftp://a.example/y", std::nullopt},
        {"https://a.example/x", "javascript:alert(1)", std::nullopt},
        {"https://a.example/x", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateInstall::RedirectTarget(c.from, c.location), c.target) << c.location;
    }
}

TEST(UpdateInstallTest, ServerFileNamesAreCleaned) {
    struct Case {
        std::string url;
        std::string name;
    };
    // The query and fragment are cut off and the percent codes decoded before the name is taken.
    // So "..%2F..%2F.bashrc" turns into "../../.bashrc", of which the last part without its
    // leading dot remains: "bashrc". The newline and null byte in "a%0Ab%00c" are dropped. When
    // nothing is left, the name is made from the version passed in, here 2.0.
    const Case cases[] = {
        {"https://h/dl/Orvanel-2.0.tar.gz", "Orvanel-2.0.tar.gz"},
        {"https://h/dl/Orvanel.tar.gz?token=abc#frag", "Orvanel.tar.gz"},
        {"https://h/dl/..%2F..%2F.bashrc", "bashrc"},
        {"https://h/dl/.hidden", "hidden"},
        {"https://h/dl/a%0Ab%00c", "abc"},
        {"https://h/dl/", "Orvanel-2.0-update"},
        {"https://h/dl/..", "Orvanel-2.0-update"},
        {"https://h/dl/%2F", "Orvanel-2.0-update"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateInstall::CleanFileName(c.url, "2.0"), c.name) << c.url;
    }
}

TEST(UpdateInstallTest, UniqueNamesNumberTheStem) {
    testsupport::TempDir dir;
    EXPECT_EQ(UpdateInstall::UniqueDestination(dir.Path(), "Setup.tar"), dir.Path() / "Setup.tar");
    WriteFile(dir.Path() / "Setup.tar", "1");
    WriteFile(dir.Path() / "Setup2.tar", "2");
    // Numbering starts at 2 and goes before the extension: Setup.tar and Setup2.tar are taken, so
    // the next free name is Setup3.tar. A name without an extension gets the number at its end.
    EXPECT_EQ(UpdateInstall::UniqueDestination(dir.Path(), "Setup.tar"), dir.Path() / "Setup3.tar");
    WriteFile(dir.Path() / "README", "r");
    EXPECT_EQ(UpdateInstall::UniqueDestination(dir.Path(), "README"), dir.Path() / "README2");
}

TEST(UpdateInstallTest, TheTargetIsDownloadsThenDesktopNeverHome) {
    testsupport::TempHome home;
    // Makes the lookup read the user-dirs.dirs written below and not the one of whoever runs the
    // tests. It takes its value from home, so it comes after it.
    testsupport::ScopedEnv dirs("XDG_CONFIG_HOME", home.ConfigHome().string());
    // xdg-user-dirs names the folders; Downloads is made when missing.
    WriteFile(home.ConfigHome() / "user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    EXPECT_EQ(UpdateInstall::TargetFolder(), home.Path() / "Fetched");
    EXPECT_TRUE(fs::is_directory(home.Path() / "Fetched"));

    // A Downloads folder that is the home folder itself is passed over for the Desktop.
    fs::create_directories(home.Path() / "Desk");
    WriteFile(home.ConfigHome() / "user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    EXPECT_EQ(UpdateInstall::TargetFolder(), home.Path() / "Desk");

    // Both entries now lead to the home folder, so no folder is left to offer and the result is
    // empty. Callers have to handle that case.
    WriteFile(home.ConfigHome() / "user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n");
    EXPECT_EQ(UpdateInstall::TargetFolder(), std::nullopt) << "never the bare home folder";
}

TEST(UpdateInstallTest, MoveKeepsTheFileWhenItCannotMove) {
    testsupport::TempDir dir;
    WriteFile(dir.Path() / "a", "data");
    std::string reason;
    EXPECT_TRUE(UpdateInstall::MoveFile(dir.Path() / "a", dir.Path() / "b", reason));
    EXPECT_EQ(ReadFile(dir.Path() / "b"), "data");
    EXPECT_FALSE(fs::exists(dir.Path() / "a"));
    // The folder "no" does not exist, so the move fails. The reason is then filled in, and the
    // source file must still hold its data.
    EXPECT_FALSE(UpdateInstall::MoveFile(dir.Path() / "b", dir.Path() / "no" / "c", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFile(dir.Path() / "b"), "data");
}

TEST(UpdateInstallTest, OnlyTheKeysSignatureOverTheSameBytesVerifies) {
    testsupport::TempDir dir;
    // MinisignKey uses the same two file names in whatever folder it is given, so two keys need
    // two folders.
    fs::create_directories(dir.Path() / "ours");
    fs::create_directories(dir.Path() / "theirs");
    updatetest::MinisignKey ourKey(dir.Path() / "ours");
    updatetest::MinisignKey theirKey(dir.Path() / "theirs");
    // The keys are made by the minisign program, so without it there is nothing to check and the
    // test is skipped.
    if (!ourKey.Usable() || !theirKey.Usable()) GTEST_SKIP() << "minisign is not installed";
    const fs::path file = dir.Path() / "update.tar.gz";
    WriteFile(file, "the update's bytes");
    ASSERT_TRUE(ourKey.Sign(file));
    const fs::path signature = dir.Path() / "update.tar.gz.minisig";
    const std::string ours = ourKey.PublicKeyLine();

    EXPECT_TRUE(UpdateInstall::VerifySignature(file, signature, ours));
    // From here on one thing is wrong at a time: another key, an empty key, a missing signature
    // file, then damaged contents. Each must give false.
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, signature, theirKey.PublicKeyLine()));
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, signature, ""));
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, dir.Path() / "missing.minisig", ours));

    WriteFile(dir.Path() / "garbage.minisig", "untrusted comment: x\nnot base64\n");
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, dir.Path() / "garbage.minisig", ours));

    // A changed trusted comment breaks the global signature.
    std::string text = ReadFile(signature);
    // The searched text is 18 characters long, newline included, so the position is the first
    // character of the comment itself. The leading newline keeps the search from matching inside
    // "untrusted comment: " on the first line.
    const size_t at = text.find("\ntrusted comment: ") + 18;
    text.insert(at, "x");
    WriteFile(dir.Path() / "edited.minisig", text);
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, dir.Path() / "edited.minisig", ours));

    // Overwrites the signed file, so this check has to stay last: the ones above need the original
    // bytes to fail for their own reason.
    WriteFile(file, "the update's bytes, changed");
    EXPECT_FALSE(UpdateInstall::VerifySignature(file, signature, ours));
}

}  // namespace
