/*
 * Writes a sample desktop entry byte for byte and checks that ReadMainGroup returns just the keys
 * of the [Desktop Entry] group, trimmed and unescaped, while the groups before and after it
 * contribute nothing.
 */
#include "platform/desktopentry/DesktopEntryFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopEntryFilesTest, TheMainGroupsKeysAndValuesLoseTheBlanksAroundThem) {
    const testsupport::TempDir dir;
    const fs::path file = dir.Path() / "sample.desktop";
    std::ofstream(file, std::ios::binary)
        << "# a comment\r\n"
           "[Other Group]\n"
           "Name=Not this one\n"
           "[Desktop Entry]\r\n"
           " \tName \t= \tSample Editor \t\r\n"
           "Comment=\\sescaped blanks stay\\s\n"
           "Exec=\v\fsample --flag\f\v\n"
           "StartupWMClass=Caf\xE9\n"  // not UTF-8: the bytes stay as they are
           "Keywords=\xC2\xA0no-break\xC2\xA0\n"
           "[Desktop Action New]\n"
           "Name=Not this one either\n";

    const platform::desktopentry::MainGroup group = platform::desktopentry::ReadMainGroup(file);
    EXPECT_TRUE(group.found);
    // Blanks written as \s survive because trimming happens before unescaping. The no-break spaces
    // stay as well: they are not among the blanks that get trimmed, unlike tab, \v, \f and \r.
    const std::map<std::string, std::string> expected = {
        {"Name", "Sample Editor"},
        {"Comment", " escaped blanks stay "},
        {"Exec", "sample --flag"},
        {"StartupWMClass", "Caf\xE9"},
        {"Keywords", "\xC2\xA0no-break\xC2\xA0"},
    };
    EXPECT_EQ(group.keys, expected);
}

}  // namespace
