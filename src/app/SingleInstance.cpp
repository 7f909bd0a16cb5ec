/*
 * Lets one process per user and display run as the agent, using a lock file and a Unix socket next
 * to it. A start calls Acquire first; the holder goes on to Listen, and a start that gets false
 * calls HandOver, whose bare connection is the whole request. The lock alone decides who is the
 * agent, and the socket file belongs to whoever holds it. If no lock can be made, Acquire still
 * returns true, but Listen then does nothing.
 */
#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "fw/System.h"

namespace fs = std::filesystem;

namespace {

// The display the agent works on, as part of a file name.
std::string DisplayKey() {
    // ":0" becomes "_0" and "localhost:10.0" becomes "localhost_10.0"; an unset or empty DISPLAY
    // gives "none".
    const char* display = std::getenv("DISPLAY");
    std::string key = display != nullptr && *display != '\0' ? display : "none";
    for (char& c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    return key;
}

// A folder only this user can use: $XDG_RUNTIME_DIR, or "orvanel-<uid>" under the temporary
// folder, made private and refused when it is a link or somebody else's.
fs::path RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls through to the temporary folder.
    if (runtime != nullptr && fs::path(runtime).is_absolute()) return runtime;
    const fs::path folder =
        fs::path(QDir::tempPath().toStdString()) / ("orvanel-" + std::to_string(getuid()));
    // The result is not looked at, because the folder may remain from an earlier run; the check
    // below decides.
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    // lstat does not follow links, so a link fails the directory test. The mask 077 refuses any
    // group or other permission: mode 0750 leaves 050 and is refused.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

bool SocketAddress(const fs::path& file, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing zero: with the 108 bytes of Linux, 107 characters
    // fit and 108 are refused.
    if (file.string().size() >= sizeof address.sun_path) return false;
    std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance() : SingleInstance(RuntimeFolder(), "orvanel-" + DisplayKey()) {}

SingleInstance::SingleInstance(fs::path folder, std::string key) {
    // Both paths stay empty, which Acquire takes as "no lock possible".
    if (folder.empty()) return;
    lockFile_ = folder / (key + ".lock");
    socketFile_ = folder / (key + ".socket");
}

SingleInstance::~SingleInstance() {
    // The notifier watches the descriptor, so it goes before the descriptor is closed.
    notifier_.reset();
    // Only a process that listens removes the socket file, and it does so while still holding the
    // lock; after the release, the file could already be a new agent's.
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketFile_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_);
}

bool SingleInstance::Acquire() {
    if (lockFd_ >= 0) return true;
    if (lockFile_.empty()) {
        fw::System::DebugLog(
            "No private folder for the agent's lock; another agent is not looked for.");
        return true;
    }
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock;
    // O_NOFOLLOW refuses a link in the file's place.
    const int fd = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        fw::System::DebugLog("The agent's lock \"" + lockFile_.string() +
                             "\" could not be opened: " + std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno. EWOULDBLOCK alone means that another process
        // holds the lock.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return false;
        fw::System::DebugLog("The agent's lock \"" + lockFile_.string() +
                             "\" could not be taken: " + std::strerror(error));
        return true;
    }
    lockFd_ = fd;
    return true;
}

void SingleInstance::Listen(std::function<void()> onHandOver) {
    onHandOver_ = std::move(onHandOver);
    sockaddr_un address{};
    if (lockFd_ < 0 || !SocketAddress(socketFile_, address)) return;
    // Holding the lock, this process owns the name: a socket left by a killed agent goes.
    unlink(socketFile_.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        fw::System::DebugLog("The agent cannot listen for later starts at \"" +
                             socketFile_.string() + "\": " + std::strerror(errno));
        close(fd);
        return;
    }
    listenFd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Accept(); });
}

void SingleInstance::Accept() {
    // One activation may stand for several waiting connections. The listening socket does not
    // block, so accept4 fails once the queue is empty and ends the loop.
    for (;;) {
        const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) break;
        close(connection);
        if (onHandOver_) onHandOver_();
    }
}

bool SingleInstance::HandOver(int waitMilliseconds) const {
    sockaddr_un address{};
    if (!SocketAddress(socketFile_, address)) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    // Each try uses a fresh socket, and the deadline is checked after the try, so a wait of 0
    // still makes one attempt.
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool reached =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (reached) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
