/*
 * Runs a scripted HTTP/1.0 server on one background thread. Serve accepts a connection, Handle
 * reads the request, records it and sends the reply chosen by target, and only then is the next
 * connection accepted. The test's thread sets replies and reads the records through the same
 * mutex. A pipe watched alongside the sockets tells the thread to stop, and each finished
 * connection wakes whoever sits in WaitForFinished.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

// A client that sends nothing for this long is given up on.
constexpr std::chrono::milliseconds kReadLimit{10000};

// The casts matter: tolower is undefined for negative values other than EOF, which a plain char
// above 127 can be.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client went away; nothing more to say
        sent += static_cast<size_t>(n);
    }
    return true;
}

// A body of "not found" gets "Content-Length: 9" unless the script names its own length. A
// trickled reply gets none, so its end is marked by the connection closing.
std::string Compose(const HttpReply& reply) {
    std::string text = "HTTP/1.0 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
        hasLength = hasLength || SameName(name, "Content-Length");
    }
    if (!hasLength && reply.trickle.empty())
        text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    return text + "\r\n" + reply.body;
}

// Expects the head without its closing blank line. For "GET /a HTTP/1.0" the spaces are at 3 and
// 6, so the target is the two characters from 4, "/a". The last header line has no line break
// after it; the search then gives npos and substr takes the rest. Lines without a colon are
// skipped.
void ParseHead(const std::string& head, HttpRequest& request) {
    size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    const size_t space1 = request.requestLine.find(' ');
    const size_t space2 = request.requestLine.find(' ', space1 + 1);
    request.method = request.requestLine.substr(0, space1);
    request.target = request.requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
}

}  // namespace

HttpReply Reply(int status, std::string body, HttpFields headers) {
    HttpReply reply;
    reply.status = status;
    reply.reason = status == 200 ? "OK" : "Status";
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return "";
}

bool HttpRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& field) { return SameName(field.first, name); });
}

LocalHttpServer::LocalHttpServer(uint16_t port) {
    defaultReply_.status = 404;
    defaultReply_.reason = "Not Found";
    defaultReply_.body = "not found";
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    const int reuse = 1;
    if (listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    // With port 0 the system picks a free port at bind, and getsockname writes it back into the
    // address.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("The test server cannot listen on 127.0.0.1.");
    }
    port_ = ntohs(address.sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("No pipe for the test server.");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Started last, because Serve uses the listener and the pipe at once. Clients can connect even
    // before the thread runs, since the socket is already listening.
    thread_ = std::thread([this] { Serve(); });
}

// The byte is never read from the pipe, so it stays readable and every later poll on it sees the
// stop too. The join must come before the closes, or the thread could still be using the
// descriptors.
LocalHttpServer::~LocalHttpServer() {
    const char stop = 'x';
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_, &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::SetReply(const std::string& target, HttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_[target] = std::move(reply);
}

void LocalHttpServer::SetDefaultReply(HttpReply reply) {
    std::lock_guard lock(mutex_);
    defaultReply_ = std::move(reply);
}

std::vector<HttpRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LocalHttpServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int LocalHttpServer::FinishedCount() const {
    std::lock_guard lock(mutex_);
    return finishedCount_;
}

// The count runs from the server's construction, not from this call. False means the limit passed
// first.
bool LocalHttpServer::WaitForFinished(int count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, limit, [&] { return finishedCount_ >= count; });
}

void LocalHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listener, so connections still queued at the stop are not accepted.
        if (fds[1].revents != 0) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        Handle(client);
        ::close(client);
        // Comes after the close, so a test that has waited for this count knows the connection is
        // closed. Connections without a full request count as well.
        MarkFinished();
    }
}

void LocalHttpServer::Handle(int client) {
    HttpRequest request;
    if (!ReadRequest(client, request)) return;
    // A copy, so a SetReply during the delay or the trickle does not alter the reply under way.
    HttpReply reply = ReplyFor(request.target);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the delay, which lets a test see the request while its reply is still
        // held back.
        requests_.push_back(request);
    }
    // The delay ends early when the server stops or the client gives up.
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {client, POLLRDHUP, 0}};
    if (reply.delay.count() > 0 && ::poll(fds, 2, static_cast<int>(reply.delay.count())) != 0) {
        return;
    }
    if (reply.closeWithoutReply) return;
    if (!SendAll(client, Compose(reply))) return;
    const auto end = std::chrono::steady_clock::now() + reply.trickleFor;
    while (!reply.trickle.empty() && std::chrono::steady_clock::now() < end) {
        if (reply.trickleInterval.count() > 0 &&
            ::poll(fds, 2, static_cast<int>(reply.trickleInterval.count())) != 0)
            return;
        if (!SendAll(client, reply.trickle)) return;
    }
    ::shutdown(client, SHUT_WR);
}

bool LocalHttpServer::ReadRequest(int client, HttpRequest& request) {
    std::string data;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char buffer[16384];
    for (;;) {
        // The 4 is the blank line's "\r\n\r\n". "GET / HTTP/1.0" ends at 14, so without a body 18
        // bytes are enough.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        // The limit applies to each wait for data, not to the request as a whole.
        if (!WaitReadable(client, kReadLimit)) return false;
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        if (headEnd == std::string::npos &&
            (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            ParseHead(data.substr(0, headEnd), request);
            const std::string length = request.Header("Content-Length");
            wanted = length.empty() ? 0 : std::stoul(length);
        }
    }
    request.body = data.substr(headEnd + 4, wanted);
    return true;
}

// False on a timeout, a poll error or a stop request, even if the client has data as well.
bool LocalHttpServer::WaitReadable(int fd, std::chrono::milliseconds limit) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    return ::poll(fds, 2, static_cast<int>(limit.count())) > 0 && fds[1].revents == 0;
}

HttpReply LocalHttpServer::ReplyFor(const std::string& target) const {
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(target);
    return found != replies_.end() ? found->second : defaultReply_;
}

// The count changes under the mutex so that a waiter cannot miss it between its check and its
// sleep; notifying after the release spares it from waking into a held lock.
void LocalHttpServer::MarkFinished() {
    {
        std::lock_guard lock(mutex_);
        ++finishedCount_;
    }
    finished_.notify_all();
}

}  // namespace testsupport
