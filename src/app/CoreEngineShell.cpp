#include "app/CoreEngineShell.h"

#include "app/App.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "fw/System.h"
#include "windows/log/wndProgramLog.h"

namespace CoreEngine {

namespace {

constexpr const char* kLoginItemName = "Orvanel";

fw::FolderItemRef BundleFolder() {
    const auto bundle = App::Current().MainBundle();
    return bundle ? fw::FolderItem::Make(bundle->Folder()) : App::Current().ExecutableFile();
}

}  // namespace

bool LoginItemInstalled() {
    return GlobalMethods::LoginItemExists(BundleFolder(), kLoginItemName);
}

void LoginItemSetStatus() {
    const fw::FolderItemRef bundle = BundleFolder();
    if (GlobalMethods::LoginItemExists(bundle, "")) {
        GlobalMethods::LoginItemRemove(bundle, kLoginItemName);
    }
    if (CorePreferences::GetPrefsBoolValue("StartAtLogin")) {
        GlobalMethods::LoginItemAdd(bundle, true, kLoginItemName);
    }
}

void ShowMainWindow() {
    fw::System::DebugLog("Main window: not available in this build yet");
}

void ShowProgramLog() {
    for (fw::Window* window : fw::Window::OpenWindows()) {
        if (auto* log = dynamic_cast<wndProgramLog*>(window)) {
            log->Show("", false);
            return;
        }
    }
    auto* log = fw::Window::Create<wndProgramLog>();
    log->LoadLog();
    log->Show("", false);
}

}  // namespace CoreEngine
