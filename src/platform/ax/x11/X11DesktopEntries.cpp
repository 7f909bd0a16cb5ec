/*
 * Answers which desktop entry a window belongs to from a cached list of entry files. Each lookup
 * first settles whether the cache still holds: the folder list is rebuilt if the environment
 * differs, then queued inotify events decide whether modification times need comparing, and those
 * decide whether the files are read again. The search then runs over the list in reading order, by
 * entry id first and by window class after that. Refreshing replaces the list, so pointers into it
 * last only until the next lookup.
 */
#include "platform/ax/x11/X11DesktopEntries.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "fw/Text.h"
#include "platform/desktopentry/DesktopEntryFiles.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;
using desktopentry::ApplicationFolders;
using desktopentry::EnvOr;
using fw::SameTextIgnoringCase;

// "LANG=de_AT.UTF-8" gives {"de_AT", "de"}: the Name keys to prefer, most specific first.
std::vector<std::string> LocaleKeys() {
    std::string locale = EnvOr("LC_ALL", EnvOr("LC_MESSAGES", EnvOr("LANG", "")));
    // Encoding and modifier are cut off: "sr_RS@latin" becomes "sr_RS". With neither present,
    // find_first_of gives npos and substr keeps the whole text.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> keys{locale};
    const size_t underscore = locale.find('_');
    if (underscore != std::string::npos) keys.push_back(locale.substr(0, underscore));
    return keys;
}

// Falls back to the plain Name, then to an empty string when the entry has none.
std::string LocalisedName(const std::map<std::string, std::string>& keys) {
    for (const std::string& locale : LocaleKeys()) {
        const auto it = keys.find("Name[" + locale + "]");
        if (it != keys.end()) return it->second;
    }
    const auto it = keys.find("Name");
    return it != keys.end() ? it->second : std::string();
}

}  // namespace

std::optional<DesktopEntry> DesktopEntries::Find(const WindowIdentity& identity) {
    RefreshWhenChanged();
    for (const std::string& id : {identity.applicationId, identity.desktopFile}) {
        if (id.empty()) continue;
        // "org.example.App.desktop" has 23 characters and keeps the first 15, "org.example.App".
        // The size check leaves a bare ".desktop" as it is rather than making an empty id.
        const std::string bare =
            id.size() > 8 && id.ends_with(".desktop") ? id.substr(0, id.size() - 8) : id;
        const Entry* entry = ById(bare);
        // A hidden entry ends the search for this id only; the next id and then the window classes
        // are still tried.
        if (entry != nullptr && !entry->hidden) return entry->entry;
    }
    for (const std::string& wmClass : {identity.className, identity.classInstance}) {
        if (wmClass.empty()) continue;
        if (const Entry* entry = ByWindowClass(wmClass)) return entry->entry;
    }
    return std::nullopt;
}

// An unset variable counts the same as an empty one. The values are kept as copies, since what
// getenv returns may change with the environment.
const std::vector<fs::path>& DesktopEntries::Folders() {
    constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::array<const char*, std::size(kNames)> environment{};
    for (size_t i = 0; i < environment.size(); ++i) {
        const char* value = std::getenv(kNames[i]);
        environment[i] = value != nullptr ? value : "";
    }
    if (folders_.empty() || !std::equal(environment.begin(), environment.end(),
                                        environment_.begin(), environment_.end())) {
        environment_.assign(environment.begin(), environment.end());
        folders_ = ApplicationFolders();
    }
    return folders_;
}

DesktopEntries::~DesktopEntries() {
    if (notifications_ >= 0) close(notifications_);
}

// Whether the folders may have changed since they were last looked at: unknown before they are
// watched, or when any notification came since.
bool DesktopEntries::MayHaveChanged(const std::vector<fs::path>& folders) {
    if (notifications_ < 0 || folders != watched_) return true;
    alignas(inotify_event) char buffer[4096];
    // The events' contents don't matter, only that some came. Reading until the non-blocking
    // descriptor has nothing left empties the queue, so the next lookup isn't told of them again.
    bool told = false;
    while (read(notifications_, buffer, sizeof(buffer)) > 0) told = true;
    return told;
}

// Watched before the folders are looked at, so that no change in between goes unseen.
void DesktopEntries::Watch(const std::vector<fs::path>& folders) {
    // Closing the descriptor drops its watches with it, so none remain for folders no longer
    // listed.
    if (notifications_ >= 0) close(notifications_);
    watched_.clear();
    notifications_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifications_ < 0) return;
    constexpr uint32_t kEntries = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_DELETE_SELF | IN_MOVE_SELF;
    for (const fs::path& folder : folders) {
        // A folder not there yet is awaited in the nearest one that is.
        fs::path watched = folder;
        // If ~/.local/share/applications is missing, ~/.local/share is tried next, and so on
        // upwards until a watch is accepted.
        while (inotify_add_watch(notifications_, watched.c_str(), kEntries) < 0) {
            const bool missing = errno == ENOENT || errno == ENOTDIR;
            if (!missing || !watched.has_relative_path() || watched.parent_path() == watched) {
                // One folder that can't be watched gives up notifications altogether; with -1
                // here, every lookup compares the modification times instead.
                close(notifications_);
                notifications_ = -1;
                return;
            }
            watched = watched.parent_path();
        }
    }
    watched_ = folders;
}

void DesktopEntries::RefreshWhenChanged() {
    const std::vector<fs::path>& folders = Folders();
    if (!MayHaveChanged(folders)) return;
    Watch(folders);
    // Differing sizes make this false at once, and the short-circuit below then keeps stamps_ from
    // being indexed past its end.
    bool same = stamps_.size() == folders.size();
    bool anyRead = false;
    std::vector<std::optional<fs::file_time_type>> stamps(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        std::error_code error;
        const auto stamp = fs::last_write_time(folders[i], error);
        if (!error) stamps[i] = stamp;
        anyRead = anyRead || stamps[i].has_value();
        same = same && stamps[i] == stamps_[i];
    }
    // Equal stamps mean nothing if no folder could be read, so the entries are then gathered
    // again.
    if (same && anyRead) return;
    stamps_ = std::move(stamps);
    entries_.clear();
    desktopentry::ForEachEntryFile([this](const std::string& id, const fs::path& file) {
        const desktopentry::MainGroup group = desktopentry::ReadMainGroup(file);
        if (!group.found) return;
        const auto key = [&group](const std::string& name) {
            const auto it = group.keys.find(name);
            return it != group.keys.end() ? it->second : std::string();
        };
        // Hidden entries are stored too, because a search by id must stop at them.
        entries_.push_back(
            {{id, LocalisedName(group.keys)}, key("StartupWMClass"), key("Hidden") == "true"});
    });
}

const DesktopEntries::Entry* DesktopEntries::ById(const std::string& id) const {
    for (const Entry& entry : entries_) {
        if (entry.entry.id == id) return &entry;
    }
    return nullptr;
}

// Entries without a StartupWMClass are passed over, and the comparison ignores case; the first
// match in reading order wins.
const DesktopEntries::Entry* DesktopEntries::ByWindowClass(const std::string& wmClass) const {
    for (const Entry& entry : entries_) {
        if (!entry.hidden && !entry.startupWMClass.empty() &&
            SameTextIgnoringCase(entry.startupWMClass, wmClass))
            return &entry;
    }
    return nullptr;
}

}  // namespace platform::x11
