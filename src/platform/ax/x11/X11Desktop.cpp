#include "platform/ax/x11/X11Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/ax/x11/X11Observer.h"

namespace platform::x11 {
namespace {

using ax::Element;
using ax::ElementRef;
using ax::Value;

// How long a new window's creation waits for the window manager's frame extents.
constexpr auto kExtentsLimit = std::chrono::milliseconds(250);
// How long a window's configure events must have fallen quiet before a request counts as
// answered where the window does not stand as asked.
constexpr auto kLandingQuiet = std::chrono::milliseconds(40);

bool ProcessExists(int64_t pid) {
    return pid > 0 && !(kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// When the process started (clock ticks after boot), which tells it from a later process that
// gets the same id; none once it has ended, also while it waits as a zombie to be reaped. 0
// when /proc does not say but the process is there.
std::optional<uint64_t> ProcessStart(int64_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::array<char, 1024> buffer{};
    ssize_t length = -1;
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        length = ::read(fd, buffer.data(), buffer.size() - 1);
        ::close(fd);
    }
    if (length <= 0) {
        if (ProcessExists(pid)) return 0;
        return std::nullopt;
    }
    const std::string_view stat(buffer.data(), static_cast<size_t>(length));
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ')'.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos) return 0;
    std::istringstream fields(std::string(stat.substr(nameEnd + 1)));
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
    c_->SetBatchEndHandler([this] { OnBatchEnd(); });
    RefreshSupported();
    // The desktop as it stands is the starting point: nothing is announced for it.
    clients_ = reader_.ClientList();
    Track(clients_);
    for (const auto& [window, tracked] : tracked_) Remember(tracked.pid);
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

// Asked every second by the upkeep: the answer is kept until the event stream says that the
// manager changed (the root's check property) or ended (its check window destroyed).
bool Desktop::APIEnabled() {
    if (!Available()) return false;
    if (!wmCheck_) {
        wmCheck_ = reader_.WindowManagerCheck();
        if (*wmCheck_ != XCB_WINDOW_NONE) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_->Raw(), *wmCheck_, XCB_CW_EVENT_MASK, &mask);
            c_->Flush();
        }
    }
    return *wmCheck_ != XCB_WINDOW_NONE;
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
    if (element && !readings_.empty() && readings_.back().element &&
        *readings_.back().element == *element) {
        auto& values = readings_.back().values;
        auto found = values.find(name);
        if (found == values.end()) {
            std::optional<Value> read = ReadAttribute(element, name, code);
            found = values.emplace(name, std::make_pair(std::move(read), code)).first;
        }
        value = found->second.first;
        code = found->second.second;
    } else {
        value = ReadAttribute(element, name, code);
    }
    if (error != nullptr) *error = value ? ax::kSuccess : code;
    return value;
}

void Desktop::BeginReading(const ElementRef& element) {
    readings_.push_back({element, {}, {}});
}

// Within a reading scope, the first request about its window reads everything the engine asks
// of a window with one batch of requests; the later ones are answered from it.
const WindowParts* Desktop::PartsOf(xcb_window_t window, Part part) {
    if (readings_.empty()) return nullptr;
    Reading& reading = readings_.back();
    if (!reading.element || reading.element->GetKind() != Element::Kind::Window ||
        reading.element->Handle() != window)
        return nullptr;
    auto& parts = reading.parts[static_cast<size_t>(part)];
    if (!parts) parts = ReadParts(window, part);
    return parts.get();
}

std::shared_ptr<const WindowParts> Desktop::ReadParts(xcb_window_t window, Part part) {
    // What names a tracked window changes only with its properties, whose events say so.
    const auto tracked = tracked_.find(window);
    const bool naming = part == Part::Naming && tracked != tracked_.end();
    if (naming && tracked->second.naming) return tracked->second.naming;
    ReadingParts& recent = recentParts_[window];
    auto& parts = recent[static_cast<size_t>(part)];
    if (parts) return parts;
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    parts = std::make_shared<const WindowParts>(
        part == Part::Naming
            ? reader_.ReadParts(window, {e._NET_WM_WINDOW_TYPE, XCB_ATOM_WM_TRANSIENT_FOR}, true,
                                false)
            : reader_.ReadParts(window, {e._NET_WM_STATE, e._NET_WM_ALLOWED_ACTIONS}, false,
                                true));
    if (!forgetScheduled_) {
        forgetScheduled_ = true;
        QMetaObject::invokeMethod(c_.get(), [this] { ForgetReadings(); }, Qt::QueuedConnection);
    }
    if (naming) tracked->second.naming = parts;
    return parts;
}

Property Desktop::PropertyOf(xcb_window_t window, xcb_atom_t atom) {
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    const Part part = atom == e._NET_WM_STATE || atom == e._NET_WM_ALLOWED_ACTIONS
                          ? Part::Placement
                          : Part::Naming;
    if (const WindowParts* parts = PartsOf(window, part)) {
        const auto found = parts->properties.find(atom);
        if (found != parts->properties.end()) return found->second;
    }
    return reader_.Read(window, atom, 1u << 16);
}

void Desktop::EndReading() {
    if (!readings_.empty()) readings_.pop_back();
}

std::optional<Value> Desktop::ReadAttribute(const ElementRef& element, const std::string& name,
                                            int64_t& code) {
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
    return value;
}

std::optional<Value> Desktop::SystemWideValue(const std::string& name, int64_t& error) {
    if (name != ax::kFocusedApplicationAttribute) {
        error = ax::kAttributeUnsupported;
        return std::nullopt;
    }
    // As the event stream last told it. Some application is always frontmost: with no active
    // window, the one active last.
    const int64_t focused = activePid_;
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
    const std::vector<xcb_window_t>& stacking = Stacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const auto tracked = tracked_.find(*it);
        if (tracked != tracked_.end() && tracked->second.pid == pid)
            windows.push_back(WindowElement(*it));
    }
    return Value::MakeArray(std::move(windows));
}

std::optional<Value> Desktop::WindowValue(const ElementRef& element, const std::string& name,
                                          int64_t& error) {
    const auto window = static_cast<xcb_window_t>(element->Handle());
    std::optional<Value> value;
    if (name == ax::kRoleAttribute) {
        const WindowParts* parts = PartsOf(window, Part::Naming);
        if (parts ? parts->exists : reader_.Exists(window)) return Value::MakeString("AXWindow");
    } else if (name == ax::kTitleAttribute) {
        const WindowParts* parts = PartsOf(window, Part::Naming);
        if (auto title = parts ? parts->title : reader_.Title(window))
            return Value::MakeString(*title);
    } else if (name == ax::kPositionAttribute || name == ax::kSizeAttribute) {
        const WindowParts* parts = PartsOf(window, Part::Placement);
        const std::optional<FrameRect> frame =
            parts ? (parts->frame ? std::optional<FrameRect>(parts->frame->frame) : std::nullopt)
                  : reader_.Frame(window);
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
    const Property states = PropertyOf(window, c_->Ewmh()->_NET_WM_STATE);
    if (states.gone) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    const std::vector<uint32_t> atoms = states.Cardinals();
    return Value::MakeBoolean(Contains({atoms.begin(), atoms.end()}, state));
}

std::optional<Value> Desktop::WindowSubrole(xcb_window_t window, int64_t& error) {
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    const Property types = PropertyOf(window, e._NET_WM_WINDOW_TYPE);
    if (types.gone) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    // Without a type, a transient window is a dialog and any other a normal window.
    if (!types.present) {
        const bool transient = PropertyOf(window, XCB_ATOM_WM_TRANSIENT_FOR).present;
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
    const Property allowed = PropertyOf(id, e._NET_WM_ALLOWED_ACTIONS);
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

    return SetFrame(element, position ? std::optional<Value>(value) : std::nullopt,
                    size ? std::optional<Value>(value) : std::nullopt);
}

int64_t Desktop::SetFrame(const ElementRef& window, const std::optional<Value>& position,
                          const std::optional<Value>& size) {
    if (!window || (!position && !size)) return ax::kIllegalArgument;
    if (!Available()) return ax::kAPIDisabled;
    if (window->GetKind() != Element::Kind::Window) return ax::kAttributeUnsupported;
    FrameRect target;
    if (position) {
        const auto x = Coordinate(position->x, -32768), y = Coordinate(position->y, -32768);
        if (position->type != Value::Type::Point || !x || !y) return ax::kIllegalArgument;
        target.x = *x;
        target.y = *y;
    }
    if (size) {
        const auto width = Coordinate(size->width, 1), height = Coordinate(size->height, 1);
        if (size->type != Value::Type::Size || !width || !height) return ax::kIllegalArgument;
        target.width = *width;
        target.height = *height;
    }
    return MoveResize(static_cast<xcb_window_t>(window->Handle()), target, position.has_value(),
                      size.has_value());
}

// The request is sent and nothing waits for it: the window manager places the window when it
// gets to it, and its events tell where the window went.
int64_t Desktop::MoveResize(xcb_window_t window, const FrameRect& target, bool move, bool resize) {
    const WindowParts* parts = PartsOf(window, Part::Placement);
    if (parts ? !parts->exists : !reader_.Exists(window)) return ax::kInvalidElement;
    recentParts_.erase(window);
    const auto tracked = tracked_.find(window);
    std::optional<FrameReading> frame;
    if (tracked != tracked_.end()) {
        frame = tracked->second.frame;
    } else {
        frame = reader_.ReadFrame(window);
        if (!frame) return ax::kInvalidElement;
    }
    const auto& extents = frame->extents;
    const auto& shadows = frame->shadows;

    // The frame's outer corner goes to the point (north-west gravity); the size asked of the
    // client is the frame's less the decorations, plus the client's own shadows.
    FrameRect client;
    client.x = target.x - shadows[0];
    client.y = target.y - shadows[2];
    client.width = target.width - extents[0] - extents[1] + shadows[0] + shadows[1];
    client.height = target.height - extents[2] - extents[3] + shadows[2] + shadows[3];
    if (resize && (client.width < 1 || client.height < 1)) return ax::kIllegalArgument;

    uint32_t flags = 0;
    if (move) flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
    if (resize) flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
    SendMoveResize(window, client, flags);
    if (tracked != tracked_.end()) {
        Tracked& t = tracked->second;
        FrameRect asked = t.requested.value_or(t.frame.frame);
        if (move) {
            asked.x = target.x;
            asked.y = target.y;
        }
        if (resize) {
            asked.width = target.width;
            asked.height = target.height;
        }
        t.requested = asked;
        t.requestedMove = t.requestedMove || move;
        t.requestedResize = t.requestedResize || resize;
    }
    return ax::kSuccess;
}

void Desktop::SendMoveResize(xcb_window_t window, const FrameRect& client, uint32_t flags) {
    if (supportsMoveResize_) {
        xcb_ewmh_request_moveresize_window(
            c_->Ewmh(), c_->ScreenNumber(), window, XCB_GRAVITY_NORTH_WEST,
            XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
            static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(flags),
            static_cast<uint32_t>(client.x), static_cast<uint32_t>(client.y),
            static_cast<uint32_t>(client.width), static_cast<uint32_t>(client.height));
    } else {
        uint16_t mask = 0;
        std::vector<uint32_t> values;
        if ((flags & XCB_EWMH_MOVERESIZE_WINDOW_X) != 0) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values.push_back(static_cast<uint32_t>(static_cast<int32_t>(client.x)));
            values.push_back(static_cast<uint32_t>(static_cast<int32_t>(client.y)));
        }
        if ((flags & XCB_EWMH_MOVERESIZE_WINDOW_WIDTH) != 0) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(static_cast<uint32_t>(client.width));
            values.push_back(static_cast<uint32_t>(client.height));
        }
        xcb_configure_window(c_->Raw(), window, mask, values.data());
    }
    c_->Flush();
}

void Desktop::RefreshSupported() {
    supportsMoveResize_ = reader_.Supports(c_->Ewmh()->_NET_MOVERESIZE_WINDOW);
    publishesExtents_ = reader_.Supports(c_->Ewmh()->_NET_FRAME_EXTENTS);
}

// ---- Landing -----------------------------------------------------------------------------

struct Desktop::Landing {
    xcb_window_t window = XCB_WINDOW_NONE;
    LandingHandler handler;
    QTimer quiet;
    QTimer limit;
};

void Desktop::AwaitLanding(const ElementRef& window, std::chrono::milliseconds limit,
                           LandingHandler handler) {
    auto landing = std::make_shared<Landing>();
    landing->window =
        window ? static_cast<xcb_window_t>(window->Handle()) : xcb_window_t{XCB_WINDOW_NONE};
    landing->handler = std::move(handler);
    std::weak_ptr<Landing> weak = landing;
    for (QTimer* timer : {&landing->quiet, &landing->limit}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, c_.get(), [this, weak] {
            if (auto held = weak.lock()) Land(held);
        });
    }
    landing->limit.start(limit);
    const auto tracked = tracked_.find(landing->window);
    // Nothing asked that has not been answered yet: the frame as it stands.
    if (tracked == tracked_.end() || !tracked->second.requested) landing->quiet.start(0);
    landings_.push_back(std::move(landing));
    CheckLandings(landings_.back()->window, false);
}

// A request is answered when the window stands as asked, or, where it refused, once its
// configure events have fallen quiet (the quiet is counted from the first event that follows
// the request, so that a busy window manager is waited for up to the time limit).
void Desktop::CheckLandings(xcb_window_t window, bool onEvent) {
    const auto tracked = tracked_.find(window);
    std::vector<std::shared_ptr<Landing>> waiting;
    for (const auto& landing : landings_)
        if (landing->window == window) waiting.push_back(landing);
    if (waiting.empty()) return;
    if (tracked == tracked_.end()) {
        for (const auto& landing : waiting) Land(landing);
        return;
    }
    const Tracked& t = tracked->second;
    const bool landed = t.requested && Reached(t);
    for (const auto& landing : waiting) {
        if (landed)
            Land(landing);
        else if (onEvent)
            landing->quiet.start(kLandingQuiet);
    }
}

bool Desktop::Reached(const Tracked& t) {
    const FrameRect& now = t.frame.frame;
    return (!t.requestedMove || (now.x == t.requested->x && now.y == t.requested->y)) &&
           (!t.requestedResize ||
            (now.width == t.requested->width && now.height == t.requested->height));
}

void Desktop::Land(const std::shared_ptr<Landing>& landing) {
    const auto found = std::find(landings_.begin(), landings_.end(), landing);
    if (found == landings_.end()) return;
    landings_.erase(found);
    std::optional<Value> frame;
    const auto tracked = tracked_.find(landing->window);
    if (tracked != tracked_.end()) {
        const FrameRect& f = tracked->second.frame.frame;
        frame = Value::MakeRect(static_cast<float>(f.x), static_cast<float>(f.y),
                                static_cast<float>(f.width), static_cast<float>(f.height));
        const bool othersWait =
            std::any_of(landings_.begin(), landings_.end(),
                        [&](const auto& other) { return other->window == landing->window; });
        if (!othersWait) tracked->second.requested.reset();
    }
    landing->handler(frame);
}

std::shared_ptr<ax::Observer> Desktop::NewObserver() {
    return std::make_shared<X11Observer>(weak_from_this());
}

void Desktop::Watch(std::weak_ptr<X11Observer> observer) {
    std::erase_if(observers_, [](const auto& o) { return o.expired(); });
    observers_.push_back(std::move(observer));
}

// ---- Workspace ---------------------------------------------------------------------------

// The applications with windows in the client list, then those that have had a window and
// still run; and this program, with or without a window of its own.
std::vector<workspace::RunningApplication> Desktop::RunningApplications() {
    std::vector<int64_t> pids;
    std::unordered_set<int64_t> listed;
    const auto add = [&](int64_t pid) {
        if (pid > 0 && listed.insert(pid).second) pids.push_back(pid);
    };
    // What the event stream has told: the windows' processes are known without asking.
    for (xcb_window_t window : Stacking()) {
        if (const auto it = tracked_.find(window); it != tracked_.end()) add(it->second.pid);
    }
    // A process that ended after its last window closed is noticed here; its end is told on
    // the next turn of the loop, outside the caller's own work.
    if (const size_t ended = ForgetEnded()) {
        QTimer::singleShot(0, c_.get(), [this, ended] {
            for (size_t i = 0; i < ended; ++i) NotifyWorkspace(workspace::kDidTerminateApplication);
        });
    }
    for (const auto& [pid, start] : applications_) add(pid);
    add(getpid());

    std::vector<workspace::RunningApplication> applications;
    applications.reserve(pids.size());
    for (int64_t pid : pids) applications.push_back(ApplicationOf(pid));
    return applications;
}

// One process alone, as the list above would have it, without going through every other.
std::optional<workspace::RunningApplication> Desktop::RunningApplicationOf(int64_t pid) {
    if (pid <= 0) return std::nullopt;
    if (!HasWindows(pid) && pid != getpid()) {
        const auto known = applications_.find(pid);
        if (known == applications_.end() || ProcessStart(pid) != known->second)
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
    // Until a process shows a window, only /proc names it, and that is kept only for this
    // process, whose id no other can take: its first window may say more.
    if (windows.empty()) return pid == getpid() ? identities_[pid] = identity : identity;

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
    const auto known = applications_.find(pid);
    // Another window of a known process that has more: the same process, no need to ask /proc.
    if (const auto count = windowCounts_.find(pid);
        known != applications_.end() && count != windowCounts_.end() && count->second.windows > 1)
        return false;
    const uint64_t start = ProcessStart(pid).value_or(0);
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
        if (HasWindows(pid) || ProcessStart(pid) == it->second) {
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
            // The client and its frame tell one move each: read once, at the end of the batch.
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (const xcb_window_t client = ClientOf(e.window)) reconfigured_.insert(client);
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
                destroyedSeen_ = true;
                clientListChanged_ = true;
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (tracked_.contains(e.window)) {
                SetTopLevel(e.window, reader_.TopLevelOf(e.window));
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
        // The window made active may be one the lists have just gained.
        OnBatchEnd();
        RefreshActive();
    }
}

void Desktop::OnBatchEnd() {
    ForgetReadings();
    const std::unordered_set<xcb_window_t> reconfigured = std::move(reconfigured_);
    reconfigured_.clear();
    for (xcb_window_t window : reconfigured) RefreshFrame(window);
    if (!clientListChanged_) return;
    clientListChanged_ = false;
    RefreshClientList();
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
    if (atom == e._NET_WM_STATE) RefreshHidden(window);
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
// windows costs about one round trip, not several for each.
void Desktop::Track(const std::vector<xcb_window_t>& windows) {
    // Listen first, so that no change between reading and listening goes unseen.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::vector<std::pair<uint32_t, WindowReader::NewWindowCookies>> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows) {
        const uint32_t listenedFrom =
            xcb_change_window_attributes(c_->Raw(), window, XCB_CW_EVENT_MASK, &mask).sequence;
        asked.emplace_back(listenedFrom, reader_.AskNewWindow(window));
    }
    for (const auto& [listenedFrom, cookies] : asked) {
        const std::optional<NewWindowReading> reading = reader_.TakeNewWindow(cookies);
        if (!reading) continue;
        Tracked tracked;
        tracked.listenedFrom = listenedFrom;
        tracked.frame = reading->frame;
        tracked.pid = reading->pid;
        tracked.topLevel = reading->topLevel;
        tracked.netName = reading->netName;
        tracked.hidden = Contains(reading->states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
        tracked_[cookies.window] = tracked;
        CountWindow(tracked, +1);
        SetTopLevel(cookies.window, tracked.topLevel);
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

void Desktop::SetTopLevel(xcb_window_t window, xcb_window_t topLevel) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    if (it->second.topLevel != window) clientOfFrame_.erase(it->second.topLevel);
    it->second.topLevel = topLevel;
    if (topLevel != window && topLevel != XCB_WINDOW_NONE) clientOfFrame_[topLevel] = window;
}

void Desktop::Untrack(xcb_window_t window) {
    const auto it = tracked_.find(window);
    if (it == tracked_.end()) return;
    if (it->second.topLevel != window) clientOfFrame_.erase(it->second.topLevel);
    CountWindow(it->second, -1);
    tracked_.erase(it);
    CheckLandings(window, true);
}

// The client list holds the windows in the order the manager took them on, so it mostly
// changes by new windows at its end: then nothing else needs a look.
void Desktop::RefreshClientList() {
    std::vector<xcb_window_t> listed = reader_.ClientList();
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
    stackingStale_ = true;
    Track(fresh);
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
    if (!handOvers_.insert(pid).second || handOvers_.size() > 1) return;
    QTimer::singleShot(0, c_.get(), [this] { HandOverPending(); });
}

void Desktop::HandOverPending() {
    const std::set<int64_t> pids = std::move(handOvers_);
    handOvers_.clear();
    std::vector<xcb_window_t> pending;
    for (xcb_window_t window : Stacking()) {
        const auto it = tracked_.find(window);
        if (it != tracked_.end() && pids.contains(it->second.pid) && !it->second.announced &&
            !it->second.awaitingExtents)
            pending.push_back(window);
    }
    for (xcb_window_t window : pending) Announce(window);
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
    const std::optional<FrameReading> frame = reader_.ReadFrame(window);
    const auto it = tracked_.find(window);
    if (!frame || it == tracked_.end()) return;
    const FrameRect before = it->second.frame.frame;
    it->second.frame = *frame;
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
    bool gone = false;
    const auto states = reader_.Atoms(window, c_->Ewmh()->_NET_WM_STATE, gone);
    const auto it = tracked_.find(window);
    if (gone || it == tracked_.end()) return;
    const bool hidden = Contains(states, c_->Ewmh()->_NET_WM_STATE_HIDDEN);
    if (hidden == it->second.hidden) return;
    CountWindow(it->second, -1);
    it->second.hidden = hidden;
    CountWindow(it->second, +1);
    const int64_t pid = it->second.pid;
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
    if (pid <= 0) return false;
    return std::any_of(observers_.begin(), observers_.end(), [&](const auto& weak) {
        const std::shared_ptr<X11Observer> observer = weak.lock();
        return observer && observer->ProcessId() == pid && observer->Wants(*subject, name);
    });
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
