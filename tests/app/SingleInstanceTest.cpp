/*
 * Checks that one holder per name and folder gets the lock, and that a later start can hand over
 * to it. The holder calls Acquire and then Listen; a later instance whose Acquire fails calls
 * HandOver, which makes the holder's callback run. The last test uses a second process, because
 * only a process that is really killed shows what remains of the lock and the socket.
 */
#include "app/SingleInstance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace {

using testsupport::WaitUntil;

namespace fs = std::filesystem;

TEST(SingleInstanceTest, TheFirstHoldsTheLockAndALaterStartHandsOverToIt) {
    testsupport::TempDir dir;
    SingleInstance first(dir.Path(), "agent-0");
    ASSERT_TRUE(first.Acquire());
    int handOvers = 0;
    first.Listen([&] { ++handOvers; });

    SingleInstance later(dir.Path(), "agent-0");
    EXPECT_FALSE(later.Acquire());
    EXPECT_TRUE(later.HandOver(1000));
    // The callback need not have run when HandOver returns, so the count is awaited.
    EXPECT_TRUE(WaitUntil([&] { return handOvers == 1; }, std::chrono::seconds(2)));

    SingleInstance otherDisplay(dir.Path(), "agent-1");
    EXPECT_TRUE(otherDisplay.Acquire()) << "another display has an agent of its own";
}

TEST(SingleInstanceTest, AHandOverWithNobodyListeningGivesUpInTime) {
    testsupport::TempDir dir;
    SingleInstance nobody(dir.Path(), "agent-0");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(nobody.HandOver(300));
    // The limit is far above the 300 passed in, which leaves room for a slow machine but still
    // catches a much longer wait.
    EXPECT_LT(clock.elapsed(), 2000);
}

// The system lets go of the lock when its holder dies, however it dies; the socket it left
// behind does not stand in the next agent's way.
TEST(SingleInstanceTest, AKilledHolderDoesNotBlockTheNextStart) {
    testsupport::TempDir dir;
    // The pipe orders the two processes: the parent's read blocks until the child has tried to
    // take the lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        SingleInstance instance(dir.Path(), "agent-0");
        const char held = instance.Acquire() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &held, 1);
        // The child must not return into the test framework. It waits here until it is killed, so
        // no destructor gets the chance to release the lock.
        for (;;) pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    SingleInstance blocked(dir.Path(), "agent-0");
    EXPECT_FALSE(blocked.Acquire());
    // A socket as a killed agent leaves it.
    testsupport::WriteFile(dir.Path() / "agent-0.socket", "");

    kill(holder, SIGKILL);
    // Waiting makes sure that the process is gone and its lock with it. Without this, the next
    // Acquire could still meet the dying holder.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    SingleInstance next(dir.Path(), "agent-0");
    ASSERT_TRUE(next.Acquire());
    int handOvers = 0;
    next.Listen([&] { ++handOvers; });
    // A hand-over needs no earlier Acquire by the sender, so a temporary is enough.
    EXPECT_TRUE(SingleInstance(dir.Path(), "agent-0").HandOver(1000));
    EXPECT_TRUE(WaitUntil([&] { return handOvers == 1; }, std::chrono::seconds(2)));
}

}  // namespace
