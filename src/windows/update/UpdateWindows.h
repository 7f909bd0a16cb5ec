// The windows' side of software update and web notices: the status fan-out to the
// software-update panes, the version history opener, and the hooks that let the update
// services reach the windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace CoreWhiteLabel {

// Pushes progress, or the end of a check, to every software-update pane of every open window.
void SoftwareUpdateProgress(int64_t value, int64_t maximum, bool inProgress,
                            const std::string& text);
// Sets the check-on-launch box of the open preferences window.
void SoftwareUpdateRefreshAutoCheckGUI(bool value);

}  // namespace CoreWhiteLabel

namespace UpdateWindows {

// Installs the hooks of the update services (message box, panes, windows, activation, the
// closing steps before a relaunch).
void InstallHooks();

// What the install step does with the moved file and the program.
struct InstallActions {
    std::function<void(const std::filesystem::path&)> reveal;
    std::function<void(const std::filesystem::path&)> open;
    std::function<void()> quit;
};
const InstallActions& CurrentInstallActions();
// Test seam: unset members keep the desktop's own.
void SetInstallActionsForTesting(InstallActions actions);

}  // namespace UpdateWindows
