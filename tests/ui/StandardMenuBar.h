// The menu bar the standard window commands and the Window menu work on: the items they touch,
// with the names, order and automatic enabling the application's menu bar gives them.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <string>

#include "fw/Application.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "ui/window/CoreBasicUIWindowMenu.h"

namespace testmenus {

inline std::shared_ptr<fw::MenuItem> Item(const std::string& text, const std::string& name,
                                          bool autoEnable = false,
                                          const std::string& shortcut = "") {
    auto item = std::make_shared<fw::MenuItem>(text);
    item->SetName(name);
    item->SetAutoEnable(autoEnable);
    item->SetShortcut(shortcut);
    return item;
}

inline std::shared_ptr<fw::MenuItem> MenuBarMain() {
    auto root = std::make_shared<fw::MenuItem>();
    auto app = Item("Orvanel", "AppMenu", true);
    app->Append(Item("Preferences...", "EditPreferences", true, "Ctrl+,"));
    auto file = Item("File", "FileMenu", true);
    file->Append(Item("Close", "FileClose", false, "Ctrl+W"));
    auto view = Item("View", "ViewMenu", true);
    view->Append(Item("Show Toolbar", "ViewHideShowToolbar", false, "Ctrl+Alt+T"));
    auto modes = Item("Toolbar View", "ViewToolbarView", true);
    modes->Append(Item("Icons Only", "ToolbarViewIcons"));
    modes->Append(Item("Icons and Text", "ToolbarViewIconsText"));
    modes->Append(Item("Text Only", "ToolbarViewText"));
    modes->Append(Item("-", "ViewToolbarDivider"));
    modes->Append(Item("Use Small Size", "ToolbarViewSmall"));
    view->Append(modes);
    view->Append(Item("Customize Toolbar...", "ViewCustomizeToolbar"));
    auto window = Item("Window", "WindowMenu", true);
    window->Append(Item("Minimize", "WindowMinimize", false, "Ctrl+M"));
    window->Append(Item("Zoom", "WindowZoom"));
    window->Append(Item("-", "WindowDivider3"));
    window->Append(Item("Main Window", "WindowMainWindow"));
    window->Append(Item("Program Log", "WindowProgramLog"));
    window->Append(Item("-", "WindowDivider1"));
    window->Append(Item("Bring All to Front", "WindowBringAlltoFront"));
    window->Append(Item("-", "WindowDivider2"));
    for (const auto& menu : {app, file, view, window}) root->Append(menu);
    return root;
}

// The application object's share of the enabling pass is the Window menu's.
class TestApplication : public fw::Application {
public:
    TestApplication() { SetMenuBar(MenuBarMain()); }
    void EnableMenuItems() override { CoreBasicUI::WindowMenuEnable(); }

    std::shared_ptr<fw::MenuItem> Find(const std::string& name) const {
        return MenuBar()->FindItem(name);
    }
};

// Closes what a test left open and lets the deferred deletions run.
inline void CloseAllWindows() {
    for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testmenus
