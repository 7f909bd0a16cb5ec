#include "system/NSTaskTVX.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "core/UniversalExtension.h"
#include "fw/Text.h"
#include "fw/Thread.h"

extern char** environ;

namespace {

constexpr const char* kEndOfLine = "\n";
constexpr int kStepMilliseconds = 10;
constexpr size_t kReadChunk = 65536;
constexpr const char* kMissingToolText =
    "Failed to execute the command was the tool was not found: ";
constexpr const char* kLaunchFailureName = "ToolLaunchException";
constexpr const char* kStreamFailureName = "ToolStreamException";

// The system refused to start the tool or to hand over its output.
struct ToolFailure {
    std::string reason;
    std::string name;
};

[[noreturn]] void Fail(const std::string& what, int error, const char* name) {
    throw ToolFailure{what + ": " + std::strerror(error), name};
}

void CloseFd(int& fd) {
    if (fd < 0) return;
    close(fd);
    fd = -1;
}

// Keeps a pipe off descriptors 0-2, so that setting up the tool's standard streams cannot
// overwrite it when the program itself runs without them.
void MoveAboveStandardStreams(int& fd) {
    if (fd > STDERR_FILENO) return;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    CloseFd(fd);
    if (moved < 0) Fail("Could not create a pipe for the tool", error, kLaunchFailureName);
    fd = moved;
}

// On the main thread the event loop turns between steps so that the interface stays alive;
// on a worker thread a step is a check point at which a kill ends the run.
void BetweenSteps() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    fw::Thread::Yield();
}

// A started tool and the read ends of its two output pipes. The tool runs in a process group
// of its own, so that a run that is abandoned (a worker killed while it waits) ends the tool
// and whatever the tool started.
class ToolProcess {
public:
    ToolProcess() = default;
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    void Start(const std::string& path, const std::vector<std::string>& args);
    // Reads both streams as the tool writes them, until both have ended.
    void ReadStreams(std::string& output, std::string& error);
    // The wait status of the ended tool.
    int WaitForExit();

private:
    static void OpenPipe(int& readEnd, int& writeEnd);
    void Spawn(const std::string& path, const std::vector<std::string>& args);
    static void ReadChunk(int& fd, std::string& sink);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int outRead_ = -1;
    int outWrite_ = -1;
    int errRead_ = -1;
    int errWrite_ = -1;
};

ToolProcess::~ToolProcess() {
    for (int* fd : {&outRead_, &outWrite_, &errRead_, &errWrite_}) CloseFd(*fd);
    if (pid_ <= 0 || reaped_) return;
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void ToolProcess::Start(const std::string& path, const std::vector<std::string>& args) {
    OpenPipe(outRead_, outWrite_);
    OpenPipe(errRead_, errWrite_);
    Spawn(path, args);
    CloseFd(outWrite_);
    CloseFd(errWrite_);
}

void ToolProcess::OpenPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        Fail("Could not create a pipe for the tool", errno, kLaunchFailureName);
    readEnd = fds[0];
    writeEnd = fds[1];
    MoveAboveStandardStreams(readEnd);
    MoveAboveStandardStreams(writeEnd);
    // Only our end: the tool's end stays blocking, as tools expect.
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
}

void ToolProcess::Spawn(const std::string& path, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outWrite_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite_, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The tool starts with default signal handling, whatever this program ignores or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
        Fail("Could not start " + path, error, kLaunchFailureName);
    }
}

void ToolProcess::ReadStreams(std::string& output, std::string& error) {
    while (outRead_ >= 0 || errRead_ >= 0) {
        pollfd polls[2] = {{outRead_, POLLIN, 0}, {errRead_, POLLIN, 0}};
        if (poll(polls, 2, kStepMilliseconds) < 0 && errno != EINTR)
            Fail("Could not wait for the tool's output", errno, kStreamFailureName);
        if (polls[0].revents != 0) ReadChunk(outRead_, output);
        if (polls[1].revents != 0) ReadChunk(errRead_, error);
        BetweenSteps();
    }
}

// One read per step keeps both streams moving and the steps short.
void ToolProcess::ReadChunk(int& fd, std::string& sink) {
    char buffer[kReadChunk];
    ssize_t count = 0;
    do {
        count = read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        sink.append(buffer, static_cast<size_t>(count));
    } else if (count == 0) {
        CloseFd(fd);
    } else if (errno != EAGAIN) {
        Fail("Could not read the tool's output", errno, kStreamFailureName);
    }
}

int ToolProcess::WaitForExit() {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            reaped_ = true;
            return status;
        }
        if (ended < 0 && errno != EINTR)
            Fail("Could not wait for the tool to end", errno, kStreamFailureName);
        poll(nullptr, 0, kStepMilliseconds);
        BetweenSteps();
    }
}

// The exit code, or the number of the signal that ended the tool. (A signal ending always
// reports its signal's number here, never 0, so it never needs a stand-in code.)
int64_t ExitCodeOf(int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Only a full path is a tool: no search path and no working folder are consulted.
bool IsExistingItem(const std::string& path) {
    struct stat info;
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0;
}

// Valid UTF-8 with every line ending the platform's.
std::string Normalized(const std::string& bytes) {
    const std::string text = UniversalExtension::EnsureUTF8EncodingTVX(fw::Text(bytes));
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            result += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        result += kEndOfLine;
    }
    return result;
}

}  // namespace

void NSTaskTVX::Run(const std::string& toolPath, const std::vector<std::string>& toolArgs,
                    bool normalizeOutput) {
    ToolPath = toolPath;
    ToolArgs = toolArgs;
    HadError = false;
    Result.clear();
    RunGUIVersion(normalizeOutput);
}

int64_t NSTaskTVX::Run(const std::string& toolPath, const std::vector<std::string>& toolArgs,
                       std::string& output, bool normalizeOutput) {
    NSTaskTVX runner;
    runner.Run(toolPath, toolArgs, normalizeOutput);
    output = runner.Result;
    return runner.ErrorCode;
}

int64_t NSTaskTVX::RunWithoutOutput(const std::string& toolPath,
                                    const std::vector<std::string>& toolArgs,
                                    bool normalizeOutput) {
    NSTaskTVX runner;
    runner.Run(toolPath, toolArgs, normalizeOutput);
    return runner.ErrorCode;
}

// A tool that cannot be started is a failure with a code that callers can tell from any
// exit code, never a success whose output is the error sentence.
void NSTaskTVX::RunGUIVersion(bool normalizeOutput) {
    if (!IsExistingItem(ToolPath)) {
        Result = kMissingToolText + ToolPath;
        ErrorCode = -1;
        HadError = true;
        return;
    }
    try {
        ToolProcess tool;
        tool.Start(ToolPath, ToolArgs);
        std::string output;
        std::string error;
        tool.ReadStreams(output, error);
        ErrorCode = ExitCodeOf(tool.WaitForExit());
        Result = normalizeOutput ? Normalized(output) : output;
        if (ErrorCode != 0 && Result.empty()) Result = normalizeOutput ? Normalized(error) : error;
    } catch (const ToolFailure& failure) {
        Result = failure.reason + kEndOfLine + kEndOfLine + failure.name;
        ErrorCode = -1;
        HadError = true;
    }
}
