/*
 * Tells from the path of the data folder whether the program runs in a sandbox, and finds the
 * user's real home by a road that depends on that answer.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/GlobalMethods.h"
#include "system/FolderItemExtension.h"

namespace GlobalMethods {

namespace {

// A Flatpak sandbox gives each application its own data folder inside this one.
constexpr const char* kSandboxMarker = "/.var/app/";

fw::FolderItemRef AccountHomeFolder() {
    const passwd* account = getpwuid(getuid());
    if (account == nullptr || account->pw_dir == nullptr || *account->pw_dir == '\0')
        return nullptr;
    return fw::FolderItem::Make(account->pw_dir);
}

}  // namespace

bool IsSandboxed() {
    const fw::FolderItemRef data = FolderItemExtension::ApplicationSupportFolder();
    if (!data) return false;
    return FolderItemExtension::PathTVX(data, false).find(kSandboxMarker) != std::string::npos;
}

fw::FolderItemRef UserHomeActualTVX() {
    // Inside a sandbox HOME is not consulted and the account database decides; outside, the
    // database serves only when HOME is unset or empty.
    if (IsSandboxed()) return AccountHomeFolder();
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return fw::FolderItem::Make(home);
    return AccountHomeFolder();
}

}  // namespace GlobalMethods
