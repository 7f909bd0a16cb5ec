// An in-memory desktop of applications and windows for tests. It answers the accessibility,
// workspace and window-list services with the meanings the X11 backend gives them, and each
// change fires the notifications that the same change would cause on X11, queued on the main
// thread's event loop as X events would come.
//
// Notifications per change (the element each carries is in brackets):
// - a window appears in the client list: "AXWindowCreated" [window]; the workspace's
//   DidLaunch first when it is the first window the application ever listed (from then on
//   the application runs, with or without windows, until it is terminated). A creation that
//   no observer of the application listens for is handed, once, to the first observer that
//   registers "AXWindowCreated" later (on the next delivery round);
// - a window leaves the client list: nothing, also for the application's last window;
// - an application that has listed a window is terminated: the workspace's DidTerminate;
// - the active window changes to another application's window: "AXApplicationDeactivated"
//   [old application] with the workspace's DidDeactivate, then "AXApplicationActivated" [new
//   application] with DidActivate, then "AXFocusedWindowChanged" and "AXMainWindowChanged"
//   [window]; within one application only the last two. No active window keeps the last
//   active application focused;
// - the frame moves: "AXWindowMoved" then "AXMoved" [window]; it changes size:
//   "AXWindowResized" then "AXResized" [window]; a move with a resize gives all four, the
//   moves first; a request that changes nothing fires nothing;
// - minimised: "AXWindowMiniaturized" [window], then "AXApplicationHidden" [application] with
//   the workspace's DidHide when all the application's windows are minimised now;
//   restored: "AXWindowDeminiaturized" [window], then "AXApplicationShown" [application] with
//   DidUnhide when all of them were minimised before;
// - retitled: "AXTitleChanged" [window].
// Titles read back as UTF-8 whatever bytes the application set: invalid sequences become
// replacement characters.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ax/Accessibility.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace platform::ax::fake {

// _NET_WM_WINDOW_TYPE of a window.
enum class WindowType { Normal, Dialog, Utility, Toolbar, Menu, Splash };

struct Application {
    int64_t processId = 0;
    std::string name;
    std::string bundleIdentifier;
    std::string executablePath;
};

struct Window {
    uint64_t id = 0;  // assigned by the desktop when 0
    int64_t processId = 0;
    std::string title{};
    WindowType type = WindowType::Normal;
    float left = 0, top = 0, width = 320, height = 240;
    bool minimized = false;
    bool modal = false;
    bool closeButton = true;
    bool mapped = true;  // an unmapped window never reaches the client list
    // Size hints: a size set through the interface is held within the limits and, with an
    // increment, snapped down to base plus whole steps (as terminals do).
    std::optional<std::pair<float, float>> minSize{};
    std::optional<std::pair<float, float>> maxSize{};
    std::optional<std::pair<float, float>> baseSize{};
    std::optional<std::pair<float, float>> increment{};
    bool refusesMove = false;
    bool refusesResize = false;
};

class FakeDesktop : public Service,
                    public workspace::Service,
                    public windowlist::Service,
                    public std::enable_shared_from_this<FakeDesktop> {
public:
    static std::shared_ptr<FakeDesktop> Create();
    FakeDesktop() = default;

    // ---- The applications' side ----
    // A started application lists nothing and fires nothing until its first window appears.
    void Launch(const Application& application);
    void Terminate(int64_t processId);
    // The new window's id; 0 when its application does not run.
    uint64_t CreateWindow(fake::Window window);
    void DestroyWindow(uint64_t id);
    void MoveWindow(uint64_t id, float left, float top);
    void ResizeWindow(uint64_t id, float width, float height);
    void Minimize(uint64_t id);
    void Restore(uint64_t id);
    // Focuses and raises the window (restoring it when minimised).
    void Activate(uint64_t id);
    void HideApplication(int64_t processId);
    void ShowApplication(int64_t processId);
    void SetTitle(uint64_t id, const std::string& title);

    // ---- State for tests ----
    std::optional<fake::Window> WindowState(uint64_t id) const;
    bool IsApplicationHidden(int64_t processId) const;
    // The menu-bar height: also the work area's top inset that the system reports.
    void SetTopInset(int64_t inset);
    int64_t TopInset() const { return topInset_; }
    void SetPointer(double x, double y);
    // Makes the window answer the attribute with this value whatever it holds (none: the
    // attribute is missing).
    void OverrideAttribute(uint64_t id, const std::string& name, std::optional<Value> value);
    void SetAvailable(bool available) { available_ = available; }
    void SetAPIEnabled(bool enabled) { apiEnabled_ = enabled; }
    int64_t TrustPrompts() const { return trustPrompts_; }
    void SetSystemWideElementMissing(bool missing) { systemWideMissing_ = missing; }
    void SetObserverCreateError(int64_t code) { observerCreateError_ = code; }
    void SetAddNotificationError(const std::string& name, int64_t code);
    // Sends a notification to the process's observers as the system would, also one without
    // a name (which reaches every observer of the process).
    void PostNotification(int64_t processId, const ElementRef& element,
                          const std::optional<std::string>& name);

    // Delivers the queued notifications and those they cause, at most the given number of
    // rounds; whether the queue is empty afterwards.
    bool ProcessEvents(int maxRounds = 100);

    // ---- Accessibility ----
    bool Available() override { return available_; }
    bool APIEnabled() override { return available_ && apiEnabled_; }
    bool IsProcessTrusted(bool prompt) override;
    ElementRef SystemWideElement() override;
    ElementRef ApplicationElement(int64_t processId) override;
    std::optional<Value> AttributeValue(const ElementRef& element, const std::string& name,
                                        int64_t* error = nullptr) override;
    int64_t SetAttributeValue(const ElementRef& element, const std::string& name,
                              const Value& value) override;
    std::shared_ptr<Observer> NewObserver() override;

    // ---- Workspace ----
    std::vector<workspace::RunningApplication> RunningApplications() override;
    void AddObserver(const std::string& name, Handler handler) override;

    // ---- Window list ----
    std::vector<windowlist::WindowInfo> Windows() override;
    std::optional<windowlist::WindowInfo> Window(uint64_t number) override;
    uint64_t WindowNumberAtPoint(double x, double y, uint64_t below) override;
    void PointerPosition(double& x, double& y) override;

private:
    class FakeObserver;
    struct AxNotice {
        int64_t processId;
        ElementRef element;
        std::optional<std::string> name;
    };
    struct WorkspaceNotice {
        std::string name;
    };
    using Notice = std::variant<AxNotice, WorkspaceNotice>;

    fake::Window* Find(uint64_t id);
    const fake::Window* Find(uint64_t id) const;
    ElementRef WindowElement(const fake::Window& window);
    std::vector<uint64_t> ListedWindows(int64_t processId) const;  // front to back
    bool AllMinimized(int64_t processId) const;
    void Raise(uint64_t id);
    void Unstack(uint64_t id);
    void ChangeFrame(fake::Window& window, float left, float top, float width, float height);
    void SetMinimized(fake::Window& window, bool minimized);
    void FocusApplication(int64_t processId);
    void Unlist(uint64_t id);
    std::optional<Value> WindowAttribute(fake::Window& window, const std::string& name,
                                         int64_t& error);
    std::optional<Value> ApplicationAttribute(int64_t processId, const std::string& name,
                                              int64_t& error);
    std::optional<Value> SystemWideAttribute(const std::string& name, int64_t& error);
    int64_t SetWindowAttribute(fake::Window& window, const std::string& name, const Value& value);
    windowlist::WindowInfo InfoOf(const fake::Window& window) const;

    // Hands the application's windows whose creation no observer has heard to its observers.
    void HandOverNewWindows(int64_t processId);
    void PostAx(int64_t processId, const ElementRef& element, const std::string& name);
    void PostWorkspace(const std::string& name);
    void Enqueue(Notice notice);
    void ScheduleDelivery();
    void DeliverRound();
    void Deliver(const AxNotice& notice);
    void Deliver(const WorkspaceNotice& notice);

    std::map<int64_t, Application> applications_;
    std::set<int64_t> listedApplications_;  // running: have listed a window, not terminated
    std::map<uint64_t, fake::Window> windows_;
    std::vector<uint64_t> stacking_;  // listed windows, bottom to top
    std::map<uint64_t, ElementRef> windowElements_;
    std::map<int64_t, ElementRef> applicationElements_;
    ElementRef systemWide_;
    std::map<std::pair<uint64_t, std::string>, std::optional<Value>> overrides_;
    uint64_t nextWindowId_ = 0x1400001;
    std::optional<uint64_t> activeWindow_;
    int64_t focusedProcess_ = 0;
    int64_t topInset_ = 0;
    double pointerX_ = 0, pointerY_ = 0;

    bool available_ = true;
    bool apiEnabled_ = true;
    bool systemWideMissing_ = false;
    int64_t trustPrompts_ = 0;
    int64_t observerCreateError_ = 0;
    std::map<std::string, int64_t> addNotificationErrors_;

    std::vector<std::weak_ptr<FakeObserver>> observers_;
    std::map<std::string, std::vector<Handler>> workspaceHandlers_;
    std::deque<Notice> queue_;
    std::map<uint64_t, int64_t> unannounced_;  // window: process, created unheard
    bool deliveryScheduled_ = false;
};

}  // namespace platform::ax::fake
