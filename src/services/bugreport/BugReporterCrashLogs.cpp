// The crash-log check at launch.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <system_error>

#include "fw/Text.h"
#include "platform/crash/CrashReports.h"
#include "services/bugreport/BugReporter.h"
#include "system/FolderItemExtension.h"

namespace BugReporter {

namespace {

constexpr double kMaximumAgeSeconds = 1209600;  // 14 days
constexpr const char* kVersionMarker = "Version: ";
constexpr const char* kCrashSuffix = ".crash";

std::function<double()> gNowForTesting;

struct Candidate {
    std::filesystem::path path;
    double created = 0;
};

double NowSeconds() {
    return gNowForTesting ? gNowForTesting() : static_cast<double>(std::time(nullptr));
}

// The birth time where the file system keeps one, else the modification time.
double CreationSeconds(const std::filesystem::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return 0;
    if ((info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0) {
        return static_cast<double>(info.stx_btime.tv_sec) + info.stx_btime.tv_nsec / 1e9;
    }
    return static_cast<double>(info.stx_mtime.tv_sec) + info.stx_mtime.tv_nsec / 1e9;
}

// Only our own logs count: "<name>_*.crash", the name compared without regard to case.
bool IsCrashLogOf(const std::string& fileName, const std::string& applicationName) {
    const std::string prefix = applicationName + "_";
    const std::string suffix = kCrashSuffix;
    if (fileName.size() < prefix.size() + suffix.size()) return false;
    return fw::StartsWithTextIgnoringCase(fileName, prefix) &&
           fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<Candidate> FindCandidates(const std::filesystem::path& folder,
                                      const std::string& applicationName) {
    std::vector<Candidate> candidates;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code kindError;
        if (!entry.is_regular_file(kindError)) continue;
        const std::string name = entry.path().filename().string();
        if (!IsCrashLogOf(name, applicationName)) continue;
        candidates.push_back({entry.path(), CreationSeconds(entry.path())});
    }
    return candidates;
}

void Delete(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// The version that the log names after its first "Version: ", or none when it names none.
std::optional<std::string> VersionNamedIn(const std::string& text) {
    const size_t marker = text.find(kVersionMarker);
    if (marker == std::string::npos) return std::nullopt;
    const size_t start = marker + std::string(kVersionMarker).size();
    const size_t next = text.find(kVersionMarker, start);
    std::string value(fw::Trim(
        std::string_view(text).substr(start, next == std::string::npos ? next : next - start)));
    value = value.substr(0, value.find(' '));
    return value.substr(0, value.find('\n'));
}

// Reads the newest log; a log that is unreadable, empty or of another version is deleted and
// gives none. The offered log stays until the user is done with it (a crash while it is
// offered must not lose it).
std::optional<std::string> OfferableText(const std::filesystem::path& path) {
    fw::Text text;
    if (!FolderItemExtension::ReadContentsSmartTVX(fw::FolderItem::Make(path), text, std::nullopt,
                                                   false, true, true)) {
        Delete(path);
        return std::nullopt;
    }
    const std::optional<std::string> version = VersionNamedIn(text.bytes);
    if (text.bytes.empty() ||
        (version && !fw::SameTextIgnoringCase(*version, Application().shortVersion))) {
        Delete(path);
        return std::nullopt;
    }
    return text.bytes;
}

}  // namespace

void CrashLogCheck() {
    const std::string& applicationName = Application().name;
    if (applicationName.empty()) return;
    const std::filesystem::path folder = platform::CrashReports::Folder();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    std::vector<Candidate> candidates = FindCandidates(folder, applicationName);
    if (candidates.empty()) return;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.created < b.created; });
    for (size_t i = candidates.size() - 1; i-- > 0;) Delete(candidates[i].path);
    const Candidate& newest = candidates.back();
    if (NowSeconds() > newest.created + kMaximumAgeSeconds) {
        Delete(newest.path);
        return;
    }
    const std::optional<std::string> text = OfferableText(newest.path);
    if (!text) return;
    const Windows& windows = InstalledWindows();
    if (windows.offerCrashLog) windows.offerCrashLog(*text, fw::FolderItem::Make(newest.path));
}

void SetNowForTesting(std::function<double()> now) {
    gNowForTesting = std::move(now);
}

}  // namespace BugReporter
