// Stands in for the platform's per-user login-items list: the XDG autostart entries (*.desktop
// files in $XDG_CONFIG_HOME/autostart) in file-name order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fw/FolderItem.h"

namespace platform {

// One entry of the list as it was read.
class LoginItem {
public:
    LoginItem(std::filesystem::path entryFile, std::string displayName,
              std::filesystem::path target, std::filesystem::path program, bool hidden);

    // The autostart file that holds the entry.
    const std::filesystem::path& EntryFile() const { return entryFile_; }
    const std::string& DisplayName() const { return displayName_; }
    // The file the entry starts; none when it cannot be resolved (it does not exist).
    fw::FolderItemRef Resolve() const;
    // The program of the Exec line (empty when there is none or it is not found in PATH).
    const std::filesystem::path& Program() const { return program_; }
    // Started hidden at login (our own key; XDG's Hidden means deleted).
    bool Hidden() const { return hidden_; }

private:
    std::filesystem::path entryFile_;
    std::string displayName_;
    std::filesystem::path target_;
    std::filesystem::path program_;
    bool hidden_;
};

// The current user's login items, read afresh on every snapshot.
class LoginItems {
public:
    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
    static std::filesystem::path AutostartFolder();

    // The entries in file-name order; entries that XDG treats as deleted are left out.
    std::vector<LoginItem> Snapshot() const;
    // Writes a new entry that starts the file (a bundle folder "X.app" or a plain file) at
    // login; none when the file cannot be started that way or the entry was not written.
    std::optional<LoginItem> InsertFile(const fw::FolderItemRef& file, const std::string& name,
                                        bool hidden);
    // Deletes the entry's file; LastError tells how it went.
    void Remove(const LoginItem& entry);
    // The errno of the last insertion or removal, 0 when it succeeded.
    int LastError() const { return lastError_; }

    // While set, every removal fails with that errno (for tests: root may delete anything).
    static void SetRemoveFailureForTesting(int error);

private:
    int lastError_ = 0;
};

}  // namespace platform
