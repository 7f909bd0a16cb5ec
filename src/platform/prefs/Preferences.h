// Stands in for the platform's preference domains: one XML property-list file per domain in
// the user's preferences folder ($XDG_CONFIG_HOME/Orvanel), written atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fw/PlistValue.h"

namespace platform {

// A handle on the preference domains. It carries no state of its own: every handle sees the
// one process-wide cache of the domains, which a synchronise writes to and reads from disk.
class Preferences {
public:
    // The domain, user and host names that stand for "any" and "current".
    static constexpr const char* kAnyApplication = "kCFPreferencesAnyApplication";
    static constexpr const char* kCurrentUser = "kCFPreferencesCurrentUser";
    static constexpr const char* kAnyUser = "kCFPreferencesAnyUser";
    static constexpr const char* kAnyHost = "kCFPreferencesAnyHost";
    static constexpr const char* kCurrentHost = "kCFPreferencesCurrentHost";
    // The global domain's own name; it is read only.
    static constexpr const char* kGlobalDomain = "NSGlobalDomain";

    // The key's value in the domain, or none.
    fw::PlistValueRef CopyValue(const std::string& key, const std::string& applicationId,
                                const std::string& user, const std::string& host);
    // Sets the key (none removes it) in memory; a synchronise writes it to disk.
    void SetValue(const std::string& key, const fw::PlistValueRef& value,
                  const std::string& applicationId, const std::string& user,
                  const std::string& host);
    // Sets the entries of a dictionary (may be none) and removes the listed keys.
    void SetMultiple(const fw::PlistValueRef& keysToSet,
                     const std::vector<std::string>& keysToRemove, const std::string& applicationId,
                     const std::string& user, const std::string& host);
    // Writes pending changes of the domain to disk, or reads the file again when there are
    // none; false when the file could not be written or may not be replaced (it exists but
    // could not be read). A change that was not written stays pending for the next write.
    bool Synchronize(const std::string& applicationId, const std::string& user,
                     const std::string& host);

    // Synchronises every domain that has pending changes (the standard user defaults).
    static bool SynchronizeStandardUserDefaults();

    // The folder that holds the domain files, and the file of one domain.
    static std::filesystem::path PreferencesFolder();
    static std::filesystem::path DomainFile(const std::string& applicationId);

    // Removes the temporary files that a save of the domain interrupted by a crash left in the
    // folder (only names that the save itself makes); the count removed.
    static int RemoveInterruptedSaves(const std::string& applicationId);

    // What went wrong with a domain file, for the user to be told. A file that exists but cannot
    // be read is never replaced; a file that cannot be understood is first kept beside itself.
    struct Problem {
        enum class Kind { Unreadable, Corrupt, WriteFailed };
        Kind kind;
        std::filesystem::path file;
        std::string reason;              // the system's words, e.g. "Permission denied"
        std::filesystem::path keptCopy;  // Corrupt: where the old content now is
        bool atStart = false;            // Corrupt: found by the run's first read
    };
    // Receives each problem once (an unreadable file or a failed write once per reason), outside
    // the domains' lock and possibly on any thread. Installed by the user interface at start-up.
    static void SetProblemReporter(std::function<void(const Problem&)> reporter);

    // Forgets every cached domain and reported problem, as a new process would start (for tests).
    static void ResetForTesting();
    // While set, writing a domain file fails as a full disk would (for tests).
    static void SetWriteFailureForTesting(bool fail);
    // While non-zero, opening a domain file for reading fails with this errno (for tests: the
    // tests run as root, who may read any file).
    static void SetReadFailureForTesting(int error);
};

}  // namespace platform
