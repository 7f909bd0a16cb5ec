// The X11 desktop: accessibility, workspace and window list of an EWMH desktop, on a private
// connection to the display. Client windows are the windows, process ids the applications.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ax/Accessibility.h"
#include "platform/ax/x11/X11Connection.h"
#include "platform/ax/x11/X11DesktopEntries.h"
#include "platform/ax/x11/X11WindowReader.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

class QTimer;

namespace platform::x11 {

class X11Observer;

class Desktop : public ax::Service,
                public workspace::Service,
                public windowlist::Service,
                public std::enable_shared_from_this<Desktop> {
public:
    // None when no X display can be opened.
    static std::shared_ptr<Desktop> Open();
    ~Desktop() override;

    // Accessibility.
    bool Available() override;
    bool APIEnabled() override;
    bool IsProcessTrusted(bool prompt) override;
    ax::ElementRef SystemWideElement() override;
    ax::ElementRef ApplicationElement(int64_t processId) override;
    std::optional<ax::Value> AttributeValue(const ax::ElementRef& element, const std::string& name,
                                            int64_t* error = nullptr) override;
    int64_t SetAttributeValue(const ax::ElementRef& element, const std::string& name,
                              const ax::Value& value) override;
    std::shared_ptr<ax::Observer> NewObserver() override;
    int64_t SetFrame(const ax::ElementRef& window, const std::optional<ax::Value>& position,
                     const std::optional<ax::Value>& size) override;
    void AwaitLanding(const ax::ElementRef& window, std::chrono::milliseconds limit,
                      LandingHandler handler) override;
    void BeginReading(const ax::ElementRef& element) override;
    void EndReading() override;

    // Workspace.
    std::vector<workspace::RunningApplication> RunningApplications() override;
    std::optional<workspace::RunningApplication> RunningApplicationOf(int64_t pid) override;
    std::vector<int64_t> RunningProcessIds() override;
    // The processes of the running applications, listed anew when what the list is made of
    // has changed.
    const std::vector<int64_t>& Listed();
    void AddObserver(const std::string& name, Handler handler) override;

    // Window list.
    std::vector<windowlist::WindowInfo> Windows() override;
    std::optional<windowlist::WindowInfo> Window(uint64_t number) override;
    uint64_t WindowNumberAtPoint(double x, double y, uint64_t below) override;
    void PointerPosition(double& x, double& y) override;

    // Called by an observer once it has its process.
    void Watch(std::weak_ptr<X11Observer> observer);
    // Called by an observer that now listens for new windows of its process: the windows that
    // appeared before any observer heard of them are handed to it, once, on the next turn of
    // the event loop.
    void HandOverNewWindows(int64_t pid);

private:
    // What the desktop remembers of a client window, to tell what an event changed.
    struct Tracked {
        int64_t pid = 0;
        xcb_window_t topLevel = XCB_WINDOW_NONE;
        xcb_window_t parent = XCB_WINDOW_NONE;
        ApplicationHints hints;  // as read when it was first seen
        FrameReading frame;
        // Where its parent's origin lies on the root: with it and the configure events of the
        // client and its frame, its frame is known without asking the server.
        int64_t parentX = 0, parentY = 0;
        // A gravity move (which tells no geometry) or a reparenting: read its frame anew.
        bool frameUnsure = false;
        // A frame listened to only after the last reading may have moved in between: its place
        // counts once one of its own configure events (or a reading) has told it.
        bool frameUnheard = false;

        // Takes a frame as read or computed, and where it puts the parent.
        void UseFrame(const FrameReading& reading) {
            frame = reading;
            frameUnsure = false;
            frameUnheard = false;
            parentX = reading.client.rootX - reading.client.x - reading.client.border;
            parentY = reading.client.rootY - reading.client.y - reading.client.border;
        }
        bool hidden = false;
        bool netName = false;  // has _NET_WM_NAME: its WM_NAME is not the title
        // Its creation waits for the window manager's frame extents, so that the first
        // placement computes the client size from the decorations the manager really draws.
        bool awaitingExtents = false;
        // Its creation has reached an observer (or was never due: it was there at start).
        bool announced = true;
        // The sequence number of the request that began listening to it: a destruction told
        // with a lower number was of an earlier window that had the same id.
        uint32_t listenedFrom = 0;
        // Destroyed: the id, if still listed, now names another window.
        bool destroyed = false;
        // What names it and where it stands, as last read (or told by its configure events);
        // each read again after the events say that what it comes from changed.
        std::shared_ptr<const WindowParts> naming;
        std::shared_ptr<const WindowParts> placement;
        // What was last asked of its frame (the parts asked for), for the landing.
        std::optional<FrameRect> requested;
        bool requestedMove = false, requestedResize = false;
    };
    struct Identity {
        std::string bundleId;
        std::string name;
        std::string executable;
    };
    struct Landing;
    // A window is read in two parts, each when first needed: what names it (title, role,
    // subrole: what the program log shows of every notification) and where it stands (frame,
    // states, actions: what a watcher that examines it reads).
    enum class Part { Naming, Placement };
    using ReadingParts = std::array<std::shared_ptr<const WindowParts>, 2>;
    // The attribute values read for one notification's element.
    struct Reading {
        ax::ElementRef element;
        struct Answer {
            std::string name;
            std::optional<ax::Value> value;
            int64_t code = 0;
        };
        std::vector<Answer> values;  // the few attributes asked, in the order first asked
        ReadingParts parts;          // the window's readings, once made
        int opened = 1;              // the scopes open for it
    };

    explicit Desktop(std::unique_ptr<Connection> connection);
    void Start();

    std::optional<ax::Value> SystemWideValue(const std::string& name, int64_t& error);
    std::optional<ax::Value> ApplicationValue(int64_t pid, const std::string& name, int64_t& error);
    std::optional<ax::Value> WindowValue(const ax::ElementRef& window, const std::string& name,
                                         int64_t& error);
    const WindowParts* PartsOf(xcb_window_t window, Part part);
    std::shared_ptr<const WindowParts> ReadParts(xcb_window_t window, Part part);
    const std::vector<xcb_atom_t>& PartAtoms(Part part) const;
    void ForgetReadings() {
        recentParts_.clear();
        liveProcesses_.clear();
    }
    // Whether the process runs, asked once until the readings are forgotten.
    bool ProcessRuns(int64_t pid);
    Property PropertyOf(xcb_window_t window, xcb_atom_t atom);
    std::optional<ax::Value> WindowState(xcb_window_t window, xcb_atom_t state, int64_t& error);
    std::optional<ax::Value> WindowSubrole(xcb_window_t window, int64_t& error);
    std::optional<ax::Value> CloseButton(const ax::ElementRef& window, int64_t& error);
    std::optional<ax::Value> ReadAttribute(const ax::ElementRef& element, const std::string& name,
                                           int64_t& code);
    int64_t MoveResize(xcb_window_t window, const FrameRect& target, bool move, bool resize);
    void SendMoveResize(xcb_window_t window, const FrameRect& client, uint32_t flags);
    void RefreshSupported();
    void Land(const std::shared_ptr<Landing>& landing);
    void CheckLandings(xcb_window_t window, bool onEvent);
    void LandDue();
    void ScheduleLandings();
    static bool Reached(const Tracked& tracked);

    ax::ElementRef WindowElement(xcb_window_t window);
    std::vector<xcb_window_t> WindowsOf(int64_t pid) const;
    bool HasWindows(int64_t pid) const { return windowCounts_.contains(pid); }
    void CountWindow(const Tracked& tracked, int step);
    workspace::RunningApplication ApplicationOf(int64_t pid);
    int64_t PidOf(xcb_window_t window);
    Identity IdentityOf(int64_t pid);
    // Notes that the process has shown a window; whether it is an application new to the
    // desktop (launched).
    bool Remember(int64_t pid);
    // Forgets the applications without windows whose process has ended; how many.
    size_t ForgetEnded(bool now = true);
    std::optional<windowlist::WindowInfo> Describe(xcb_window_t window);

    void OnEvent(const xcb_generic_event_t& event);
    void OnRootProperty(xcb_atom_t atom);
    void OnClientProperty(xcb_window_t window, xcb_atom_t atom, bool deleted);
    void SetTopLevel(xcb_window_t window, xcb_window_t topLevel);
    void OnBatchEnd();
    const std::vector<xcb_window_t>& Stacking();
    void RefreshClientList();
    void Track(const std::vector<xcb_window_t>& windows, xcb_query_tree_cookie_t rootTree);
    void Announce(xcb_window_t window);
    void HandOverPending();
    void Untrack(xcb_window_t window);
    void Unlist(xcb_window_t window, const Tracked& tracked);
    uint64_t KnownStart(int64_t pid, std::optional<uint64_t>& start);
    void RefreshActive(xcb_window_t window);
    void RefreshFrame(xcb_window_t window);
    void ApplyFrame(xcb_window_t window, const std::optional<FrameReading>& frame);
    void OnConfigure(const xcb_configure_notify_event_t& event, uint32_t sequence);
    bool FrameFollowsEvents(const Tracked& tracked) const;
    void RefreshHidden(xcb_window_t window);
    bool AllHidden(int64_t pid) const;
    void RefreshApplicationHidden(int64_t pid);
    xcb_window_t ClientOf(xcb_window_t window) const;

    bool Observed(int64_t pid, const ax::ElementRef& subject, const char* name) const;
    void NotifyObservers(int64_t pid, const ax::ElementRef& subject, const char* name);
    void NotifyWorkspace(const char* name);

    std::unique_ptr<Connection> c_;
    WindowReader reader_;
    DesktopEntries entries_;
    std::unordered_map<xcb_window_t, Tracked> tracked_;
    // Per process: how many of its windows are tracked, and how many of those are hidden.
    struct WindowCount {
        size_t windows = 0;
        size_t hidden = 0;
    };
    std::unordered_map<int64_t, WindowCount> windowCounts_;
    std::unordered_map<int64_t, std::vector<xcb_window_t>> windowsOf_;  // tracked, by pid
    // The client windows in the order the manager took them on, as last read.
    std::vector<xcb_window_t> clients_;
    // The client windows bottom to top, read again when asked for after the manager restacked.
    std::vector<xcb_window_t> stacking_;
    bool stackingStale_ = true;
    bool destroyedSeen_ = false;  // a tracked window was destroyed since the last refresh
    std::unordered_set<xcb_window_t> reconfigured_;  // in this batch, frames to read again
    std::unordered_map<xcb_window_t, xcb_window_t> clientOfFrame_;
    bool clientListChanged_ = false;
    std::optional<xcb_window_t> wmCheck_;  // the manager's check window, once asked
    bool supportsMoveResize_ = false;
    bool publishesExtents_ = false;
    std::set<int64_t> handOvers_;  // processes whose unannounced windows go to a new observer
    bool refreshing_ = false;      // within a refresh of the client list
    std::vector<std::shared_ptr<Landing>> landings_;
    // One timer for all the landings awaited, set for the earliest of their times.
    QTimer* landingTimer_ = nullptr;
    std::chrono::steady_clock::time_point landingDue_;
    std::vector<Reading> readings_;  // the open reading scopes, innermost last
    // The windows not tracked that were read for notifications since the last event was
    // handled: one event often makes several notifications about one window, and they share
    // one reading. Forgotten at every event, request and turn of the event loop.
    std::unordered_map<xcb_window_t, ReadingParts> recentParts_;
    // The processes found running since then: a notification's watchers read their
    // application's attributes many times.
    std::vector<int64_t> liveProcesses_;
    std::array<std::vector<xcb_atom_t>, 2> partAtoms_;  // the properties each part holds
    std::set<int64_t> hiddenApplications_;
    std::map<int64_t, Identity> identities_;
    // The processes that have shown a client window, with their start times. Each is a running
    // application until it ends, also while it has no window: an application that closes its
    // last window and opens the next one has not quit in between.
    // Its start tells it from a later process with the same id; it matters only once the
    // process has no window left, and is read then (none: not read yet).
    std::map<int64_t, std::optional<uint64_t>> applications_;
    // The processes of the running applications as last listed; dropped whenever what the list
    // is made of (the client list, the applications) changes.
    std::optional<std::vector<int64_t>> running_;
    std::chrono::steady_clock::time_point endedChecked_;  // when the processes were last asked
    xcb_window_t active_ = XCB_WINDOW_NONE;
    int64_t activePid_ = 0;  // stays with the last active application while none is
    std::unordered_map<int64_t, std::vector<std::weak_ptr<X11Observer>>> observers_;  // by pid
    std::multimap<std::string, Handler> workspaceHandlers_;
};

}  // namespace platform::x11
