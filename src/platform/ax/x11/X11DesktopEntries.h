// Finds the desktop entry (the installed .desktop file) that an application's window names,
// for the application's display name and identifier.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

struct DesktopEntry {
    std::string id;    // the file's desktop-entry id, "org.example.App"
    std::string name;  // the Name in the user's language
};

// What a window says about its application.
struct WindowIdentity {
    std::string applicationId;  // _GTK_APPLICATION_ID
    std::string desktopFile;    // _KDE_NET_WM_DESKTOP_FILE
    std::string classInstance;  // WM_CLASS
    std::string className;
};

class DesktopEntries {
public:
    DesktopEntries() = default;
    DesktopEntries(const DesktopEntries&) = delete;
    DesktopEntries& operator=(const DesktopEntries&) = delete;
    ~DesktopEntries();

    std::optional<DesktopEntry> Find(const WindowIdentity& identity);

private:
    struct Entry {
        DesktopEntry entry;
        std::string startupWMClass;
        bool hidden = false;  // "deleted" by the user: it masks the same id in later folders
    };

    void RefreshWhenChanged();
    bool MayHaveChanged(const std::vector<std::filesystem::path>& folders);
    void Watch(const std::vector<std::filesystem::path>& folders);
    const Entry* ById(const std::string& id) const;
    const Entry* ByWindowClass(const std::string& wmClass) const;

    // The folders follow the environment, which a lookup only reads.
    const std::vector<std::filesystem::path>& Folders();

    std::vector<Entry> entries_;
    std::vector<std::string> environment_;
    std::vector<std::filesystem::path> folders_;
    // Each folder's last change as last read (none where it could not be read).
    std::vector<std::optional<std::filesystem::file_time_type>> stamps_;
    // Told by the kernel of entries coming and going in the folders (or, for a folder not
    // there yet, of folders made in the nearest one that is), so that the folders are looked
    // at only after something happened in them; -1 where that cannot be had.
    int notifications_ = -1;
    std::vector<std::filesystem::path> watched_;
};

}  // namespace platform::x11
