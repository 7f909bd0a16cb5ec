// The event-loop side of HTTPSocket: curl's sockets and timer on Qt's notifiers and a timer.
// Private to the socket's own files.
#pragma once

#include <curl/curl.h>

#include <QSocketNotifier>
#include <functional>
#include <map>

#include "fw/HTTPSocketTransfer.h"

class QTimer;

namespace fw {

class HTTPSocket::Loop {
public:
    explicit Loop(HTTPSocket& owner);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Add(Transfer& transfer);
    void Remove(Transfer& transfer);
    // Lets go of every kept connection (no transfer may be in the loop).
    void Reset();
    // Runs the function from the event loop soon, unless the loop is gone by then.
    void Soon(std::function<void()> function);

private:
    struct Watchers {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void Open();
    void Close();
    static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int OnTimer(CURLM*, long timeoutMs, void* self);
    void Watch(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type,
               bool on);
    void Forget(curl_socket_t socket);
    static void Discard(Watchers& watchers);
    void Act(curl_socket_t socket, int flags);
    void CollectFinished();

    HTTPSocket& owner_;
    CURLM* multi_ = nullptr;
    QTimer* timer_;
    std::map<curl_socket_t, Watchers> watchers_;
};

}  // namespace fw
