// The program entry: the Qt application, the application object with its menu bar and menu
// handlers, then the event loop, whose first turn runs the start-up road.
#include <xcb/xcb.h>
#include <QApplication>

#include "app/App.h"
#include "app/CoreEngineShell.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "fw/Application.h"
#include "fw/System.h"
#include "services/bugreport/BugReporter.h"
#include "windows/bugreport/wndBugReporter.h"

namespace {

// The program registers no document file types.
void _InitFileTypes() {}

void _NewAppInstance() {
    App::Current().InstallFramework();
    BugReporterWindows::Install();
    BugReporter::InstallCrashRoads();
}

void _ApplicationAddMenuHandlers() {
    App::Current().AddMenuHandlers();
}

// Without an X display the window engine has nothing to work on and Qt could not even show
// the failure, so it goes to the system log and the program ends.
bool XDisplayReachable() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

void _EarlyStartup() {
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
}

}  // namespace

int main(int argc, char** argv) {
    // The tray icon and the windows must share the X server the engine works on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !XDisplayReachable()) {
        fw::System::DebugLog(App::kAccessibilityFailure);
        return 1;
    }
    std::unique_ptr<QApplication> qtApplication = fw::Application::CreateQtApplication(argc, argv);
    // A second agent would move the same windows and overwrite the first one's settings: it
    // hands over to the running agent instead, before anything is read or shown.
    SingleInstance instance;
    if (!instance.Acquire()) {
        fw::System::DebugLog(
            "Orvanel is already running; its main window is brought to the front.");
        instance.HandOver();
        return 0;
    }
    instance.Listen([] { fw::Application::Guard([] { CoreEngine::ShowMainWindow(); }); });
    int status = 1;
    fw::Application::Guard([&] {
        _EarlyStartup();
        TerminationSignals::Install();
        status = App::Current().Run();
    });
    return status;
}
