#include "windows/log/wndProgramLog.h"

#include <algorithm>

#include "ui/sidebar/SidebarListbox.h"

namespace {

constexpr int64_t kWidth = 800;
constexpr int64_t kHeight = 400;
const std::vector<std::string> kHeadings = {"App",  "Notification", "Title",
                                            "Role", "Sub-Role",     "Description"};
// Characters a cell shows. Another application may make a title megabytes long, and laying out
// such texts in the cells held the agent for seconds; the start tells which window a row is.
constexpr size_t kMostCellCharacters = 256;

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The text cut after its first kMostCellCharacters characters, with an ellipsis to show it.
std::string CellText(const std::string& text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (StartsCharacter(text[i]) && characters++ == kMostCellCharacters)
            return text.substr(0, i) + "\u2026";
    return text;
}

}  // namespace

// The standard window commands (minimise, zoom, close and the toolbar items, which find no
// toolbar here) are the base window's own bindings; this window adds none.
wndProgramLog::wndProgramLog() : WindowTVX(fw::Window::Frame::Document) {
    LayOutWindow();
    lstEvents_ = CreateEventList();
}

void wndProgramLog::LayOutWindow() {
    SetTitle("Program Log");
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    SetWidth(kWidth);
    SetHeight(kHeight);
    SetHasCloseBoxTVX(true);
    SetResizeableTVX(true);
    SetHasMinimizeBoxTVX(true);
    SetHasMaximizeBoxTVX(true);
}

SidebarListbox* wndProgramLog::CreateEventList() {
    auto* list = new SidebarListbox(*this);
    list->Name = "lstEvents";
    list->SetBounds(0, 0, kWidth, kHeight);
    list->SetLocks(true, true, true, true);
    list->SetColumnCount(static_cast<int64_t>(kHeadings.size()));
    list->SetHasHeading(true);
    for (size_t i = 0; i < kHeadings.size(); ++i)
        list->SetHeading(static_cast<int64_t>(i), kHeadings[i]);
    list->SetColumnsResizable(true);
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    list->SetRequiresSelection(false);
    list->SetDefaultRowHeight(-1);
    list->SetTextFont("SmallSystem");
    list->SetHeadingIndex(-1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetTabStop(true);
    list->SetBackgroundStyle(1);
    list->SearchOnKeydown = true;
    list->DefaultSearchColumn = 0;
    list->CustomRowPictureColumn = -1;
    list->SetShowGridLines(false);
    list->SetHasRightBorder(false);
    list->SetColumnsResizableFromRows(false);
    return list;
}

void wndProgramLog::LoadLog() {
    for (const LogEntryRef& entry : CoreEngine::xLogEntries) {
        lstEvents_->AddRow("");
        SetRowCells(lstEvents_->LastIndex(), entry->Columns);
    }
}

void wndProgramLog::AddLogRow(const LogEntry& entry) {
    lstEvents_->InsertRow(0, "", 0);
    SetRowCells(lstEvents_->LastIndex(), entry.Columns);
    const auto most = static_cast<int64_t>(CoreEngine::kLogCapacity);
    if (lstEvents_->ListCount() > most) lstEvents_->RemoveRow(most);
}

void wndProgramLog::SetRowCells(int64_t row, const std::vector<std::string>& texts) {
    const auto count = std::min(static_cast<int64_t>(texts.size()), lstEvents_->ColumnCount());
    for (int64_t column = 0; column < count; ++column)
        lstEvents_->SetCell(row, column, CellText(texts[static_cast<size_t>(column)]));
}
