// The login items of GlobalMethods: the application's entry in the user's login-items list.
#include "core/GlobalMethods.h"
#include "fw/Text.h"
#include "platform/loginitems/LoginItems.h"
#include "system/FolderItemExtension.h"

namespace GlobalMethods {

namespace {

// By name (the resolved file's, then the entry's display name) when one is given, else or then
// by path. An entry that cannot be resolved never matches.
fw::FolderItemRef ResolvedIfMatching(const platform::LoginItem& entry,
                                     const fw::FolderItemRef& file, const std::string& name) {
    fw::FolderItemRef resolved = entry.Resolve();
    if (resolved == nullptr) return nullptr;
    const bool byName = !name.empty() && (fw::SameTextIgnoringCase(resolved->Name(), name) ||
                                          fw::SameTextIgnoringCase(entry.DisplayName(), name));
    if (byName || FolderItemExtension::IsSameFileTVX(resolved, file)) return resolved;
    return nullptr;
}

}  // namespace

bool LoginItemAdd(const fw::FolderItemRef& file, bool hidden, const std::string& name) {
    if (file == nullptr || !file->Exists()) return false;
    platform::LoginItems list;
    return list.InsertFile(file, name, hidden).has_value();
}

fw::FolderItemRef LoginItemGet(const fw::FolderItemRef& file, const std::string& name) {
    for (const auto& entry : platform::LoginItems().Snapshot()) {
        if (fw::FolderItemRef resolved = ResolvedIfMatching(entry, file, name)) return resolved;
    }
    return nullptr;
}

bool LoginItemExists(const fw::FolderItemRef& file, const std::string& name) {
    return LoginItemGet(file, name) != nullptr;
}

// Every match goes, so that the caller that removes and then adds is left with one entry.
bool LoginItemRemove(const fw::FolderItemRef& file, const std::string& name) {
    platform::LoginItems list;
    bool found = false;
    bool allRemoved = true;
    for (const auto& entry : list.Snapshot()) {
        if (ResolvedIfMatching(entry, file, name) == nullptr) continue;
        found = true;
        list.Remove(entry);
        allRemoved = allRemoved && list.LastError() == 0;
    }
    return found && allRemoved;
}

}  // namespace GlobalMethods
