// The status item in the system tray with its icon and its menu of the main commands.
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/statusitem/StatusItem.h"
#include "windows/main/StatusMenuItemTVX.h"

namespace StatusMenuEngine {

// The status item; none before creation and after removal.
extern std::unique_ptr<platform::statusitem::StatusItem> xStatusItem;
extern QImage DefaultIcon;
extern QImage DefaultIconPressed;
// The entries added to the top-level menu and to submenus, behind an empty slot at 0.
extern std::vector<StatusMenuItemTVXRef> mTopLevelItems;
extern std::vector<StatusMenuItemTVXRef> mSubLevelItems;

// Creates the status item with its icons and menu; the empty text on success (and when it
// exists already), else the text that explains the failure to the user.
std::string CreateMenu();
// Removes the status item from the tray.
void RemoveMenu();
// Builds the menu and attaches it; false when there is no status item.
bool CreateMenuItems();

}  // namespace StatusMenuEngine
