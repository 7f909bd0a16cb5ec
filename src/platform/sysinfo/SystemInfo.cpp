/*
 * Answers questions about the system from os-release, uname, the password database and Qt's
 * primary screen. Nothing is cached: each version query reads the os-release file again. The three
 * globals hold test overrides, which are looked at before the real source.
 */
#include "platform/sysinfo/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <fstream>
#include <map>

namespace platform::SystemInfo {

namespace {

std::optional<std::filesystem::path> gOsReleaseFile;
// The outer optional tells whether an override is set, the inner one whether that override has a
// card; a set but empty inner value means "no owner card".
std::optional<std::optional<ContactCard>> gOwnerCard;
std::optional<int64_t> gTopInset;

// Strips one pair of matching quotes; a lone quote or a mismatched pair stays as it is.
std::string Unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::map<std::string, std::string> ReadOsRelease() {
    std::vector<std::filesystem::path> candidates;
    if (gOsReleaseFile)
        candidates.push_back(*gOsReleaseFile);
    else
        candidates = {"/etc/os-release", "/usr/lib/os-release"};
    std::map<std::string, std::string> fields;
    for (const auto& file : candidates) {
        std::ifstream in(file);
        // The first file that opens is the only one read; the second candidate is a fallback and
        // is never merged in.
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos || line.empty() || line[0] == '#') continue;
            fields[line.substr(0, eq)] = Unquote(line.substr(eq + 1));
        }
        break;
    }
    return fields;
}

// The n-th dotted number of VERSION_ID, 0 when missing.
int64_t VersionPart(size_t n) {
    // A missing field gives an empty string here, which strtoll below turns into 0.
    const std::string version = ReadOsRelease()["VERSION_ID"];
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each round moves start just past the next dot: for "12.4", part 1 starts at index 3 and
        // gives 4, while part 2 finds no further dot and gives 0.
        start = version.find('.', start);
        if (start == std::string::npos) return 0;
        ++start;
    }
    return std::strtoll(version.c_str() + start, nullptr, 10);
}

// The entry lives in storage owned by the C library that a later lookup may overwrite, so callers
// copy the strings out at once.
const struct passwd* AccountEntry() {
    return getpwuid(getuid());
}

}  // namespace

std::string OSName() {
    const std::string name = ReadOsRelease()["NAME"];
    if (!name.empty()) return name;
    struct utsname info {};
    return uname(&info) == 0 ? std::string(info.sysname) : std::string("Linux");
}

int64_t MajorVersion() {
    return VersionPart(0);
}
int64_t MinorVersion() {
    return VersionPart(1);
}
int64_t BugFixVersion() {
    return VersionPart(2);
}

std::string FeatureLevelVersion() {
    return "10.12.0";
}

std::string UserName() {
    if (const struct passwd* entry = AccountEntry()) return entry->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

std::optional<ContactCard> OwnerCard() {
    if (gOwnerCard) return *gOwnerCard;
    const struct passwd* entry = AccountEntry();
    if (entry == nullptr || entry->pw_gecos == nullptr) return std::nullopt;
    std::string fullName = entry->pw_gecos;
    // The full name ends at the first comma of the field: "Full Name,Room 5" gives "Full Name".
    fullName = fullName.substr(0, fullName.find(','));
    if (fullName.empty()) return std::nullopt;
    return ContactCard{fullName, {}};
}

int64_t WorkAreaTopInset() {
    if (gTopInset) return *gTopInset;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 0;
    // A screen need not start at 0 on the desktop, so its own top is subtracted: 1107 - 1080 gives
    // 27.
    const int inset = screen->availableGeometry().top() - screen->geometry().top();
    return inset > 0 ? inset : 0;
}

void SetOsReleaseFileForTesting(const std::optional<std::filesystem::path>& file) {
    gOsReleaseFile = file;
}

void SetOwnerCardForTesting(const std::optional<std::optional<ContactCard>>& card) {
    gOwnerCard = card;
}

void SetWorkAreaTopInsetForTesting(const std::optional<int64_t>& inset) {
    gTopInset = inset;
}

}  // namespace platform::SystemInfo
