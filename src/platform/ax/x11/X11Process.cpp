#include "platform/ax/x11/X11Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform::x11 {

bool Process::Exists() const {
    return pid_ > 0 && !(kill(static_cast<pid_t>(pid_), 0) != 0 && errno == ESRCH);
}

std::optional<uint64_t> Process::StartTime() const {
    const std::string path = ProcPath("stat");
    std::array<char, 1024> buffer{};
    ssize_t length = -1;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        length = ::read(fd, buffer.data(), buffer.size() - 1);
        ::close(fd);
    }
    if (length <= 0) {
        if (Exists()) return 0;
        return std::nullopt;
    }
    const std::string_view stat(buffer.data(), static_cast<size_t>(length));
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ')'.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos) return 0;
    std::istringstream fields(std::string(stat.substr(nameEnd + 1)));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X") return std::nullopt;
    std::string field;
    for (int i = 0; i < 18 && fields >> field;) ++i;  // ppid to itrealvalue
    uint64_t start = 0;
    fields >> start;
    return start;
}

std::string Process::Name() const {
    std::ifstream comm(ProcPath("comm"));
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string Process::ExecutablePath() const {
    std::error_code error;
    const auto path = std::filesystem::read_symlink(ProcPath("exe"), error);
    return error ? std::string() : path.string();
}

std::string Process::ProcPath(const char* entry) const {
    return "/proc/" + std::to_string(pid_) + "/" + entry;
}

}  // namespace platform::x11
