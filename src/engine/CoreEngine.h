// The engine's shared services: the program log, the observer look-up, the accessibility
// notice, and the engine's start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AppObserverTVX.h"
#include "engine/LogEntry.h"

namespace CoreEngine {

// The program log, newest first, at most kLogCapacity entries; lives until the process ends.
inline constexpr size_t kLogCapacity = 100;
extern std::vector<LogEntryRef> xLogEntries;

// What a window that shows the program log offers: each new entry goes to the top of its
// rows, which it keeps at kLogCapacity at most.
class ProgramLogView {
public:
    virtual ~ProgramLogView() = default;
    virtual void AddLogRow(const LogEntry& entry) = 0;
};

// Adds one row (its cells in column order) to the log and to every open program log window.
void AddLogEntry(std::vector<std::string> columns);

// The position of the observer made for the process, or -1.
int64_t IndexOf(const std::vector<AppObserverRef>& observers, int64_t processId);

// Shows the accessibility notice window unless one is open.
void ShowUniversalNotice();
// The notice window's work installs the call that shows it; until then the notice is one
// line in the system log.
void SetUniversalNoticePresenter(std::function<void()> presenter);

// Gives the preferences store the engine's watcher list; start-up calls it before the
// preferences load. Later calls do nothing.
void Initialize();

}  // namespace CoreEngine
