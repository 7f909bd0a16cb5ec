// The framework's thread: suspension hand-over, cooperative kill, exceptions and lifetime,
// on real threads; every wait is bounded.
#include "fw/Thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

#include "fw/Exceptions.h"
#include "fw/System.h"
#include "support/WaitUntil.h"

namespace {

using testsupport::WaitUntil;

using namespace std::chrono_literals;
using State = fw::Thread::ThreadState;

// Runs a given function as the body of the thread and hands it the thread object, so that a test
// can write what the worker does in place.
class ScriptedThread : public fw::Thread {
public:
    explicit ScriptedThread(std::function<void(ScriptedThread&)> script)
        : script_(std::move(script)) {}
    ~ScriptedThread() override {
        if (destroyed) *destroyed = true;
    }
    // Written by the worker and read by the test at the same time, hence atomic; it tells how far
    // the script has come.
    std::atomic<int> step = 0;
    // Set it before Run and let the flag outlive the thread, as the destructor writes through it.
    std::atomic<bool>* destroyed = nullptr;

protected:
    void Event_Run() override { script_(*this); }

private:
    std::function<void(ScriptedThread&)> script_;
};

// The object must belong to a shared_ptr before Run, which otherwise throws NilObjectException.
std::shared_ptr<ScriptedThread> Started(std::function<void(ScriptedThread&)> script) {
    auto thread = std::make_shared<ScriptedThread>(std::move(script));
    thread->Run();
    return thread;
}

bool Ended(const fw::Thread& thread) {
    return WaitUntil([&] { return thread.State() == State::NotRunning; });
}

TEST(ThreadTest, SuspendReturnsOnlyAfterResume) {
    auto thread = Started([](ScriptedThread& self) {
        self.step = 1;
        self.Suspend();
        self.step = 2;
    });
    ASSERT_TRUE(WaitUntil([&] { return thread->State() == State::Suspended; }));
    // Gives a Suspend that wrongly returns by itself the time to do so; the checks below would
    // then see another state or step 2.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(thread->State(), State::Suspended);
    EXPECT_EQ(thread->step, 1);

    thread->Resume();
    ASSERT_TRUE(Ended(*thread));
    EXPECT_EQ(thread->step, 2);
}

TEST(ThreadTest, SleepEndsByItselfOrWhenResumed) {
    auto shortSleep = Started([](ScriptedThread& self) {
        self.Sleep(20);
        self.step = 1;
    });
    ASSERT_TRUE(Ended(*shortSleep));
    EXPECT_EQ(shortSleep->step, 1);

    auto longSleep = Started([](ScriptedThread& self) {
        // A minute, so that a prompt end can only come from Resume.
        self.Sleep(60000);
        self.step = 1;
    });
    // Resume is called only once the sleep has begun, so that there is a sleep for it to end.
    ASSERT_TRUE(WaitUntil([&] { return longSleep->State() == State::Sleeping; }));
    longSleep->Resume();
    ASSERT_TRUE(Ended(*longSleep));
    EXPECT_EQ(longSleep->step, 1);
}

TEST(ThreadTest, KillEndsTheThreadAtItsNextPoint) {
    struct Case {
        const char* name;
        std::function<void(ScriptedThread&)> pause;
    } cases[] = {
        {"suspended", [](ScriptedThread& self) { self.Suspend(); }},
        {"sleeping", [](ScriptedThread& self) { self.Sleep(60000); }},
        {"yielding",
         [](ScriptedThread&) {
             // The loop has no exit of its own, so only a kill acting inside Yield can end this
             // thread.
             for (;;) fw::Thread::Yield();
         }},
    };
    for (const Case& c : cases) {
        // Capturing c by reference is enough because the loop waits for the thread's end before it
        // moves to the next case.
        auto thread = Started([&c](ScriptedThread& self) {
            self.step = 1;
            c.pause(self);
            // Reached only if the pause returns, so a step that stays at 1 shows that the kill
            // ended the script inside it.
            self.step = 2;
        });
        ASSERT_TRUE(WaitUntil([&] { return thread->step == 1; })) << c.name;
        thread->Kill();
        ASSERT_TRUE(Ended(*thread)) << c.name;
        EXPECT_EQ(thread->step, 1) << c.name;
    }
}

// The kill has to unwind the worker's stack without being a std::exception, or a worker's ordinary
// error handling would catch it and carry on. Both signs are checked: the handler did not run, and
// neither did the line after the try block.
TEST(ThreadTest, KillIsNotSwallowedByAWorkerCatchingStdExceptions) {
    std::atomic<bool> swallowed = false;
    auto thread = Started([&](ScriptedThread& self) {
        try {
            self.Suspend();
        } catch (const std::exception&) {
            swallowed = true;
        }
        self.step = 2;
    });
    ASSERT_TRUE(WaitUntil([&] { return thread->State() == State::Suspended; }));
    thread->Kill();
    ASSERT_TRUE(Ended(*thread));
    EXPECT_FALSE(swallowed);
    EXPECT_EQ(thread->step, 0);
}

TEST(ThreadTest, KillByTheThreadOnItselfEndsItAtOnce) {
    auto thread = Started([](ScriptedThread& self) {
        self.step = 1;
        self.Kill();
        // Nothing between the two steps can end the thread but Kill itself, so step 2 would mean
        // that Kill had returned.
        self.step = 2;
    });
    ASSERT_TRUE(Ended(*thread));
    EXPECT_EQ(thread->step, 1);
}

TEST(ThreadTest, KillOnAnEndedThreadLeavesNothingForTheNextRun) {
    auto thread = Started([](ScriptedThread& self) {
        // A point at which a leftover kill would strike. If the Kill between the two runs were
        // remembered, the second run would end here and step would stay at 1 instead of reaching
        // 2.
        self.Sleep(1);
        ++self.step;
    });
    ASSERT_TRUE(Ended(*thread));
    thread->Kill();
    EXPECT_EQ(thread->State(), State::NotRunning);

    thread->Run();
    ASSERT_TRUE(Ended(*thread));
    EXPECT_EQ(thread->step, 2);
}

TEST(ThreadTest, RefusesWhatItCannotDo) {
    auto thread = Started([](ScriptedThread& self) { self.Suspend(); });
    ASSERT_TRUE(WaitUntil([&] { return thread->State() == State::Suspended; }));
    EXPECT_THROW(thread->Run(), fw::RuntimeException);
    // Suspend and Sleep are for the thread itself to call; here the test's thread calls them on
    // another one and is refused.
    EXPECT_THROW(thread->Suspend(), fw::UnsupportedOperationException);
    EXPECT_THROW(thread->Sleep(1), fw::UnsupportedOperationException);
    thread->Resume();
    ASSERT_TRUE(Ended(*thread));

    // Lives on the stack and has no shared_ptr owner, which is what Run objects to.
    ScriptedThread unshared([](ScriptedThread&) {});
    EXPECT_THROW(unshared.Run(), fw::NilObjectException);
}

TEST(ThreadTest, AnEscapedExceptionReachesTheOwnerOnTheMainThread) {
    auto thread =
        std::make_shared<ScriptedThread>([](ScriptedThread&) { throw std::runtime_error("boom"); });
    std::string message;
    std::thread::id receivedOn;
    // Set before Run, so the worker cannot fail before there is a handler. The handler writes
    // plain variables without a lock, which is sound only because it runs on the thread that also
    // reads them, while WaitUntil is waiting.
    thread->UnhandledException = [&](std::exception_ptr error) {
        receivedOn = std::this_thread::get_id();
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    };
    thread->Run();
    ASSERT_TRUE(WaitUntil([&] { return !message.empty(); }));
    EXPECT_EQ(message, "boom");
    EXPECT_EQ(receivedOn, std::this_thread::get_id());
    EXPECT_TRUE(Ended(*thread));
}

TEST(ThreadTest, AnEscapedExceptionWithoutAnOwnerHandlerIsLogged) {
    // Stands before the thread starts, so that the line cannot be logged before the capture is in
    // place.
    fw::System::LogCapture log;
    auto thread = Started([](ScriptedThread&) { throw std::runtime_error("boom"); });
    ASSERT_TRUE(WaitUntil([&] { return !log.Lines().empty(); }));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Unhandled exception in a thread: boom"});
}

TEST(ThreadTest, AnOwnerMayLetGoOfARunningThread) {
    std::atomic<bool> destroyed = false;
    // Holds the script at its gate until the test has dropped its pointer and looked at the flag.
    std::promise<void> release;
    auto thread = std::make_shared<ScriptedThread>(
        [gate = release.get_future().share()](ScriptedThread& self) {
            gate.wait();
            self.step = 1;
        });
    thread->destroyed = &destroyed;
    thread->Run();
    // Gives up the test's only reference while the script still waits. The object has to survive
    // on a reference held for the run, since the script writes step afterwards; it is destroyed
    // once the run is over.
    thread.reset();
    EXPECT_FALSE(destroyed);
    release.set_value();
    EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); }));
}

}  // namespace
