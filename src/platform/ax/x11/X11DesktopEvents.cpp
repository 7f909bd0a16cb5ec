#include "platform/ax/x11/X11Desktop.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "platform/ax/x11/X11Observer.h"

namespace platform::x11 {

namespace {

// How long a new window's creation waits for the window manager's frame extents.
constexpr auto kExtentsLimit = std::chrono::milliseconds(250);

}  // namespace

using ax::Element;
using ax::ElementRef;

void Desktop::OnEvent(const xcb_generic_event_t& event) {
    ForgetReadings();
    switch (event.response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (e.window == c_->Root()) {
                OnRootProperty(e.atom);
            } else {
                OnClientProperty(e.window, e.atom, e.state == XCB_PROPERTY_DELETE);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // A window manager's own (sent) configure events only repeat what the real ones
            // tell; they still say that the window moved.
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            const xcb_window_t client = ClientOf(e.window);
            if (client == XCB_WINDOW_NONE) break;
            reconfigured_.insert(client);
            if ((event.response_type & 0x80) == 0) OnConfigure(e, event.full_sequence);
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
            const auto it = tracked_.find(e.window);
            if (it == tracked_.end()) break;
            it->second.frameUnsure = true;
            reconfigured_.insert(e.window);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (wmCheck_ && e.window == *wmCheck_) wmCheck_.reset();
            // The server hands a destroyed window's id to later windows, also of other
            // programs: the list is read again, and the id, if listed, taken as a new window.
            const auto it = tracked_.find(e.window);
            if (it != tracked_.end() &&
                static_cast<int32_t>(event.full_sequence - it->second.listenedFrom) >= 0) {
                it->second.destroyed = true;
                it->second.naming.reset();
                it->second.placement.reset();
                destroyedSeen_ = true;
                clientListChanged_ = true;
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (const auto it = tracked_.find(e.window); it != tracked_.end()) {
                it->second.parent = e.parent;
                const xcb_window_t topLevel =
                    e.parent == c_->Root() ? e.window : reader_.TopLevelOf(e.window, {});
                SetTopLevel(e.window, topLevel);
                RefreshFrame(e.window);
            }
            break;
        }
        default:
            break;
    }
}

void Desktop::OnRootProperty(xcb_atom_t atom) {
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    // Windows come and go with the client list, read once at the end of the batch; the
    // stacking order, which every focus change rewrites, is read only when it is asked for.
    if (atom == e._NET_CLIENT_LIST) clientListChanged_ = true;
    if (atom == e._NET_CLIENT_LIST_STACKING) stackingStale_ = true;
    if (atom == e._NET_SUPPORTED) RefreshSupported();
    if (atom == e._NET_SUPPORTING_WM_CHECK) wmCheck_.reset();
    if (atom == e._NET_ACTIVE_WINDOW) {
        // The window made active may be one the lists have just gained; its question goes out
        // with theirs.
        const xcb_get_property_cookie_t active = reader_.AskActiveWindow();
        OnBatchEnd();
        RefreshActive(reader_.TakeActiveWindow(active));
    }
}

void Desktop::OnBatchEnd() {
    ForgetReadings();
    // The frames the configure events told are known; the others are read, together.
    std::vector<std::pair<xcb_window_t, FrameReading>> told;
    std::vector<xcb_window_t> unknown;
    for (xcb_window_t window : reconfigured_) {
        const auto it = tracked_.find(window);
        if (it != tracked_.end() && FrameFollowsEvents(it->second)) {
            FrameReading frame = it->second.frame;
            frame.Compute();
            told.emplace_back(window, frame);
        } else {
            unknown.push_back(window);
        }
    }
    reconfigured_.clear();
    const std::vector<std::optional<FrameReading>> frames = reader_.ReadFrames(unknown);
    for (size_t i = 0; i < unknown.size(); ++i) ApplyFrame(unknown[i], frames[i]);
    for (const auto& [window, frame] : told) ApplyFrame(window, frame);
    if (!clientListChanged_) return;
    clientListChanged_ = false;
    RefreshClientList();
}

// A client's frame follows from the configure events when the window manager's frame (or the
// root) holds it directly: the client's events tell where it stands in its parent, the frame's
// where the parent stands on the root.
bool Desktop::FrameFollowsEvents(const Tracked& tracked) const {
    return !tracked.frameUnsure && !tracked.frameUnheard && tracked.parent != XCB_WINDOW_NONE &&
           (tracked.parent == c_->Root() || tracked.parent == tracked.topLevel);
}

void Desktop::OnConfigure(const xcb_configure_notify_event_t& e, uint32_t sequence) {
    const auto it = tracked_.find(ClientOf(e.window));
    if (it == tracked_.end()) return;
    Tracked& t = it->second;
    // What happened before the last reading of the frame is in that reading already.
    if (static_cast<int32_t>(sequence - t.frame.sequence) < 0) return;
    ClientGeometry& client = t.frame.client;
    if (e.window == it->first) {
        client.x = e.x;
        client.y = e.y;
        client.width = e.width;
        client.height = e.height;
        client.border = e.border_width;
    } else if (e.window == t.topLevel && t.parent == t.topLevel) {
        t.parentX = int64_t{e.x} + e.border_width;
        t.parentY = int64_t{e.y} + e.border_width;
        t.frameUnheard = false;
    } else {
        return;
    }
    client.rootX = t.parentX + client.x + client.border;
    client.rootY = t.parentY + client.y + client.border;
}

const std::vector<xcb_window_t>& Desktop::Stacking() {
    if (stackingStale_) {
        stacking_ = reader_.ClientStacking();
        stackingStale_ = false;
    }
    return stacking_;
}

void Desktop::OnClientProperty(xcb_window_t window, xcb_atom_t atom, bool deleted) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    if (atom == e._NET_WM_NAME || atom == XCB_ATOM_WM_NAME || atom == e._NET_WM_WINDOW_TYPE ||
        atom == XCB_ATOM_WM_TRANSIENT_FOR)
        it->second.naming.reset();
    if (atom == e._NET_WM_ALLOWED_ACTIONS) it->second.placement.reset();
    if (atom == e._NET_WM_STATE) RefreshHidden(window);
    if (atom == c_->GtkFrameExtents() && atom != XCB_ATOM_NONE) RefreshFrame(window);
    if (atom == e._NET_FRAME_EXTENTS) {
        RefreshFrame(window);
        const auto waiting = tracked_.find(window);
        if (waiting != tracked_.end() && waiting->second.awaitingExtents) Announce(window);
    }
    // A client that names its window twice (both title properties) has retitled it once.
    if (atom == e._NET_WM_NAME) it->second.netName = !deleted;
    if (atom == e._NET_WM_NAME || (atom == XCB_ATOM_WM_NAME && !it->second.netName))
        NotifyObservers(it->second.pid, WindowElement(window), "AXTitleChanged");
}

xcb_window_t Desktop::ClientOf(xcb_window_t window) const {
    if (tracked_.contains(window)) return window;
    const auto frame = clientOfFrame_.find(window);
    return frame != clientOfFrame_.end() ? frame->second : xcb_window_t{XCB_WINDOW_NONE};
}

// The requests for all the windows go out before the first answer is awaited: a burst of new
// windows costs about one round trip, not several for each. The root's children, asked with
// the client list, tell where the walk up from each window stops.
void Desktop::Track(const std::vector<xcb_window_t>& windows, xcb_query_tree_cookie_t rootTree) {
    if (windows.empty()) {
        reader_.DropRootChildren(rootTree);
        return;
    }
    // Listen first, so that no change between reading and listening goes unseen.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::vector<std::pair<uint32_t, WindowReader::NewWindowCookies>> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows) {
        const uint32_t listenedFrom =
            xcb_change_window_attributes(c_->Raw(), window, XCB_CW_EVENT_MASK, &mask).sequence;
        asked.emplace_back(listenedFrom, reader_.AskNewWindow(window, PartAtoms(Part::Naming),
                                                              PartAtoms(Part::Placement)));
    }
    const WindowReader::TopLevels rootChildren = reader_.TakeRootChildren(rootTree);
    for (const auto& [listenedFrom, cookies] : asked) {
        std::optional<NewWindowReading> reading = reader_.TakeNewWindow(cookies, rootChildren);
        if (!reading) continue;
        Tracked tracked;
        tracked.listenedFrom = listenedFrom;
        tracked.UseFrame(*reading->placement.frame);
        tracked.pid = reading->pid;
        tracked.parent = reading->parent;
        tracked.hints = std::move(reading->hints);
        tracked.netName = reading->naming.netName;
        const auto states = reading->placement.properties.find(c_->Ewmh()->_NET_WM_STATE);
        tracked.hidden = states != reading->placement.properties.end() &&
                         Contains(states->second.Cardinals(), c_->Ewmh()->_NET_WM_STATE_HIDDEN);
        tracked.naming = std::make_shared<const WindowParts>(std::move(reading->naming));
        tracked.placement = std::make_shared<const WindowParts>(std::move(reading->placement));
        if (const auto known = tracked_.find(cookies.window); known != tracked_.end())
            Unlist(cookies.window, known->second);
        tracked_[cookies.window] = tracked;
        windowsOf_[tracked.pid].push_back(cookies.window);
        CountWindow(tracked, +1);
        SetTopLevel(cookies.window, reading->topLevel);
    }
}

void Desktop::CountWindow(const Tracked& tracked, int step) {
    WindowCount& count = windowCounts_[tracked.pid];
    // A process's first window may name it better than /proc did.
    if (count.windows == 0) identities_.erase(tracked.pid);
    count.windows += step;
    if (tracked.hidden) count.hidden += step;
    if (count.windows == 0) windowCounts_.erase(tracked.pid);
}

// The frame's own configure events tell where it moves: it is listened to from here on, and
// until one of them or a reading made after that tells where it stands, its place is not taken
// from the client's events (it may have moved between the reading and the listening).
void Desktop::SetTopLevel(xcb_window_t window, xcb_window_t topLevel) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    if (it->second.topLevel != window) clientOfFrame_.erase(it->second.topLevel);
    const bool newFrame = topLevel != it->second.topLevel;
    it->second.topLevel = topLevel;
    if (topLevel == window || topLevel == XCB_WINDOW_NONE) return;
    clientOfFrame_[topLevel] = window;
    if (!newFrame) return;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_->Raw(), topLevel, XCB_CW_EVENT_MASK, &mask);
    it->second.frameUnheard = true;
}

void Desktop::Untrack(xcb_window_t window) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    if (it->second.topLevel != window) clientOfFrame_.erase(it->second.topLevel);
    Unlist(window, it->second);
    tracked_.erase(it);
    CheckLandings(window, true);
}

// The window no longer counts among its process's windows.
void Desktop::Unlist(xcb_window_t window, const Tracked& tracked) {
    CountWindow(tracked, -1);
    // Its last window: from here on, the process's start tells whether it still runs.
    if (const auto known = applications_.find(tracked.pid);
        known != applications_.end() && !HasWindows(tracked.pid))
        KnownStart(tracked.pid, known->second);
    if (const auto listed = windowsOf_.find(tracked.pid); listed != windowsOf_.end()) {
        std::erase(listed->second, window);
        if (listed->second.empty()) windowsOf_.erase(listed);
    }
}

// The client list holds the windows in the order the manager took them on, so it mostly
// changes by new windows at its end: then nothing else needs a look. The root's children go
// out with the list, so that new windows cost no round trip before their own reading.
void Desktop::RefreshClientList() {
    const xcb_get_property_cookie_t list = reader_.AskClientList();
    const xcb_query_tree_cookie_t rootTree = reader_.AskRootChildren();
    std::vector<xcb_window_t> listed = reader_.TakeWindowList(list);
    const bool onlyAdded = !destroyedSeen_ && listed.size() >= clients_.size() &&
                           std::equal(clients_.begin(), clients_.end(), listed.begin());
    std::set<int64_t> closing;
    std::vector<xcb_window_t> fresh;
    if (onlyAdded) {
        fresh.assign(listed.begin() + static_cast<std::ptrdiff_t>(clients_.size()), listed.end());
    } else {
        const std::unordered_set<xcb_window_t> present(listed.begin(), listed.end());
        std::vector<xcb_window_t> gone;
        for (const auto& [window, tracked] : tracked_) {
            if (present.contains(window) && !tracked.destroyed) continue;
            closing.insert(tracked.pid);
            gone.push_back(window);
        }
        for (xcb_window_t window : gone) Untrack(window);
        for (xcb_window_t window : listed)
            if (!tracked_.contains(window)) fresh.push_back(window);
    }
    destroyedSeen_ = false;
    clients_ = std::move(listed);
    running_.reset();
    stackingStale_ = true;
    Track(fresh, rootTree);
    std::vector<xcb_window_t> added;
    size_t launched = 0;
    for (xcb_window_t window : fresh) {
        const auto it = tracked_.find(window);
        if (it == tracked_.end()) continue;
        it->second.announced = false;
        it->second.awaitingExtents = publishesExtents_ && !it->second.frame.extentsPublished;
        if (Remember(it->second.pid)) ++launched;
        added.push_back(window);
    }
    // An application without windows is neither hidden nor shown.
    for (int64_t pid : closing)
        if (!HasWindows(pid)) hiddenApplications_.erase(pid);

    const size_t ended = closing.empty() ? 0 : ForgetEnded();
    for (size_t i = 0; i < ended; ++i) NotifyWorkspace(workspace::kDidTerminateApplication);
    // Observers made for the launched processes get their windows below, or, for windows that
    // had to wait, at the end of the refresh.
    const bool outer = !refreshing_;
    refreshing_ = true;
    for (size_t i = 0; i < launched; ++i) NotifyWorkspace(workspace::kDidLaunchApplication);
    for (xcb_window_t window : added) {
        const auto it = tracked_.find(window);
        if (it == tracked_.end()) continue;
        const int64_t pid = it->second.pid;
        if (it->second.awaitingExtents) {
            QTimer::singleShot(kExtentsLimit, c_.get(), [this, window] {
                const auto waiting = tracked_.find(window);
                if (waiting != tracked_.end() && waiting->second.awaitingExtents) Announce(window);
            });
        } else {
            Announce(window);
        }
        RefreshApplicationHidden(pid);
    }
    if (!outer) return;
    refreshing_ = false;
    if (!handOvers_.empty()) HandOverPending();
}

// A new window reaches the observers of its process as created, once: when none listens yet,
// it waits for the first observer that does.
void Desktop::Announce(xcb_window_t window) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    it->second.awaitingExtents = false;
    const int64_t pid = it->second.pid;
    const ElementRef element = WindowElement(window);
    if (it->second.announced || !Observed(pid, element, "AXWindowCreated")) return;
    it->second.announced = true;
    NotifyObservers(pid, element, "AXWindowCreated");
}

void Desktop::HandOverNewWindows(int64_t pid) {
    if (!handOvers_.insert(pid).second || handOvers_.size() > 1 || refreshing_) return;
    QTimer::singleShot(0, c_.get(), [this] { HandOverPending(); });
}

void Desktop::HandOverPending() {
    const std::set<int64_t> pids = std::move(handOvers_);
    handOvers_.clear();
    std::vector<xcb_window_t> pending;
    for (xcb_window_t window : clients_) {
        const auto it = tracked_.find(window);
        if (it != tracked_.end() && pids.contains(it->second.pid) && !it->second.announced &&
            !it->second.awaitingExtents)
            pending.push_back(window);
    }
    for (xcb_window_t window : pending) Announce(window);
}

void Desktop::RefreshActive(xcb_window_t window) {
    if (window == active_) return;
    active_ = window;
    if (window == XCB_WINDOW_NONE) return;
    const int64_t pid = PidOf(window);
    if (pid <= 0) return;
    if (pid != activePid_) {
        const int64_t previous = activePid_;
        activePid_ = pid;
        if (previous > 0) {
            NotifyObservers(previous, ApplicationElement(previous), "AXApplicationDeactivated");
            NotifyWorkspace(workspace::kDidDeactivateApplication);
        }
        NotifyObservers(pid, ApplicationElement(pid), "AXApplicationActivated");
        NotifyWorkspace(workspace::kDidActivateApplication);
    }
    NotifyObservers(pid, WindowElement(window), "AXFocusedWindowChanged");
    NotifyObservers(pid, WindowElement(window), "AXMainWindowChanged");
}

void Desktop::RefreshFrame(xcb_window_t window) {
    ApplyFrame(window, reader_.ReadFrame(window));
}

void Desktop::ApplyFrame(xcb_window_t window, const std::optional<FrameReading>& frame) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    Tracked& t = it->second;
    if (!frame) {
        t.placement.reset();
        return;
    }
    const FrameRect before = t.frame.frame;
    t.UseFrame(*frame);
    if (t.placement) {
        auto placement = std::make_shared<WindowParts>(*t.placement);
        placement->frame = *frame;
        t.placement = std::move(placement);
    }
    const FrameRect& now = frame->frame;
    const int64_t pid = it->second.pid;
    // A window not yet announced has not been seen by anyone; its frame only settles.
    const bool quiet = it->second.awaitingExtents;
    const ElementRef element = WindowElement(window);
    if (!quiet && (now.x != before.x || now.y != before.y)) {
        NotifyObservers(pid, element, "AXWindowMoved");
        NotifyObservers(pid, element, "AXMoved");
    }
    if (!quiet && (now.width != before.width || now.height != before.height)) {
        NotifyObservers(pid, element, "AXWindowResized");
        NotifyObservers(pid, element, "AXResized");
    }
    CheckLandings(window, true);
    const auto settled = tracked_.find(window);
    if (settled != tracked_.end() && settled->second.requested && Reached(settled->second))
        settled->second.requested.reset();
}

void Desktop::RefreshHidden(xcb_window_t window) {
    const xcb_atom_t atom = c_->Ewmh()->_NET_WM_STATE;
    const Property states = reader_.Read(window, atom, 1u << 16);
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    Tracked& t = it->second;
    if (states.gone) {
        t.placement.reset();
        return;
    }
    if (t.placement) {
        auto placement = std::make_shared<WindowParts>(*t.placement);
        placement->properties[atom] = states;
        t.placement = std::move(placement);
    }
    const bool hidden = Contains(states.Cardinals(), c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    if (hidden == t.hidden) return;
    CountWindow(t, -1);
    t.hidden = hidden;
    CountWindow(t, +1);
    const int64_t pid = t.pid;
    NotifyObservers(pid, WindowElement(window),
                    hidden ? "AXWindowMiniaturized" : "AXWindowDeminiaturized");
    RefreshApplicationHidden(pid);
}

// An application counts as hidden while every one of its windows is.
bool Desktop::AllHidden(int64_t pid) const {
    const auto count = windowCounts_.find(pid);
    return pid > 0 && count != windowCounts_.end() && count->second.hidden == count->second.windows;
}

void Desktop::RefreshApplicationHidden(int64_t pid) {
    if (pid <= 0) return;
    const bool allHidden = AllHidden(pid);
    if (allHidden == hiddenApplications_.contains(pid)) return;
    if (allHidden) {
        hiddenApplications_.insert(pid);
        NotifyObservers(pid, ApplicationElement(pid), "AXApplicationHidden");
        NotifyWorkspace(workspace::kDidHideApplication);
    } else {
        hiddenApplications_.erase(pid);
        NotifyObservers(pid, ApplicationElement(pid), "AXApplicationShown");
        NotifyWorkspace(workspace::kDidUnhideApplication);
    }
}

bool Desktop::Observed(int64_t pid, const ElementRef& subject, const char* name) const {
    const auto found = pid > 0 ? observers_.find(pid) : observers_.end();
    if (found == observers_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](const auto& weak) {
        const std::shared_ptr<X11Observer> observer = weak.lock();
        return observer && observer->Wants(*subject, name);
    });
}

void Desktop::NotifyObservers(int64_t pid, const ElementRef& subject, const char* name) {
    const auto found = pid > 0 ? observers_.find(pid) : observers_.end();
    if (found == observers_.end()) return;
    std::vector<std::shared_ptr<X11Observer>> targets;
    for (const auto& weak : found->second) {
        if (std::shared_ptr<X11Observer> observer = weak.lock())
            targets.push_back(std::move(observer));
    }
    for (const auto& observer : targets) observer->Deliver(subject, name);
}

void Desktop::NotifyWorkspace(const char* name) {
    std::vector<Handler> handlers;
    const auto [first, last] = workspaceHandlers_.equal_range(name);
    for (auto it = first; it != last; ++it) handlers.push_back(it->second);
    for (const Handler& handler : handlers) handler(name);
}

}  // namespace platform::x11
