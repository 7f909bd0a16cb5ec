// A fixture for the application shell: a temporary home and an application bundle in a
// temporary folder with the program's real resources, a fake desktop, a fake tray, and the
// start-up messages and process exit captured.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ax/fake/FakeDesktop.h"
#include "platform/statusitem/fake/FakeStatusItem.h"
#include "support/TestEnv.h"

namespace apptest {

// The resources folder of the source tree.
std::filesystem::path SourceResources();

class ShellEnvironment {
public:
    ShellEnvironment();
    ~ShellEnvironment();

    std::filesystem::path Bundle() const { return dir_.Path() / "Orvanel.app"; }
    std::filesystem::path Resources() const { return Bundle() / "Contents/Resources"; }
    std::filesystem::path PreferencesFile() const;
    std::filesystem::path ConfigHome() const { return home_.ConfigHome(); }

    std::vector<std::string> messages;
    std::optional<int> exitStatus;
    std::shared_ptr<platform::ax::fake::FakeDesktop> desktop;
    std::shared_ptr<platform::statusitem::FakeStatusItemService> tray;

private:
    testsupport::TempHome home_;
    testsupport::TempDir dir_;
};

}  // namespace apptest
