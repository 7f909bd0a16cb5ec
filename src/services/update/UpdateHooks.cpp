/*
 * Keeps one set of callbacks for the whole program and forwards calls to those that are set.
 * Current exposes the raw hooks, so its callers must test a hook before calling it.
 */
#include "services/update/UpdateHooks.h"

namespace UpdateHooks {

namespace {
Hooks& Installed() {
    // Built on first use, so initialization order between source files does not matter.
    static Hooks hooks;
    return hooks;
}
}  // namespace

void Install(Hooks hooks) {
    Installed() = std::move(hooks);
}

const Hooks& Current() {
    return Installed();
}

void SoftwareUpdateProgress(int64_t value, int64_t maximum, bool inProgress,
                            const std::string& text) {
    if (Installed().softwareUpdateProgress) {
        Installed().softwareUpdateProgress(value, maximum, inProgress, text);
    }
}

void Message(const std::string& text) {
    if (Installed().message) Installed().message(text);
}

bool NetworkConnected() {
    return !Installed().networkConnected || Installed().networkConnected();
}

}  // namespace UpdateHooks
