#include "platform/ax/x11/X11Connection.h"

#include <xcb/res.h>

#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform::x11 {

std::unique_ptr<Connection> Connection::Open() {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (conn == nullptr) return nullptr;
    if (xcb_connection_has_error(conn) != 0) {
        xcb_disconnect(conn);
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(conn, screenNumber));
    if (!connection->Initialise()) return nullptr;
    return connection;
}

Connection::Connection(xcb_connection_t* conn, int screenNumber)
    : conn_(conn), screenNumber_(screenNumber) {}

Connection::~Connection() {
    if (rootFromApplication_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    delete notifier_;
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(conn_);
}

bool Connection::Initialise() {
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(conn_, &ewmh_);
    ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr) != 0;
    if (!ewmhReady_ || screenNumber_ >= ewmh_.nb_screens) return false;
    root_ = ewmh_.screens[screenNumber_]->root;

    const xcb_query_extension_reply_t* res = xcb_get_extension_data(conn_, &xcb_res_id);
    hasRes_ = res != nullptr && res->present != 0;
    gtkFrameExtents_ = Intern("_GTK_FRAME_EXTENTS");
    gtkApplicationId_ = Intern("_GTK_APPLICATION_ID");
    kdeDesktopFile_ = Intern("_KDE_NET_WM_DESKTOP_FILE");

    ListenToRoot();
    xcb_flush(conn_);

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &Connection::ReadSocket);
    return xcb_connection_has_error(conn_) == 0;
}

// Only the root's own properties are listened to here: the windows of interest, and their
// frames, are listened to one by one, so that other programs' menus, tooltips and messages to
// the window manager do not wake this one. The window manager rewrites the root's lists two or
// three times for every new window. Where the application's own X connection reaches the same
// display and listens to the root's properties already, it wakes this thread for each of those
// changes anyway: they are taken from it, through the application's native event filter, so
// that a change wakes the loop once instead of twice.
void Connection::ListenToRoot() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr
                    ? application->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* shared = x11 != nullptr ? x11->connection() : nullptr;
    // Qt hands its events to the filter on the application's thread only.
    if (shared != nullptr && thread() == application->thread() && SameServerAs(shared)) {
        XPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            shared, xcb_get_window_attributes(shared, root_), nullptr));
        rootFromApplication_ =
            attributes && (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) != 0;
    }
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread());
    if (rootFromApplication_ && loop != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Handled when the loop turns next, before it sleeps or looks for more: a posted call
        // would wake it once more.
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &Connection::TakeRootChanges);
        connect(loop, &QAbstractEventDispatcher::awake, this, &Connection::TakeRootChanges);
        return;
    }
    rootFromApplication_ = false;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
}

// Both connections reach one server when a window of this one, named with a text of its own,
// reads back the same through the other.
bool Connection::SameServerAs(xcb_connection_t* other) {
    const std::string token =
        "orvanel " + std::to_string(getpid()) + " " +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const xcb_window_t probe = xcb_generate_id(conn_);
    xcb_create_window(conn_, 0, probe, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(token.size()), token.data());
    // Once this connection has an answer, the server has made the window.
    XPtr<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    XPtr<xcb_get_property_reply_t> seen(
        xcb_get_property_reply(other,
                               xcb_get_property(other, 0, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                                0, static_cast<uint32_t>(token.size() + 3) / 4),
                               nullptr));
    xcb_destroy_window(conn_, probe);
    if (!synced || !seen) return false;
    const int length = xcb_get_property_value_length(seen.get());
    return length == static_cast<int>(token.size()) &&
           std::memcmp(xcb_get_property_value(seen.get()), token.data(), token.size()) == 0;
}

bool Connection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    if (reinterpret_cast<const xcb_property_notify_event_t*>(event)->window != root_) return false;
    auto* copy = static_cast<xcb_generic_event_t*>(std::malloc(sizeof(xcb_generic_event_t)));
    if (copy == nullptr) return false;
    std::memcpy(copy, event, sizeof(xcb_generic_event_t));
    queued_.emplace_back(copy);
    return false;
}

// Within a batch, its own loop takes them after it.
void Connection::TakeRootChanges() {
    if (queued_.empty() || inBatch_) return;
    ProcessBatch(false);
}

xcb_atom_t Connection::Intern(const char* name) {
    auto cookie = xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name);
    XPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void Connection::ScheduleDrain() {
    if (drainScheduled_) return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(this, &Connection::DrainQueued, Qt::QueuedConnection);
}

void Connection::TakeQueued() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(conn_))
        queued_.emplace_back(event);
    // Within a batch, what its replies pulled in is handled right after it.
    if (!queued_.empty() && !inBatch_) ScheduleDrain();
}

void Connection::ReadSocket() {
    ProcessBatch(true);
    // A dead server keeps the socket readable forever; stop listening instead of spinning.
    if (Broken()) notifier_->setEnabled(false);
}

void Connection::DrainQueued() {
    drainScheduled_ = false;
    ProcessBatch(false);
}

// At most kBatchLimit events per turn of the event loop, so that a client flooding the server
// with changes cannot hold the loop: what is left waits for the next turn. The socket is read
// once, when it woke the loop: what arrives later wakes the socket notifier again. The events
// that the batch's own replies took off the socket follow in further batches of the same turn.
void Connection::ProcessBatch(bool readSocket) {
    size_t handled = 0;
    do {
        handled += HandleBatch(kBatchLimit - handled, readSocket);
        readSocket = false;
    } while (!queued_.empty() && handled < kBatchLimit);
    if (!queued_.empty() || handled == kBatchLimit) ScheduleDrain();
}

// Within a batch, repeated changes of one property of one window, and repeated configure
// events of one window, are handled once, at the last of them (handlers read the state that
// holds after all of them).
size_t Connection::HandleBatch(size_t limit, bool readSocket) {
    std::vector<XPtr<xcb_generic_event_t>> batch;
    while (!queued_.empty() && batch.size() < limit) {
        batch.push_back(std::move(queued_.front()));
        queued_.pop_front();
    }
    for (bool read = readSocket; batch.size() < limit; read = false) {
        xcb_generic_event_t* event =
            read ? xcb_poll_for_event(conn_) : xcb_poll_for_queued_event(conn_);
        if (event == nullptr) break;
        batch.emplace_back(event);
    }
    const bool outer = !inBatch_;
    inBatch_ = true;
    std::unordered_set<uint64_t> seen;
    std::vector<bool> superseded(batch.size(), false);
    for (size_t i = batch.size(); i-- > 0;) {
        const std::optional<uint64_t> key = CoalescingKey(*batch[i]);
        if (key && !seen.insert(*key).second) superseded[i] = true;
    }
    for (size_t i = 0; i < batch.size(); ++i)
        if (!superseded[i]) Dispatch(*batch[i]);
    if (!batch.empty() && batchEndHandler_) batchEndHandler_();
    if (outer) inBatch_ = false;
    return batch.size();
}

std::optional<uint64_t> Connection::CoalescingKey(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return (uint64_t{e.window} << 32) | e.atom;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // Atom 0 is no property, so this cannot meet a property's key.
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            return uint64_t{e.window} << 32;
        }
        default:
            return std::nullopt;
    }
}

void Connection::Dispatch(const xcb_generic_event_t& event) {
    // Errors of unchecked requests (a window gone between an event and a request) arrive as
    // events with type 0; the request that caused one already answers with an error code.
    if (event.response_type == 0) return;
    if (handler_) handler_(event);
}

}  // namespace platform::x11
