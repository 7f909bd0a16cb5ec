#include "platform/crash/CrashReports.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "fw/PosixFile.h"

namespace platform::CrashReports {

namespace {

constexpr const char* kPrefix = "Orvanel_";
constexpr const char* kSuffix = ".crash";
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kPathCapacity = 4096;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kMaxFrames = 128;

// Everything the handler needs is prepared here, before any signal: it may only use
// async-signal-safe calls and fixed buffers.
char gFolder[kPathCapacity];
char gVersion[128];
bool gInstalled = false;

// Writes digits of a non-negative number, at least `width` of them, into out; returns the end.
char* PutNumber(char* out, long long value, int width = 1) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || count < width);
    while (count > 0) *out++ = digits[--count];
    return out;
}

char* PutText(char* out, const char* text) {
    while (*text != '\0') *out++ = *text++;
    return out;
}

// The civil date of days since 1970-01-01, by plain arithmetic (no locale, no lock).
void CivilFromDays(long long days, long long& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The file name into out (NUL-terminated); returns the end.
char* PutFileName(char* out, std::time_t when, pid_t pid) {
    long long seconds = static_cast<long long>(when);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    long long year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    out = PutText(out, kPrefix);
    out = PutNumber(out, year, 4);
    *out++ = '-';
    out = PutNumber(out, month, 2);
    *out++ = '-';
    out = PutNumber(out, day, 2);
    *out++ = '-';
    out = PutNumber(out, rest / 3600, 2);
    out = PutNumber(out, rest / 60 % 60, 2);
    out = PutNumber(out, rest % 60, 2);
    *out++ = '_';
    out = PutNumber(out, pid);
    out = PutText(out, kSuffix);
    *out = '\0';
    return out;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void WriteCrashLog(int signal) {
    char path[kPathCapacity + 64];
    char* end = PutText(path, gFolder);
    *end++ = '/';
    PutFileName(end, time(nullptr), getpid());
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char header[512];
    char* out = PutText(header, "Process: Orvanel [");
    out = PutNumber(out, getpid());
    out = PutText(out, "]\nVersion: ");
    out = PutText(out, gVersion);
    out = PutText(out, "\nSignal: ");
    out = PutNumber(out, signal);
    out = PutText(out, " (");
    out = PutText(out, SignalName(signal));
    out = PutText(out, ")\n\nBacktrace:\n");
    // Nothing more can be done about a failed write while the process dies.
    fw::PosixFile::WriteAll(fd, std::string_view(header, static_cast<size_t>(out - header)));
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void OnFatalSignal(int signal) {
    WriteCrashLog(signal);
    // The handler was reset to the default on entry (SA_RESETHAND): raised again, the signal
    // ends the process as it would have without us once this handler returns.
    raise(signal);
}

void CopyInto(char* buffer, size_t capacity, const std::string& text) {
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void InstallAlternateStack() {
    // A stack overflow leaves no stack for the handler: it runs on one of its own.
    static char* stack = static_cast<char*>(std::malloc(kAlternateStackSize));
    if (stack == nullptr) return;
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackSize;
    sigaltstack(&alternate, nullptr);
}

}  // namespace

std::filesystem::path Folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && *state == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : "") / ".local" / "state";
    }
    return base / "Orvanel" / "CrashReports";
}

std::string FileName(std::time_t when, pid_t pid) {
    char name[128];
    PutFileName(name, when, pid);
    return name;
}

void InstallFatalSignalWriter(const std::string& version) {
    if (gInstalled) return;
    const std::filesystem::path folder = Folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (folder.string().size() >= kPathCapacity) return;
    CopyInto(gFolder, sizeof gFolder, folder.string());
    CopyInto(gVersion, sizeof gVersion, version);
    // The first backtrace loads the unwinder; done here, the handler never has to.
    void* warmUp[1];
    backtrace(warmUp, 1);
    InstallAlternateStack();
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    gInstalled = true;
}

}  // namespace platform::CrashReports
