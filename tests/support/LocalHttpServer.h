// A small real HTTP server for tests: a thread that listens on 127.0.0.1 (a free port), answers
// each connection with a scripted reply and records what it was asked. Sent an absolute-URI
// request line, it serves as a plain-HTTP forward proxy that records the line and answers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    int status = 200;
    std::string reason = "OK";
    HttpFields headers;  // "Content-Length" is added when absent
    std::string body;
    std::chrono::milliseconds delay{0};  // waited after the request was read
    bool closeWithoutReply = false;
    // A body without end: after the head and `body`, this text again and again, one every
    // `trickleInterval` (0: as fast as the client takes it), until the client goes away or
    // `trickleFor` has passed. Such a reply announces no length.
    std::string trickle = {};
    std::chrono::milliseconds trickleInterval{0};
    std::chrono::milliseconds trickleFor{20000};
};

// A reply with the status (reason "OK" for 200, "Status" for any other), the body and the
// headers.
HttpReply Reply(int status, std::string body, HttpFields headers = {});

struct HttpRequest {
    std::string requestLine;  // "GET /path HTTP/1.0"
    std::string method;
    std::string target;  // "/path", or the absolute URI when asked as a proxy
    HttpFields headers;
    std::string body;

    // The first header of that name (compared without regard to case), "" when none.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class LocalHttpServer {
public:
    // Listens on the port, or on a free one for 0.
    explicit LocalHttpServer(uint16_t port = 0);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;

    // The reply to requests whose target is exactly this; every other target gets the default
    // reply (a 404 until one is set).
    void SetReply(const std::string& target, HttpReply reply);
    void SetDefaultReply(HttpReply reply);

    std::vector<HttpRequest> Requests() const;
    // Connections accepted so far, with or without a request.
    int ConnectionCount() const;
    // Connections the server has finished with (replied, closed, or given up on).
    int FinishedCount() const;
    // Blocks (bounded) until the server has finished with that many connections.
    bool WaitForFinished(int count, std::chrono::milliseconds limit) const;

private:
    void Serve();
    void Handle(int client);
    bool ReadRequest(int client, HttpRequest& request);
    bool WaitReadable(int fd, std::chrono::milliseconds limit) const;
    HttpReply ReplyFor(const std::string& target) const;
    void MarkFinished();

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    std::map<std::string, HttpReply> replies_;
    HttpReply defaultReply_;
    std::vector<HttpRequest> requests_;
    int connections_ = 0;
    int finishedCount_ = 0;
};

}  // namespace testsupport
