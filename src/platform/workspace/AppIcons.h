// Where a running application's icon comes from on this desktop: the application bundle that
// holds its executable (X.app/Contents/MacOS/x), else the desktop entry that launches it.
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::workspace {

// A folder with Contents/Info.plist.
bool IsApplicationBundle(const std::filesystem::path& folder);

// The folder three levels above an executable whose own folder is named "MacOS" (in any
// case), when that folder is an application bundle; none otherwise.
std::optional<std::filesystem::path> ApplicationBundleOf(const std::filesystem::path& executable);

// The icon that an application bundle names (CFBundleIconFile, a file in Contents/Resources,
// its extension optional); null for any other folder or when the file cannot be read.
QIcon BundleIcon(const std::filesystem::path& folder);

// The icon drawn on a transparent size x size square, scaled down to fit and centred; a null
// image when the icon gives no picture.
QImage IconImage(const QIcon& icon, int64_t size);

// The icons of the installed desktop entries ($XDG_DATA_HOME/applications, then each
// $XDG_DATA_DIRS/applications), read once on first use.
class DesktopEntryIcons {
public:
    // The icon of the desktop entry that launches the executable: the entry whose TryExec or
    // Exec program is the same file, when exactly one entry starts it; else the entry
    // whose StartupWMClass, else whose id, equals the executable's file name (in any case).
    // Its Icon is a theme icon name or an absolute path. Null when no entry has a usable icon.
    QIcon IconFor(const std::filesystem::path& executable);

private:
    struct Entry {
        std::string id;
        std::vector<std::filesystem::path> programs;  // the files of TryExec and Exec
        std::string startupWMClass;
        std::string icon;
    };

    void Load();
    const Entry* ByProgram(const std::filesystem::path& executable) const;
    const Entry* ByName(const std::string& fileName) const;

    bool loaded_ = false;
    std::vector<Entry> entries_;
};

}  // namespace platform::workspace
