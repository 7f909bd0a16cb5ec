// The shared test main: it creates the QApplication that widgets and the event loop need.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "fw/HTTPSocket.h"
#include "support/TestEnv.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Whatever the tests, Qt or the program put into the temporary and runtime folders lands in
    // one private folder of this run, removed at its end: without it, Qt falls back to a runtime
    // folder of a fixed name that every run shares, and leftovers stay behind.
    testsupport::TempDir scratch;
    const std::filesystem::path runtime = scratch.Path() / "runtime";
    const std::filesystem::path temporary = scratch.Path() / "tmp";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(temporary);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1);

    fw::HTTPSocket::UseFetchProgramForTesting(ORVANEL_FETCH_PROGRAM);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
