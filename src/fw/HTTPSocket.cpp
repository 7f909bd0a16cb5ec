#include "fw/HTTPSocket.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "fw/Exceptions.h"
#include "fw/PosixFile.h"
#include "fw/Text.h"

namespace fw {

using namespace HTTPSocketError;

namespace {

constexpr const char* kAllowedProtocols = "http,https";

void EnsureCurlReady() {
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return AsciiLowercase(text.substr(0, prefix.size())) == prefix;
}

// The blanks around header lines, names, values and parameters.
constexpr std::string_view kHeaderBlanks = " \t\r\n";

// A line break in a header value would let the text add headers or a request of its own.
void RefuseLineBreaks(const std::string& headerValue) {
    if (headerValue.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("A header value cannot hold line breaks.");
    }
}

bool ValidPort(int64_t port) {
    return port >= 1 && port <= 65535;
}

int64_t CodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return 0;
        case CURLE_FAILED_INIT:
            return kOpenDriver;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kNameResolution;
        case CURLE_OUT_OF_MEMORY:
            return kOutOfMemory;
        case CURLE_FILESIZE_EXCEEDED:
            return kReplyTooLarge;
        default:
            return kTransferBase + code;
    }
}

std::string Escaped(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) throw std::bad_alloc();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

std::string FormEncoded(const Dictionary& form) {
    std::string body;
    for (int64_t i = 0; i < form.Count(); ++i) {
        if (!body.empty()) body += '&';
        body += Escaped(form.Key(i).StringValue()) + '=' + Escaped(form.ValueAt(i).StringValue());
    }
    return body;
}

const HTTPHeader* FindHeader(const HTTPHeaders& headers, const std::string& name) {
    const std::string wanted = AsciiLowercase(name);
    for (const HTTPHeader& header : headers) {
        if (AsciiLowercase(header.name) == wanted) return &header;
    }
    return nullptr;
}

// The value of a parameter such as charset= or realm=, unquoted; "" when absent.
std::string ParameterOf(const std::string& fieldValue, const std::string& parameter) {
    const size_t at = AsciiLowercase(fieldValue).find(parameter + "=");
    if (at == std::string::npos) return "";
    std::string value = fieldValue.substr(at + parameter.size() + 1);
    if (!value.empty() && value.front() == '"') return value.substr(1, value.find('"', 1) - 1);
    return std::string(
        Trim(std::string_view(value).substr(0, value.find_first_of(";, ")), kHeaderBlanks));
}

std::optional<std::string> CharsetOf(const HTTPHeaders& headers) {
    const HTTPHeader* type = FindHeader(headers, "Content-Type");
    if (type == nullptr) return std::nullopt;
    std::string charset = ParameterOf(type->value, "charset");
    if (charset.empty()) return std::nullopt;
    return charset;
}

std::string RealmOf(const HTTPHeaders& headers, const std::string& challengeField) {
    const HTTPHeader* challenge = FindHeader(headers, challengeField);
    return challenge != nullptr ? ParameterOf(challenge->value, "realm") : "";
}

// The scheme the server asked for, so that the answer goes out at once instead of after
// another round of asking.
long AuthSchemeOf(const HTTPHeaders& headers, const std::string& challengeField) {
    const HTTPHeader* challenge = FindHeader(headers, challengeField);
    const std::string value = challenge != nullptr ? AsciiLowercase(challenge->value) : "";
    if (value.rfind("basic", 0) == 0) return CURLAUTH_BASIC;
    if (value.rfind("digest", 0) == 0) return CURLAUTH_DIGEST;
    return CURLAUTH_ANY;
}

bool HasScheme(const std::string& url) {
    const size_t end = url.find("://");
    if (end == std::string::npos || end == 0) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return "";
    std::string result(text);
    curl_free(text);
    return result;
}

// Where a request really goes: an address without a scheme is plain http; Secure upgrades
// http to TLS (never the other way round); Port applies when the address names no port.
struct Target {
    std::string url;
    bool tls = false;
    std::optional<int64_t> port;
};

Target ResolveTarget(const std::string& url, bool secure, int64_t port) {
    Target target;
    target.url = HasScheme(url) ? url : "http://" + url;
    CURLU* parts = curl_url();
    if (curl_url_set(parts, CURLUPART_URL, target.url.c_str(), CURLU_NON_SUPPORT_SCHEME) ==
        CURLUE_OK) {
        std::string scheme = AsciiLowercase(UrlPart(parts, CURLUPART_SCHEME));
        if (secure && scheme == "http") {
            curl_url_set(parts, CURLUPART_SCHEME, "https", 0);
            scheme = "https";
        }
        target.tls = scheme == "https";
        const bool namesPort = !UrlPart(parts, CURLUPART_PORT).empty();
        if (!namesPort && port != (target.tls ? 443 : 80)) target.port = port;
        target.url = UrlPart(parts, CURLUPART_URL);
    }
    curl_url_cleanup(parts);
    return target;
}

}  // namespace

// ---- One request ----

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

size_t HTTPSocket::Transfer::TakeBody(const char* data, size_t length) {
    if (received + static_cast<int64_t>(length) > maximumBytes) {
        tooLarge = true;
        return 0;  // curl then ends with a write error, which tooLarge names
    }
    if (fd >= 0) {
        // curl then ends with a write error
        if (PosixFile::WriteAll(fd, std::string_view(data, length)) != 0) return 0;
    } else {
        body.append(data, length);
    }
    received += static_cast<int64_t>(length);
    if (!raisesEvents) return length;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    Queue([&socket = owner, now = received, total = std::max<int64_t>(announced, 0),
           chunk = std::string(data, length)] { socket.OnReceiveProgress(now, total, chunk); });
    return length;
}

size_t HTTPSocket::Transfer::TakeHeader(const char* data, size_t length) {
    const std::string line(Trim(std::string_view(data, length), kHeaderBlanks));
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
        const size_t space = line.find(' ');
        status = space == std::string::npos ? 0 : std::atoll(line.c_str() + space + 1);
    } else if (line.empty()) {
        Queue([&socket = owner, fields = headers, code = status] {
            socket.httpStatus_ = code;
            socket.OnHeadersReceived(fields, code);
        });
    } else if ((data[0] == ' ' || data[0] == '\t') && !headers.empty()) {
        headers.back().value += " " + line;
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        const std::string_view field(line);
        headers.push_back({std::string(Trim(field.substr(0, colon), kHeaderBlanks)),
                           std::string(Trim(field.substr(colon + 1), kHeaderBlanks))});
    }
    return length;
}

void HTTPSocket::Transfer::TakeUpload(int64_t total, int64_t sent) {
    if (total <= 0 || sent == lastSent) return;
    lastSent = sent;
    Queue([&socket = owner, sent, left = total - sent] {
        if (socket.OnSendProgress(sent, left)) socket.Disconnect();
    });
}

// ---- The event-loop side: curl's sockets and timer on Qt's notifiers and a timer ----

class HTTPSocket::Loop {
public:
    explicit Loop(HTTPSocket& owner) : owner_(owner), timer_(new QTimer) {
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
        Open();
    }
    ~Loop() {
        Close();
        timer_->disconnect();
        timer_->deleteLater();
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Add(Transfer& transfer) {
        transfer.inLoop = curl_multi_add_handle(multi_, transfer.easy) == CURLM_OK;
        return transfer.inLoop;
    }
    void Remove(Transfer& transfer) {
        if (transfer.inLoop) curl_multi_remove_handle(multi_, transfer.easy);
        transfer.inLoop = false;
    }
    // Lets go of every kept connection (no transfer may be in the loop).
    void Reset() {
        Close();
        Open();
    }
    // Runs the function from the event loop soon, unless the loop is gone by then.
    void Soon(std::function<void()> function) {
        QTimer::singleShot(0, timer_, std::move(function));
    }

private:
    struct Watchers {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void Open() {
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Loop::OnSocket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Loop::OnTimer);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }

    void Close() {
        curl_multi_cleanup(multi_);
        for (auto& [socket, watchers] : watchers_) Discard(watchers);
        watchers_.clear();
        timer_->stop();
    }

    static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        auto* loop = static_cast<Loop*>(self);
        if (what == CURL_POLL_REMOVE) {
            loop->Forget(socket);
        } else {
            Watchers& watchers = loop->watchers_[socket];
            loop->Watch(watchers.read, socket, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0);
            loop->Watch(watchers.write, socket, QSocketNotifier::Write,
                        (what & CURL_POLL_OUT) != 0);
        }
        return 0;
    }

    static int OnTimer(CURLM*, long timeoutMs, void* self) {
        auto* loop = static_cast<Loop*>(self);
        if (timeoutMs < 0)
            loop->timer_->stop();
        else
            loop->timer_->start(static_cast<int>(timeoutMs));
        return 0;
    }

    void Watch(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type,
               bool on) {
        if (notifier == nullptr) {
            if (!on) return;
            notifier = new QSocketNotifier(socket, type);
            const int flag = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [this, socket, flag] { Act(socket, flag); });
        }
        notifier->setEnabled(on);
    }

    void Forget(curl_socket_t socket) {
        const auto found = watchers_.find(socket);
        if (found == watchers_.end()) return;
        Discard(found->second);
        watchers_.erase(found);
    }

    // A notifier may be the one whose signal is running, so it is only ever deleted later.
    static void Discard(Watchers& watchers) {
        for (QSocketNotifier* notifier : {watchers.read, watchers.write}) {
            if (notifier == nullptr) continue;
            notifier->setEnabled(false);
            notifier->disconnect();
            notifier->deleteLater();
        }
    }

    void Act(curl_socket_t socket, int flags) {
        int running = 0;
        curl_multi_socket_action(multi_, socket, flags, &running);
        CollectFinished();
        owner_.Deliver();  // may end with the socket gone: touch nothing after it
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            Transfer& finished = *Transfer::Of(transfer);
            finished.done = true;
            finished.failure = finished.tooLarge ? kReplyTooLarge : CodeFor(message->data.result);
        }
    }

    HTTPSocket& owner_;
    CURLM* multi_ = nullptr;
    QTimer* timer_;
    std::map<curl_socket_t, Watchers> watchers_;
};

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
    const Request& request = transfer.request;
    const bool connectOnly = request.kind == Request::Kind::ConnectOnly;
    const std::string url = connectOnly ? address_ + "/" : request.url;
    const Target target = ResolveTarget(url, secure_, port_);
    transfer.tls = target.tls;
    curl_easy_setopt(easy, CURLOPT_URL, target.url.c_str());
    if (target.port) curl_easy_setopt(easy, CURLOPT_PORT, static_cast<long>(*target.port));

    // The safety settings: a socket that cannot have them does not send at all.
    const bool safe =
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
    if (!safe) transfer.failure = kOpenDriver;
    if (!caFile_.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO, caFile_.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));

    // An empty proxy and no-proxy list keep the environment's proxy variables out.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyAddress_.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!proxyAddress_.empty())
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    for (const HTTPHeader& header : requestHeaders_) {
        transfer.headerList =
            curl_slist_append(transfer.headerList, (header.name + ": " + header.value).c_str());
    }
    if (request.post) {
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

    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    if (connectOnly) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
        return;
    }
    // An idle kept connection is no transfer: the limits below apply to requests only.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(lowSpeedBytes_));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedSeconds_));
    transfer.maximumBytes =
        request.kind == Request::Kind::File ? maximumFileBytes_ : maximumPageBytes_;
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
