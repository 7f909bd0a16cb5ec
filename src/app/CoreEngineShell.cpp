/*
 * Keeps the login item in step with the "StartAtLogin" preference and opens the main and log
 * windows. The login functions work on the folder BundleFolder finds, and the openers reuse a
 * window that is already open before creating one.
 */
#include "app/CoreEngineShell.h"

#include "app/App.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "windows/log/wndProgramLog.h"
#include "windows/main/wndMain.h"

namespace CoreEngine {

namespace {

constexpr const char* kLoginItemName = "Orvanel";

fw::FolderItemRef BundleFolder() {
    const auto bundle = App::Current().MainBundle();
    // Outside a bundle the executable itself stands in as the login item's target.
    return bundle ? fw::FolderItem::Make(bundle->Folder()) : App::Current().ExecutableFile();
}

}  // namespace

bool LoginItemInstalled() {
    return GlobalMethods::LoginItemExists(BundleFolder(), kLoginItemName);
}

void LoginItemSetStatus() {
    const fw::FolderItemRef bundle = BundleFolder();
    // Removing before adding keeps a repeated call from piling up entries.
    if (GlobalMethods::LoginItemExists(bundle, "")) {
        GlobalMethods::LoginItemRemove(bundle, kLoginItemName);
    }
    if (CorePreferences::GetPrefsBoolValue("StartAtLogin")) {
        GlobalMethods::LoginItemAdd(bundle, true, kLoginItemName);
    }
}

// A new main window shows itself once its placement is complete.
void ShowMainWindow() {
    if (auto* open = fw::Window::FirstOpen<wndMain>()) {
        open->Show("", false);
        return;
    }
    auto* main = fw::Window::Create<wndMain>();
    main->ToolbarInitialize();
    main->ConfigureControls();
}

void ShowProgramLog() {
    if (auto* open = fw::Window::FirstOpen<wndProgramLog>()) {
        open->Show("", false);
        return;
    }
    auto* log = fw::Window::Create<wndProgramLog>();
    // Loaded before Show, so the window appears already filled.
    log->LoadLog();
    log->Show("", false);
}

}  // namespace CoreEngine
