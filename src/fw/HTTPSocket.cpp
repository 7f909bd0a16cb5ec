#include "fw/HTTPSocket.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "fw/Exceptions.h"
#include "fw/HTTPHeaders.h"
#include "fw/HTTPSocketLoop.h"
#include "fw/HTTPSocketTransfer.h"
#include "fw/HTTPUrl.h"
#include "fw/Text.h"

namespace fw {

using namespace HTTPSocketError;
using namespace HeaderFields;
using namespace HTTPUrl;

namespace {

constexpr const char* kAllowedProtocols = "http,https";

void EnsureCurlReady() {
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool ValidPort(int64_t port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

// ---- The socket ----

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket() {
    DropTransfer();
    if (connection_) Detach(*connection_);
    connection_.reset();
}

void HTTPSocket::SetRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos) {
        throw std::invalid_argument("Not a header name: " + name);
    }
    RefuseLineBreaks(value);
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
    postContent_ = FormEncoded(*form);
    postContentType_ = "application/x-www-form-urlencoded";
}

void HTTPSocket::SetPostContent(const std::string& content, const std::string& contentType) {
    RefuseLineBreaks(contentType);
    postContent_ = content;
    postContentType_ = contentType;
}

void HTTPSocket::Connect() {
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
    return transfer_ != nullptr || connection_ != nullptr;
}

void HTTPSocket::Disconnect() {
    if (!IsConnected()) return;
    DropTransfer();
    if (connection_) Detach(*connection_);
    connection_.reset();
    RaiseError(kLostConnection);
}

void HTTPSocket::Close() {
    Disconnect();
    if (loop_ && !IsConnected()) loop_->Reset();
}

void HTTPSocket::StartAsync(Request request) {
    if (IsConnected()) {
        RaiseError(kInvalidState);
        return;
    }
    if (!loop_) loop_ = std::make_unique<Loop>(*this);
    ++requestId_;
    lastError_ = 0;
    httpStatus_ = 0;
    std::unique_ptr<Transfer> transfer = MakeTransfer(std::move(request), true);
    if (transfer->failure == 0 && !loop_->Add(*transfer)) transfer->failure = kOpenDriver;
    if (transfer->failure != 0) {
        FailLater(std::move(transfer));
        return;
    }
    transfer_ = std::move(transfer);
}

bool HTTPSocket::RunSync(Request request, int64_t timeoutSeconds, Text* page) {
    lastError_ = 0;
    httpStatus_ = 0;
    std::unique_ptr<Transfer> transfer = MakeTransfer(std::move(request), false);
    if (transfer->failure == 0) {
        constexpr int64_t kLongest = 24 * 60 * 60;  // beyond a day counts as no limit
        const int64_t seconds =
            timeoutSeconds > kLongest ? 0 : std::max<int64_t>(timeoutSeconds, 0);
        const long limit = static_cast<long>(seconds * 1000);
        curl_easy_setopt(transfer->easy, CURLOPT_TIMEOUT_MS, limit);
        transfer->failure = CodeFor(curl_easy_perform(transfer->easy));
        if (transfer->tooLarge) transfer->failure = kReplyTooLarge;
    }
    lastError_ = transfer->failure;
    httpStatus_ = transfer->status;
    if (transfer->failure != 0) return false;
    if (page != nullptr) *page = Text(std::move(transfer->body), CharsetOf(transfer->headers));
    return true;
}

std::unique_ptr<HTTPSocket::Transfer> HTTPSocket::MakeTransfer(Request request, bool raisesEvents) {
    EnsureCurlReady();
    auto transfer = std::make_unique<Transfer>(*this, std::move(request), raisesEvents);
    if (const auto problem = SettingsProblem()) {
        transfer->failure = *problem;
    } else if ((transfer->easy = curl_easy_init()) == nullptr) {
        transfer->failure = kOpenDriver;
    } else if (!transfer->OpenFile()) {
        transfer->failure = kTransferBase + CURLE_WRITE_ERROR;
    } else {
        Configure(*transfer);
    }
    return transfer;
}

std::optional<int64_t> HTTPSocket::SettingsProblem() const {
    if (!ValidPort(port_)) return kInvalidPort;
    if (!proxyAddress_.empty() && !ValidPort(proxyPort_)) return kInvalidPort;
    return std::nullopt;
}

void HTTPSocket::Configure(Transfer& transfer) const {
    CURL* easy = transfer.easy;
    const bool connectOnly = transfer.request.kind == Request::Kind::ConnectOnly;
    ConfigureTarget(transfer, connectOnly ? address_ + "/" : transfer.request.url);
    // A socket that cannot have its safety settings does not send at all.
    if (!ConfigureSafety(transfer)) transfer.failure = kOpenDriver;
    ConfigureProxy(transfer);
    ConfigureHeadersAndBody(transfer);
    ConfigureCredentials(transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    if (connectOnly) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
        return;
    }
    // An idle kept connection is no transfer: the reply's limits apply to requests only.
    ConfigureReplyHandling(transfer);
}

void HTTPSocket::ConfigureTarget(Transfer& transfer, const std::string& url) const {
    const Target target = ResolveTarget(url, secure_, port_);
    transfer.tls = target.tls;
    curl_easy_setopt(transfer.easy, CURLOPT_URL, target.url.c_str());
    if (target.port) curl_easy_setopt(transfer.easy, CURLOPT_PORT, static_cast<long>(*target.port));
}

// Only http and https, redirects handed back, certificates and host names verified, HTTP/1.0:
// false when curl refuses any of these. The trusted authorities of tests, no signals and the
// connect time-out come with them.
bool HTTPSocket::ConfigureSafety(Transfer& transfer) const {
    CURL* easy = transfer.easy;
    const bool safe =
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
    if (!caFile_.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO, caFile_.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
    return safe;
}

// An empty proxy and no-proxy list keep the environment's proxy variables out.
void HTTPSocket::ConfigureProxy(Transfer& transfer) const {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyAddress_.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!proxyAddress_.empty())
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

void HTTPSocket::ConfigureHeadersAndBody(Transfer& transfer) const {
    CURL* easy = transfer.easy;
    for (const HTTPHeader& header : requestHeaders_) {
        transfer.headerList =
            curl_slist_append(transfer.headerList, (header.name + ": " + header.value).c_str());
    }
    if (transfer.request.post) {
        // An empty type leaves the header out rather than let curl label the body a form.
        if (FindHeader(requestHeaders_, "Content-Type") == nullptr) {
            const std::string type = postContentType_.empty() ? "" : " " + postContentType_;
            transfer.headerList =
                curl_slist_append(transfer.headerList, ("Content-Type:" + type).c_str());
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(postContent_.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postContent_.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
}

void HTTPSocket::ConfigureCredentials(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const Request& request = transfer.request;
    if (request.credentials) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, request.authScheme);
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.credentials->first.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.credentials->second.c_str());
    }
    if (request.proxyCredentials) {
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, request.proxyAuthScheme);
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.proxyCredentials->first.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.proxyCredentials->second.c_str());
    }
}

// The reply's size and speed limits, and the callbacks that take it in.
void HTTPSocket::ConfigureReplyHandling(Transfer& transfer) const {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(lowSpeedBytes_));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedSeconds_));
    transfer.maximumBytes =
        transfer.request.kind == Request::Kind::File ? maximumFileBytes_ : maximumPageBytes_;
    // An announced length past the limit ends the request before any of the body is taken.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(transfer.maximumBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnPrerequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
}

// A request that cannot start still ends through the event loop, like every other request,
// so that its caller never meets the outcome inside the call that started it.
void HTTPSocket::FailLater(std::unique_ptr<Transfer> transfer) {
    transfer->done = true;
    transfer_ = std::move(transfer);
    loop_->Soon([this, id = requestId_, alive = std::weak_ptr<int>(lifeToken_)] {
        if (!alive.expired() && id == requestId_) Deliver();
    });
}

void HTTPSocket::Deliver() {
    const std::weak_ptr<int> alive = lifeToken_;
    while (transfer_ && !transfer_->pending.empty()) {
        std::function<void()> event = std::move(transfer_->pending.front());
        transfer_->pending.pop_front();
        event();
        if (alive.expired()) return;
    }
    if (transfer_ && transfer_->done) Finish();
}

void HTTPSocket::Finish() {
    const std::weak_ptr<int> alive = lifeToken_;
    const uint64_t id = requestId_;
    std::optional<Request> retry = CredentialsRetry(*transfer_);
    if (alive.expired() || id != requestId_ || !transfer_) return;  // a handler ended it
    if (retry) {
        DropTransfer();
        StartAsync(std::move(*retry));
        return;
    }
    if (transfer_->request.kind == Request::Kind::ConnectOnly && transfer_->failure == 0) {
        connection_ = std::move(transfer_);  // stays in the loop, which keeps it open
        OnConnected();
        return;
    }
    std::unique_ptr<Transfer> finished = std::move(transfer_);
    Detach(*finished);
    Complete(*finished);
}

std::optional<HTTPSocket::Request> HTTPSocket::CredentialsRetry(const Transfer& transfer) {
    if (transfer.failure != 0 || transfer.request.kind == Request::Kind::ConnectOnly) {
        return std::nullopt;
    }
    Request retry = transfer.request;
    const HTTPHeaders headers = transfer.headers;
    std::string name;
    std::string password;
    if (transfer.status == 401 && transfer.tls && !retry.credentials) {
        if (!OnAuthenticationRequired(RealmOf(headers, "WWW-Authenticate"), headers, name,
                                      password)) {
            return std::nullopt;
        }
        retry.credentials.emplace(name, password);
        retry.authScheme = AuthSchemeOf(headers, "WWW-Authenticate");
        return retry;
    }
    if (transfer.status == 407 && StartsWithNoCase(proxyAddress_, "https://") &&
        !retry.proxyCredentials) {
        if (!OnProxyAuthenticationRequired(RealmOf(headers, "Proxy-Authenticate"), headers, name,
                                           password)) {
            return std::nullopt;
        }
        retry.proxyCredentials.emplace(name, password);
        retry.proxyAuthScheme = AuthSchemeOf(headers, "Proxy-Authenticate");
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
        transfer.CloseFile();
        OnDownloadComplete(request.url, transfer.status, transfer.headers, request.file);
        return;
    }
    OnPageReceived(request.url, transfer.status, transfer.headers,
                   Text(std::move(transfer.body), CharsetOf(transfer.headers)));
}

void HTTPSocket::Detach(Transfer& transfer) {
    if (loop_) loop_->Remove(transfer);
}

void HTTPSocket::DropTransfer() {
    if (!transfer_) return;
    Detach(*transfer_);
    transfer_.reset();
}

void HTTPSocket::RaiseError(int64_t code) {
    lastError_ = code;
    OnError(code);
}

}  // namespace fw