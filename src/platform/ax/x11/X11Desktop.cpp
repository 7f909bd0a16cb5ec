/*
 * Answers accessibility requests about applications and windows from X properties and geometry,
 * and turns requests to place a window into messages for the window manager. A read goes through
 * AttributeValue to a handler chosen by the element's kind; inside a BeginReading/EndReading
 * scope, answers about the scope's element are kept and a window's properties are fetched in
 * batches. A write goes from SetAttributeValue or SetFrame through MoveResize, which converts the
 * outer frame to a client size, to SendMoveResize. Both directions share the tracked window table,
 * which Start fills before the desktop is handed out.
 */
#include "platform/ax/x11/X11Desktop.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <cmath>

#include "platform/ax/x11/X11Observer.h"
#include "platform/ax/x11/X11Process.h"

namespace platform::x11 {

namespace {

using ax::Element;
using ax::ElementRef;
using ax::Value;

// X carries coordinates as 16-bit numbers; anything else cannot be asked for.
std::optional<int64_t> Coordinate(float value, int64_t low) {
    // Rounding a NaN or an infinity gives no defined integer, so these are refused first.
    if (!std::isfinite(value)) return std::nullopt;
    // The range is tested after rounding, halves going away from zero: 32767.4 becomes 32767 and
    // passes, 32767.5 becomes 32768 and is refused. With a low bound of 1, a width of 0.5 passes
    // as 1 and 0.4 is refused.
    const int64_t whole = std::llround(value);
    if (whole < low || whole > 32767) return std::nullopt;
    return whole;
}

}  // namespace

std::shared_ptr<Desktop> Desktop::Open() {
    std::unique_ptr<Connection> connection = Connection::Open();
    if (!connection) return nullptr;
    // The constructor is private, so make_shared cannot reach it. Start runs only once a shared
    // pointer owns the object, because weak_from_this yields nothing before that.
    std::shared_ptr<Desktop> desktop(new Desktop(std::move(connection)));
    desktop->Start();
    return desktop;
}

// The reader is built on the connection, so c_ must stay declared before reader_: members are
// initialised in the order of their declaration, not of this list.
Desktop::Desktop(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)), reader_(*c_) {}

Desktop::~Desktop() = default;

void Desktop::Start() {
    // The handlers capture a bare this; the desktop owns the connection that calls them. They are
    // in place before the first requests go out.
    c_->SetEventHandler([this](const xcb_generic_event_t& event) { OnEvent(event); });
    c_->SetBatchEndHandler([this] { OnBatchEnd(); });
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(c_->thread()))
        QObject::connect(loop, &QAbstractEventDispatcher::awake, c_.get(), [this] {
            // The dispatcher wakes on each turn of the event loop, which bounds the age of what is
            // kept for untracked windows and running processes. The connection object is the
            // context, so the link ends with it.
            if (!recentParts_.empty() || !liveProcesses_.empty()) ForgetReadings();
        });
    const xcb_ewmh_connection_t& e = *c_->Ewmh();
    // These lists decide which properties are fetched together. PropertyOf looks an atom up in the
    // placement list and takes every other atom for naming, so a new placement property must be
    // added here to be found in its batch.
    partAtoms_[static_cast<size_t>(Part::Naming)] = {e._NET_WM_WINDOW_TYPE,
                                                     XCB_ATOM_WM_TRANSIENT_FOR};
    partAtoms_[static_cast<size_t>(Part::Placement)] = {e._NET_WM_STATE, e._NET_WM_ALLOWED_ACTIONS};
    RefreshSupported();
    // The desktop as it stands is the starting point: nothing is announced for it.
    const xcb_get_property_cookie_t list = reader_.AskClientList();
    // Both requests are sent before either reply is taken, so the two answers cost one round trip
    // rather than two.
    const xcb_query_tree_cookie_t rootTree = reader_.AskRootChildren();
    clients_ = reader_.TakeWindowList(list);
    Track(clients_, rootTree);
    // The result, which tells whether an application is new, is dropped on purpose: those already
    // running at the start are not launches.
    for (const auto& [window, tracked] : tracked_) Remember(tracked.pid);
    active_ = reader_.ActiveWindow();
    // With no active window at the start, activePid_ stays 0 and the focused application has no
    // value until one becomes active.
    if (active_ != XCB_WINDOW_NONE) activePid_ = PidOf(active_);
    // Whether an application is hidden depends on all its windows, so this runs after tracking is
    // complete. Several windows of one process insert the same id, which the set absorbs.
    for (const auto& [window, tracked] : tracked_) {
        if (AllHidden(tracked.pid)) hiddenApplications_.insert(tracked.pid);
    }
    // Requests that expect no reply can sit in the output buffer; without this they might not
    // reach the server until something else flushes it.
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
    // An unset value means not asked yet, while XCB_WINDOW_NONE means asked and no manager found.
    // The negative answer is kept too, so a desktop without a manager is not queried at every
    // call.
    if (!wmCheck_) {
        wmCheck_ = reader_.WindowManagerCheck();
        if (*wmCheck_ != XCB_WINDOW_NONE) {
            // Structure events on the check window are what report its destruction, and so the end
            // of the manager.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_->Raw(), *wmCheck_, XCB_CW_EVENT_MASK, &mask);
            c_->Flush();
        }
    }
    return *wmCheck_ != XCB_WINDOW_NONE;
}

// There is no separate permission to ask for here, so a working connection is the whole answer and
// the prompt flag has no effect.
bool Desktop::IsProcessTrusted(bool) {
    return Available();
}

ElementRef Desktop::SystemWideElement() {
    if (!Available()) return nullptr;
    return std::make_shared<Element>(Element::Kind::SystemWide, 0, 0);
}

// Only the number is checked. Whether the process runs is found out when an attribute is read,
// which then fails with kInvalidElement.
ElementRef Desktop::ApplicationElement(int64_t processId) {
    if (processId <= 0) return nullptr;
    return std::make_shared<Element>(Element::Kind::Application, processId, processId);
}

std::optional<Value> Desktop::AttributeValue(const ElementRef& element, const std::string& name,
                                             int64_t* error) {
    int64_t code = ax::kSuccess;
    std::optional<Value> value;
    // Only the innermost scope is consulted; a question about another element is answered by a
    // direct read and not kept.
    if (element && !readings_.empty() && readings_.back().element &&
        *readings_.back().element == *element) {
        auto& values = readings_.back().values;
        auto found = std::find_if(values.begin(), values.end(),
                                  [&](const auto& answer) { return answer.name == name; });
        if (found == values.end()) {
            std::optional<Value> read = ReadAttribute(element, name, code);
            // Failures are stored with their code as well, so an attribute that could not be read
            // is not tried again within the scope.
            values.push_back({name, std::move(read), code});
            // The append may have reallocated the vector and made the old iterator invalid, so it
            // is taken anew.
            found = values.end() - 1;
        }
        value = found->value;
        code = found->code;
    } else {
        value = ReadAttribute(element, name, code);
    }
    if (error != nullptr) *error = value ? ax::kSuccess : code;
    return value;
}

void Desktop::BeginReading(const ElementRef& element) {
    // A scope opened again for the element being read (a watcher examining the notified
    // window) goes on with the reading already made.
    if (!readings_.empty() && element && readings_.back().element &&
        *readings_.back().element == *element) {
        // Counting keeps the calls paired: two openings for the same element give 2, the first
        // EndReading leaves 1 and the second drops the reading.
        ++readings_.back().opened;
        return;
    }
    // A different element gets its own entry on top, and the outer reading is used again once this
    // one closes. A null element is pushed too, so that its EndReading does not close someone
    // else's scope.
    readings_.push_back({element, {}, {}, 1});
    // A notification's row and watchers ask about eight attributes.
    readings_.back().values.reserve(8);
}

// Within a reading scope, the first request about its window reads everything the engine asks
// of a window with one batch of requests; the later ones are answered from it.
const WindowParts* Desktop::PartsOf(xcb_window_t window, Part part) {
    // Null means that no scope covers this window, and callers then ask the reader directly. A
    // returned pointer is owned by the scope and must not be used after it ends.
    if (readings_.empty()) return nullptr;
    Reading& reading = readings_.back();
    if (!reading.element || reading.element->GetKind() != Element::Kind::Window ||
        reading.element->Handle() != window)
        return nullptr;
    auto& parts = reading.parts[static_cast<size_t>(part)];
    if (!parts) parts = ReadParts(window, part);
    // The scope holds its own share of the parts, so they stay the same for its duration even if
    // an event replaces the tracked window's copy.
    return parts.get();
}

std::shared_ptr<const WindowParts> Desktop::ReadParts(xcb_window_t window, Part part) {
    const bool naming = part == Part::Naming;
    // A tracked window's parts change only with its properties and its configure events,
    // which say so; a frame whose configure events wait for the end of the batch is read anew.
    const auto tracked = tracked_.find(window);
    // Points to the slot inside the tracked entry, so that the assignment below updates it in
    // place. It stays null for untracked windows and for destroyed ones, whose id may already
    // belong to another window; those use recentParts_.
    std::shared_ptr<const WindowParts>* kept = nullptr;
    if (tracked != tracked_.end() && !tracked->second.destroyed)
        kept = naming ? &tracked->second.naming : &tracked->second.placement;
    auto& parts = kept ? *kept : recentParts_[window][static_cast<size_t>(part)];
    // A pending configure event makes only the placement doubtful, so naming parts are reused even
    // then.
    if (parts && (naming || !reconfigured_.contains(window))) return parts;
    parts = std::make_shared<const WindowParts>(
        reader_.ReadParts(window, PartAtoms(part), naming, !naming));
    return parts;
}

const std::vector<xcb_atom_t>& Desktop::PartAtoms(Part part) const {
    return partAtoms_[static_cast<size_t>(part)];
}

Property Desktop::PropertyOf(xcb_window_t window, xcb_atom_t atom) {
    const Part part = Contains(PartAtoms(Part::Placement), atom) ? Part::Placement : Part::Naming;
    if (const WindowParts* parts = PartsOf(window, part)) {
        const auto found = parts->properties.find(atom);
        if (found != parts->properties.end()) return found->second;
    }
    // Reached outside a scope, and also when the batch does not hold this atom.
    return reader_.Read(window, atom, 1u << 16);
}

void Desktop::EndReading() {
    // An EndReading with no scope open does nothing.
    if (!readings_.empty() && --readings_.back().opened == 0) readings_.pop_back();
}

std::optional<Value> Desktop::ReadAttribute(const ElementRef& element, const std::string& name,
                                            int64_t& code) {
    std::optional<Value> value;
    // The null test must come first, since the later branches ask the element for its kind.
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
    // The handlers may return nothing without setting a code, as SystemWideValue does when no
    // application has been active. This gives the caller a reason instead of a success without a
    // value.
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

bool Desktop::ProcessRuns(int64_t pid) {
    if (std::find(liveProcesses_.begin(), liveProcesses_.end(), pid) != liveProcesses_.end())
        return true;
    // Only a positive answer is remembered; a process that was not found is asked about again next
    // time.
    if (!Process(pid).Exists()) return false;
    liveProcesses_.push_back(pid);
    return true;
}

std::optional<Value> Desktop::ApplicationValue(int64_t pid, const std::string& name,
                                               int64_t& error) {
    if (!ProcessRuns(pid)) {
        error = ax::kInvalidElement;
        return std::nullopt;
    }
    if (name == ax::kRoleAttribute) return Value::MakeString("AXApplication");
    if (name == ax::kTitleAttribute) return Value::MakeString(IdentityOf(pid).name);
    if (name != ax::kWindowsAttribute) {
        error = ax::kAttributeUnsupported;
        return std::nullopt;
    }
    // One window needs no order: the stacking list is read only for several.
    if (const auto count = windowCounts_.find(pid);
        count != windowCounts_.end() && count->second.windows == 1) {
        // The count includes destroyed windows that are still tracked. If the single one is
        // destroyed, the loop returns nothing and the stacking list decides.
        for (xcb_window_t window : WindowsOf(pid))
            if (!tracked_.at(window).destroyed)
                return Value::MakeArray(std::vector<ElementRef>{WindowElement(window)});
    }
    std::vector<ElementRef> windows;
    const std::vector<xcb_window_t>& stacking = Stacking();
    // The stacking list runs bottom to top, so walking it backwards puts the frontmost window
    // first. With a, b, c stacked upwards and b owned by another process, the result is c, a. A
    // running process without windows gets an empty array, not an error.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const auto tracked = tracked_.find(*it);
        if (tracked != tracked_.end() && tracked->second.pid == pid)
            windows.push_back(WindowElement(*it));
    }
    return Value::MakeArray(std::move(windows));
}

std::optional<Value> Desktop::WindowValue(const ElementRef& element, const std::string& name,
                                          int64_t& error) {
    // Each branch below either returns or falls through to the end, where having found nothing
    // means that the window is gone.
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
        // When the parts were read but hold no frame, that is final; the reader is asked only when
        // there are no parts at all.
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
    // A window that lacks the state gives false, which is a proper value; only a vanished window
    // is an error.
    return Value::MakeBoolean(Contains(atoms, state));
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
        // An absent type is told apart from a type that is present but unknown, which ends as
        // AXUnknown below.
        const bool transient = PropertyOf(window, XCB_ATOM_WM_TRANSIENT_FOR).present;
        return Value::MakeString(transient ? "AXDialog" : "AXStandardWindow");
    }
    // A window may list several types in order of preference. The first one recognised decides and
    // others are skipped: an unfamiliar type followed by DIALOG gives AXDialog.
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
    // A manager that publishes no allowed actions has not forbidden closing, so only a list that
    // is present and lacks the close action means there is no button.
    if (allowed.present && !Contains(actions, e._NET_WM_ACTION_CLOSE)) {
        error = ax::kNoValue;
        return std::nullopt;
    }
    // The window itself stands for its button. Callers can learn from it that the window may be
    // closed, but it is no element of its own.
    return Value::MakeElement(window);
}

int64_t Desktop::SetAttributeValue(const ElementRef& element, const std::string& name,
                                   const Value& value) {
    if (!element) return ax::kIllegalArgument;
    if (!Available()) return ax::kAPIDisabled;
    const bool position = name == ax::kPositionAttribute;
    const bool size = name == ax::kSizeAttribute;
    if (!position && !size) {
        // Attributes that can be read but not written are told apart from names this desktop does
        // not know.
        const bool known = name == ax::kTitleAttribute || name == ax::kRoleAttribute ||
                           name == ax::kSubroleAttribute || name == ax::kMinimizedAttribute ||
                           name == ax::kModalAttribute || name == ax::kWindowsAttribute ||
                           name == ax::kCloseButtonAttribute;
        return known ? ax::kAttributeNotSettable : ax::kAttributeUnsupported;
    }
    if (element->GetKind() != Element::Kind::Window) return ax::kAttributeUnsupported;
    if (value.type != (position ? Value::Type::Point : Value::Type::Size))
        return ax::kIllegalArgument;

    // The missing half goes as nullopt, so setting the position leaves the size alone and the
    // other way round.
    return SetFrame(element, position ? std::optional<Value>(value) : std::nullopt,
                    size ? std::optional<Value>(value) : std::nullopt);
}

int64_t Desktop::SetFrame(const ElementRef& window, const std::optional<Value>& position,
                          const std::optional<Value>& size) {
    if (!window || (!position && !size)) return ax::kIllegalArgument;
    if (!Available()) return ax::kAPIDisabled;
    if (window->GetKind() != Element::Kind::Window) return ax::kAttributeUnsupported;
    // A half that was not given keeps its default here. The two flags passed to MoveResize, not
    // these numbers, say what is asked.
    FrameRect target;
    if (position) {
        // Positions may be negative, as for a window partly off the left or top edge.
        const auto x = Coordinate(position->x, -32768), y = Coordinate(position->y, -32768);
        if (position->type != Value::Type::Point || !x || !y) return ax::kIllegalArgument;
        target.x = *x;
        target.y = *y;
    }
    if (size) {
        // A window must be at least one pixel each way. Both halves are checked before anything is
        // sent, so a bad size also stops the move.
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
    // A tracked window's destruction is told by its events; any other window is asked after.
    const auto tracked = tracked_.find(window);
    if (tracked == tracked_.end() || tracked->second.destroyed) {
        const WindowParts* parts = PartsOf(window, Part::Placement);
        if (parts ? !parts->exists : !reader_.Exists(window)) return ax::kInvalidElement;
    }
    // What was read before the request must not answer questions asked after it.
    recentParts_.erase(window);
    std::optional<FrameReading> frame;
    if (tracked != tracked_.end()) {
        // The remembered frame spares a round trip for a tracked window; an untracked one has to
        // be read, and fails if it has no frame.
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
    // Entries 0 to 3 are left, right, top and bottom. A frame of 800 by 600 with extents 1, 1, 30,
    // 1 and no shadows asks for a client of 798 by 569. With no extents and shadows of 10 on each
    // side, a frame at x 100 and 800 wide asks for x 90 and a width of 820.
    client.x = target.x - shadows[0];
    client.y = target.y - shadows[2];
    client.width = target.width - extents[0] - extents[1] + shadows[0] + shadows[1];
    client.height = target.height - extents[2] - extents[3] + shadows[2] + shadows[3];
    // A frame smaller than its own decorations leaves no room for the client: a height of 20 under
    // a 30 pixel title bar comes out negative. A pure move skips the test, since its size is never
    // sent.
    if (resize && (client.width < 1 || client.height < 1)) return ax::kIllegalArgument;

    uint32_t flags = 0;
    if (move) flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
    if (resize) flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
    SendMoveResize(window, client, flags);
    if (tracked != tracked_.end()) {
        Tracked& t = tracked->second;
        // Starts from the previous request if there is one, so successive requests add up: a move
        // to 0, 0 followed by a resize to 800 by 600 is remembered as both. The values are those
        // of the outer frame, not of the client sent above.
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
    // A manager that supports the message gets the source and gravity with it; otherwise a plain
    // configure request is sent.
    if (supportsMoveResize_) {
        // With north-west gravity the point names the frame's outer corner. The source type marks
        // the request as coming from a tool acting for the user, not from the window's own
        // program.
        xcb_ewmh_request_moveresize_window(
            c_->Ewmh(), c_->ScreenNumber(), window, XCB_GRAVITY_NORTH_WEST,
            XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
            static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(flags),
            static_cast<uint32_t>(client.x), static_cast<uint32_t>(client.y),
            static_cast<uint32_t>(client.width), static_cast<uint32_t>(client.height));
    } else {
        uint16_t mask = 0;
        // The server matches values to mask bits from the lowest bit up, so x, y, width and height
        // must be appended in this order, leaving out those not asked for.
        std::vector<uint32_t> values;
        // Testing one flag of each pair is enough, because MoveResize sets x with y and width with
        // height.
        if ((flags & XCB_EWMH_MOVERESIZE_WINDOW_X) != 0) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            // Negative coordinates travel as two's complement in an unsigned slot: -5 is sent as
            // 4294967291.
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
    // No reply is awaited that would push the request out, so it is flushed here.
    c_->Flush();
}

// Keeps both answers as flags, so that placing a window does not first have to ask what the
// manager supports.
void Desktop::RefreshSupported() {
    supportsMoveResize_ = reader_.Supports(c_->Ewmh()->_NET_MOVERESIZE_WINDOW);
    publishesExtents_ = reader_.Supports(c_->Ewmh()->_NET_FRAME_EXTENTS);
}

std::shared_ptr<ax::Observer> Desktop::NewObserver() {
    // The observer receives a weak reference, so holding an observer does not by itself keep the
    // desktop alive.
    return std::make_shared<X11Observer>(weak_from_this());
}

void Desktop::Watch(std::weak_ptr<X11Observer> observer) {
    // Each registration also clears out observers that have ended, for every process. Erasing
    // returns the next position, so the iterator is advanced only when the entry stays.
    for (auto it = observers_.begin(); it != observers_.end();) {
        std::erase_if(it->second, [](const auto& o) { return o.expired(); });
        it = it->second.empty() ? observers_.erase(it) : std::next(it);
    }
    const std::shared_ptr<X11Observer> watching = observer.lock();
    // The list is keyed by process, so an observer must know its process before it registers. One
    // that has already ended is ignored.
    if (watching) observers_[watching->ProcessId()].push_back(std::move(observer));
}

}  // namespace platform::x11
