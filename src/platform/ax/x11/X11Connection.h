// The private X connection of the desktop backend: its atoms, its EWMH helper, and the event
// stream delivered on the main thread through the Qt event loop.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace platform::x11 {

// Owns a reply or an error that xcb allocated with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, FreeDeleter>;

class Connection : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    using EventHandler = std::function<void(const xcb_generic_event_t& event)>;

    // None when no display can be opened or the server lacks what the backend needs.
    static std::unique_ptr<Connection> Open();
    ~Connection() override;

    xcb_connection_t* Raw() const { return conn_; }
    xcb_ewmh_connection_t* Ewmh() { return &ewmh_; }
    xcb_window_t Root() const { return root_; }
    int ScreenNumber() const { return screenNumber_; }
    bool Broken() const { return xcb_connection_has_error(conn_) != 0; }
    bool HasResourceExtension() const { return hasRes_; }

    // Atoms the EWMH helper does not carry; interned once at open, XCB_ATOM_NONE when refused.
    xcb_atom_t GtkFrameExtents() const { return gtkFrameExtents_; }
    xcb_atom_t GtkApplicationId() const { return gtkApplicationId_; }
    xcb_atom_t KdeDesktopFile() const { return kdeDesktopFile_; }

    void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    // Runs after each batch of events has been handled.
    void SetBatchEndHandler(std::function<void()> handler) {
        batchEndHandler_ = std::move(handler);
    }
    // Replies can pull events off the socket into xcb's queue, where the socket notifier no
    // longer sees them: called after every reply, it takes them over and has them handled
    // after the batch being handled, or on the next turn of the event loop outside one.
    void TakeQueued();
    void Flush() { xcb_flush(conn_); }
    // Whether the root's property changes come through the application's own X connection
    // rather than through this one.
    bool RootChangesFromApplication() const { return rootFromApplication_; }

private:
    Connection(xcb_connection_t* conn, int screenNumber);
    bool Initialise();
    xcb_atom_t Intern(const char* name);
    static constexpr size_t kBatchLimit = 256;

    void ListenToRoot();
    bool SameServerAs(xcb_connection_t* other);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void TakeRootChanges();
    void ScheduleDrain();
    void ReadSocket();
    void DrainQueued();
    void ProcessBatch(bool readSocket);
    size_t HandleBatch(size_t limit, bool readSocket);
    static std::optional<uint64_t> CoalescingKey(const xcb_generic_event_t& event);
    void Dispatch(const xcb_generic_event_t& event);

    xcb_connection_t* conn_;
    int screenNumber_;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    bool hasRes_ = false;
    xcb_atom_t gtkFrameExtents_ = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationId_ = XCB_ATOM_NONE;
    xcb_atom_t kdeDesktopFile_ = XCB_ATOM_NONE;
    QSocketNotifier* notifier_ = nullptr;
    bool drainScheduled_ = false;
    bool inBatch_ = false;
    bool rootFromApplication_ = false;
    std::deque<XPtr<xcb_generic_event_t>> queued_;  // taken off xcb's queue by TakeQueued
    EventHandler handler_;
    std::function<void()> batchEndHandler_;
};

}  // namespace platform::x11
