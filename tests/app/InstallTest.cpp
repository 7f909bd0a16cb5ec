// `cmake --install` of this build tree into a fresh prefix: the program, a valid desktop entry
// that starts the installed program, and the application icon in the hicolor theme.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <string>

#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The test executables lie in the build tree's tests folder.
fs::path BuildTree() {
    return fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path();
}

struct Finished {
    int exitCode = -1;
    std::string output;
};

Finished RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

TEST(InstallTest, InstallsAValidDesktopEntryAndThemeIconsForTheInstalledProgram) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "install desktop-file-utils (tools/install-deps.sh)";
    ASSERT_TRUE(fs::exists(BuildTree() / "Orvanel.app/Contents/MacOS/Orvanel"))
        << "build the Orvanel target first";
    testsupport::TempDir temp;
    // A blank in the prefix must survive the entry's Exec quoting.
    const fs::path prefix = temp.Path() / "my prefix";
    const Finished install =
        RunProgram("cmake", {"--install", QString::fromStdString(BuildTree().string()), "--prefix",
                             QString::fromStdString(prefix.string())});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path entry = prefix / "share/applications/com.tarvexsw.Orvanel.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const Finished validation = RunProgram(validator, {QString::fromStdString(entry.string())});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    EXPECT_EQ(validation.output, "") << "no hints or warnings either";

    const std::string text = testsupport::ReadFile(entry);
    const fs::path program = prefix / "bin/orvanel";
    EXPECT_NE(text.find("\nExec=\"" + program.string() + "\"\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(program)) << "the link reaches the installed executable";
    EXPECT_NE(text.find("\nIcon=com.tarvexsw.Orvanel\n"), std::string::npos) << text;

    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(
            fs::exists(prefix / "share/icons/hicolor" / folder / "apps/com.tarvexsw.Orvanel.png"))
            << folder;
    }
}

}  // namespace
