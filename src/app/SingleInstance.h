// One agent per user and display. The first start takes a lock that the system releases when
// the process ends (however it ends) and listens beside it; a later start finds the lock taken,
// asks the running agent to show itself, and ends without touching anything else.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

class SingleInstance {
public:
    // The lock for this user and X display, in $XDG_RUNTIME_DIR or, when that is unset, in a
    // private folder of the user's under the temporary folder.
    SingleInstance();
    // The lock in the given folder under the given key (tests).
    SingleInstance(std::filesystem::path folder, std::string key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another one does (or the lock could
    // not be made, in which case the reason is logged and the run goes on as the first).
    bool Acquire();
    // The holder calls the handler (on the Qt main thread) whenever a later start asks for it.
    void Listen(std::function<void()> onHandOver);
    // A later start: asks the holder to show itself, waiting at most the given time for it to
    // listen (it may be starting too). True when the request reached it.
    bool HandOver(int waitMilliseconds = 5000) const;

    const std::filesystem::path& LockFile() const { return lockFile_; }

private:
    void Accept();

    std::filesystem::path lockFile_;
    std::filesystem::path socketFile_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onHandOver_;
};
