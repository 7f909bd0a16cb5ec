// The menu of running applications that the watcher editor pops up to fill in the
// application a rule matches.
#include <QString>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "app/CoreEngineShell.h"
#include "fw/FolderItem.h"
#include "fw/MenuItem.h"
#include "fw/Picture.h"
#include "platform/workspace/AppIcons.h"
#include "platform/workspace/Workspace.h"
#include "system/FolderItemExtension.h"
#include "ui/controls/PictureTVX.h"
#include "ui/window/ExtensionMenu.h"

namespace CoreEngine {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSmallIconSize = 16;
constexpr int64_t kLargeIconSize = 32;

struct MenuEntry {
    std::string key;  // name, tab, bundle identifier
    std::string name;
    std::string bundleId;
};

struct IconPair {
    fw::PictureRef small;
    fw::PictureRef large;
};

IconPair FileIcons(const fs::path& file) {
    const fw::FolderItemRef item = fw::FolderItem::Make(file);
    return {fw::Picture::FromImage(FolderItemExtension::IconTVX(item, kSmallIconSize)),
            fw::Picture::FromImage(FolderItemExtension::IconTVX(item, kLargeIconSize))};
}

IconPair IconsOf(const QIcon& icon) {
    return {fw::Picture::FromImage(platform::workspace::IconImage(icon, kSmallIconSize)),
            fw::Picture::FromImage(platform::workspace::IconImage(icon, kLargeIconSize))};
}

// An executable inside an application bundle shows the bundle's icon; any other shows its own:
// the icon of the desktop entry that launches it, else the icon of its file.
IconPair ExecutableIcons(const fs::path& executable,
                         platform::workspace::DesktopEntryIcons& entries) {
    if (const auto bundle = platform::workspace::ApplicationBundleOf(executable))
        return FileIcons(*bundle);
    if (const QIcon icon = entries.IconFor(executable); !icon.isNull()) {
        IconPair pair = IconsOf(icon);
        if (pair.small || pair.large) return pair;
    }
    return FileIcons(executable);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

PictureTVXRef MenuIcon(const std::map<std::string, IconPair>& icons, const std::string& key) {
    const auto stored = icons.find(key);
    if (stored == icons.end() || (!stored->second.small && !stored->second.large)) return nullptr;
    return PictureTVX::Make(stored->second.small, stored->second.large);
}

}  // namespace

void PopulateAppPopup(std::shared_ptr<fw::MenuItem>& menu) {
    const auto running = platform::workspace::Current().RunningApplications();
    std::vector<MenuEntry> entries;
    // Applications with the same key share the icons stored last.
    std::map<std::string, IconPair> icons;
    platform::workspace::DesktopEntryIcons desktopEntries;
    menu = std::make_shared<fw::MenuItem>();

    for (const auto& application : running) {
        const std::string key = application.localizedName + '\t' + application.bundleIdentifier;
        entries.push_back({key, application.localizedName, application.bundleIdentifier});
        if (FileExists(application.executablePath))
            icons[key] = ExecutableIcons(application.executablePath, desktopEntries);
    }

    // Letters compare without regard to case (then exactly, so equal keys stay together); the
    // tab sorts below every printable character, so a name comes before the longer names it
    // begins. Text and tag come from the entry itself, so a tab inside a name cannot move part of
    // it into the tag.
    std::stable_sort(entries.begin(), entries.end(), [](const MenuEntry& a, const MenuEntry& b) {
        const int folded = QString::fromStdString(a.key).compare(QString::fromStdString(b.key),
                                                                 Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.key < b.key;
    });
    for (const MenuEntry& entry : entries) {
        ExtensionMenu::AppendTVX(*menu, entry.name, fw::Variant(entry.bundleId), true,
                                 MenuIcon(icons, entry.key), false, "", true, -1);
    }
}

}  // namespace CoreEngine
