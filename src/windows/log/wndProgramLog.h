// The program log window: the engine's log as a six-column list, newest entry at the top. It is
// read-only; each entry logged while it is open goes on top of its list. A cell shows the start
// of a long text only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CoreEngine.h"
#include "ui/window/WindowTVX.h"

class SidebarListbox;

class wndProgramLog : public WindowTVX, public CoreEngine::ProgramLogView {
public:
    // Built hidden; LoadLog fills it, then it is shown.
    wndProgramLog();

    SidebarListbox* lstEvents() const { return lstEvents_; }

    // Copies the log's entries into the list, newest first; called once, on a new window.
    void LoadLog();

    // Puts the entry on top; the list keeps as many rows as the log keeps entries.
    void AddLogRow(const LogEntry& entry) override;

private:
    void LayOutWindow();
    SidebarListbox* CreateEventList();
    // Texts beyond the list's last column are dropped; missing texts leave their cells empty;
    // long texts are cut (the log keeps them whole).
    void SetRowCells(int64_t row, const std::vector<std::string>& texts);

    SidebarListbox* lstEvents_;
};
