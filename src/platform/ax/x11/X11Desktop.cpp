#include "platform/ax/x11/X11Desktop.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ax/x11/X11Observer.h"

namespace platform::x11 {
namespace {

using ax::Element;
using ax::ElementRef;
using ax::Value;

// How long a move or resize may wait for the window manager to place the window.
constexpr auto kLandingTimeout = std::chrono::milliseconds(300);
constexpr auto kLandingPoll = std::chrono::milliseconds(10);
constexpr int kSettledPolls = 3;

bool ProcessExists(int64_t pid) {
    return pid > 0 && !(kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// When the process started (clock ticks after boot), which tells it from a later process that
// gets the same id; none once it has ended, also while it waits as a zombie to be reaped. 0
// when /proc does not say but the process is there.
std::optional<uint64_t> ProcessStart(int64_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) {
        if (ProcessExists(pid)) return 0;
        return std::nullopt;
    }
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ')'.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X") return std::nullopt;
    std::string field;
    for (int i = 0; i < 18 && fields >> field;) ++i;  // ppid to itrealvalue
    uint64_t start = 0;
    fields >> start;
    return start;
}

bool Contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// X carries coordinates as 16-bit numbers; anything else cannot be asked for.
std::optional<int64_t> Coordinate(float value, int64_t low) {
    if (!std::isfinite(value)) return std::nullopt;
    const int64_t whole = std::llround(value);
    if (whole < low || whole > 32767) return std::nullopt;
    return whole;
}

}  // namespace

std::shared_ptr<Desktop> Desktop::Open() {
    std::unique_ptr<Connection> connection = Connection::Open();
    if (!connection) return nullptr;
    std::shared_ptr<Desktop> desktop(new Desktop(std::move(connection)));
    desktop->Start();
    return desktop;
}

Desktop::Desktop(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)), reader_(*c_) {}

Desktop::~Desktop() = default;

void Desktop::Start() {
    c_->SetEventHandler([this](const xcb_generic_event_t& event) { OnEvent(event); });
    // The desktop as it stands is the starting point: nothing is announced for it.
    for (xcb_window_t window : reader_.ClientStacking()) {
        Track(window);
        if (tracked_.contains(window)) Remember(tracked_[window].pid);
    }
    active_ = reader_.ActiveWindow();
    if (active_ != XCB_WINDOW_NONE) activePid_ = PidOf(active_);
    for (const auto& [window, tracked] : tracked_) {
        if (AllHidden(tracked.pid)) hiddenApplications_.insert(tracked.pid);
    }
    c_->Flush();
}

// ---- Accessibility -----------------------------------------------------------------------

bool Desktop::Available() {
    return !c_->Broken();
}

bool Desktop::APIEnabled() {
    return Available() && reader_.WindowManagerRunning();
}

bool Desktop::IsProcessTrusted(bool) {
    return Available();
}

ElementRef Desktop::SystemWideElement() {
    if (!Available()) return nullptr;
    return std::make_shared<Element>(Element::Kind::SystemWide, 0, 0);
}

ElementRef Desktop::ApplicationElement(int64_t processId) {
    if (processId <= 0) return nullptr;
    return std::make_shared<Element>(Element::Kind::Application, processId, processId);
}

std::optional<Value> Desktop::AttributeValue(const ElementRef& element, const std::string& name,
                                             int64_t* error) {
    int64_t code = ax::kSuccess;
    std::optional<Value> value;
    if (!element) {
        code = ax::kIllegalArgument;
    } else if (!Available()) {
        code = ax::kAPIDisabled;
    } else if (element->GetKind() == Element::Kind::SystemWide) {
        value = SystemWideValue(name, code);
    } else if (element->GetKind() == Element::Kind::Application) {
        value = ApplicationValue(element->ProcessID(), name, code);
    } else {
        value = WindowValue(element, name, code);
    }
    if (!value && code == ax::kSuccess) code = ax::kNoValue;
    if (error != nullptr) *error = value ? ax::kSuccess : code;
    return value;
}

std::optional<Value> Desktop::SystemWideValue(const std::string& name, int64_t& error) {
    if (name != ax::kFocusedApplicationAttribute) {
        error = ax::kAttributeUnsupported;
        return std::nullopt;
    }
    const xcb_window_t active = reader_.ActiveWindow();
    const int64_t pid = active != XCB_WINDOW_NONE ? PidOf(active) : 0;
    // Some application is always frontmost: with no active window, the one active last.
    const int64_t focused = pid > 0 ? pid : activePid_;
    if (focused <= 0) return std::nullopt;
    return Value::MakeElement(ApplicationElement(focused));
}

std::optional<Value> Desktop::ApplicationValue(int64_t pid, const std::string& name,
                                               int64_t& error) {
    if (!ProcessExists(pid)) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    if (name == ax::kRoleAttribute) return Value::MakeString("AXApplication");
    if (name == ax::kTitleAttribute) return Value::MakeString(IdentityOf(pid).name);
    if (name != ax::kWindowsAttribute) {
        error = ax::kAttributeUnsupported;
        return std::nullopt;
    }
    std::vector<ElementRef> windows;
    const std::vector<xcb_window_t> stacking = reader_.ClientStacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (PidOf(*it) == pid) windows.push_back(WindowElement(*it));
    }
    return Value::MakeArray(std::move(windows));
}

std::optional<Value> Desktop::WindowValue(const ElementRef& element, const std::string& name,
                                          int64_t& error) {
    const auto window = static_cast<xcb_window_t>(element->Handle());
    std::optional<Value> value;
    if (name == ax::kRoleAttribute) {
        if (reader_.Exists(window)) return Value::MakeString("AXWindow");
    } else if (name == ax::kTitleAttribute) {
        if (auto title = reader_.Title(window)) return Value::MakeString(*title);
    } else if (name == ax::kPositionAttribute || name == ax::kSizeAttribute) {
        const std::optional<FrameRect> frame = reader_.Frame(window);
        if (frame && name == ax::kPositionAttribute) return Value::MakePoint(frame->x, frame->y);
        if (frame) return Value::MakeSize(frame->width, frame->height);
    } else if (name == ax::kSubroleAttribute) {
        return WindowSubrole(window, error);
    } else if (name == ax::kMinimizedAttribute) {
        return WindowState(window, c_->Ewmh()->_NET_WM_STATE_HIDDEN, error);
    } else if (name == ax::kModalAttribute) {
        return WindowState(window, c_->Ewmh()->_NET_WM_STATE_MODAL, error);
    } else if (name == ax::kCloseButtonAttribute) {
        return CloseButton(element, error);
    } else {
        error = ax::kAttributeUnsupported;
        return std::nullopt;
    }
    error = ax::kInvalidElement;
    return std::nullopt;
}

std::optional<Value> Desktop::WindowState(xcb_window_t window, xcb_atom_t state, int64_t& error) {
    bool gone = false;
    const std::vector<xcb_atom_t> states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    if (gone) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    return Value::MakeBoolean(Contains(states, state));
}

std::optional<Value> Desktop::WindowSubrole(xcb_window_t window, int64_t& error) {
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    const Property types = reader_.Read(window, e._NET_WM_WINDOW_TYPE, 1u << 12);
    if (types.gone) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    // Without a type, a transient window is a dialog and any other a normal window.
    if (!types.present) {
        const bool transient = reader_.Read(window, XCB_ATOM_WM_TRANSIENT_FOR, 4).present;
        return Value::MakeString(transient ? "AXDialog" : "AXStandardWindow");
    }
    for (uint32_t type : types.Cardinals()) {
        if (type == e._NET_WM_WINDOW_TYPE_NORMAL) return Value::MakeString("AXStandardWindow");
        if (type == e._NET_WM_WINDOW_TYPE_DIALOG) return Value::MakeString("AXDialog");
        if (type == e._NET_WM_WINDOW_TYPE_UTILITY || type == e._NET_WM_WINDOW_TYPE_TOOLBAR ||
            type == e._NET_WM_WINDOW_TYPE_MENU)
            return Value::MakeString("AXFloatingWindow");
    }
    return Value::MakeString("AXUnknown");
}

std::optional<Value> Desktop::CloseButton(const ElementRef& window, int64_t& error) {
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    const auto id = static_cast<xcb_window_t>(window->Handle());
    const Property allowed = reader_.Read(id, e._NET_WM_ALLOWED_ACTIONS, 1u << 12);
    if (allowed.gone) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    const std::vector<uint32_t> actions = allowed.Cardinals();
    if (allowed.present && !Contains({actions.begin(), actions.end()}, e._NET_WM_ACTION_CLOSE)) {
        error = ax::kNoValue;
        return std::nullopt;
    }
    return Value::MakeElement(window);
}

int64_t Desktop::SetAttributeValue(const ElementRef& element, const std::string& name,
                                   const Value& value) {
    if (!element) return ax::kIllegalArgument;
    if (!Available()) return ax::kAPIDisabled;
    const bool position = name == ax::kPositionAttribute;
    const bool size = name == ax::kSizeAttribute;
    if (!position && !size) {
        const bool known = name == ax::kTitleAttribute || name == ax::kRoleAttribute ||
                           name == ax::kSubroleAttribute || name == ax::kMinimizedAttribute ||
                           name == ax::kModalAttribute || name == ax::kWindowsAttribute ||
                           name == ax::kCloseButtonAttribute;
        return known ? ax::kAttributeNotSettable : ax::kAttributeUnsupported;
    }
    if (element->GetKind() != Element::Kind::Window) return ax::kAttributeUnsupported;
    if (value.type != (position ? Value::Type::Point : Value::Type::Size))
        return ax::kIllegalArgument;

    FrameRect target;
    const auto first = Coordinate(position ? value.x : value.width, position ? -32768 : 1);
    const auto second = Coordinate(position ? value.y : value.height, position ? -32768 : 1);
    if (!first || !second) return ax::kIllegalArgument;
    if (position) target = {*first, *second, 0, 0};
    if (size) target = {0, 0, *first, *second};
    return MoveResize(static_cast<xcb_window_t>(element->Handle()), target, position);
}

int64_t Desktop::MoveResize(xcb_window_t window, const FrameRect& target, bool move) {
    const std::vector<uint32_t> extents = reader_.FrameExtents(window);
    const std::vector<uint32_t> shadows = reader_.ClientSideShadows(window);
    if (!reader_.Exists(window)) return ax::kInvalidElement;

    // The frame's outer corner goes to the point (north-west gravity); the size asked of the
    // client is the frame's less the decorations, plus the client's own shadows.
    FrameRect client;
    client.x = target.x - shadows[0];
    client.y = target.y - shadows[2];
    client.width = target.width - extents[0] - extents[1] + shadows[0] + shadows[1];
    client.height = target.height - extents[2] - extents[3] + shadows[2] + shadows[3];
    if (!move && (client.width < 1 || client.height < 1)) return ax::kIllegalArgument;

    const uint32_t flags =
        move ? (XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y)
             : (XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    SendMoveResize(window, client, flags);
    if (!reader_.Exists(window)) return ax::kInvalidElement;
    AwaitLanding(window, target, move);
    return ax::kSuccess;
}

void Desktop::SendMoveResize(xcb_window_t window, const FrameRect& client, uint32_t flags) {
    if (reader_.Supports(c_->Ewmh()->_NET_MOVERESIZE_WINDOW)) {
        xcb_ewmh_request_moveresize_window(
            c_->Ewmh(), c_->ScreenNumber(), window, XCB_GRAVITY_NORTH_WEST,
            XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
            static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(flags),
            static_cast<uint32_t>(client.x), static_cast<uint32_t>(client.y),
            static_cast<uint32_t>(client.width), static_cast<uint32_t>(client.height));
    } else if ((flags & XCB_EWMH_MOVERESIZE_WINDOW_X) != 0) {
        const int32_t values[] = {static_cast<int32_t>(client.x), static_cast<int32_t>(client.y)};
        xcb_configure_window(c_->Raw(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    } else {
        const uint32_t values[] = {static_cast<uint32_t>(client.width),
                                   static_cast<uint32_t>(client.height)};
        xcb_configure_window(c_->Raw(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    c_->Flush();
}

// The window manager places the window when it gets to it. Wait briefly until the frame is
// where it was asked to be, or has moved and settled elsewhere (size limits, steps); a request
// the manager ignores costs the whole wait. The request reached the window while it was there:
// an application that closes the window meanwhile (perhaps because it took the frame) ends the
// wait, not the request's success.
void Desktop::AwaitLanding(xcb_window_t window, const FrameRect& target, bool move) {
    const auto deadline = std::chrono::steady_clock::now() + kLandingTimeout;
    const std::optional<FrameRect> start = reader_.Frame(window);
    std::optional<FrameRect> last = start;
    int unchanged = 0;
    while (last) {
        const bool landed = move ? (last->x == target.x && last->y == target.y)
                                 : (last->width == target.width && last->height == target.height);
        if (landed || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(kLandingPoll);
        const std::optional<FrameRect> frame = reader_.Frame(window);
        unchanged = frame && *frame == *last && *frame != *start ? unchanged + 1 : 0;
        if (unchanged >= kSettledPolls) return;
        last = frame;
    }
}

std::shared_ptr<ax::Observer> Desktop::NewObserver() {
    return std::make_shared<X11Observer>(weak_from_this());
}

void Desktop::Watch(std::weak_ptr<X11Observer> observer) {
    std::erase_if(observers_, [](const auto& o) { return o.expired(); });
    observers_.push_back(std::move(observer));
}

// ---- Workspace ---------------------------------------------------------------------------

// The applications with windows in the server's list (also those whose events are still on
// their way), then those that have had a window and still run; and this program, with or
// without a window of its own.
std::vector<workspace::RunningApplication> Desktop::RunningApplications() {
    std::vector<int64_t> pids;
    const auto add = [&pids](int64_t pid) {
        if (pid > 0 && std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
    };
    for (xcb_window_t window : reader_.ClientList()) add(PidOf(window));
    ForgetEnded();
    for (const auto& [pid, start] : applications_) add(pid);
    add(getpid());

    std::vector<workspace::RunningApplication> applications;
    for (int64_t pid : pids) {
        const Identity identity = IdentityOf(pid);
        applications.push_back({pid, identity.bundleId, identity.name, identity.executable});
    }
    return applications;
}

void Desktop::AddObserver(const std::string& name, Handler handler) {
    workspaceHandlers_.emplace(name, std::move(handler));
}

// ---- Window list -------------------------------------------------------------------------

std::optional<windowlist::WindowInfo> Desktop::Describe(xcb_window_t window) {
    const std::optional<FrameRect> frame = reader_.Frame(window);
    const std::optional<bool> viewable = reader_.Viewable(window);
    const std::optional<std::string> title = reader_.Title(window);
    if (!frame || !viewable || !title) return std::nullopt;
    bool gone = false;
    const auto states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    windowlist::WindowInfo info;
    info.number = window;
    info.left = frame->x;
    info.top = frame->y;
    info.width = frame->width;
    info.height = frame->height;
    info.ownerProcessId = PidOf(window);
    info.ownerName = IdentityOf(info.ownerProcessId).name;
    info.title = *title;
    info.onScreen = *viewable && !Contains(states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    return info;
}

std::vector<windowlist::WindowInfo> Desktop::Windows() {
    std::vector<windowlist::WindowInfo> windows;
    const std::vector<xcb_window_t> stacking = reader_.ClientStacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (auto info = Describe(*it)) windows.push_back(std::move(*info));
    }
    return windows;
}

std::optional<windowlist::WindowInfo> Desktop::Window(uint64_t number) {
    const std::vector<xcb_window_t> clients = reader_.ClientList();
    if (std::find(clients.begin(), clients.end(), number) == clients.end()) return std::nullopt;
    return Describe(static_cast<xcb_window_t>(number));
}

uint64_t Desktop::WindowNumberAtPoint(double x, double y, uint64_t below) {
    const std::vector<windowlist::WindowInfo> windows = Windows();
    auto start = windows.begin();
    if (below != 0) {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [below](const auto& w) { return w.number == below; });
        if (found != windows.end()) start = found + 1;
    }
    for (auto it = start; it != windows.end(); ++it) {
        const bool inside =
            x >= it->left && x < it->left + it->width && y >= it->top && y < it->top + it->height;
        if (it->onScreen && inside) return it->number;
    }
    return 0;
}

void Desktop::PointerPosition(double& x, double& y) {
    int64_t px = 0, py = 0;
    reader_.Pointer(px, py);
    x = static_cast<double>(px);
    y = static_cast<double>(py);
}

// ---- Identity ----------------------------------------------------------------------------

ElementRef Desktop::WindowElement(xcb_window_t window) {
    return std::make_shared<Element>(Element::Kind::Window, window, PidOf(window));
}

int64_t Desktop::PidOf(xcb_window_t window) {
    const auto it = tracked_.find(window);
    return it != tracked_.end() ? it->second.pid : reader_.ProcessId(window);
}

std::vector<xcb_window_t> Desktop::WindowsOf(int64_t pid) const {
    std::vector<xcb_window_t> windows;
    for (const auto& [window, tracked] : tracked_) {
        if (tracked.pid == pid) windows.push_back(window);
    }
    return windows;
}

Desktop::Identity Desktop::IdentityOf(int64_t pid) {
    if (const auto cached = identities_.find(pid); cached != identities_.end())
        return cached->second;
    std::vector<xcb_window_t> windows = WindowsOf(pid);
    Identity identity{"", ProcessName(pid), ExecutablePath(pid)};
    if (windows.empty()) return identity;

    const xcb_window_t window = windows.front();
    WindowIdentity said;
    said.applicationId = reader_.Read(window, c_->GtkApplicationId(), 1024).bytes;
    said.desktopFile = reader_.Read(window, c_->KdeDesktopFile(), 1024).bytes;
    if (const std::optional<WindowClass> wmClass = reader_.Class(window)) {
        said.classInstance = wmClass->instance;
        said.className = wmClass->className;
    }
    if (const std::optional<DesktopEntry> entry = entries_.Find(said)) {
        identity.bundleId = entry->id;
        if (!entry->name.empty()) identity.name = entry->name;
    } else if (!said.className.empty()) {
        identity.bundleId = said.className;
        identity.name = said.className;
    }
    identities_[pid] = identity;
    return identity;
}

bool Desktop::Remember(int64_t pid) {
    if (pid <= 0) return false;
    const uint64_t start = ProcessStart(pid).value_or(0);
    const auto known = applications_.find(pid);
    if (known != applications_.end() && known->second == start) return false;
    // A process that reuses the id of one that ended is another application.
    identities_.erase(pid);
    applications_[pid] = start;
    return true;
}

size_t Desktop::ForgetEnded() {
    size_t ended = 0;
    for (auto it = applications_.begin(); it != applications_.end();) {
        const int64_t pid = it->first;
        if (!WindowsOf(pid).empty() || ProcessStart(pid) == it->second) {
            ++it;
            continue;
        }
        identities_.erase(pid);
        hiddenApplications_.erase(pid);
        it = applications_.erase(it);
        ++ended;
    }
    return ended;
}

std::string Desktop::ProcessName(int64_t pid) const {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string Desktop::ExecutablePath(int64_t pid) const {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : path.string();
}

// ---- Events ------------------------------------------------------------------------------

void Desktop::OnEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (e.window == c_->Root()) {
                OnRootProperty(e.atom);
            } else {
                OnClientProperty(e.window, e.atom);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (const xcb_window_t client = ClientOf(e.window)) RefreshFrame(client);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (const auto it = tracked_.find(e.window); it != tracked_.end()) {
                it->second.topLevel = reader_.TopLevelOf(e.window);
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
    if (atom == e._NET_CLIENT_LIST_STACKING || atom == e._NET_CLIENT_LIST) RefreshClientList();
    if (atom == e._NET_ACTIVE_WINDOW) RefreshActive();
}

void Desktop::OnClientProperty(xcb_window_t window, xcb_atom_t atom) {
    if (!tracked_.contains(window)) return;
    if (atom == c_->Ewmh()->_NET_WM_STATE) RefreshHidden(window);
    if (atom == c_->Ewmh()->_NET_FRAME_EXTENTS) RefreshFrame(window);
    // A client that names its window twice (both title properties) has retitled it once.
    const bool netName = atom == c_->Ewmh()->_NET_WM_NAME;
    if (netName ||
        (atom == XCB_ATOM_WM_NAME && !reader_.Read(window, c_->Ewmh()->_NET_WM_NAME, 4).present))
        NotifyObservers(tracked_[window].pid, WindowElement(window), "AXTitleChanged");
}

xcb_window_t Desktop::ClientOf(xcb_window_t window) const {
    if (tracked_.contains(window)) return window;
    for (const auto& [client, tracked] : tracked_) {
        if (tracked.topLevel == window) return client;
    }
    return XCB_WINDOW_NONE;
}

void Desktop::Track(xcb_window_t window) {
    // Listen first, so that no change between reading and listening goes unseen.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_->Raw(), window, XCB_CW_EVENT_MASK, &mask);
    Tracked tracked;
    const std::optional<FrameRect> frame = reader_.Frame(window);
    if (!frame) return;
    tracked.frame = *frame;
    tracked.pid = reader_.ProcessId(window);
    tracked.topLevel = reader_.TopLevelOf(window);
    bool gone = false;
    const auto states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    tracked.hidden = Contains(states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    if (!gone) tracked_[window] = tracked;
}

void Desktop::RefreshClientList() {
    const std::vector<xcb_window_t> fresh = reader_.ClientStacking();
    std::set<int64_t> closing;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (std::find(fresh.begin(), fresh.end(), it->first) != fresh.end()) {
            ++it;
            continue;
        }
        closing.insert(it->second.pid);
        it = tracked_.erase(it);
    }
    std::vector<xcb_window_t> added;
    size_t launched = 0;
    for (xcb_window_t window : fresh) {
        if (tracked_.contains(window)) continue;
        Track(window);
        if (!tracked_.contains(window)) continue;
        if (Remember(tracked_[window].pid)) ++launched;
        added.push_back(window);
    }
    // An application without windows is neither hidden nor shown.
    for (int64_t pid : closing)
        if (WindowsOf(pid).empty()) hiddenApplications_.erase(pid);

    const size_t ended = closing.empty() ? 0 : ForgetEnded();
    for (size_t i = 0; i < ended; ++i) NotifyWorkspace(workspace::kDidTerminateApplication);
    for (size_t i = 0; i < launched; ++i) NotifyWorkspace(workspace::kDidLaunchApplication);
    for (xcb_window_t window : added) {
        const int64_t pid = PidOf(window);
        NotifyObservers(pid, WindowElement(window), "AXWindowCreated");
        RefreshApplicationHidden(pid);
    }
}

void Desktop::RefreshActive() {
    const xcb_window_t window = reader_.ActiveWindow();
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
    const std::optional<FrameRect> frame = reader_.Frame(window);
    const auto it = tracked_.find(window);
    if (!frame || it == tracked_.end()) return;
    const FrameRect before = it->second.frame;
    it->second.frame = *frame;
    const int64_t pid = it->second.pid;
    const ElementRef element = WindowElement(window);
    if (frame->x != before.x || frame->y != before.y) {
        NotifyObservers(pid, element, "AXWindowMoved");
        NotifyObservers(pid, element, "AXMoved");
    }
    if (frame->width != before.width || frame->height != before.height) {
        NotifyObservers(pid, element, "AXWindowResized");
        NotifyObservers(pid, element, "AXResized");
    }
}

void Desktop::RefreshHidden(xcb_window_t window) {
    bool gone = false;
    const auto states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    const auto it = tracked_.find(window);
    if (gone || it == tracked_.end()) return;
    const bool hidden = Contains(states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    if (hidden == it->second.hidden) return;
    it->second.hidden = hidden;
    const int64_t pid = it->second.pid;
    NotifyObservers(pid, WindowElement(window),
                    hidden ? "AXWindowMiniaturized" : "AXWindowDeminiaturized");
    RefreshApplicationHidden(pid);
}

// An application counts as hidden while every one of its windows is.
bool Desktop::AllHidden(int64_t pid) const {
    const std::vector<xcb_window_t> windows = WindowsOf(pid);
    return pid > 0 && !windows.empty() &&
           std::all_of(windows.begin(), windows.end(),
                       [this](xcb_window_t window) { return tracked_.at(window).hidden; });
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

void Desktop::NotifyObservers(int64_t pid, const ElementRef& subject, const char* name) {
    if (pid <= 0) return;
    std::vector<std::shared_ptr<X11Observer>> targets;
    for (const auto& weak : observers_) {
        std::shared_ptr<X11Observer> observer = weak.lock();
        if (observer && observer->ProcessId() == pid) targets.push_back(std::move(observer));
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
