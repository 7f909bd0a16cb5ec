/*
 * Runs each HTTP request in a fetch process of its own. Requests without a timeout go through
 * StartAsync: transfer_ owns the running transfer, the loop watches it, Deliver runs its queued
 * events, and Finish then retries with credentials, keeps an open connection or completes. The
 * overloads with a timeout go through RunSync, which pumps a local transfer to its end and returns
 * the outcome. Event handlers may destroy the socket or start another request, so code that goes
 * on after one must first check lifeToken_, and requestId_ where the request matters.
 */
#include "fw/HTTPSocket.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

#include "fw/Exceptions.h"
#include "fw/HTTPFetchWire.h"
#include "fw/HTTPHeaders.h"
#include "fw/HTTPSocketLoop.h"
#include "fw/HTTPSocketTransfer.h"
#include "fw/HTTPUrl.h"
#include "fw/Text.h"

namespace fw {

using namespace HTTPSocketError;
using namespace HeaderFields;

namespace {

constexpr const char* kFetchProgramName = "orvanel-fetch";

// Holds the path that replaces the fetch program; while it is empty, the usual one is used.
std::string& FetchProgramForTesting() {
    static std::string program;
    return program;
}

// The fetch process's program: the one beside this program's executable.
std::string FetchProgram() {
    // Tested on each call, ahead of the cached path, so that a replacement set later still takes
    // effect.
    if (!FetchProgramForTesting().empty()) return FetchProgramForTesting();
    static const std::string beside = [] {
        std::string executable(4096, '\0');
        // readlink writes no terminator and returns the length, which is why the string is cut to
        // it below.
        const ssize_t length = ::readlink("/proc/self/exe", executable.data(), executable.size());
        if (length <= 0) return std::string(kFetchProgramName);
        executable.resize(static_cast<size_t>(length));
        const size_t slash = executable.rfind('/');
        // For "/opt/app/main" this gives "/opt/app/orvanel-fetch". Without a slash, npos + 1 wraps
        // to 0 and the bare name remains.
        return executable.substr(0, slash + 1) + kFetchProgramName;
    }();
    return beside;
}

bool ValidPort(int64_t port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

// ---- The socket ----

HTTPSocket::HTTPSocket() = default;

// Transfers leave the loop before they are destroyed, as the loop was given references to them.
// Unlike Disconnect, this raises no error event.
HTTPSocket::~HTTPSocket() {
    DropTransfer();
    if (connection_) Detach(*connection_);
    connection_.reset();
}

void HTTPSocket::SetRequestHeader(const std::string& name, const std::string& value) {
    // A colon would end the name early, and a line break would end the header line.
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos) {
        throw std::invalid_argument("Not a header name: " + name);
    }
    RefuseLineBreaks(value);
    // Setting a name again replaces the value in place and keeps the first spelling: "Accept" and
    // then "accept" leaves one header, named "Accept".
    for (HTTPHeader& header : requestHeaders_) {
        if (AsciiLowercase(header.name) == AsciiLowercase(name)) {
            header.value = value;
            return;
        }
    }
    requestHeaders_.push_back({name, value});
}

void HTTPSocket::SetFormData(const DictionaryRef& form) {
    if (!form) throw NilObjectException("No form data.");
    postContent_ = HTTPUrl::FormEncoded(*form);
    postContentType_ = "application/x-www-form-urlencoded";
}

void HTTPSocket::SetPostContent(const std::string& content, const std::string& contentType) {
    // The type becomes part of a header line in WireRequest, so it obeys the same rule as header
    // values.
    RefuseLineBreaks(contentType);
    postContent_ = content;
    postContentType_ = contentType;
}

void HTTPSocket::Connect() {
    // The URL stays empty because WireRequest builds one from address_ for this kind.
    StartAsync(Request::Of(Request::Kind::ConnectOnly, false, ""));
}

void HTTPSocket::Get(const std::string& url) {
    StartAsync(Request::Of(Request::Kind::Page, false, url));
}

void HTTPSocket::Get(const std::string& url, const FolderItemRef& file) {
    if (!file) throw NilObjectException("No file to download into.");
    StartAsync(Request::Of(Request::Kind::File, false, url, file));
}

bool HTTPSocket::Get(const std::string& url, const FolderItemRef& file, int64_t timeoutSeconds) {
    if (!file) throw NilObjectException("No file to download into.");
    return RunSync(Request::Of(Request::Kind::File, false, url, file), timeoutSeconds, nullptr);
}

Text HTTPSocket::Get(const std::string& url, int64_t timeoutSeconds) {
    Text page;
    // The result is not returned here, so a failed request gives an empty page and leaves its code
    // in lastError_.
    RunSync(Request::Of(Request::Kind::Page, false, url), timeoutSeconds, &page);
    return page;
}

void HTTPSocket::Post(const std::string& url) {
    StartAsync(Request::Of(Request::Kind::Page, true, url));
}

void HTTPSocket::Post(const std::string& url, const FolderItemRef& file) {
    if (!file) throw NilObjectException("No file to download into.");
    StartAsync(Request::Of(Request::Kind::File, true, url, file));
}

bool HTTPSocket::Post(const std::string& url, const FolderItemRef& file, int64_t timeoutSeconds) {
    if (!file) throw NilObjectException("No file to download into.");
    return RunSync(Request::Of(Request::Kind::File, true, url, file), timeoutSeconds, nullptr);
}

Text HTTPSocket::Post(const std::string& url, int64_t timeoutSeconds) {
    Text page;
    RunSync(Request::Of(Request::Kind::Page, true, url), timeoutSeconds, &page);
    return page;
}

bool HTTPSocket::IsConnected() const {
    // A request still under way counts as connected too, which is how StartAsync refuses a second
    // one.
    return transfer_ != nullptr || connection_ != nullptr;
}

void HTTPSocket::Disconnect() {
    if (!IsConnected()) return;
    DropTransfer();
    if (connection_) Detach(*connection_);
    connection_.reset();
    // Comes last because the handler may destroy the socket; by now it may also start a new
    // request.
    RaiseError(kLostConnection);
}

// Every request has a process of its own, which keeps no connection once it is over.
void HTTPSocket::Close() {
    Disconnect();
}

void HTTPSocket::UseFetchProgramForTesting(const std::string& path) {
    FetchProgramForTesting() = path;
}

void HTTPSocket::StartAsync(Request request) {
    if (IsConnected()) {
        RaiseError(kInvalidState);
        return;
    }
    if (!loop_) loop_ = std::make_unique<Loop>(*this);
    // Makes callbacks queued for an earlier request recognisable as outdated.
    ++requestId_;
    lastError_ = 0;
    httpStatus_ = 0;
    std::unique_ptr<Transfer> transfer = MakeTransfer(std::move(request), true, 0);
    if (transfer->failure != 0) {
        FailLater(std::move(transfer));
        return;
    }
    // Ownership settles before the loop gets its reference; the object itself does not move.
    transfer_ = std::move(transfer);
    loop_->Add(*transfer_);
}

// Blocks until the transfer ends. The transfer stays out of transfer_ and the loop, and failures
// come back through the result and lastError_ instead of an error event.
bool HTTPSocket::RunSync(Request request, int64_t timeoutSeconds, Text* page) {
    lastError_ = 0;
    httpStatus_ = 0;
    constexpr int64_t kLongest = 24 * 60 * 60;  // beyond a day counts as no limit
    // Zero means no limit: 30 becomes 30000 ms, while -5 and 90000 both become 0.
    const int64_t seconds = timeoutSeconds > kLongest ? 0 : std::max<int64_t>(timeoutSeconds, 0);
    std::unique_ptr<Transfer> transfer = MakeTransfer(std::move(request), false, seconds * 1000);
    if (transfer->failure == 0) transfer->Pump(true);
    lastError_ = transfer->failure;
    httpStatus_ = transfer->status;
    if (transfer->failure != 0) return false;
    if (page != nullptr) *page = Text(std::move(transfer->body), CharsetOf(transfer->headers));
    return true;
}

// Returns a transfer in every case, with any problem noted in its failure field, so callers must
// test that before using it. Settings are checked before the file is opened, so a bad port leaves
// the target file alone.
std::unique_ptr<HTTPSocket::Transfer> HTTPSocket::MakeTransfer(Request request, bool raisesEvents,
                                                               int64_t timeoutMs) {
    auto transfer = std::make_unique<Transfer>(*this, std::move(request), raisesEvents);
    if (const auto problem = SettingsProblem()) {
        transfer->failure = *problem;
    } else if (!transfer->OpenFile()) {
        transfer->failure = kWriteFailed;
    } else {
        const HTTPFetchWire::Request wire = WireRequest(*transfer, timeoutMs);
        // The socket's side needs the limit as well, because it counts the bytes that arrive.
        transfer->maximumBytes = wire.maximumBytes;
        if (!transfer->Start(FetchProgram(), HTTPFetchWire::Encode(wire)))
            transfer->failure = kOpenDriver;
    }
    return transfer;
}

std::optional<int64_t> HTTPSocket::SettingsProblem() const {
    if (!ValidPort(port_)) return kInvalidPort;
    // The proxy's port matters only when a proxy is set.
    if (!proxyAddress_.empty() && !ValidPort(proxyPort_)) return kInvalidPort;
    return std::nullopt;
}

// The request with the socket's settings, as the fetch process takes it.
HTTPFetchWire::Request HTTPSocket::WireRequest(const Transfer& transfer, int64_t timeoutMs) const {
    using Wire = HTTPFetchWire::Request;
    const Request& request = transfer.request;
    Wire wire;
    wire.kind = request.kind;
    wire.post = request.post;
    wire.url = request.kind == Request::Kind::ConnectOnly ? address_ + "/" : request.url;
    wire.secure = secure_;
    wire.port = port_;
    wire.proxyAddress = proxyAddress_;
    wire.proxyPort = proxyPort_;
    wire.connectTimeoutMs = connectTimeoutMs_;
    wire.lowSpeedBytes = lowSpeedBytes_;
    wire.lowSpeedSeconds = lowSpeedSeconds_;
    wire.maximumBytes = request.kind == Request::Kind::File ? maximumFileBytes_ : maximumPageBytes_;
    wire.timeoutMs = timeoutMs;
    for (const HTTPHeader& header : requestHeaders_)
        wire.headerLines.push_back(header.name + ": " + header.value);
    // A Content-Type among the request headers takes precedence over the type stored with the
    // content.
    if (request.post) {
        // An empty type leaves the header out rather than let the body be labelled a form.
        if (FindHeader(requestHeaders_, "Content-Type") == nullptr) {
            const std::string type = postContentType_.empty() ? "" : " " + postContentType_;
            wire.headerLines.push_back("Content-Type:" + type);
        }
        wire.postContent = postContent_;
    }
    wire.caFile = caFile_;
    wire.credentials = request.credentials;
    wire.proxyCredentials = request.proxyCredentials;
    return wire;
}

// A request that cannot start still ends through the event loop, like every other request,
// so that its caller never meets the outcome inside the call that started it.
void HTTPSocket::FailLater(std::unique_ptr<Transfer> transfer) {
    // With nothing pending, this sends Deliver straight on to Finish.
    transfer->done = true;
    transfer_ = std::move(transfer);
    // The socket may be gone, or busy with a newer request, when this runs, so the token is tested
    // before any member is touched.
    loop_->Soon([this, id = requestId_, alive = std::weak_ptr<int>(lifeToken_)] {
        if (!alive.expired() && id == requestId_) Deliver();
    });
}

void HTTPSocket::Deliver() {
    const std::weak_ptr<int> alive = lifeToken_;
    while (transfer_ && !transfer_->pending.empty()) {
        // The event is moved out and removed before it runs, since its handler may drop the
        // transfer along with the queue.
        std::function<void()> event = std::move(transfer_->pending.front());
        transfer_->pending.pop_front();
        event();
        if (alive.expired()) return;
    }
    // The outcome waits until the queued events have run, so handlers see progress before the end.
    if (transfer_ && transfer_->done) Finish();
}

void HTTPSocket::Finish() {
    const std::weak_ptr<int> alive = lifeToken_;
    const uint64_t id = requestId_;
    // This may ask a handler for credentials, and that handler may destroy the socket, disconnect
    // or start another request; hence the checks that follow.
    std::optional<Request> retry = CredentialsRetry(*transfer_);
    if (alive.expired() || id != requestId_ || !transfer_) return;  // a handler ended it
    if (retry) {
        // StartAsync refuses while transfer_ is set, so the answered transfer has to go first. The
        // retry is a copy and outlives it.
        DropTransfer();
        StartAsync(std::move(*retry));
        return;
    }
    if (transfer_->request.kind == Request::Kind::ConnectOnly && transfer_->failure == 0) {
        // From here the socket counts as connected, and further asynchronous requests are refused
        // until Disconnect.
        connection_ = std::move(transfer_);  // its process holds it open
        OnConnected();
        return;
    }
    // Emptying transfer_ first lets the completion handler start the next request, while the local
    // pointer keeps the reply alive during the call.
    std::unique_ptr<Transfer> finished = std::move(transfer_);
    Detach(*finished);
    Complete(*finished);
}

// Gives the request to send again, or nothing when the reply stands as it is. A handler that
// declines lets the 401 or 407 reach the caller as an ordinary reply.
std::optional<HTTPSocket::Request> HTTPSocket::CredentialsRetry(const Transfer& transfer) {
    if (transfer.failure != 0 || transfer.request.kind == Request::Kind::ConnectOnly) {
        return std::nullopt;
    }
    Request retry = transfer.request;
    // Copied because the handler may drop the transfer; nothing below reads it after a handler has
    // run.
    const HTTPHeaders headers = transfer.headers;
    std::string name;
    std::string password;
    // Asks only over TLS, and only while the request carries no credentials, so a second 401 ends
    // the exchange instead of asking forever.
    if (transfer.status == 401 && transfer.tls && !retry.credentials) {
        if (!OnAuthenticationRequired(RealmOf(headers, "WWW-Authenticate"), headers, name,
                                      password)) {
            return std::nullopt;
        }
        retry.credentials =
            HTTPFetchWire::Credentials{name, password, AuthSchemeOf(headers, "WWW-Authenticate")};
        return retry;
    }
    // The retry keeps credentials it already has: a 407 followed by a 401 can end with both sets.
    if (transfer.status == 407 && StartsWithNoCase(proxyAddress_, "https://") &&
        !retry.proxyCredentials) {
        if (!OnProxyAuthenticationRequired(RealmOf(headers, "Proxy-Authenticate"), headers, name,
                                           password)) {
            return std::nullopt;
        }
        retry.proxyCredentials =
            HTTPFetchWire::Credentials{name, password, AuthSchemeOf(headers, "Proxy-Authenticate")};
        return retry;
    }
    return std::nullopt;
}

void HTTPSocket::Complete(Transfer& transfer) {
    httpStatus_ = transfer.status;
    if (transfer.failure != 0) {
        RaiseError(transfer.failure);
        return;
    }
    const Request& request = transfer.request;
    if (request.kind == Request::Kind::File) {
        // Closed before the event, so the handler meets a finished file.
        transfer.CloseFile();
        OnDownloadComplete(request.url, transfer.status, transfer.headers, request.file);
        return;
    }
    OnPageReceived(request.url, transfer.status, transfer.headers,
                   Text(std::move(transfer.body), CharsetOf(transfer.headers)));
}

void HTTPSocket::Detach(Transfer& transfer) {
    // There is no loop until the first asynchronous request.
    if (loop_) loop_->Remove(transfer);
}

void HTTPSocket::DropTransfer() {
    if (!transfer_) return;
    Detach(*transfer_);
    transfer_.reset();
}

void HTTPSocket::RaiseError(int64_t code) {
    // Stored first so that the handler can already read it; nothing may follow OnError, which can
    // destroy the socket.
    lastError_ = code;
    OnError(code);
}

}  // namespace fw
