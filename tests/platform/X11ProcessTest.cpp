/*
 * Checks what Process tells about a process id, using the test's own process, a forked child and
 * ids that no process can have. The child is looked at twice, first ended but not reaped and then
 * reaped, because the answers differ.
 */
#include "platform/ax/x11/X11Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

using platform::x11::Process;

TEST(X11ProcessTest, ThisProcessIsNamedAndTimed) {
    const Process self(getpid());
    EXPECT_TRUE(self.Exists());
    const auto start = self.StartTime();
    ASSERT_TRUE(start.has_value());
    EXPECT_GT(*start, 0u);
    EXPECT_EQ(self.StartTime(), start) << "the start time is the same at every ask";
    EXPECT_FALSE(self.Name().empty());
    EXPECT_EQ(self.ExecutablePath(), std::filesystem::read_symlink("/proc/self/exe").string());
}

// A process that has ended has no start time, also while it waits to be reaped; once reaped,
// it does not exist either.
TEST(X11ProcessTest, AnEndedProcessHasNoStartTime) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffers the child inherited from the test program.
    if (child == 0) _exit(0);
    siginfo_t info{};
    // WNOWAIT waits for the end but leaves the child unreaped, so the zombie state holds until
    // waitpid below.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);

    const Process zombie(child);
    EXPECT_TRUE(zombie.Exists());
    EXPECT_FALSE(zombie.StartTime().has_value());

    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const Process reaped(child);
    EXPECT_FALSE(reaped.Exists());
    EXPECT_FALSE(reaped.StartTime().has_value());
    EXPECT_TRUE(reaped.Name().empty());
    EXPECT_TRUE(reaped.ExecutablePath().empty());
}

TEST(X11ProcessTest, NoProcessHasIdZeroOrBelow) {
    for (int64_t pid : {int64_t{0}, int64_t{-1}}) {
        EXPECT_FALSE(Process(pid).Exists()) << pid;
        EXPECT_FALSE(Process(pid).StartTime().has_value()) << pid;
    }
}

}  // namespace
