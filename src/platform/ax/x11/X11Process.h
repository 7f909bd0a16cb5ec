// What /proc tells of a process: whether it runs, when it started, its name and executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::x11 {

class Process {
public:
    explicit Process(int64_t pid) : pid_(pid) {}

    // Whether a process with the id exists (also one that waits as a zombie to be reaped).
    bool Exists() const;
    // When the process started (clock ticks after boot), which tells it from a later process
    // that gets the same id; none once it has ended, also while it waits as a zombie. 0 when
    // /proc does not say but the process is there.
    std::optional<uint64_t> StartTime() const;
    // Its command name; empty when unknown.
    std::string Name() const;
    // The path of its executable; empty when unknown.
    std::string ExecutablePath() const;

private:
    std::string ProcPath(const char* entry) const;
    std::optional<std::string> ReadEntry(const char* entry) const;

    int64_t pid_;
};

}  // namespace platform::x11
