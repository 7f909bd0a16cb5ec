/*
 * Writes real files in a temporary directory, both by creating a name that must not exist yet and
 * by replacing a file as a whole. The calls report an errno value, with 0 for success. After a
 * refused or failed call the tests read the file and the directory back, so a half-made or
 * leftover file fails them just as a wrong result does.
 */
#include "fw/PosixFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // The iterator gives entries in no particular order; the comparisons below hold because they
    // expect a single name.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(PosixFileTest, WriteNewFileMakesACompleteFileWithTheMode) {
    const testsupport::TempDir dir;
    const fs::path file = dir.Path() / "copy";
    const std::string bytes(200000, 'x');
    ASSERT_EQ(fw::PosixFile::WriteNewFile(file, bytes, 0600), 0);
    EXPECT_EQ(Contents(file), bytes);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PosixFileTest, WriteNewFileLeavesATakenNameAndMakesNothingWhereItCannot) {
    const testsupport::TempDir dir;
    const fs::path file = dir.Path() / "taken";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next call.
    std::ofstream(file) << "old";
    EXPECT_EQ(fw::PosixFile::WriteNewFile(file, "new", 0600), EEXIST);
    EXPECT_EQ(Contents(file), "old");

    EXPECT_EQ(fw::PosixFile::WriteNewFile(dir.Path() / "missing" / "file", "new", 0600), ENOENT);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
}

TEST(PosixFileTest, ReplaceAtomicallyKeepsTheOldFileWhenPreparingFails) {
    const testsupport::TempDir dir;
    const fs::path file = dir.Path() / "settings";
    ASSERT_EQ(fw::PosixFile::ReplaceAtomically(file, "first", nullptr), 0);
    // The callback's errno value stops the replacement and comes back as the result.
    EXPECT_EQ(fw::PosixFile::ReplaceAtomically(file, "second", [](int) { return EPERM; }), EPERM);
    EXPECT_EQ(Contents(file), "first");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"settings"});

    ASSERT_EQ(fw::PosixFile::ReplaceAtomically(file, "third", nullptr), 0);
    EXPECT_EQ(Contents(file), "third");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"settings"});
}

}  // namespace
