// The program log as its tests compare it: the rows a log list shows, and the rows it should
// show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CoreEngine.h"
#include "ui/sidebar/SidebarListbox.h"

namespace testsupport {

// The texts of one row of the list, column by column.
inline std::vector<std::string> ListRow(const SidebarListbox& list, int64_t row) {
    std::vector<std::string> cells;
    for (int64_t column = 0; column < list.ColumnCount(); ++column)
        cells.push_back(list.Cell(row, column));
    return cells;
}

inline std::vector<std::vector<std::string>> ListRows(const SidebarListbox& list) {
    std::vector<std::vector<std::string>> rows;
    for (int64_t row = 0; row < list.ListCount(); ++row) rows.push_back(ListRow(list, row));
    return rows;
}

// The log as the log window should show it: every entry padded to six cells.
inline std::vector<std::vector<std::string>> LogAsRows() {
    std::vector<std::vector<std::string>> rows;
    for (const LogEntryRef& entry : CoreEngine::xLogEntries) {
        std::vector<std::string> cells = entry->Columns;
        cells.resize(6);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace testsupport
