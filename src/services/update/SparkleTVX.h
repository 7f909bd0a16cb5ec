// The program's side of the updater framework: turns the outcome of each check into one status
// text, stores it with the time and returns every software-update pane to rest; before the
// framework relaunches the program it runs the closing steps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/update/UpdaterFramework.h"

class SparkleTVX {
public:
    explicit SparkleTVX(std::unique_ptr<UpdaterFramework> updater);

    UpdaterFramework& Updater() { return *updater_; }

    // The framework's events.
    void updaterDidNotFindUpdate();
    void didFindValidUpdate(const std::string& displayVersion);
    // items: the appcast's item list, none when the appcast gives none at all.
    void didFinishLoadingAppcast(const std::optional<std::vector<std::string>>& items);
    void updaterWillRelaunchApplication();

    // Stores the status and the time, then resets the panes.
    void UpdateGUI(const std::string& status);

    static std::string kLocal_MissingSoftwareUpdateInfo();
    static std::string kLocal_UpdateAvailable();
    static std::string kLocal_NoUpdates();

private:
    std::unique_ptr<UpdaterFramework> updater_;
};
