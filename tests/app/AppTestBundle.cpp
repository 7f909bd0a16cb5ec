/*
 * Sets up and takes down the surroundings in which the application shell is tested. The
 * constructor builds a bundle on disk, installs the fakes, resets the shared state and redirects
 * messages and exit into the object's own members; the destructor undoes this. All of these hooks
 * belong to the process, so the newest environment takes them over, and when it ends they are
 * cleared for an older one that is still alive too.
 */
#include "app/AppTestBundle.h"

#include "app/App.h"
#include "app/ImageResources.h"
#include "app/MenuBarMain.h"
#include "app/SettingsProblems.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "engine/TimerUpdateObserversTVX.h"
#include "fw/Application.h"
#include "fw/Window.h"
#include "platform/bundle/Bundle.h"
#include "platform/prefs/Preferences.h"
#include "platform/workspace/Workspace.h"
#include "windows/main/StatusMenuEngine.h"

namespace apptest {

std::filesystem::path SourceResources() {
    // Goes up two levels: a data folder of root/tests/data gives root/resources. A trailing slash
    // in the macro would use up one of the two steps.
    return std::filesystem::path(ORVANEL_TEST_DATA_DIR).parent_path().parent_path() / "resources";
}

ShellEnvironment::ShellEnvironment()
    : desktop(platform::ax::fake::FakeDesktop::Create()),
      tray(std::make_shared<platform::statusitem::FakeStatusItemService>()) {
    namespace fs = std::filesystem;
    fs::create_directories(Resources());
    fs::create_directories(Bundle() / "Contents/MacOS");
    // An empty file is enough, because the tests never start it; it only gives the bundle an
    // executable path.
    testsupport::WriteFile(Bundle() / "Contents/MacOS/Orvanel", "");
    // The bundle takes the folder's files; the icon theme below it is installed elsewhere.
    for (const auto& entry : fs::directory_iterator(SourceResources())) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), Resources() / entry.path().filename());
    }
    platform::Bundle::SetExecutableForTesting(Bundle() / "Contents/MacOS/Orvanel");
    // One object serves as both the accessibility and the workspace service, so the two views of
    // the desktop agree.
    platform::ax::Install(desktop);
    platform::workspace::Install(desktop);
    platform::statusitem::Install(tray);
    CorePreferences::ResetForTesting();
    platform::Preferences::ResetForTesting();
    CoreAccessibility::ResetForTesting();
    // The engine hands its list to the preferences once per process, and other fixtures swap
    // in lists of their own.
    LocalPreferences::SetWatcherList(&CoreAccessibility::WatcherListStore());
    Startup::ResetForTesting();
    ImageResources::ForgetAllForTesting();
    // This and the later callbacks capture this, so they must not outlive the object; the
    // destructor clears them.
    Startup::SetMessagePresenterForTesting(
        [this](const std::string& text) { messages.push_back(text); });
    SettingsProblems::SetPresenterForTesting(
        [this](const std::string& text) { messages.push_back(text); });
    // 1LL << 40 is 1,099,511,627,776, plenty for the free-space stage. A test that wants it to
    // fail replaces the query afterwards.
    Startup::SetVolumeSpaceQueryForTesting([] { return Startup::VolumeSpace{1LL << 40, "Disk"}; });
    App::Current().ResetForTesting();
    MenuBarMain::ForgetForTesting();
    App::Current().SetProcessExitForTesting([this](int status) { exitStatus = status; });
    // Last, when the fakes, the resets and the captures are all in place.
    App::Current().InstallFramework();
}

ShellEnvironment::~ShellEnvironment() {
    // Windows that the test left open (the welcome window of a first launch, for one) would be
    // found by the next test's look-ups.
    for (fw::Window* window : fw::Window::OpenWindows()) {
        // Turned off first, so that a close on the way cannot have Qt delete the window a second
        // time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
    }
    StatusMenuEngine::RemoveMenu();
    App::Current().SetProcessExitForTesting(nullptr);
    App::Current().ResetForTesting();
    MenuBarMain::ForgetForTesting();
    Startup::SetMessagePresenterForTesting(nullptr);
    SettingsProblems::SetPresenterForTesting(nullptr);
    platform::Preferences::SetProblemReporter(nullptr);
    Startup::SetVolumeSpaceQueryForTesting(nullptr);
    Startup::ResetForTesting();
    // Deleting a null pointer does nothing, so this also suits tests that never started the timer
    // or have already removed it.
    delete CoreAccessibility::tmrUpdateObservers;
    CoreAccessibility::tmrUpdateObservers = nullptr;
    CoreAccessibility::ResetForTesting();
    CorePreferences::ResetForTesting();
    platform::Preferences::ResetForTesting();
    // The services go after the menu, the application and the engine, which have been using them,
    // are reset.
    platform::statusitem::Install(nullptr);
    platform::workspace::Install(nullptr);
    platform::ax::Install(nullptr);
    platform::Bundle::SetExecutableForTesting(std::nullopt);
}

std::filesystem::path ShellEnvironment::PreferencesFile() const {
    // Asked for at each call, so the path follows the preferences' current location.
    return platform::Preferences::DomainFile(CorePreferences::kAppDomain);
}

}  // namespace apptest
