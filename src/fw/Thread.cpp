#include "fw/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "fw/Exceptions.h"
#include "fw/System.h"

namespace fw {

namespace {

// Thrown inside a killed thread to unwind it to its body, which ends the thread quietly. It
// is not a std::exception, so that workers catching std::exception do not swallow it.
struct KillRequest {};

thread_local Thread* tCurrent = nullptr;

std::string DescribeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

Thread::~Thread() {
    if (!thread_.joinable()) return;
    // The last reference goes at the end of the body when the owner let go first: a thread
    // cannot join itself, and nothing of it runs on after this.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void Thread::Run() {
    std::shared_ptr<Thread> self = weak_from_this().lock();
    if (!self) throw NilObjectException("A thread runs only while a shared pointer holds it");
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != ThreadState::NotRunning) throw RuntimeException("The thread is already running");
    // An earlier run has ended; only the last steps of its body may still be under way.
    if (thread_.joinable()) thread_.join();
    state_ = ThreadState::Running;
    killRequested_ = false;
    resumeRequested_ = false;
    try {
        thread_ = std::thread(&Thread::Body, this, std::move(self));
    } catch (...) {
        state_ = ThreadState::NotRunning;
        throw;
    }
}

void Thread::Body(std::shared_ptr<Thread> self) {
    tCurrent = this;
    try {
        Event_Run();
    } catch (const KillRequest&) {
        // Killed: the thread simply ends.
    } catch (...) {
        HandOverToOwner(std::current_exception(), self);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = ThreadState::NotRunning;
    }
    tCurrent = nullptr;
    // May be the last reference; nothing of this object is touched after it.
    self.reset();
}

void Thread::Suspend() {
    RequireCalledOnItself("Suspend");
    PauseAs(ThreadState::Suspended, std::nullopt);
}

void Thread::Sleep(int64_t milliseconds) {
    RequireCalledOnItself("Sleep");
    PauseAs(ThreadState::Sleeping,
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

void Thread::PauseAs(ThreadState pausedState, const Deadline& deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    EndIfKilled();
    state_ = pausedState;
    const auto woken = [this] { return resumeRequested_ || killRequested_; };
    if (deadline) {
        wake_.wait_until(lock, *deadline, woken);
    } else {
        wake_.wait(lock, woken);
    }
    resumeRequested_ = false;
    state_ = ThreadState::Running;
    EndIfKilled();
}

void Thread::Resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != ThreadState::Suspended && state_ != ThreadState::Sleeping) return;
    resumeRequested_ = true;
    wake_.notify_all();
}

void Thread::Kill() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == ThreadState::NotRunning) return;
        killRequested_ = true;
        wake_.notify_all();
    }
    if (tCurrent == this) throw KillRequest{};
}

Thread::ThreadState Thread::State() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

Thread* Thread::Current() {
    return tCurrent;
}

void Thread::Yield() {
    if (tCurrent != nullptr) {
        std::lock_guard<std::mutex> lock(tCurrent->mutex_);
        tCurrent->EndIfKilled();
    }
    std::this_thread::yield();
}

// Called with mutex_ held.
void Thread::EndIfKilled() const {
    if (killRequested_) throw KillRequest{};
}

void Thread::RequireCalledOnItself(const char* operation) const {
    if (tCurrent != this)
        throw UnsupportedOperationException(std::string(operation) +
                                            " must be called by the thread on itself");
}

void Thread::HandOverToOwner(std::exception_ptr error, std::shared_ptr<Thread> self) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        DeliverUnhandled(error);
        return;
    }
    QMetaObject::invokeMethod(
        app, [self = std::move(self), error] { self->DeliverUnhandled(error); },
        Qt::QueuedConnection);
}

void Thread::DeliverUnhandled(std::exception_ptr error) {
    if (UnhandledException) {
        UnhandledException(error);
        return;
    }
    System::DebugLog("Unhandled exception in a thread: " + DescribeException(error));
}

}  // namespace fw
