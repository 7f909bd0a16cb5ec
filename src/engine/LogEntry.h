// One row of the program log: its cells in the column order "App", "Notification", "Title",
// "Role", "Sub-Role", "Description".
#pragma once

#include <memory>
#include <string>
#include <vector>

class LogEntry {
public:
    std::vector<std::string> Columns;
};

using LogEntryRef = std::shared_ptr<LogEntry>;
