/*
 * Builds the host windows around the bug report form and hands their openers to the bug reporter.
 * Install gathers the application's version data and registers three callbacks. Each callback goes
 * through OpenWithForm, which creates a window and prepares its form, and then shows the window
 * modally or not. The base constructor makes and places the form, and the derived constructors
 * then apply the limits and title-bar buttons of their own frame.
 */
#include "windows/bugreport/wndBugReporter.h"

#include "app/App.h"
#include "services/bugreport/BugReporter.h"
#include "windows/bugreport/ccBugReporter.h"

namespace {

constexpr int64_t kWidth = 600;
constexpr int64_t kHeight = 550;
constexpr int64_t kSmallestWidth = 454;
constexpr int64_t kSmallestHeight = 444;
constexpr int64_t kLargest = 32000;

template <class W>
W* OpenWithForm(const std::string& crashLog, int64_t style) {
    auto* window = fw::Window::Create<W>();
    ccBugReporter* form = window->myBugReporter();
    form->TheCrashLog = crashLog;
    form->ReporterStyle = style;
    // ConfigureControls applies ReporterStyle to the title, texts and buttons, so the style must
    // be set before this call.
    form->ConfigureControls();
    return window;
}

}  // namespace

wndBugReporterHost::wndBugReporterHost(fw::Window::Frame frame) : WindowTVX(frame) {
    SetTitle("");
    SetWidth(kWidth);
    SetHeight(kHeight);
    SetMaximumSize(kLargest, kLargest);
    myBugReporter_ = new ccBugReporter(*this);
    myBugReporter_->Name = "myBugReporter";
    myBugReporter_->SetBounds(0, 0, kWidth, kHeight);
    // The form starts at exactly the window's size, so locking all four edges keeps it filling the
    // window through later resizing.
    myBugReporter_->SetLocks(true, true, true, true);
    SetWindowCenterTVX();
}

void wndBugReporterHost::OnClose() {
    myBugReporter_->Event_Close();
}

wndBugReporter::wndBugReporter() : wndBugReporterHost(fw::Window::Frame::MovableModal) {
    IncludeInWindowMenu = false;
    MakeFixedSizeTVX(kWidth, kHeight);
    SetCloseButton(false);
    SetMinimizeButton(false);
    SetMaximizeButton(false);
}

wndBugReporterFloating::wndBugReporterFloating()
    : wndBugReporterHost(fw::Window::Frame::GlobalFloating) {
    IncludeInWindowMenu = false;
    SetMinimumSize(kSmallestWidth, kSmallestHeight);
    SetResizeable(true);
    SetMinimizeButton(true);
    SetMaximizeButton(true);
}

wndBugReporterInteractive::wndBugReporterInteractive()
    : wndBugReporterHost(fw::Window::Frame::Document) {
    // The opening size is also the minimum here, so this window can only grow, while the floating
    // one may shrink from 600 by 550 to 454 by 444.
    SetMinimumSize(kWidth, kHeight);
    SetResizeable(true);
}

namespace BugReporterWindows {

void Install() {
    const App& app = App::Current();
    BugReporter::ApplicationInfo info;
    info.shortVersion = app.ShortVersion();
    info.longVersion = app.LongVersion();
    info.packageInfo = app.PackageInfo();
    info.majorVersion = app.MajorVersion();
    info.minorVersion = app.MinorVersion();
    info.bugVersion = app.BugVersion();
    info.nonReleaseVersion = app.NonReleaseVersion();
    info.buildDate = App::BuildDate();
    info.executable = app.ExecutableFile();
    BugReporter::SetApplicationInfo(std::move(info));

    BugReporter::Windows windows;
    windows.showCrash = [](const std::string& report) {
        OpenWithForm<wndBugReporter>(report, ccBugReporter::kStyleCrashed)->ShowModal();
    };
    windows.offerCrashLog = [](const std::string& text, const fw::FolderItemRef& log) {
        auto* window = OpenWithForm<wndBugReporterFloating>(text, ccBugReporter::kStyleCrashLog);
        // Handed over before the window is shown, so the form knows which file to delete by the
        // time the user can send, save or close.
        window->myBugReporter()->SetOfferedLog(log);
        window->Show("", false);
    };
    windows.showContact = [] {
        OpenWithForm<wndBugReporterInteractive>("", ccBugReporter::kStyleContact)->Show("", false);
    };
    BugReporter::SetWindows(std::move(windows));
}

}  // namespace BugReporterWindows
