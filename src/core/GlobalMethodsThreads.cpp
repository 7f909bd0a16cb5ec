#include "core/GlobalMethods.h"
#include "system/ThreadTVX.h"

namespace GlobalMethods {

void KillExternalTVX(ThreadTVX& thread) {
    switch (thread.State()) {
        case fw::Thread::ThreadState::Running:
        // Kill wakes a suspended thread itself, straight into its end, so it never runs on
        // past the suspension it was resumed from.
        case fw::Thread::ThreadState::Suspended:
            thread.Kill();
            break;
        case fw::Thread::ThreadState::Waiting:
        case fw::Thread::ThreadState::Sleeping:
        case fw::Thread::ThreadState::NotRunning:
            break;
    }
}

}  // namespace GlobalMethods
