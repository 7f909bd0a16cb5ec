/*
 * Finds desktop entry files in the XDG data folders and parses their main group. ForEachEntryFile
 * walks the folders from ApplicationFolders in order of precedence and shares one set of seen ids
 * across them, so an entry in the user's folder hides one with the same id in a later folder.
 * ReadMainGroup works on its own, on one file at a time, and hands back its keys with the values
 * unescaped.
 */
#include "platform/desktopentry/DesktopEntryFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "fw/Text.h"

namespace platform::desktopentry {

namespace fs = std::filesystem;

namespace {

// A string value with its escapes (\s \n \t \r \\) resolved.
std::string Unescaped(const std::string& value) {
    static const std::map<char, char> kEscapes{
        {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
    std::string text;
    for (size_t at = 0; at < value.size(); ++at) {
        const auto escape = at + 1 < value.size() && value[at] == '\\'
                                ? kEscapes.find(value[at + 1])
                                : kEscapes.end();
        // An unknown escape or a lone backslash at the end stays as written: a\sb becomes "a b",
        // while a\qb keeps all four characters.
        if (escape == kEscapes.end()) {
            text += value[at];
        } else {
            text += escape->second;
            ++at;
        }
    }
    return text;
}

void VisitFolder(const fs::path& folder, std::set<std::string>& seenIds,
                 const std::function<void(const std::string&, const fs::path&)>& visit) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    // A folder that is absent or can't be opened is passed over, and the search goes on with the
    // next one.
    if (error) return;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) return;
        const fs::path& file = it->path();
        if (file.extension() != ".desktop" || !it->is_regular_file(error)) continue;
        const std::string id = EntryId(folder, file);
        if (seenIds.insert(id).second) visit(id, file);
    }
}

}  // namespace

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::vector<fs::path> ApplicationFolders() {
    std::vector<fs::path> folders;
    const std::string home = EnvOr("HOME", "");
    // Without HOME and XDG_DATA_HOME this is empty, and no user folder is searched.
    const std::string dataHome = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share");
    if (!dataHome.empty()) folders.push_back(fs::path(dataHome) / "applications");
    std::stringstream dirs(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty()) folders.push_back(fs::path(dir) / "applications");
    }
    return folders;
}

std::string EntryId(const fs::path& folder, const fs::path& file) {
    // Below the folder, kde/org.a.desktop becomes kde-org.a, as only the last extension goes.
    std::string id = file.lexically_relative(folder).replace_extension().generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

void ForEachEntryFile(const std::function<void(const std::string&, const fs::path&)>& visit) {
    std::set<std::string> seenIds;
    for (const fs::path& folder : ApplicationFolders()) VisitFolder(folder, seenIds, visit);
}

MainGroup ReadMainGroup(const fs::path& file) {
    MainGroup group;
    std::ifstream in(file);
    bool inMain = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inMain = line == "[Desktop Entry]";
            group.found = group.found || inMain;
            continue;
        }
        // Only the first equals sign splits, so Exec=env A=1 app keeps A=1 in the value.
        const size_t equals = line.find('=');
        if (!inMain || equals == std::string::npos) continue;
        const std::string_view text(line);
        // Trimming comes first, so a space written as \s at either end of a value survives.
        group.keys.emplace(fw::Trim(text.substr(0, equals)),
                           Unescaped(std::string(fw::Trim(text.substr(equals + 1)))));
    }
    return group;
}

}  // namespace platform::desktopentry
