#include "platform/ax/x11/X11Connection.h"

#include <xcb/res.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <cstring>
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

    // Only the root's own properties: the windows of interest, and their frames, are listened
    // to one by one, so that other programs' menus, tooltips and messages to the window manager
    // do not wake this one.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn_);

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &Connection::ReadSocket);
    return xcb_connection_has_error(conn_) == 0;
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
    ProcessBatch();
    // A dead server keeps the socket readable forever; stop listening instead of spinning.
    if (Broken()) notifier_->setEnabled(false);
}

void Connection::DrainQueued() {
    drainScheduled_ = false;
    ProcessBatch();
}

// At most kBatchLimit events per turn of the event loop, so that a client flooding the server
// with changes cannot hold the loop: what is left waits for the next turn. The socket is read
// once: what arrives later wakes the socket notifier again. The events that the batch's own
// replies took off the socket follow in further batches of the same turn.
void Connection::ProcessBatch() {
    size_t handled = 0;
    bool readSocket = true;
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
