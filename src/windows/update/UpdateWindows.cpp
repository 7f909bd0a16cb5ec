/*
 * Connects the update services to the windows by filling a table of hooks with functions that
 * open, search or refresh windows. Progress is passed to the software-update panes, offers and
 * notices each get a window of their own, and the remaining hooks cover messages, network state,
 * activation and closing. InstallHooks has to run before the services can reach any of this. The
 * actions that follow an installation are kept apart: CurrentInstallActions combines the desktop's
 * defaults with overrides held in one shared object.
 */
#include "windows/update/UpdateWindows.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QNetworkInformation>
#include <QUrl>

#include "app/App.h"
#include "fw/FolderItem.h"
#include "fw/Window.h"
#include "services/update/UpdateHooks.h"
#include "system/FolderItemExtension.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/HTMLViewerTVX.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowTVX.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/prefs/wndPreferences.h"
#include "windows/update/wndUpdateAvailable.h"
#include "windows/update/wndWebNotice.h"

namespace CoreWhiteLabel {

void SoftwareUpdateProgress(int64_t value, int64_t maximum, bool inProgress,
                            const std::string& text) {
    for (fw::Window* window : fw::Window::OpenWindows()) {
        // Windows of other classes are passed over without searching their children.
        if (dynamic_cast<WindowTVX*>(window) == nullptr) continue;
        // The pane class has no meta-object of its own, so it is told apart by its C++ type.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (auto* pane = dynamic_cast<ccSoftwareUpdate*>(child)) {
                pane->UpdateFromStatus(value, maximum, inProgress, text);
            }
        }
    }
}

void SoftwareUpdateRefreshAutoCheckGUI(bool value) {
    auto* preferences = fw::Window::FirstOpen<wndPreferences>();
    // With no preferences window open there is nothing to refresh; this function does not store
    // the value, so the caller has to.
    if (preferences == nullptr || preferences->ccSoftwareUpdate1() == nullptr) return;
    preferences->ccSoftwareUpdate1()->chkSUCheckAtStartup()->SetValue(value);
}

}  // namespace CoreWhiteLabel

namespace UpdateWindows {

namespace {

// Holds the overrides only. It starts with unset members, which CurrentInstallActions reads as
// "use the default".
InstallActions& Seams() {
    static InstallActions actions;
    return actions;
}

// Selects the file in the desktop's file manager; opens its folder when no file manager
// answers the request.
void RevealInFileManager(const std::filesystem::path& file) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                       "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()}
         << QString();
    // Blocks the calling thread for up to 3,000 ms. An error or a timeout comes back as another
    // message type and falls through to the folder.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
    FolderItemExtension::RevealTVX(std::make_shared<fw::FolderItem>(file.string()));
}

void OpenWithDefaultHandler(const std::filesystem::path& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool NetworkReachable() {
    QNetworkInformation* info = QNetworkInformation::instance();
    // instance() stays null until a backend is loaded. If none can be loaded the state is unknown,
    // and that counts as connected so that a check is still attempted.
    if (info == nullptr && !QNetworkInformation::loadDefaultBackend()) return true;
    info = QNetworkInformation::instance();
    // Only an explicit Disconnected counts as offline; an unknown or merely local state passes.
    return info == nullptr ||
           info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void ShowUpdateAvailable(const UpdateHooks::UpdateOffer& offer) {
    auto* window = fw::Window::Create<wndUpdateAvailable>();
    // Filled while still hidden, so the window first appears with the offer's version and notes in
    // place.
    window->Fill(offer);
    window->Show("", false);
}

bool IsNoticeShown(int64_t id) {
    const std::vector<fw::Window*> windows = fw::Window::OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* notice = dynamic_cast<wndWebNotice*>(*it);
        if (notice != nullptr && notice->ThisUUID == id) return true;
    }
    return false;
}

void ShowNotice(int64_t id, const std::string& html) {
    auto* window = fw::Window::Create<wndWebNotice>();
    // IsNoticeShown compares this id, so it has to be set for a second request with the same id to
    // find the window.
    window->ThisUUID = id;
    window->htmlMessage()->LoadTemporaryPageTVX(html);
    window->Show("", false);
}

void CloseForRelaunch() {
    // Does not end the program itself: it runs the closing steps and then sets the flag for
    // quitting without saving.
    App::Current().PerformAlmostQuit();
    App::Current().QuitWithoutSaving = true;
}

}  // namespace

void InstallHooks() {
    UpdateHooks::Hooks hooks;
    hooks.softwareUpdateProgress = CoreWhiteLabel::SoftwareUpdateProgress;
    hooks.message = [](const std::string& text) {
        CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
    };
    hooks.showUpdateAvailable = ShowUpdateAvailable;
    hooks.isNoticeShown = IsNoticeShown;
    hooks.showNotice = ShowNotice;
    hooks.networkConnected = NetworkReachable;
    hooks.activateApplication = CoreBasicUI::ActivateApplication;
    hooks.closeForRelaunch = CloseForRelaunch;
    UpdateHooks::Install(std::move(hooks));
}

// Works out the three actions anew on every call, so an override set in between takes effect. The
// returned reference points at one shared object that the next call overwrites; a caller that
// needs the actions for longer should copy them, as wndUpdateAvailable::InstallStep does.
const InstallActions& CurrentInstallActions() {
    static InstallActions actions;
    actions.reveal = Seams().reveal ? Seams().reveal : RevealInFileManager;
    actions.open = Seams().open ? Seams().open : OpenWithDefaultHandler;
    actions.quit = Seams().quit ? Seams().quit : [] { App::Current().Terminate(); };
    return actions;
}

void SetInstallActionsForTesting(InstallActions actions) {
    // Replaces the whole set, so passing a default-constructed InstallActions brings all the
    // defaults back.
    Seams() = std::move(actions);
}

}  // namespace UpdateWindows
