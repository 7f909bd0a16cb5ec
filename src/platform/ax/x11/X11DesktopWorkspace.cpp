#include "platform/ax/x11/X11Desktop.h"

#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/ax/x11/X11Process.h"

namespace platform::x11 {

using ax::Element;
using ax::ElementRef;

// The applications with windows in the client list (in the order the manager took their first
// windows on), then those that have had a window and still run; and this program, with or
// without a window of its own.
std::vector<workspace::RunningApplication> Desktop::RunningApplications() {
    const std::vector<int64_t>& pids = Listed();
    std::vector<workspace::RunningApplication> applications;
    applications.reserve(pids.size());
    for (int64_t pid : pids) applications.push_back(ApplicationOf(pid));
    return applications;
}

std::vector<int64_t> Desktop::RunningProcessIds() {
    return Listed();
}

const std::vector<int64_t>& Desktop::Listed() {
    // A process that ended after its last window closed is noticed here; its end is told on
    // the next turn of the loop, outside the caller's own work.
    if (const size_t ended = ForgetEnded(false)) {
        QTimer::singleShot(0, c_.get(), [this, ended] {
            for (size_t i = 0; i < ended; ++i) NotifyWorkspace(workspace::kDidTerminateApplication);
        });
    }
    if (running_) return *running_;
    std::vector<int64_t> pids;
    std::vector<int64_t> seen;  // sorted
    const auto add = [&](int64_t pid) {
        const auto at = std::lower_bound(seen.begin(), seen.end(), pid);
        if (pid <= 0 || (at != seen.end() && *at == pid)) return;
        seen.insert(at, pid);
        pids.push_back(pid);
    };
    // What the event stream has told: the windows' processes are known without asking.
    for (xcb_window_t window : clients_) {
        if (const auto it = tracked_.find(window); it != tracked_.end()) add(it->second.pid);
    }
    for (const auto& [pid, start] : applications_) add(pid);
    static const int64_t self = getpid();
    add(self);
    running_ = std::move(pids);
    return *running_;
}

// One process alone, as the list above would have it, without going through every other.
std::optional<workspace::RunningApplication> Desktop::RunningApplicationOf(int64_t pid) {
    if (pid <= 0) return std::nullopt;
    if (!HasWindows(pid) && pid != getpid()) {
        const auto known = applications_.find(pid);
        if (known == applications_.end() ||
            KnownStart(pid, known->second) != Process(pid).StartTime())
            return std::nullopt;
    }
    return ApplicationOf(pid);
}

workspace::RunningApplication Desktop::ApplicationOf(int64_t pid) {
    const Identity identity = IdentityOf(pid);
    return {pid, identity.bundleId, identity.name, identity.executable};
}

void Desktop::AddObserver(const std::string& name, Handler handler) {
    workspaceHandlers_.emplace(name, std::move(handler));
}

ElementRef Desktop::WindowElement(xcb_window_t window) {
    return std::make_shared<Element>(Element::Kind::Window, window, PidOf(window));
}

int64_t Desktop::PidOf(xcb_window_t window) {
    const auto it = tracked_.find(window);
    return it != tracked_.end() ? it->second.pid : reader_.ProcessId(window);
}

std::vector<xcb_window_t> Desktop::WindowsOf(int64_t pid) const {
    const auto listed = windowsOf_.find(pid);
    return listed != windowsOf_.end() ? listed->second : std::vector<xcb_window_t>{};
}

Desktop::Identity Desktop::IdentityOf(int64_t pid) {
    if (const auto cached = identities_.find(pid); cached != identities_.end())
        return cached->second;
    std::vector<xcb_window_t> windows = WindowsOf(pid);
    Identity identity{"", "", Process(pid).ExecutablePath()};
    // Until a process shows a window, only /proc names it; that is kept only for this process
    // and the known applications, whose end is noticed (no other process can have taken their
    // id unseen). Their first window may say more.
    if (windows.empty()) {
        identity.name = Process(pid).Name();
        return pid == getpid() || applications_.contains(pid) ? identities_[pid] = identity
                                                              : identity;
    }

    const xcb_window_t window = windows.front();
    const ApplicationHints& hints = tracked_.at(window).hints;
    WindowIdentity said;
    said.applicationId = hints.applicationId;
    said.desktopFile = hints.desktopFile;
    if (hints.wmClass) {
        said.classInstance = hints.wmClass->instance;
        said.className = hints.wmClass->className;
    }
    if (const std::optional<DesktopEntry> entry = entries_.Find(said)) {
        identity.bundleId = entry->id;
        if (!entry->name.empty()) identity.name = entry->name;
    } else if (!said.className.empty()) {
        identity.bundleId = said.className;
        identity.name = said.className;
    }
    // What the window does not name, /proc does.
    if (identity.name.empty()) identity.name = Process(pid).Name();
    identities_[pid] = identity;
    return identity;
}

bool Desktop::Remember(int64_t pid) {
    if (pid <= 0) return false;
    const auto known = applications_.find(pid);
    if (known != applications_.end()) {
        // Another window of a known process that has more: the same process.
        if (const auto count = windowCounts_.find(pid);
            count != windowCounts_.end() && count->second.windows > 1)
            return false;
        // The first window of a known process that had none: the same process, unless another
        // took its id.
        if (KnownStart(pid, known->second) == Process(pid).StartTime()) return false;
    }
    identities_.erase(pid);
    applications_[pid] = std::nullopt;
    running_.reset();
    return true;
}

// A process that has ended (or waits as a zombie) gets a start no process has.
uint64_t Desktop::KnownStart(int64_t pid, std::optional<uint64_t>& start) {
    if (!start) start = Process(pid).StartTime().value_or(std::numeric_limits<uint64_t>::max());
    return *start;
}

size_t Desktop::ForgetEnded(bool now) {
    // The application list, asked for many times while windows come and go, asks the processes
    // at most every quarter of a second (the upkeep asks every second).
    const auto checked = std::chrono::steady_clock::now();
    if (!now && checked - endedChecked_ < std::chrono::milliseconds(250)) return 0;
    endedChecked_ = checked;
    size_t ended = 0;
    for (auto it = applications_.begin(); it != applications_.end();) {
        const int64_t pid = it->first;
        if (HasWindows(pid) || KnownStart(pid, it->second) == Process(pid).StartTime()) {
            ++it;
            continue;
        }
        identities_.erase(pid);
        hiddenApplications_.erase(pid);
        it = applications_.erase(it);
        running_.reset();
        ++ended;
    }
    return ended;
}

}  // namespace platform::x11
