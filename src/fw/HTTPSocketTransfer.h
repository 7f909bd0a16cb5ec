// One request of HTTPSocket and the fetch process that runs it, whose frames are queued here as
// the socket's events. Private to the socket's own files.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fw/HTTPFetchWire.h"
#include "fw/HTTPSocket.h"

class QSocketNotifier;

namespace fw {

struct HTTPSocket::Request {
    using Kind = HTTPFetchWire::Kind;
    static Request Of(Kind kind, bool post, const std::string& url, FolderItemRef file = nullptr) {
        Request request;
        request.kind = kind;
        request.post = post;
        request.url = url;
        request.file = std::move(file);
        return request;
    }

    Kind kind = Kind::Page;
    bool post = false;
    std::string url;
    FolderItemRef file;
    std::optional<HTTPFetchWire::Credentials> credentials;
    std::optional<HTTPFetchWire::Credentials> proxyCredentials;
};

// What the fetch process reports while a request runs is queued here as events; they are
// raised only after the frames that arrived together have been taken in, so that a handler may
// disconnect or start the next request.
struct HTTPSocket::Transfer {
    Transfer(HTTPSocket& socket, Request what, bool events)
        : owner(socket), request(std::move(what)), raisesEvents(events) {}
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool OpenFile() {
        if (request.kind != Request::Kind::File) return true;
        fd = ::open(request.file->NativePath().c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        return fd >= 0;
    }
    void CloseFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void Queue(std::function<void()> event) {
        if (raisesEvents) pending.push_back(std::move(event));
    }

    // Starts the fetch process and hands it the request record; false when it cannot run.
    bool Start(const std::string& program, const std::string& record);
    // Takes in what the process has written: what is there now (up to a bound), or, with
    // `wait`, everything up to the transfer's end.
    void Pump(bool wait);
    // The transfer is over with the code (the first one given counts); what the process
    // writes after it is not read.
    void End(int64_t code);
    // The event loop no longer watches the channel.
    void Unwatch();
    // Ends the process and closes the channel; a connection opened alone stays open until then.
    // The event loop must no longer watch the channel.
    void Stop();

    void Take(HTTPFetchWire::FrameType type, std::string_view payload);
    bool TakeBody(std::string_view data, int64_t announced);
    void TakeHeader(std::string_view data);
    void TakeUpload(int64_t total, int64_t sent);
    void TakeConnected() {
        Queue([&socket = owner] { socket.OnConnected(); });
    }

    HTTPSocket& owner;
    Request request;
    bool raisesEvents;
    pid_t process = -1;
    int channel = -1;  // the socket's end of the pair that is the process's input and output
    QSocketNotifier* notifier = nullptr;  // while the event loop watches the channel
    HTTPFetchWire::FrameReader reader;
    int fd = -1;
    bool tls = false;
    std::string body;
    HTTPHeaders headers;
    int64_t status = 0;
    int64_t received = 0;
    int64_t lastSent = -1;
    int64_t maximumBytes = INT64_MAX;
    bool done = false;
    int64_t failure = 0;
    std::deque<std::function<void()>> pending;
};

}  // namespace fw
