/*
 * Keeps the program log and passes each new row to the open log windows, finds observers by
 * process id, and sends the accessibility notice to the installed presenter or, without one, to
 * the system log. Initialisation connects the watcher list to the preferences store; it has to run
 * before the preferences load, because loading without a registered list returns at once.
 */
#include "engine/CoreEngine.h"

#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/System.h"
#include "fw/Window.h"

namespace CoreEngine {

std::vector<LogEntryRef> xLogEntries;

namespace {

// Constructed on first use, so it is ready whether the first caller installs a presenter or asks
// for the notice.
std::function<void()>& NoticePresenter() {
    static std::function<void()> presenter;
    return presenter;
}

// Without the notice window, the missing permission is said once per run, not at every step.
void LogMissingPermission() {
    static bool logged = false;
    if (logged) return;
    logged = true;
    fw::System::DebugLog(
        "Accessibility is not available: windows can be moved only in an X11 session "
        "with a window manager.");
}

}  // namespace

void AddLogEntry(std::vector<std::string> columns) {
    auto entry = std::make_shared<LogEntry>();
    entry->Columns = std::move(columns);
    xLogEntries.insert(xLogEntries.begin(), entry);
    // With 100 entries present, the insertion makes 101 and this drops the oldest one at the back.
    if (xLogEntries.size() > kLogCapacity) xLogEntries.resize(kLogCapacity);
    // The local shared pointer keeps the entry alive through the loop, even if a view's work trims
    // it from the log.
    for (fw::Window* window : fw::Window::OpenWindows())
        if (auto* view = dynamic_cast<ProgramLogView*>(window)) view->AddLogRow(*entry);
}

int64_t IndexOf(const std::vector<AppObserverRef>& observers, int64_t processId) {
    for (size_t i = 0; i < observers.size(); ++i)
        if (observers[i]->OriginalProcessID == processId) return static_cast<int64_t>(i);
    return -1;
}

void ShowUniversalNotice() {
    if (NoticePresenter())
        NoticePresenter()();
    else
        LogMissingPermission();
}

void SetUniversalNoticePresenter(std::function<void()> presenter) {
    NoticePresenter() = std::move(presenter);
}

void Initialize() {
    static bool initialized = false;
    if (initialized) return;
    initialized = true;
    LocalPreferences::SetWatcherList(&CoreAccessibility::WatcherListStore());
}

}  // namespace CoreEngine
