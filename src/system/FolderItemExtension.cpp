/*
 * Converts between names, paths and file references: it splits and shortens file names, walks down
 * to child items, finds the support, resource and framework folders, and expands or folds "~".
 * Walks by name go through GetSubFolderItemTVX, which refuses names such as ".." so that a name
 * alone cannot climb out of the start folder. Lookups report failure with a null reference, while
 * PathTVX and BundleTVX throw when given none. Nothing here creates a file or folder.
 */
#include "system/FolderItemExtension.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/GlobalMethods.h"
#include "fw/Exceptions.h"
#include "fw/System.h"
#include "platform/bundle/Bundle.h"

namespace FolderItemExtension {

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr const char* kApplicationFolderName = "com.tarvexsw.Orvanel";

// Gives one part more than the name has dots, so the result is never empty and back() is valid:
// "a." gives "a" and "".
std::vector<std::string> SplitAtDots(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
        parts.push_back(name.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(name.substr(start));
    return parts;
}

// ".profile" splits into "" and "profile" and matches; ".a.txt" has three parts, so it does not
// match and ".txt" counts as its extension.
bool BeginsWithItsOnlyDot(const std::vector<std::string>& parts) {
    return parts.size() == 2 && parts[0].empty();
}

// The longest start of the text within the byte limit that does not split a UTF-8 character.
std::string CutAtCharacter(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut lies
    // inside a character, so it moves back: "aé" is 3 bytes, and with a limit of 2 the cut goes
    // from 2 to 1, leaving "a".
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// A name that the file system would read as something other than one child of the folder.
bool CanNameChild(const std::string& name) {
    // The explicit length 2 keeps the zero byte in the search set; a string built from the literal
    // alone would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

fw::FolderItemRef MainBundleFolder() {
    const std::optional<platform::Bundle> bundle = platform::Bundle::Main();
    if (!bundle) return nullptr;
    return fw::FolderItem::Make(bundle->Folder());
}

std::filesystem::path NormalPath(const fw::FolderItem& item) {
    std::error_code ec;
    return std::filesystem::absolute(item.Path(), ec).lexically_normal();
}

bool ExistsItem(const fw::FolderItemRef& item) {
    return item && item->Exists();
}

std::string HomeTildePath(const std::string& path) {
    const fw::FolderItemRef home = GlobalMethods::UserHomeActualTVX();
    if (!ExistsItem(home)) return path;
    // The false matters: with true, PathTVX would call this function again without end.
    const std::string homePath = PathTVX(home, false);
    if (path == homePath) return "~";
    const bool endsWithSeparator = !homePath.empty() && homePath.back() == '/';
    // The closing "/" stops "/home/u" from matching "/home/u2/x". For a home of "/" the prefix is
    // "/" itself, and "/etc" becomes "~/etc".
    const std::string prefix = endsWithSeparator ? homePath : homePath + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return path;
    return "~" + path.substr(endsWithSeparator ? prefix.size() - 1 : homePath.size());
}

}  // namespace

std::string FileExtension(const std::string& name) {
    const std::vector<std::string> parts = SplitAtDots(name);
    if (parts.size() == 1 || BeginsWithItsOnlyDot(parts)) return "";
    return "." + parts.back();
}

std::string FileNameWithoutExtension(const std::string& name) {
    const std::vector<std::string> parts = SplitAtDots(name);
    if (parts.size() == 1 || BeginsWithItsOnlyDot(parts)) return name;
    // Only the last extension goes, and the extra 1 removes its dot: "a.tar.gz" keeps 8 - 2 - 1 =
    // 5 bytes, "a.tar".
    return name.substr(0, name.size() - parts.back().size() - 1);
}

std::string FileNameWithNewExtension(const std::string& name, const std::string& newExtension) {
    // The sizes are unsigned, so an extension of 255 bytes or more must give 0 here, not a wrapped
    // huge number. ".json" leaves 250 bytes for the name.
    const size_t room =
        newExtension.size() < kMaxNameBytes ? kMaxNameBytes - newExtension.size() : 0;
    return CutAtCharacter(FileNameWithoutExtension(name), room) + newExtension;
}

fw::FolderItemRef GetSubFolderItemTVX(const fw::FolderItemRef& start,
                                      const std::vector<std::string>& names) {
    if (!start) return nullptr;
    fw::FolderItemRef item = start;
    for (const std::string& name : names) {
        if (!CanNameChild(name)) return nullptr;
        item = item->Child(name);
        if (!item) return nullptr;
    }
    // With no names this is the start itself. ExistsItem accepts null, so an item without a parent
    // gives none.
    return ExistsItem(item->Parent()) ? item : nullptr;
}

fw::FolderItemRef ApplicationSupportFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is passed over, as the XDG base directory rules ask, and the home
    // folder is used.
    if (data != nullptr && std::filesystem::path(data).is_absolute())
        return fw::FolderItem::Make(data);
    // The home folder as the system reports it: the real one would ask for this folder again.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return fw::FolderItem::Make(std::filesystem::path(home) / ".local" / "share");
    // Reached only when HOME is unset or empty; the account database then supplies the home
    // folder.
    const passwd* account = getpwuid(getuid());
    if (account == nullptr || account->pw_dir == nullptr) return nullptr;
    return fw::FolderItem::Make(std::filesystem::path(account->pw_dir) / ".local" / "share");
}

fw::FolderItemRef GetLocalSupportFileTVX(bool inSupportFolder,
                                         const std::vector<std::string>& names) {
    if (inSupportFolder) {
        // The outer call gives none until the application's folder exists. With no names the
        // result is that folder itself, which need not exist yet, so a caller can make it.
        return GetSubFolderItemTVX(
            GetSubFolderItemTVX(ApplicationSupportFolder(), kApplicationFolderName), names);
    }
    const fw::FolderItemRef bundle = MainBundleFolder();
    if (!bundle) return nullptr;
    const fw::FolderItemRef resources = GetSubFolderItemTVX(bundle, "Contents", "Resources");
    const fw::FolderItemRef holder = bundle->Parent();
    fw::FolderItemRef item;
    if (ExistsItem(resources)) item = GetSubFolderItemTVX(resources, names);
    // The second lookup replaces the first result, so an item missing from both places comes back
    // as the one beside the bundle.
    if (!ExistsItem(item) && ExistsItem(holder)) item = GetSubFolderItemTVX(holder, names);
    return item;
}

fw::FolderItemRef GetFramework(const std::string& name) {
    const fw::FolderItemRef bundle = MainBundleFolder();
    // Child is called directly below, so the name test that GetSubFolderItemTVX would make has to
    // be done here.
    if (!bundle || !CanNameChild(name)) return nullptr;
    const fw::FolderItemRef frameworks = GetSubFolderItemTVX(bundle, "Contents", "Frameworks");
    if (!ExistsItem(frameworks)) return nullptr;
    return frameworks->Child(name);
}

std::string PathTVX(const fw::FolderItemRef& file, bool showHomeAsTilde) {
    if (!file) throw fw::NilObjectException("PathTVX was given no file");
    const std::string path = file->NativePath();
    if (path.empty()) {
        fw::System::DebugLog("Failed to get native path for file: " + path);
        return "";
    }
    return showHomeAsTilde ? HomeTildePath(path) : path;
}

bool IsSameFileTVX(const fw::FolderItemRef& first, const fw::FolderItemRef& second) {
    if (first == nullptr || second == nullptr) return false;
    // Comparing normalised text also works for items that do not exist. Links are followed only by
    // equivalent below, whose error_code form returns false on failure instead of throwing.
    if (NormalPath(*first) == NormalPath(*second)) return true;
    std::error_code ec;
    return first->Exists() && second->Exists() &&
           std::filesystem::equivalent(first->Path(), second->Path(), ec);
}

platform::Bundle BundleTVX(const fw::FolderItemRef& folder) {
    if (!folder) throw fw::NilObjectException("BundleTVX was given no folder");
    return platform::Bundle(folder->Path());
}

std::string UNIXPathToAbsoluteTVX(const std::string& posixPath) {
    // "~name/x" is left alone, since only "~" or a leading "~/" counts. Below, substr(1) drops
    // just the "~", so "~/a" keeps its "/" after the home path.
    if (posixPath != "~" && posixPath.rfind("~/", 0) != 0) return posixPath;
    const fw::FolderItemRef home = GlobalMethods::UserHomeActualTVX();
    if (!home) return posixPath;
    return home->NativePath() + posixPath.substr(1);
}

fw::FolderItemRef UNIXPathToFolderItemTVX(const std::string& posixPath) {
    const std::string path = UNIXPathToAbsoluteTVX(posixPath);
    // A "~" that could not be expanded for lack of a home folder fails the "/" test here and gives
    // none.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return nullptr;
    return fw::FolderItem::Make(path);
}

}  // namespace FolderItemExtension
