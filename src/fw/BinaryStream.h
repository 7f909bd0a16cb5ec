// Stands in for the framework's binary stream: a file read or written byte by byte on a POSIX
// file descriptor, whose failures are I/O errors that carry the system's error number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fw/Exceptions.h"

namespace fw {

// A failed read, write, open or close: the system's error number and its message.
class IOException : public RuntimeException {
public:
    IOException(int errorNumber, const std::string& message)
        : RuntimeException(message), errorNumber_(errorNumber) {}
    int ErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

class BinaryStream {
public:
    // An existing file opened for reading only.
    static BinaryStream Open(const std::filesystem::path& path);
    // A new file opened for writing. It must not exist yet, and a link in its place is never
    // followed, so that nobody can redirect the write; it is created with the given mode.
    static BinaryStream CreateExclusive(const std::filesystem::path& path, mode_t mode);

    BinaryStream(BinaryStream&& other) noexcept;
    BinaryStream& operator=(BinaryStream&& other) noexcept;
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;
    // Closes a stream that is still open; a failure there is not reported.
    ~BinaryStream();

    bool IsOpen() const { return fd_ >= 0; }
    // The descriptor, for calls on the open file itself (its mode, owner and group).
    int Handle() const { return fd_; }

    int64_t Position() const;
    void SetPosition(int64_t position);
    int64_t Length() const;
    bool EndOfFile() const { return Position() >= Length(); }

    // Up to count bytes from the position on; fewer at the end of the file.
    std::string Read(size_t count);
    // The byte at the position, or none at the end of the file.
    std::optional<uint8_t> ReadUInt8();
    // Every byte from the position to the end of the file.
    std::string ReadRemainder();

    void Write(std::string_view bytes);
    void WriteUInt8(uint8_t byte);
    // Waits until the written bytes are on the disk.
    void Sync();
    void Close();

    // Test seam: asked before each system call that the file code makes, with the call's name
    // ("open", "read", "write", "lseek", "fsync", "close", and the names the callers of
    // InjectedFault use); a non-zero answer makes that call fail with it as its error number.
    using FaultHook = std::function<int(std::string_view call)>;
    static void SetFaultHookForTesting(FaultHook hook);
    // The error number the test seam asks for at this call, or 0.
    static int InjectedFault(std::string_view call);

private:
    explicit BinaryStream(int fd) : fd_(fd) {}
    [[noreturn]] static void Fail(int errorNumber);

    int fd_ = -1;
};

}  // namespace fw
