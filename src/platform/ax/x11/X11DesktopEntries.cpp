#include "platform/ax/x11/X11DesktopEntries.h"

#include <QString>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

// The application folders in precedence order: the user's own first.
std::vector<fs::path> ApplicationFolders() {
    std::vector<fs::path> folders;
    const std::string home = EnvOr("HOME", "");
    folders.push_back(fs::path(EnvOr("XDG_DATA_HOME", home + "/.local/share")) / "applications");
    std::stringstream dirs(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty()) folders.push_back(fs::path(dir) / "applications");
    }
    return folders;
}

// "LANG=de_AT.UTF-8" gives {"de_AT", "de"}: the Name keys to prefer, most specific first.
std::vector<std::string> LocaleKeys() {
    std::string locale = EnvOr("LC_ALL", EnvOr("LC_MESSAGES", EnvOr("LANG", "")));
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> keys{locale};
    const size_t underscore = locale.find('_');
    if (underscore != std::string::npos) keys.push_back(locale.substr(0, underscore));
    return keys;
}

struct ParsedEntry {
    std::map<std::string, std::string> keys;
    bool ok = false;
};

ParsedEntry ParseMainGroup(const fs::path& file) {
    ParsedEntry parsed;
    std::ifstream in(file);
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inMain = line == "[Desktop Entry]";
            parsed.ok = parsed.ok || inMain;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMain || equals == std::string::npos) continue;
        const std::string key =
            QString::fromStdString(line.substr(0, equals)).trimmed().toStdString();
        const std::string value =
            QString::fromStdString(line.substr(equals + 1)).trimmed().toStdString();
        parsed.keys.emplace(key, value);
    }
    return parsed;
}

std::string LocalisedName(const std::map<std::string, std::string>& keys) {
    for (const std::string& locale : LocaleKeys()) {
        const auto it = keys.find("Name[" + locale + "]");
        if (it != keys.end()) return it->second;
    }
    const auto it = keys.find("Name");
    return it != keys.end() ? it->second : std::string();
}

// The desktop-entry id: the path below the applications folder with "/" turned into "-".
std::string EntryId(const fs::path& folder, const fs::path& file) {
    std::string id = fs::relative(file, folder).replace_extension().generic_string();
    for (char& c : id) {
        if (c == '/') c = '-';
    }
    return id;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntries::Find(const WindowIdentity& identity) {
    RefreshWhenChanged();
    for (const std::string& id : {identity.applicationId, identity.desktopFile}) {
        if (id.empty()) continue;
        const std::string bare =
            id.size() > 8 && id.ends_with(".desktop") ? id.substr(0, id.size() - 8) : id;
        const Entry* entry = ById(bare);
        if (entry != nullptr && !entry->hidden) return entry->entry;
    }
    for (const std::string& wmClass : {identity.className, identity.classInstance}) {
        if (wmClass.empty()) continue;
        if (const Entry* entry = ByWindowClass(wmClass)) return entry->entry;
    }
    return std::nullopt;
}

void DesktopEntries::RefreshWhenChanged() {
    std::map<fs::path, fs::file_time_type> stamps;
    for (const fs::path& folder : ApplicationFolders()) {
        std::error_code error;
        const auto stamp = fs::last_write_time(folder, error);
        if (!error) stamps.emplace(folder, stamp);
    }
    if (stamps == stamps_ && !stamps_.empty()) return;
    stamps_ = stamps;
    entries_.clear();
    for (const fs::path& folder : ApplicationFolders()) Scan(folder);
}

void DesktopEntries::Scan(const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error) return;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) return;
        const fs::path& file = it->path();
        if (file.extension() != ".desktop" || !it->is_regular_file(error)) continue;
        const std::string id = EntryId(folder, file);
        if (ById(id) != nullptr) continue;  // an earlier folder overrides this one
        ParsedEntry parsed = ParseMainGroup(file);
        if (!parsed.ok) continue;
        entries_.push_back({{id, LocalisedName(parsed.keys)},
                            parsed.keys["StartupWMClass"],
                            parsed.keys["Hidden"] == "true"});
    }
}

const DesktopEntries::Entry* DesktopEntries::ById(const std::string& id) const {
    for (const Entry& entry : entries_) {
        if (entry.entry.id == id) return &entry;
    }
    return nullptr;
}

const DesktopEntries::Entry* DesktopEntries::ByWindowClass(const std::string& wmClass) const {
    for (const Entry& entry : entries_) {
        if (!entry.hidden && !entry.startupWMClass.empty() &&
            SameTextIgnoringCase(entry.startupWMClass, wmClass))
            return &entry;
    }
    return nullptr;
}

}  // namespace platform::x11
