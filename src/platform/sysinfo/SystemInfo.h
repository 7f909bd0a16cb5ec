// Stands in for the platform's system information and the address book's "me" card: the
// distribution's name and version (os-release), the account's names, the usable screen's top
// inset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::SystemInfo {

// The operating system's name, for example "Debian GNU/Linux" (os-release NAME, else uname).
std::string OSName();
// The distribution's version as three numbers (os-release VERSION_ID; missing parts are 0).
int64_t MajorVersion();
int64_t MinorVersion();
int64_t BugFixVersion();
// The level of the behaviours that the program tells apart by system version: this platform
// always takes the newest of them.
std::string FeatureLevelVersion();

// The account's login name.
std::string UserName();

// The owner's contact card: a display name and e-mail addresses with their labels.
inline constexpr const char* kHomeLabel = "home";
inline constexpr const char* kWorkLabel = "work";
struct ContactCard {
    std::string displayName;
    std::vector<std::pair<std::string, std::string>> emails;  // label, address
};
// The owner's card: on Linux the account's full name (from the password database) and no
// e-mail addresses; none when the account has no full name.
std::optional<ContactCard> OwnerCard();

// The height above the primary screen's usable area taken by top panels (the work area's top
// inset); 0 when there is none or no screen.
int64_t WorkAreaTopInset();

// Test seams: another os-release file, another owner card, another top inset.
void SetOsReleaseFileForTesting(const std::optional<std::filesystem::path>& file);
void SetOwnerCardForTesting(const std::optional<std::optional<ContactCard>>& card);
void SetWorkAreaTopInsetForTesting(const std::optional<int64_t>& inset);

}  // namespace platform::SystemInfo
