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
#include <set>
#include <stdexcept>
#include <vector>

#include "fw/Exceptions.h"
#include "fw/PlistXml.h"
#include "fw/PosixFile.h"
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
    // The keys set or removed since the last write: they are laid over the file's content when
    // another process changed the file meanwhile.
    std::set<std::string> pending;
    // The global domain is read only: a change asked of it is dropped and its next synchronise
    // reports the failure instead of a success that never happened.
    bool refusedWrite = false;
    // The version of the file that was last read whole or kept aside: only that version may be
    // replaced without looking at the file again.
    FileStamp stamp;
    // Why the file may not be replaced now (it exists but cannot be read); empty when it may.
    std::string unreadable;
    // The first read of the run failed: the domain runs on defaults and never writes, so that the
    // user's file outlives the run untouched.
    bool neverRead = false;
    // The bad content last reported, so that rereading the same broken file stays quiet.
    std::optional<size_t> reportedBadContent;
};

std::mutex gMutex;
std::map<std::string, Domain> gDomains;
std::atomic<bool> gWriteFails{false};
std::atomic<int> gReadFailure{0};

// Problems found under the lock wait here until the lock is released, so that a reporter that
// shows a window (and runs events) can never re-enter the domains while they are locked.
std::mutex gReportMutex;
std::function<void(const Preferences::Problem&)> gReporter;
std::vector<Preferences::Problem> gQueuedProblems;
std::set<std::pair<int, std::string>> gReportedOnce;

void QueueProblem(Preferences::Problem problem, bool once) {
    std::lock_guard<std::mutex> lock(gReportMutex);
    if (once && !gReportedOnce.emplace(static_cast<int>(problem.kind), problem.reason).second)
        return;
    gQueuedProblems.push_back(std::move(problem));
}

// Declared before the domains' lock guard, so it runs after the lock is released.
struct ProblemDelivery {
    ~ProblemDelivery() {
        std::vector<Preferences::Problem> problems;
        std::function<void(const Preferences::Problem&)> reporter;
        {
            std::lock_guard<std::mutex> lock(gReportMutex);
            problems.swap(gQueuedProblems);
            reporter = gReporter;
        }
        if (!reporter) return;
        for (const Preferences::Problem& problem : problems) reporter(problem);
    }
};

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
        return errno == ENOENT || errno == ENOTDIR ? FileStamp{} : std::optional<FileStamp>();
    return FileStamp::Of(info);
}

struct FileContent {
    FileStamp stamp;
    std::string bytes;
    std::string error;  // why the file could not be read; empty when it was read or is missing
};

int OpenForReading(const fs::path& file) {
    if (const int injected = gReadFailure; injected != 0) {
        struct stat info {};
        if (stat(file.c_str(), &info) == 0) {
            errno = injected;
            return -1;
        }
    }
    return open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

FileContent ReadContent(const fs::path& file) {
    FileContent content;
    const int fd = OpenForReading(file);
    if (fd < 0) {
        // A file in the folder's place means the domain file cannot exist: it is missing.
        if (errno != ENOENT && errno != ENOTDIR) content.error = std::strerror(errno);
        if (const auto stamp = CurrentStamp(file)) content.stamp = *stamp;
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

// The dictionary that the content holds, or the reason why it holds none.
PlistValueRef ParseDomain(const std::string& bytes, std::string& problem) {
    const PlistValueRef root = fw::PlistXml::Read(bytes, &problem);
    if (root && root->GetType() != PlistValue::Type::Dictionary) {
        problem = "its root is not a dictionary";
        return nullptr;
    }
    return root;
}

// Writes the bytes to a new file beside the original: "<file>.unreadable", or
// "<file>.unreadable-2" ... when that name is taken. Never replaces anything.
int KeepAside(const fs::path& file, const std::string& bytes, fs::path& copy) {
    for (int n = 1; n < 1000; ++n) {
        copy = file;
        copy += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        const int error = fw::PosixFile::WriteNewFile(copy, bytes, 0600);
        if (error == EEXIST) continue;
        return error != 0 ? error : fw::PosixFile::SyncFolder(file.parent_path());
    }
    return EEXIST;
}

void MarkUnreadable(const fs::path& file, const std::string& reason, Domain& domain) {
    domain.unreadable = reason;
    if (domain.reportedBadContent != std::hash<std::string>{}(reason)) {
        domain.reportedBadContent = std::hash<std::string>{}(reason);
        fw::System::DebugLog("Preferences file \"" + file.string() + "\" could not be read (" +
                             reason + "); it is left as it is and nothing is saved to it.");
    }
    QueueProblem({Preferences::Problem::Kind::Unreadable, file, reason, {}}, true);
}

// A file whose content cannot be understood is kept beside itself before anything replaces it;
// false when that copy could not be made, and then the file must not be replaced.
bool KeepBadContent(const fs::path& file, const FileContent& content, const std::string& problem,
                    bool atStart, Domain& domain) {
    const size_t fingerprint = std::hash<std::string>{}(problem + '\n' + content.bytes);
    if (domain.reportedBadContent == fingerprint) return true;
    fs::path copy;
    if (const int error = KeepAside(file, content.bytes, copy); error != 0) {
        MarkUnreadable(file, problem + "; a copy could not be kept: " + std::strerror(error),
                       domain);
        return false;
    }
    domain.reportedBadContent = fingerprint;
    fw::System::DebugLog("Preferences file \"" + file.string() + "\" is not readable (" + problem +
                         "); it was kept as \"" + copy.string() + "\".");
    QueueProblem({Preferences::Problem::Kind::Corrupt, file, problem, copy, atStart}, false);
    return true;
}

// Reads the file into the domain. A missing file is an empty domain. A file that cannot be read,
// or whose bad content could not be kept, bars writing; the values stay as they were (the
// defaults at the first read). Bad content that was kept aside reads as empty at the first read
// and leaves the values in memory later, so the next write stores what the run knows.
void LoadDomain(const std::string& name, Domain& domain) {
    const fs::path file = Preferences::DomainFile(name);
    const FileContent content = ReadContent(file);
    const bool first = !domain.loaded;
    domain.loaded = true;
    if (!content.error.empty()) {
        domain.stamp = content.stamp;
        domain.neverRead = domain.neverRead || first;
        MarkUnreadable(file, content.error, domain);
        return;
    }
    // A run that started without its file keeps the reason it may not write.
    if (!domain.neverRead) domain.unreadable.clear();
    domain.stamp = content.stamp;
    if (!content.stamp.exists) {
        domain.values = PlistValue::NewDictionary();
        domain.reportedBadContent.reset();
        return;
    }
    std::string problem;
    if (const PlistValueRef root = ParseDomain(content.bytes, problem)) {
        domain.values = root;
        domain.reportedBadContent.reset();
        return;
    }
    if (!KeepBadContent(file, content, problem, first, domain)) return;
    if (first) domain.values = PlistValue::NewDictionary();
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

// The domain that a change goes to; none for a domain that this program may not write, whose
// refusal is noted for the next synchronisation. The caller holds gMutex.
Domain* WritableDomain(const std::string& applicationId) {
    const std::string name = DomainName(applicationId);
    Domain& domain = FreshDomain(name);
    if (!IsGlobal(name)) return &domain;
    domain.refusedWrite = true;
    return nullptr;
}

void MarkChanged(Domain& domain, const std::string& key) {
    domain.dirty = true;
    domain.pending.insert(key);
}

// ---- Writing ----

bool MakeFolder(const fs::path& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolder(folder.parent_path()))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The replacement keeps the permissions of the file it replaces (a user who made it readable by
// a group keeps that); owner and group follow when the process may set them.
int KeepAccess(int fd, const fs::path& file) {
    if (gWriteFails) return ENOSPC;
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    // A user may not give a file away; the permission bits carry over all the same.
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return errno;
    return fchmod(fd, info.st_mode & 07777) == 0 ? 0 : errno;
}

// The file as it is now may be replaced: it is the version last read or kept aside, it is gone,
// or it is read again now and the pending keys are laid over what it holds.
bool MayReplace(const fs::path& file, Domain& domain) {
    if (domain.neverRead) {
        MarkUnreadable(file, domain.unreadable, domain);
        return false;
    }
    if (domain.unreadable.empty() && CurrentStamp(file) == domain.stamp) return true;
    const FileContent content = ReadContent(file);
    if (!content.error.empty()) {
        domain.stamp = content.stamp;
        MarkUnreadable(file, content.error, domain);
        return false;
    }
    domain.unreadable.clear();
    domain.stamp = content.stamp;
    if (!content.stamp.exists) return true;
    std::string problem;
    const PlistValueRef theirs = ParseDomain(content.bytes, problem);
    if (!theirs) return KeepBadContent(file, content, problem, false, domain);
    for (const std::string& key : domain.pending) {
        if (const PlistValueRef mine = domain.values->Lookup(key))
            theirs->Set(key, mine);
        else
            theirs->Remove(key);
    }
    domain.values = theirs;
    return true;
}

bool WriteDomain(const std::string& name, Domain& domain) {
    const fs::path file = Preferences::DomainFile(name);
    if (!MayReplace(file, domain)) return false;
    struct stat written {};
    const int error = MakeFolder(file.parent_path())
                          ? fw::PosixFile::ReplaceAtomically(
                                file, fw::PlistXml::Write(domain.values),
                                [&file](int fd) { return KeepAccess(fd, file); }, &written)
                          : errno;
    if (error != 0) {
        QueueProblem({Preferences::Problem::Kind::WriteFailed, file, std::strerror(error), {}},
                     true);
        return false;
    }
    domain.stamp = FileStamp::Of(written);
    domain.dirty = false;
    domain.pending.clear();
    return true;
}

}  // namespace

PlistValueRef Preferences::CopyValue(const std::string& key, const std::string& applicationId,
                                     [[maybe_unused]] const std::string& user,
                                     [[maybe_unused]] const std::string& host) {
    const ProblemDelivery delivery;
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
                           const std::string& applicationId,
                           [[maybe_unused]] const std::string& user,
                           [[maybe_unused]] const std::string& host) {
    const ProblemDelivery delivery;
    std::lock_guard<std::mutex> lock(gMutex);
    Domain* const domain = WritableDomain(applicationId);
    if (domain == nullptr) return;
    if (value)
        domain->values->Set(key, DeepCopy(value));
    else
        domain->values->Remove(key);
    MarkChanged(*domain, key);
}

void Preferences::SetMultiple(const PlistValueRef& keysToSet,
                              const std::vector<std::string>& keysToRemove,
                              const std::string& applicationId,
                              [[maybe_unused]] const std::string& user,
                              [[maybe_unused]] const std::string& host) {
    if (keysToSet && keysToSet->GetType() != PlistValue::Type::Dictionary)
        throw fw::TypeMismatchException("The keys to set must be a dictionary.");
    const ProblemDelivery delivery;
    std::lock_guard<std::mutex> lock(gMutex);
    Domain* const domain = WritableDomain(applicationId);
    if (domain == nullptr) return;
    for (int64_t i = 0; keysToSet && i < keysToSet->DictCount(); ++i) {
        const PlistValueRef key = keysToSet->KeyAt(i);
        if (key->GetType() != PlistValue::Type::String) continue;
        domain->values->Set(key->Str(), DeepCopy(keysToSet->ValueAt(i)));
        MarkChanged(*domain, key->Str());
    }
    for (const std::string& key : keysToRemove) {
        domain->values->Remove(key);
        MarkChanged(*domain, key);
    }
}

bool Preferences::Synchronize(const std::string& applicationId,
                              [[maybe_unused]] const std::string& user,
                              [[maybe_unused]] const std::string& host) {
    const ProblemDelivery delivery;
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
    const ProblemDelivery delivery;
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

int Preferences::RemoveInterruptedSaves(const std::string& applicationId) {
    const std::string fileName = DomainName(applicationId) + ".plist";
    std::error_code error;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(PreferencesFolder(), error)) {
        if (!fw::PosixFile::IsReplacementTemporary(entry.path(), fileName)) continue;
        if (!entry.is_regular_file(error) || error) continue;
        if (unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

void Preferences::SetProblemReporter(std::function<void(const Problem&)> reporter) {
    std::lock_guard<std::mutex> lock(gReportMutex);
    gReporter = std::move(reporter);
}

void Preferences::ResetForTesting() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gDomains.clear();
    }
    std::lock_guard<std::mutex> lock(gReportMutex);
    gQueuedProblems.clear();
    gReportedOnce.clear();
}

void Preferences::SetReadFailureForTesting(int error) {
    gReadFailure = error;
}

void Preferences::SetWriteFailureForTesting(bool fail) {
    gWriteFails = fail;
}

}  // namespace platform
