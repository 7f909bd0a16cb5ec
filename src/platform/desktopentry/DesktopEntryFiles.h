// Reading the installed desktop entries (the .desktop files of the XDG application folders).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::desktopentry {

// The variable's value, or the fallback when it is unset or empty.
std::string EnvOr(const char* name, const std::string& fallback);

// The application folders in precedence order: $XDG_DATA_HOME's first, then each of
// $XDG_DATA_DIRS.
std::vector<std::filesystem::path> ApplicationFolders();

// The desktop-entry id: the path below the applications folder with "/" turned into "-".
std::string EntryId(const std::filesystem::path& folder, const std::filesystem::path& file);

// Calls visit once per desktop-entry id with the file that defines it: the one of the earliest
// folder, which masks the same id in later folders.
void ForEachEntryFile(
    const std::function<void(const std::string& id, const std::filesystem::path& file)>& visit);

struct MainGroup {
    bool found = false;                       // the file has a "[Desktop Entry]" group
    std::map<std::string, std::string> keys;  // its keys, string escapes resolved
};
MainGroup ReadMainGroup(const std::filesystem::path& file);

}  // namespace platform::desktopentry
