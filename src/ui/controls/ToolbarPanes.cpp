#include "ui/controls/ToolbarPanes.h"

#include <QString>

namespace ToolbarPanes {

const Entry* OfPane(std::span<const Entry> entries, int64_t pane) {
    for (const Entry& entry : entries)
        if (entry.pane == pane) return &entry;
    return nullptr;
}

const Entry* OfIdentifier(std::span<const Entry> entries, const std::string& identifier) {
    const QString wanted = QString::fromStdString(identifier);
    for (const Entry& entry : entries) {
        if (wanted.compare(QString::fromUtf8(entry.identifier), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

}  // namespace ToolbarPanes
