/*
 * Wraps one POSIX descriptor that a single stream owns: a move hands it over, and Close or the
 * destructor ends it. Failures leave through Fail as an IOException carrying the error number.
 * Open, read, seek and sync calls run through Checked, which asks the test hook first and repeats
 * a call that a signal interrupted, while Write and Close ask the hook themselves.
 */
#include "fw/BinaryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "fw/PosixFile.h"

namespace fw {

namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

BinaryStream::FaultHook& Hook() {
    static BinaryStream::FaultHook hook;
    return hook;
}

// Runs a system call unless the test seam makes it fail; -1 with errno set either way.
template <typename Call>
auto Checked(std::string_view name, Call call) -> decltype(call()) {
    // An injected error returns before the retry loop, so even an injected EINTR reaches the
    // caller as a failure.
    if (const int fault = BinaryStream::InjectedFault(name); fault != 0) {
        errno = fault;
        return -1;
    }
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

void BinaryStream::SetFaultHookForTesting(FaultHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

int BinaryStream::InjectedFault(std::string_view call) {
    // The hook is copied under the lock and called outside it, so a hook may replace itself
    // without deadlocking on the mutex.
    FaultHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    return hook ? hook(call) : 0;
}

void BinaryStream::Fail(int errorNumber) {
    throw IOException(errorNumber, std::generic_category().message(errorNumber));
}

BinaryStream BinaryStream::Open(const std::filesystem::path& path) {
    const int fd = Checked("open", [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) Fail(errno);
    return BinaryStream(fd);
}

BinaryStream BinaryStream::CreateExclusive(const std::filesystem::path& path, mode_t mode) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // The process's umask still removes bits from the mode: 0666 under a umask of 022 creates the
    // file as 0644.
    const int fd = Checked("open", [&] { return ::open(path.c_str(), flags, mode); });
    if (fd < 0) Fail(errno);
    return BinaryStream(fd);
}

// The source is left with -1, which its destructor takes as nothing to close.
BinaryStream::BinaryStream(BinaryStream&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BinaryStream& BinaryStream::operator=(BinaryStream&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten without being closed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

BinaryStream::~BinaryStream() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t BinaryStream::Position() const {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) Fail(errno);
    return at;
}

void BinaryStream::SetPosition(int64_t position) {
    if (Checked("lseek", [&] { return ::lseek(fd_, position, SEEK_SET); }) < 0) Fail(errno);
}

int64_t BinaryStream::Length() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(errno);
    return info.st_size;
}

std::string BinaryStream::Read(size_t count) {
    std::string bytes(count, '\0');
    size_t done = 0;
    // One read call may deliver less than asked, so the loop goes on until count bytes are there
    // or a read of 0 marks the end of the file.
    while (done < count) {
        const ssize_t n =
            Checked("read", [&] { return ::read(fd_, bytes.data() + done, count - done); });
        if (n < 0) Fail(errno);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

std::optional<uint8_t> BinaryStream::ReadUInt8() {
    const std::string byte = Read(1);
    if (byte.empty()) return std::nullopt;
    return static_cast<uint8_t>(byte[0]);
}

std::string BinaryStream::ReadRemainder() {
    std::string bytes;
    for (;;) {
        std::string chunk = Read(65536);
        bytes += chunk;
        // Read comes up short only at the end of the file, so a short chunk is the last one:
        // 150000 bytes arrive as 65536, 65536 and 18928. A file of exactly 65536 bytes takes a
        // second, empty chunk.
        if (chunk.size() < 65536) return bytes;
    }
}

void BinaryStream::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (const int fault = InjectedFault("write"); fault != 0) Fail(fault);
    // WriteAll returns its error number directly, so errno is not consulted here.
    if (const int error = PosixFile::WriteAll(fd_, bytes); error != 0) Fail(error);
}

void BinaryStream::WriteUInt8(uint8_t byte) {
    const char c = static_cast<char>(byte);
    Write(std::string_view(&c, 1));
}

void BinaryStream::Sync() {
    if (Checked("fsync", [&] { return ::fsync(fd_); }) != 0) Fail(errno);
}

void BinaryStream::Close() {
    if (fd_ < 0) return;
    // The member is cleared before anything can throw; otherwise the destructor would close the
    // same number again, which may by then belong to another file.
    const int fd = std::exchange(fd_, -1);
    // An injected failure still closes the real descriptor, so that a test does not leak it.
    if (const int fault = InjectedFault("close"); fault != 0) {
        ::close(fd);
        Fail(fault);
    }
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

}  // namespace fw
