/*
 * Carries the program from the start of the event loop to its exit. Run queues Event_Open, which
 * makes the start-up checks, waits for the tray and then starts the engine, the status menu and
 * the workspace observer; a failing stage goes to AppInitFailed. Terminate queues RunQuitRoad,
 * where a window may still cancel before the closing steps run. An unhandled exception takes a
 * shorter way: log, stop the engine, report, exit. Start-up and quit share QuitWithoutSaving and
 * exitCode_, and InstallFramework must run before AddMenuHandlers and Run, which use the object it
 * creates.
 */
#include "app/App.h"

#include <cxxabi.h>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "app/AppApplication.h"
#include "app/CoreEngineShell.h"
#include "app/MenuBarMain.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "app/Startup.h"
#include "app/TrayWait.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "core/ShellHooks.h"
#include "engine/CoreAccessibility.h"
#include "engine/CoreEngine.h"
#include "engine/NSNotificationObserverTVX.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "fw/Application.h"
#include "fw/System.h"
#include "fw/Window.h"
#include "platform/ax/Accessibility.h"
#include "platform/workspace/Workspace.h"
#include "services/bugreport/BugReporter.h"
#include "services/update/UpdateCheck.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/CoreBasicUIWindowMenu.h"
#include "ui/window/WindowTVX.h"
#include "windows/main/StatusMenuEngine.h"
#include "windows/update/wndVersionHistory.h"
#include "windows/welcome/wndUniversal.h"
#include "windows/welcome/wndWelcome.h"

namespace {

constexpr const char* kManualAddress = "https://www.tarvexsw.com/products/orvanel/manual.php";
constexpr int64_t kUpkeepPeriodMs = 1000;

// Empty until a test installs a replacement; OpenURL then falls through to the desktop's own
// opener.
std::function<void(const std::string&)>& UrlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

// "<type>: <message>" of an exception, for the log.
std::string DescribeException(const std::exception_ptr& error) {
    const std::type_info* type = nullptr;
    std::string message;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        // typeid on the reference gives the dynamic type, so a derived exception is logged under
        // its own name and not as std::exception.
        type = &typeid(exception);
        message = exception.what();
    } catch (...) {
        // Something not derived from std::exception has no message to read, but the runtime still
        // knows its type while the handler is active.
        type = abi::__cxa_current_exception_type();
    }
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. It returns null
    // when it can't demangle, and the raw type name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> name(
        type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr, &std::free);
    const std::string typeName = name ? name.get() : type ? type->name() : "unknown exception";
    return message.empty() ? typeName : typeName + ": " + message;
}

}  // namespace

App& App::Current() {
    static App app;
    return app;
}

// The hooks look up App::Current() when they are called, not here. None of them may run during
// this constructor, because Current() would re-enter the initialization of its own static object.
App::App()
    : majorVersion_(ORVANEL_VERSION_MAJOR),
      minorVersion_(ORVANEL_VERSION_MINOR),
      bugVersion_(ORVANEL_VERSION_BUGFIX) {
    // The model below reaches the version, the debug flag and the quit road only through these.
    ShellHooks::SetShortVersion([] { return App::Current().ShortVersion(); });
    // Reads the flag at each call, so a change made after construction is seen.
    ShellHooks::SetDebugMode([] { return Startup::CachedDebugMode; });
    ShellHooks::SetQuit([] { App::Current().Terminate(); });
}

std::string App::ShortVersion() const {
    return std::to_string(majorVersion_) + "." + std::to_string(minorVersion_) + "." +
           std::to_string(bugVersion_);
}

std::string App::LongVersion() const {
    return ShortVersion() + ", © Tarvex Software, Inc. All rights reserved.";
}

std::string App::PackageInfo() const {
    return "Orvanel " + ShortVersion();
}

fw::DateRef App::BuildDate() {
    return std::make_shared<fw::Date>(2019, 9, 26, 14, 30, 45);
}

fw::FolderItemRef App::ExecutableFile() const {
    return fw::FolderItem::Make(platform::Bundle::ExecutablePath());
}

std::optional<platform::Bundle> App::MainBundle() const {
    return platform::Bundle::Main();
}

// ---- The framework side ----

void App::InstallFramework() {
    // Replaces any earlier framework object, and with it the handlers AddMenuHandlers bound there,
    // so the binding has to be done again after this.
    framework_ = std::make_unique<AppApplication>();
    framework_->SetMenuBar(MenuBarMain::Shared());
    fw::Application::SetUnhandledExceptionHandler(
        [](std::exception_ptr error) { return App::Current().Event_UnhandledException(error); });
}

void App::AddMenuHandlers() {
    const std::pair<const char*, bool (App::*)()> bindings[] = {
        {"HelpAbout", &App::_HelpAbout_Action},
        {"HelpHelp", &App::_HelpHelp_Action},
        {"HelpCheckforUpdates", &App::_HelpCheckforUpdates_Action},
        {"HelpReleaseNotes", &App::_HelpReleaseNotes_Action},
        {"HelpReportaBug", &App::_HelpReportaBug_Action},
        {"WindowBringAlltoFront", &App::_WindowBringAlltoFront_Action},
        {"EditPreferences", &App::_EditPreferences_Action},
        {"WindowProgramLog", &App::_WindowProgramLog_Action},
        {"WindowMainWindow", &App::_WindowMainWindow_Action},
        {"FileQuit", &App::_FileQuit_Action},
    };
    for (const auto& [name, handler] : bindings) {
        // The member pointer is copied into the lambda because the table is gone when this method
        // returns. The init-capture is needed since C++17 can't capture a structured binding by
        // name.
        framework_->AddMenuHandler(name, [this, handler = handler] { return (this->*handler)(); });
    }
}

int App::Run() {
    // Queued, so Event_Open runs once the loop is turning and its stages can rely on event
    // delivery. With framework_ as the context object, Qt drops the call if that object is
    // destroyed first.
    QMetaObject::invokeMethod(
        framework_.get(), [this] { fw::Application::Guard([this] { Event_Open(); }); },
        Qt::QueuedConnection);
    return framework_->Run();
}

void App::Terminate(int exitCode) {
    // Without a Qt application there is no loop to queue on, so the quit road runs at once.
    // Otherwise it waits its turn, and the caller, perhaps a window or menu handler, returns
    // before windows are closed.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        RunQuitRoad(exitCode);
        return;
    }
    QMetaObject::invokeMethod(
        app, [this, exitCode] { fw::Application::Guard([&] { RunQuitRoad(exitCode); }); },
        Qt::QueuedConnection);
}

bool App::RunQuitRoad(int exitCode) {
    if (quitting_) return true;
    // Set before the windows are asked, since closing them can lead to another quit request; that
    // one returns true above and doesn't start a second round.
    quitting_ = true;
    if (Event_CancelClose()) {
        // A cancelled quit clears the flag, or later requests would be taken for a quit already
        // under way.
        quitting_ = false;
        return false;
    }
    Event_Close();
    // A status recorded by a failed start-up wins over the argument: after AppInitFailed sets
    // exitCode_ to 1, a Terminate() with its default 0 still ends with 1.
    const int status = exitCode_ != 0 ? exitCode_ : exitCode;
    if (processExit_) {
        processExit_(status);
    } else {
        QCoreApplication::exit(status);
    }
    return true;
}

// ---- The start-up road ----

void App::Event_Open() {
    // On false, AppInitFailed has already run, so nothing is left to do here but not wait for the
    // tray.
    if (!OpenStartupStages()) return;
    TrayWait::WhenAvailable([this] { fw::Application::Guard([this] { FinishStartupStages(); }); });
}

void App::FinishStartupStages() {
    if (!OpenTrayStages()) return;
    // A tray agent has no Dock icon to give up: the switch to an accessory process is already
    // how the program runs on Linux.
    if (!CorePreferences::GetPrefsBoolValue("FirstLaunchDone")) {
        // Set before the window opens, so a further pass through here finds it true and skips the
        // welcome.
        CorePreferences::SetPrefsValue("FirstLaunchDone", true, false);
        wndWelcome::Shared()->Show("", false);
    }
}

bool App::OpenStartupStages() {
    auto options = std::make_shared<StartupOptionsTVX>();
    options->AllowSparkle = true;
    options->CheckInventory = true;
    options->HasOnlineHelp = true;
    options->UpdateCheckingAllowed = true;
    options->WebNoticeCheckingAllowed = true;
    CoreEngine::Initialize();
    // Each failing check reports through AppInitFailed exactly once and returns false. An empty
    // reason means that nothing is logged or shown there.
    if (!Startup::LoadEssentials(options)) {
        AppInitFailed("");
        return false;
    }
    if (!platform::ax::Current().Available()) {
        AppInitFailed(kAccessibilityFailure);
        return false;
    }
    if (!Startup::StandardInitialize()) {
        AppInitFailed("");
        return false;
    }
    return true;
}

bool App::OpenTrayStages() {
    // The engine starts before the status menu; if the menu fails, AppInitFailed stops the engine
    // again.
    StartEngine();
    const std::string statusMenuError = StatusMenuEngine::CreateMenu();
    if (!statusMenuError.empty()) {
        AppInitFailed(statusMenuError);
        return false;
    }
    ObserveWorkspace();
    ReconcileLoginItem();
    Startup::Finalize();
    return true;
}

void App::StartEngine() {
    CoreEngine::SetUniversalNoticePresenter(&wndUniversal::ShowNotice);
    // StopEngine only switches the timer off and keeps the object, so a later start reuses it.
    if (!CoreAccessibility::tmrUpdateObservers) {
        CoreAccessibility::tmrUpdateObservers =
            new TimerUpdateObserversTVX(QCoreApplication::instance());
    }
    CoreAccessibility::tmrUpdateObservers->SetPeriod(kUpkeepPeriodMs);
    CoreAccessibility::tmrUpdateObservers->SetMode(fw::Timer::Mode::Multiple);
}

void App::ObserveWorkspace() {
    xWorkspaceNotifier = std::make_shared<NSNotificationObserverTVX>();
    for (const std::string& name : NSNotificationObserverTVX::WorkspaceNotificationNames()) {
        xWorkspaceNotifier->ObserveNotification(platform::workspace::Current(), name);
    }
}

void App::ReconcileLoginItem() {
    // When the two disagree, the side that says "on" wins. Setting off with an item installed
    // turns the setting on; setting on with no item installs one. When they agree, nothing is
    // touched.
    const bool setting = CorePreferences::GetPrefsBoolValue("StartAtLogin");
    const bool installed = CoreEngine::LoginItemInstalled();
    if (!setting && installed) {
        CorePreferences::SetPrefsValue("StartAtLogin", true, false);
    } else if (setting && !installed) {
        CoreEngine::LoginItemSetStatus();
    }
}

// The engine must not go on moving windows while a failure is shown or the program ends.
void App::StopEngine() {
    // Still null when start-up failed before StartEngine.
    if (CoreAccessibility::tmrUpdateObservers) {
        CoreAccessibility::tmrUpdateObservers->SetMode(fw::Timer::Mode::Off);
    }
    xWorkspaceNotifier.reset();
}

void App::AppInitFailed(const std::string& reason) {
    StopEngine();
    if (!reason.empty()) {
        fw::System::DebugLog(reason);
        Startup::ShowMessage(reason);
    }
    // Both flags must be set before the quit is requested: the quit road reads QuitWithoutSaving
    // to skip its two saves and exitCode_ for the status.
    QuitWithoutSaving = true;
    exitCode_ = 1;
    GlobalMethods::ForceQuit();
}

// ---- The quit road ----

bool App::CloseWindowsForQuit() {
    // Counting down keeps the remaining indexes valid as windows leave the list: with three
    // windows it visits 2, 1, 0. The index is signed, so an empty list starts at -1 and the loop
    // doesn't run. The first refusal stops it, and windows closed by then stay closed.
    for (int64_t i = fw::Window::WindowCount() - 1; i >= 0; --i) {
        fw::Window* window = fw::Window::WindowAt(i);
        if (window && !window->IsClosed() && !window->CloseForQuit()) return false;
    }
    return true;
}

// True means the quit is cancelled, the reverse of what CloseWindowsForQuit returns.
bool App::Event_CancelClose() {
    // Windows are asked here, before anything is saved: a window whose user cancels (an
    // editor with unsaved changes) cancels the quit, so no edit is thrown away.
    if (!CloseWindowsForQuit()) return true;
    if (!QuitWithoutSaving) CorePreferences::Save();
    return false;
}

void App::Event_Close() {
    App::Current().PerformAlmostQuit();
}

void App::PerformAlmostQuit() {
    // Event_CancelClose has already closed the windows on the normal road; this pass takes those
    // opened since. The result is ignored because the quit can't be cancelled any more.
    CloseWindowsForQuit();
    StatusMenuEngine::RemoveMenu();
    if (!QuitWithoutSaving) CorePreferences::Save();
}

// ---- The crash road ----

bool App::Event_UnhandledException(std::exception_ptr error) {
    // Logged before anything else is done with it: whatever follows may fail too.
    fw::System::DebugLog("Unhandled exception: " + DescribeException(error));
    StopEngine();
    BugReporter::HandleCrash("RuntimeError", error, "", "");
    // std::_Exit runs no destructors or atexit handlers and need not flush stdio, so all open
    // output streams are flushed first.
    std::fflush(nullptr);
    // With the test seam installed the process goes on, and this method returns true to its
    // caller.
    if (processExit_) {
        processExit_(1);
    } else {
        std::_Exit(1);
    }
    return true;
}

// ---- Menu handlers and enabling ----

void App::ShowManual() {
    OpenURL(kManualAddress);
}

void App::OpenURL(const std::string& url) {
    if (UrlOpener()) {
        UrlOpener()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool App::_HelpAbout_Action() {
    CoreBasicUI::ShowAboutWindow();
    return true;
}

bool App::_HelpHelp_Action() {
    ShowManual();
    return true;
}

bool App::_HelpCheckforUpdates_Action() {
    CoreBasicUI::ShowCheckForUpdates("", false);
    return true;
}

bool App::_HelpReleaseNotes_Action() {
    CoreWhiteLabel::ShowReleaseNotes();
    return true;
}

bool App::_HelpReportaBug_Action() {
    BugReporter::ShowInteractiveBugReporter();
    return true;
}

bool App::_WindowBringAlltoFront_Action() {
    CoreBasicUI::ActivateApplication();
    return true;
}

bool App::_EditPreferences_Action() {
    CoreWhiteLabel::ShowPreferencesWindow();
    return true;
}

bool App::_WindowProgramLog_Action() {
    CoreEngine::ShowProgramLog();
    return true;
}

bool App::_WindowMainWindow_Action() {
    CoreEngine::ShowMainWindow();
    return true;
}

bool App::_FileQuit_Action() {
    return true;
}

void App::Event_EnableMenuItems() {
    if (const auto quit = FileQuit()) quit->SetEnabled(false);
    EditPreferences()->SetEnabled(true);
    WindowProgramLog()->SetEnabled(true);
    WindowMainWindow()->SetEnabled(true);
    CoreBasicUI::WindowMenuEnable();
    // The explicit conversions bring the accessors' results to one type, which a braced list in a
    // range-for needs.
    for (const std::shared_ptr<fw::MenuItem>& item :
         {std::shared_ptr<fw::MenuItem>(HelpAbout()), HelpHelp(),
          std::shared_ptr<fw::MenuItem>(HelpCheckforUpdates()), HelpReleaseNotes(),
          HelpReportaBug()}) {
        if (item) item->SetEnabled(true);
    }
}

// ---- Test seams ----

void App::SetProcessExitForTesting(std::function<void(int)> processExit) {
    processExit_ = std::move(processExit);
}

void App::SetUrlOpenerForTesting(std::function<void(const std::string&)> opener) {
    UrlOpener() = std::move(opener);
}

// Puts back the run state and drops the framework object; the exit and URL seams keep whatever the
// test gave them.
void App::ResetForTesting() {
    xWorkspaceNotifier.reset();
    QuitWithoutSaving = false;
    quitting_ = false;
    exitCode_ = 0;
    fw::Application::SetUnhandledExceptionHandler(nullptr);
    framework_.reset();
}
