// The event-loop side of HTTPSocket: the fetch process's channel on a Qt notifier, and events
// that must wait for the loop. Private to the socket's own files.
#pragma once

#include <functional>

#include "fw/HTTPSocketTransfer.h"

class QObject;

namespace fw {

class HTTPSocket::Loop {
public:
    explicit Loop(HTTPSocket& owner);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Watches the transfer's channel until the transfer is done or removed.
    void Add(Transfer& transfer);
    void Remove(Transfer& transfer);
    // Runs the function from the event loop soon, unless the loop is gone by then.
    void Soon(std::function<void()> function);

private:
    void Act(Transfer& transfer);

    HTTPSocket& owner_;
    QObject* context_;
};

}  // namespace fw
