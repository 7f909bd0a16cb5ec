/*
 * Answers questions about a process from its /proc entries and from a signal probe. Nothing is
 * cached, so each call tells the state at that moment. StartTime rests on the other helpers:
 * ReadEntry fetches the stat line, and Exists decides what an unreadable one means.
 */
#include "platform/ax/x11/X11Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace platform::x11 {

bool Process::Exists() const {
    // Zero and negative ids address process groups in kill, so they are ruled out first. EPERM
    // means that the process is there but belongs to someone else.
    return pid_ > 0 && !(kill(static_cast<pid_t>(pid_), 0) != 0 && errno == ESRCH);
}

// The start of a small /proc file (one read); none when it cannot be read or is empty.
std::optional<std::string> Process::ReadEntry(const char* entry) const {
    const std::string path = ProcPath(entry);
    std::array<char, 1024> buffer{};
    ssize_t length = -1;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        // One read suffices for the short entries used here; anything past 1024 bytes is cut off.
        length = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
    }
    if (length <= 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::optional<uint64_t> Process::StartTime() const {
    const std::optional<std::string> read = ReadEntry("stat");
    if (!read) {
        // Running but unreadable gives 0, which callers can tell from the empty result of an ended
        // process.
        if (Exists()) return 0;
        return std::nullopt;
    }
    const std::string_view stat(*read);
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ')'.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos) return 0;
    // Blank-separated fields from the state on: state, then ppid to itrealvalue (18), then
    // the start time.
    std::string_view rest = stat.substr(nameEnd + 1);
    // Gives the next field and moves past it. At the end of the text it gives an empty view, so a
    // line that is too short does no harm to the calls below.
    const auto next = [&rest]() {
        const size_t begin = rest.find_first_not_of(" \n");
        if (begin == std::string_view::npos) return std::string_view();
        rest.remove_prefix(begin);
        const size_t end = std::min(rest.find_first_of(" \n"), rest.size());
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end);
        return field;
    };
    const std::string_view state = next();
    if (state == "Z" || state == "X") return std::nullopt;
    // The state is field 3 of the line; skipping fields 4 to 21 leaves field 22, the start time.
    for (int i = 0; i < 18; ++i) next();
    const std::string_view field = next();
    uint64_t start = 0;
    // Without digits from_chars leaves the start at 0, the value for unknown.
    std::from_chars(field.data(), field.data() + field.size(), start);
    return start;
}

std::string Process::Name() const {
    const std::optional<std::string> comm = ReadEntry("comm");
    // The kernel ends the name with a newline, which is cut off; without one the whole text is
    // kept.
    return comm ? comm->substr(0, comm->find('\n')) : std::string();
}

std::string Process::ExecutablePath() const {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(ProcPath("exe").c_str(), buffer.data(), buffer.size());
    // readlink neither terminates the text nor reports that it was cut, so a completely filled
    // buffer counts as unknown rather than as a shortened path.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::string();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string Process::ProcPath(const char* entry) const {
    return "/proc/" + std::to_string(pid_) + "/" + entry;
}

}  // namespace platform::x11
