// One request of HTTPSocket and its curl transfer, which queues what curl reports as the
// socket's events. Private to the socket's own files.
#pragma once

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "fw/HTTPSocket.h"

namespace fw {

namespace HTTPSocketError {

// The socket's code for the transfer library's result.
int64_t CodeFor(CURLcode code);

}  // namespace HTTPSocketError

struct HTTPSocket::Request {
    enum class Kind { Page, File, ConnectOnly };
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
    std::optional<std::pair<std::string, std::string>> credentials;
    std::optional<std::pair<std::string, std::string>> proxyCredentials;
    long authScheme = CURLAUTH_ANY;
    long proxyAuthScheme = CURLAUTH_ANY;
};

// What curl reports while a request runs is queued here as events; they are raised only
// after curl has returned, so that a handler may disconnect or start the next request.
struct HTTPSocket::Transfer {
    Transfer(HTTPSocket& socket, Request what, bool events)
        : owner(socket), request(std::move(what)), raisesEvents(events) {}
    ~Transfer() {
        if (fd >= 0) ::close(fd);
        curl_slist_free_all(headerList);
        if (easy != nullptr) curl_easy_cleanup(easy);
    }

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

    size_t TakeBody(const char* data, size_t length);
    size_t TakeHeader(const char* data, size_t length);
    void TakeUpload(int64_t total, int64_t sent);
    void TakeConnected() {
        Queue([&socket = owner] { socket.OnConnected(); });
    }

    static Transfer* Of(void* pointer) { return static_cast<Transfer*>(pointer); }
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        return Of(self)->TakeBody(data, size * count);
    }
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        return Of(self)->TakeHeader(data, size * count);
    }
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t upTotal,
                          curl_off_t upNow) {
        Of(self)->TakeUpload(upTotal, upNow);
        return 0;
    }
    static int OnPrerequest(void* self, char*, char*, int, int) {
        Of(self)->TakeConnected();
        return CURL_PREREQFUNC_OK;
    }

    HTTPSocket& owner;
    Request request;
    bool raisesEvents;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    int fd = -1;
    bool tls = false;
    bool inLoop = false;
    std::string body;
    HTTPHeaders headers;
    int64_t status = 0;
    int64_t received = 0;
    int64_t lastSent = -1;
    int64_t maximumBytes = INT64_MAX;
    bool tooLarge = false;
    bool done = false;
    int64_t failure = 0;
    std::deque<std::function<void()>> pending;
};

}  // namespace fw
