#include "platform/prefs/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "fw/Exceptions.h"
#include "fw/PlistXml.h"
#include "fw/System.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using fw::PlistValue;
using fw::PlistValueRef;

constexpr const char* kKeyboardUIModeKey = "AppleKeyboardUIMode";

// What identifies one version of a file on disk: a rename over it changes the inode, a rewrite
// in place the size or the modification time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;

    static FileStamp Of(const struct stat& info) {
        return {true,         info.st_dev,         info.st_ino,
                info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }
    bool operator==(const FileStamp&) const = default;
};

struct Domain {
    PlistValueRef values = PlistValue::NewDictionary();
    bool loaded = false;
    bool dirty = false;
    // The global domain is read only: a change asked of it is dropped and its next synchronise
    // reports the failure instead of a success that never happened.
    bool refusedWrite = false;
    FileStamp stamp;
    // The bad content last reported, so that rereading the same broken file stays quiet.
    std::optional<size_t> reportedBadContent;
};

std::mutex gMutex;
std::map<std::string, Domain> gDomains;
std::atomic<bool> gWriteFails{false};

bool IsGlobal(const std::string& applicationId) {
    return applicationId.empty() || applicationId == Preferences::kAnyApplication ||
           applicationId == Preferences::kGlobalDomain;
}

// The domain's name as a file name; a name that would reach outside the folder is refused.
std::string DomainName(const std::string& applicationId) {
    if (IsGlobal(applicationId)) return Preferences::kGlobalDomain;
    if (applicationId == "." || applicationId == ".." ||
        applicationId.find_first_of(std::string("/\0", 2)) != std::string::npos)
        throw std::invalid_argument("Invalid preferences domain name: " + applicationId);
    return applicationId;
}

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* account = getpwuid(getuid())) return account->pw_dir;
    return "/";
}

// Arrays and dictionaries are shared by reference; the cache hands out and takes in copies so
// that no caller (or other thread) changes it behind the lock. Other kinds are immutable.
PlistValueRef DeepCopy(const PlistValueRef& value) {
    if (value->GetType() == PlistValue::Type::Array) {
        auto copy = PlistValue::NewArray();
        for (int64_t i = 0; i < value->Count(); ++i) copy->Append(DeepCopy(value->Item(i)));
        return copy;
    }
    if (value->GetType() == PlistValue::Type::Dictionary) {
        auto copy = PlistValue::NewDictionary();
        for (int64_t i = 0; i < value->DictCount(); ++i)
            copy->Add(DeepCopy(value->KeyAt(i)), DeepCopy(value->ValueAt(i)));
        return copy;
    }
    return value;
}

// ---- Reading ----

// None when the file cannot be examined, which never matches a cached stamp: the next read
// tries the file again.
std::optional<FileStamp> CurrentStamp(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return errno == ENOENT ? FileStamp{} : std::optional<FileStamp>();
    return FileStamp::Of(info);
}

struct FileContent {
    FileStamp stamp;
    std::string bytes;
    std::string error;  // why the file could not be read; empty when it was read or is missing
};

FileContent ReadContent(const fs::path& file) {
    FileContent content;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) content.error = std::strerror(errno);
        return content;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0) content.stamp = FileStamp::Of(info);
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
            content.bytes.append(buffer, static_cast<size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR) {
            content.error = std::strerror(errno);
            break;
        }
    }
    close(fd);
    return content;
}

// The dictionary that the file holds, or the reason why it holds none.
PlistValueRef ParseDomain(const FileContent& content, std::string& problem) {
    if (!content.error.empty()) {
        problem = content.error;
        return nullptr;
    }
    const PlistValueRef root = fw::PlistXml::Read(content.bytes, &problem);
    if (root && root->GetType() != PlistValue::Type::Dictionary) {
        problem = "its root is not a dictionary";
        return nullptr;
    }
    return root;
}

void ReportBadFile(const fs::path& file, const FileContent& content, const std::string& problem,
                   Domain& domain) {
    const size_t fingerprint = std::hash<std::string>{}(problem + '\n' + content.bytes);
    if (domain.reportedBadContent == fingerprint) return;
    domain.reportedBadContent = fingerprint;
    fw::System::DebugLog("Preferences file \"" + file.string() + "\" is not readable (" + problem +
                         "); its settings read as empty.");
}

// A file that is missing or bad reads as an empty domain; it is left as it is until the next
// write replaces it.
void LoadDomain(const std::string& name, Domain& domain) {
    const fs::path file = Preferences::DomainFile(name);
    const FileContent content = ReadContent(file);
    domain.loaded = true;
    domain.stamp = content.stamp;
    domain.values = PlistValue::NewDictionary();
    if (!content.stamp.exists && content.error.empty()) {
        domain.reportedBadContent.reset();
        return;
    }
    std::string problem;
    if (const PlistValueRef root = ParseDomain(content, problem)) {
        domain.values = root;
        domain.reportedBadContent.reset();
        return;
    }
    ReportBadFile(file, content, problem, domain);
}

// The cached domain, first read again when another process changed its file and this one has
// nothing pending that a reload would lose.
Domain& FreshDomain(const std::string& name) {
    Domain& domain = gDomains[name];
    if (!domain.loaded ||
        (!domain.dirty && CurrentStamp(Preferences::DomainFile(name)) != domain.stamp))
        LoadDomain(name, domain);
    return domain;
}

// ---- Writing ----

bool MakeFolder(const fs::path& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolder(folder.parent_path()))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& bytes) {
    if (gWriteFails) {
        errno = ENOSPC;
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// The replacement keeps the permissions of the file it replaces (a user who made it readable by
// a group keeps that); owner and group follow when the process may set them.
bool KeepAccess(int fd, const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return errno == ENOENT;
    // A user may not give a file away; the permission bits carry over all the same.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return false;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

bool SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

// Readers see the old file or the new one, never a part: the content goes to a new file beside
// it (created exclusively, private until it takes over the old file's permissions), reaches the
// disk, and is renamed over the old one. A failure leaves the old file and no temporary file.
bool WriteAtomically(const fs::path& file, const std::string& bytes, FileStamp& stamp) {
    const fs::path folder = file.parent_path();
    if (!MakeFolder(folder)) return false;
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool written =
        WriteAll(fd, bytes) && fsync(fd) == 0 && KeepAccess(fd, file) && fstat(fd, &info) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    stamp = FileStamp::Of(info);
    return SyncFolder(folder);
}

bool WriteDomain(const std::string& name, Domain& domain) {
    FileStamp stamp;
    if (!WriteAtomically(Preferences::DomainFile(name), fw::PlistXml::Write(domain.values), stamp))
        return false;
    domain.stamp = stamp;
    domain.dirty = false;
    return true;
}

}  // namespace

PlistValueRef Preferences::CopyValue(const std::string& key, const std::string& applicationId,
                                     const std::string& user, const std::string& host) {
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string name = DomainName(applicationId);
    const PlistValueRef value = FreshDomain(name).values->Lookup(key);
    if (value) return DeepCopy(value);
    // Linux keeps no such setting. Qt lets the keyboard reach every control on Linux, which is
    // what the value 3 (full keyboard access) means, so that is the answer when the user's
    // global file does not say otherwise.
    if (IsGlobal(name) && key == kKeyboardUIModeKey) return PlistValue::NewInteger(3);
    return nullptr;
}

void Preferences::SetValue(const std::string& key, const PlistValueRef& value,
                           const std::string& applicationId, const std::string& user,
                           const std::string& host) {
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string name = DomainName(applicationId);
    Domain& domain = FreshDomain(name);
    if (IsGlobal(name)) {
        domain.refusedWrite = true;
        return;
    }
    if (value)
        domain.values->Set(key, DeepCopy(value));
    else
        domain.values->Remove(key);
    domain.dirty = true;
}

void Preferences::SetMultiple(const PlistValueRef& keysToSet,
                              const std::vector<std::string>& keysToRemove,
                              const std::string& applicationId, const std::string& user,
                              const std::string& host) {
    if (keysToSet && keysToSet->GetType() != PlistValue::Type::Dictionary)
        throw fw::TypeMismatchException("The keys to set must be a dictionary.");
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string name = DomainName(applicationId);
    Domain& domain = FreshDomain(name);
    if (IsGlobal(name)) {
        domain.refusedWrite = true;
        return;
    }
    for (int64_t i = 0; keysToSet && i < keysToSet->DictCount(); ++i) {
        const PlistValueRef key = keysToSet->KeyAt(i);
        if (key->GetType() == PlistValue::Type::String)
            domain.values->Set(key->Str(), DeepCopy(keysToSet->ValueAt(i)));
    }
    for (const std::string& key : keysToRemove) domain.values->Remove(key);
    domain.dirty = true;
}

bool Preferences::Synchronize(const std::string& applicationId, const std::string& user,
                              const std::string& host) {
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string name = DomainName(applicationId);
    Domain& domain = gDomains[name];
    if (domain.dirty) return WriteDomain(name, domain);
    LoadDomain(name, domain);
    const bool refused = domain.refusedWrite;
    domain.refusedWrite = false;
    return !refused;
}

bool Preferences::SynchronizeStandardUserDefaults() {
    std::lock_guard<std::mutex> lock(gMutex);
    bool written = true;
    for (auto& [name, domain] : gDomains)
        if (domain.dirty && !WriteDomain(name, domain)) written = false;
    return written;
}

fs::path Preferences::PreferencesFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative value.
    const fs::path base = config != nullptr && fs::path(config).is_absolute()
                              ? fs::path(config)
                              : HomeFolder() / ".config";
    return base / "Orvanel";
}

fs::path Preferences::DomainFile(const std::string& applicationId) {
    return PreferencesFolder() / (DomainName(applicationId) + ".plist");
}

void Preferences::ResetForTesting() {
    std::lock_guard<std::mutex> lock(gMutex);
    gDomains.clear();
}

void Preferences::SetWriteFailureForTesting(bool fail) {
    gWriteFails = fail;
}

}  // namespace platform
