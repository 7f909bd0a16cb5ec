/*
 * Builds a menu from the maker's applications found at start-up and launches the chosen one.
 * StartupExtras leads to CreateBusinessMenu, which gives each item its own copy of an application
 * record; Action later starts the program from that copy.
 */
#include "windows/update/BusinessAppMenu.h"

#include <QIcon>

#include "app/MenuBarMain.h"
#include "fw/System.h"
#include "platform/bundle/Bundle.h"

BusinessAppMenuItemTVX::BusinessAppMenuItemTVX(MakerApplications::Application application)
    : fw::MenuItem(application.name), application_(std::move(application)) {
    SetAutoEnable(true);
    if (!application_.iconName.empty()) {
        SetIcon(QIcon::fromTheme(QString::fromStdString(application_.iconName)));
    }
}

// An application removed since start-up cannot start: that goes to the log, nothing breaks.
bool BusinessAppMenuItemTVX::Action() {
    if (!MakerApplications::Launch(application_)) {
        fw::System::DebugLog("Could not start " + application_.name + " (" + application_.domain +
                             ")");
    }
    return true;
}

void BusinessAppMenuItemTVX::EnableMenu() {
    SetEnabled(true);
}

namespace CoreWhiteLabel {

void StartupExtras() {
    CreateBusinessMenu();
}

void CreateBusinessMenu() {
    const std::vector<MakerApplications::Application> applications = MakerApplications::Find(
        MakerApplications::PreferenceDomains(), platform::Bundle::ExecutablePath());
    if (applications.empty()) return;
    auto menu = std::make_shared<fw::MenuItem>("Tarvex");
    menu->SetEnabled(true);
    for (const MakerApplications::Application& application : applications) {
        menu->Append(std::make_shared<BusinessAppMenuItemTVX>(application));
    }
    const std::shared_ptr<MenuBarMain> bar = MenuBarMain::Shared();
    // Inserting at the current count puts the menu after the existing ones, so menus added later
    // would follow it.
    bar->Insert(bar->Count(), menu);
}

}  // namespace CoreWhiteLabel
