// The application object: the program's version data, its start-up, quit and crash roads,
// the application-level menu handlers and menu enabling, and what it knows of the running
// executable and its bundle.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fw/Date.h"
#include "fw/FolderItem.h"
#include "platform/bundle/Bundle.h"

namespace fw {
class Application;
}
class NSNotificationObserverTVX;

class App {
public:
    // The one application object, present for the whole run.
    static App& Current();

    // The start-up failure when there is no X display to work with.
    static constexpr const char* kAccessibilityFailure =
        "Failed to setup accessibility interface with the X11 display.";

    int64_t MajorVersion() const { return majorVersion_; }
    int64_t MinorVersion() const { return minorVersion_; }
    int64_t BugVersion() const { return bugVersion_; }
    int64_t NonReleaseVersion() const { return 0; }
    int64_t StageCode() const { return 3; }
    // Major, minor and bug-fix numbers joined by ".".
    std::string ShortVersion() const;
    std::string LongVersion() const;
    std::string PackageInfo() const;
    // A new date each call, set to the build time.
    static fw::DateRef BuildDate();

    // The running executable.
    fw::FolderItemRef ExecutableFile() const;
    // The application bundle that holds the executable, or none.
    std::optional<platform::Bundle> MainBundle() const;

    // ---- The framework side ----

    // Creates the framework's application object with the menu bar installed and routes
    // unhandled exceptions to the crash road. Needs the QApplication.
    void InstallFramework();
    // Binds the application's menu handlers to their item names.
    void AddMenuHandlers();
    fw::Application* Framework() const { return framework_.get(); }
    // Runs the event loop; Open is raised as it starts. Returns the exit status.
    int Run();

    // Asks the application to end through its quit road, from the event loop.
    void Terminate(int exitCode = 0);
    // The quit road itself: CancelClose, then Close, then the end of the event loop. False when
    // a window refused to close and the quit was cancelled.
    bool RunQuitRoad(int exitCode);

    // ---- State of the run ----
    std::shared_ptr<NSNotificationObserverTVX> xWorkspaceNotifier;
    bool QuitWithoutSaving = false;

    // ---- Events ----
    void Event_Open();
    bool Event_CancelClose();
    void Event_Close();
    void Event_EnableMenuItems();
    bool Event_UnhandledException(std::exception_ptr error);

    // ---- Menu handlers ----
    bool _HelpAbout_Action();
    bool _HelpHelp_Action();
    bool _HelpCheckforUpdates_Action();
    bool _HelpReleaseNotes_Action();
    bool _HelpReportaBug_Action();
    bool _WindowBringAlltoFront_Action();
    bool _EditPreferences_Action();
    bool _WindowProgramLog_Action();
    bool _WindowMainWindow_Action();
    bool _FileQuit_Action();

    // Ends a failed start-up: the reason (when given) to the log and the user, no saving, quit.
    void AppInitFailed(const std::string& reason);
    // The hook at the end of start-up.
    void EventLoadedPrefs() {}
    // The closing steps: windows closed, the status item removed, the preferences saved.
    void PerformAlmostQuit();

    // Opens the manual page in the default browser.
    static void ShowManual();
    // Opens the address in the default browser.
    static void OpenURL(const std::string& url);

    // ---- Test seams ----
    void SetProcessExitForTesting(std::function<void(int)> processExit);
    static void SetUrlOpenerForTesting(std::function<void(const std::string&)> opener);
    void ResetForTesting();

private:
    App();

    // The stages up to the checks; then, once a tray host is there (or the wait for one is
    // over), the engine, the status item and the rest.
    bool OpenStartupStages();
    bool OpenTrayStages();
    void FinishStartupStages();
    void StartEngine();
    void ObserveWorkspace();
    void ReconcileLoginItem();
    void StopEngine();
    // Closes the open windows, newest first; false when one of them refused.
    bool CloseWindowsForQuit();

    int64_t majorVersion_;
    int64_t minorVersion_;
    int64_t bugVersion_;
    std::unique_ptr<fw::Application> framework_;
    bool quitting_ = false;
    int exitCode_ = 0;
    std::function<void(int)> processExit_;
};
