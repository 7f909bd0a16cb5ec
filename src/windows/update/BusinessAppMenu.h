// The "Tarvex" menu: one item per installed application of the maker, placed after Help.
#pragma once

#include "fw/MenuItem.h"
#include "services/update/MakerApplications.h"

class BusinessAppMenuItemTVX : public fw::MenuItem {
public:
    explicit BusinessAppMenuItemTVX(MakerApplications::Application application);

    const std::string& BundleUID() const { return application_.domain; }
    const MakerApplications::Application& Application() const { return application_; }

    bool Action() override;
    void EnableMenu() override;

private:
    MakerApplications::Application application_;
};

namespace CoreWhiteLabel {

// The start-up hook: builds the maker's menu.
void StartupExtras();
// Adds the "Tarvex" menu as the last menu of the menu bar, or nothing when no application of
// the maker is installed.
void CreateBusinessMenu();

}  // namespace CoreWhiteLabel
