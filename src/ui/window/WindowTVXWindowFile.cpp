#include "core/CorePreferences.h"
#include "ui/window/WindowTVX.h"

fw::FolderItemRef WindowTVX::GetWindowFileTVX() {
    if (!CorePreferences::GetPrefsBoolValue("ResolveFileLocationsExtensively")) {
        return xAssociatedFileWin32;
    }
    // The file the window's title currently represents, as the window system holds it.
    const QString represented = windowFilePath();
    if (represented.isEmpty()) return nullptr;
    return fw::FolderItem::Make(represented.toStdString());
}
