// The tool runner on real child processes. The scripts run through /bin/sh because the TEST
// passes them to it as arguments; the runner itself never involves a shell.
#include "system/NSTaskTVX.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>

#include "core/GlobalMethods.h"
#include "fw/Text.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "system/ThreadTVX.h"

namespace {

using testsupport::WaitUntil;

using namespace std::chrono_literals;
using State = fw::Thread::ThreadState;

const std::string kShell = "/bin/sh";
// Bounds every tool that could hang if the runner stopped reading: it is ended after this.
const std::string kTimeout = "/usr/bin/timeout";
// The path as given follows the last space, so an empty path leaves the bare prefix. The text is
// compared literally.
const std::string kMissingText = "Failed to execute the command was the tool was not found: ";

// With sh -c, the word after the script becomes $0, so "sh" fills that place and the first of
// extraArgs arrives as $1.
NSTaskTVX RunScript(const std::string& script, bool normalize = false,
                    std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {"-c", script, "sh"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    NSTaskTVX runner;
    runner.Run(kShell, args, normalize);
    return runner;
}

TEST(NSTaskTVXTest, ResultCodeAndErrorFollowTheTool) {
    // Result is standard output; the error text takes its place when the tool fails with nothing
    // on standard output, so "both streams, failing" gives "out" and "only errors, succeeding"
    // gives "". ErrorCode is the exit code or the number of the signal that ended the tool.
    struct Case {
        const char* name;
        const char* script;
        std::string result;
        int64_t code;
    } cases[] = {
        {"silent success", "exit 0", "", 0},
        {"output", "printf 'hello\\n'", "hello\n", 0},
        {"both streams, failing", "printf out; printf err >&2; exit 3", "out", 3},
        {"only errors, failing", "printf err >&2; exit 4", "err", 4},
        {"only errors, succeeding", "printf err >&2; exit 0", "", 0},
        {"largest exit code", "exit 255", "", 255},
        {"standard input is empty", "cat; printf done", "done", 0},
        {"ended by SIGTERM", "kill -TERM $$", "", SIGTERM},
        {"ended by SIGKILL after writing errors", "printf err >&2; kill -KILL $$", "err", SIGKILL},
    };
    for (const Case& c : cases) {
        const NSTaskTVX runner = RunScript(c.script);
        EXPECT_EQ(runner.Result, c.result) << c.name;
        EXPECT_EQ(runner.ErrorCode, c.code) << c.name;
        // HadError stays false even for exit 3 or a signal: it marks a tool that did not start,
        // not one that failed.
        EXPECT_FALSE(runner.HadError) << c.name;
    }
}

TEST(NSTaskTVXTest, ArgumentsReachTheToolUntouched) {
    // printf repeats its format for each argument, so the five arguments give five fields, and the
    // empty last one shows as the second bar of "||". The quoted "$@" keeps the script's own shell
    // from expanding them.
    const NSTaskTVX runner =
        RunScript("printf '%s|' \"$@\"", false, {"a b", "$HOME", "*", "; rm -rf /", ""});
    EXPECT_EQ(runner.Result, "a b|$HOME|*|; rm -rf /||");
}

TEST(NSTaskTVXTest, AMebibyteOnBothStreamsDoesNotBlock) {
    // Errors first: a runner that read standard output to its end before anything else would
    // leave the tool blocked on a full error pipe until the time-out ends it.
    const std::string script =
        "head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o";
    NSTaskTVX both;
    // timeout passes on the tool's own exit code and gives 124 when the time runs out, so code 0
    // also shows that the tool ended by itself within 60 seconds.
    both.Run(kTimeout, {"60", kShell, "-c", script}, false);
    EXPECT_EQ(both.ErrorCode, 0);
    EXPECT_EQ(both.Result.size(), 1048576u);
    EXPECT_EQ(both.Result.find_first_not_of('o'), std::string::npos);

    // Here the error text becomes the result, so the runner must have kept the full mebibyte and
    // not just drained the pipe.
    NSTaskTVX errorsOnly;
    errorsOnly.Run(kTimeout,
                   {"60", kShell, "-c", "head -c 1048576 /dev/zero | tr '\\0' e >&2; exit 1"},
                   false);
    EXPECT_EQ(errorsOnly.ErrorCode, 1);
    EXPECT_EQ(errorsOnly.Result.size(), 1048576u);
    EXPECT_EQ(errorsOnly.Result.find_first_not_of('e'), std::string::npos);
}

TEST(NSTaskTVXTest, NormalizingGivesValidUTF8WithThePlatformLineEnds) {
    // Octal 351 is the byte E9, an e with acute accent in Latin-1 but not valid UTF-8 on its own.
    // Normalizing turns it into C3 A9, the "\r\n" into one "\n" and the lone "\r" into "\n".
    const std::string script = "printf 'a\\r\\nb\\rc\\nd\\351'";
    EXPECT_EQ(RunScript(script, false).Result, "a\r\nb\rc\nd\xE9");

    const std::string normalized = RunScript(script, true).Result;
    EXPECT_EQ(normalized, "a\nb\nc\nd\xC3\xA9");
    EXPECT_TRUE(fw::TextEncoding::IsValid(normalized, "UTF-8"));

    EXPECT_EQ(RunScript("printf 'x\\r\\ny\\r' >&2; exit 2", true).Result, "x\ny\n");
}

TEST(NSTaskTVXTest, AToolThatIsNotThereFailsWithoutStarting) {
    // "sh" fails although /bin/sh exists: a bare name is not looked up in PATH.
    for (const std::string path : {"/nonexistent/tool", "sh", ""}) {
        NSTaskTVX runner;
        runner.Run(path, {}, true);
        EXPECT_EQ(runner.Result, kMissingText + path) << path;
        EXPECT_EQ(runner.ErrorCode, -1) << path;
        EXPECT_TRUE(runner.HadError) << path;
    }
    std::string output;
    EXPECT_EQ(NSTaskTVX::Run("/nonexistent/tool", {"-x"}, output, true), -1);
    EXPECT_EQ(output, kMissingText + "/nonexistent/tool");
    EXPECT_EQ(NSTaskTVX::RunWithoutOutput("/nonexistent/tool", {}, true), -1);
}

TEST(NSTaskTVXTest, AToolThatCannotBeStartedFails) {
    testsupport::TempDir dir;
    const std::filesystem::path plain = dir.Path() / "not-a-tool";
    testsupport::WriteFile(plain, "#!/bin/sh\necho ran\n");
    // Without an execute bit even root cannot start the file. It exists, as the folder does, so
    // the failure comes from the launch and not from the check for a missing tool.
    chmod(plain.c_str(), 0644);

    for (const std::filesystem::path& path : {plain, dir.Path()}) {
        NSTaskTVX runner;
        runner.Run(path.string(), {}, true);
        EXPECT_TRUE(runner.HadError) << path;
        EXPECT_EQ(runner.ErrorCode, -1) << path;
        EXPECT_EQ(runner.Result, "Could not start " + path.string() +
                                     ": Permission denied\n\nToolLaunchException");
    }
}

TEST(NSTaskTVXTest, ARunnerRunAgainKeepsNothingOfTheLastRun) {
    NSTaskTVX runner;
    runner.Run(kShell, {"-c", "printf first; exit 3"}, false);
    EXPECT_EQ(runner.Result, "first");

    runner.Run("/nonexistent/tool", {}, false);
    EXPECT_EQ(runner.Result, kMissingText + "/nonexistent/tool");

    // A silent success comes last because text, code -1 or HadError left from the failed start
    // would show here.
    runner.Run(kShell, {"-c", "exit 0"}, false);
    EXPECT_EQ(runner.Result, "");
    EXPECT_EQ(runner.ErrorCode, 0);
    EXPECT_FALSE(runner.HadError);
}

TEST(NSTaskTVXTest, OnTheMainThreadTheEventLoopTurnsWhileTheToolRuns) {
    bool timerFired = false;
    // A zero timer fires when this thread's event loop gets a turn, so Run has to process events
    // while it waits for the tool.
    QTimer::singleShot(0, [&] { timerFired = true; });
    const NSTaskTVX runner = RunScript("sleep 0.2; printf done");
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(runner.Result, "done");
}

class ToolWorker : public ThreadTVX {
public:
    std::string script;
    // Set after Run has returned and read from the test's thread, hence atomic.
    std::atomic<bool> returned = false;
    NSTaskTVX runner;

protected:
    void RunHook() override {
        runner.Run(kShell, {"-c", script}, true);
        returned = true;
    }
};

TEST(NSTaskTVXTest, AWorkerRunsToolsAndAKillEndsTheTool) {
    auto finishing = std::make_shared<ToolWorker>();
    finishing->script = "printf 'profile\\r\\n'";
    finishing->Run();
    ASSERT_TRUE(WaitUntil([&] { return finishing->State() == State::NotRunning; }));
    EXPECT_EQ(finishing->runner.Result, "profile\n");

    testsupport::TempDir dir;
    const std::filesystem::path pidFile = dir.Path() / "pid";
    auto cancelled = std::make_shared<ToolWorker>();
    // exec puts sleep in place of the shell under the same process id, so the id in the file is
    // that of the sleeping tool itself.
    cancelled->script = "echo $$ > '" + pidFile.string() + "'; exec sleep 30";
    cancelled->Run();
    pid_t pid = 0;
    ASSERT_TRUE(WaitUntil([&] {
        pid = static_cast<pid_t>(std::atoll(testsupport::ReadFile(pidFile).c_str()));
        return pid > 0;
    }));

    GlobalMethods::KillExternalTVX(*cancelled);
    ASSERT_TRUE(WaitUntil([&] { return cancelled->State() == State::NotRunning; }, 3s));
    EXPECT_FALSE(cancelled->returned);
    EXPECT_FALSE(cancelled->Finished);
    // Signal 0 delivers nothing and just looks up the process. A dead child that nobody has waited
    // for still counts as present, so ESRCH shows that it was reaped too.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
