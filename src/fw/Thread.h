// Stands in for the framework's cooperative thread, on std::thread. Linux threads run side by
// side, so suspension is a hand-over under a lock and Kill is cooperative: it sets a flag,
// wakes the thread, and the thread ends at its next suspension or check point.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fw {

class Thread : public std::enable_shared_from_this<Thread> {
public:
    // Waiting is the state of a thread blocked on a lock of the framework; fw offers no such
    // lock yet, so no thread reports it today.
    enum class ThreadState { Running, Waiting, Suspended, Sleeping, NotRunning };

    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread (again, once an earlier run has ended). The object must be held by a
    // std::shared_ptr: the running thread keeps it alive until its body has ended, so an owner
    // may drop it at any time.
    void Run();
    // Called by the thread on itself; returns only after another thread has called Resume.
    void Suspend();
    // Called by the thread on itself; pauses for the time given unless Resume wakes it first.
    void Sleep(int64_t milliseconds);
    // Wakes a suspended or sleeping thread; does nothing otherwise.
    void Resume();
    // Ends the thread at its next suspension, sleep or check point; a suspended or sleeping
    // thread is woken into its end. Called by the thread on itself, it ends the thread at once.
    void Kill();
    ThreadState State() const;

    // The fw thread the caller runs on; none on the main thread.
    static Thread* Current();
    // A check point: ends the calling fw thread when it has been killed, and lets other
    // threads run.
    static void Yield();

    // Receives, on the main thread, an exception that escaped the body; without it the
    // exception is written to the system log. The program goes on either way.
    std::function<void(std::exception_ptr)> UnhandledException;

protected:
    // The thread's body: the handler of the thread's Run event.
    virtual void Event_Run() = 0;

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    void Body(std::shared_ptr<Thread> self);
    void PauseAs(ThreadState pausedState, const Deadline& deadline);
    void EndIfKilled() const;
    void RequireCalledOnItself(const char* operation) const;
    void HandOverToOwner(std::exception_ptr error, std::shared_ptr<Thread> self);
    void DeliverUnhandled(std::exception_ptr error);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    ThreadState state_ = ThreadState::NotRunning;
    bool killRequested_ = false;
    bool resumeRequested_ = false;
    std::thread thread_;
};

using ThreadRef = std::shared_ptr<Thread>;

}  // namespace fw
