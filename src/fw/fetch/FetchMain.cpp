// orvanel-fetch: runs one HTTP transfer of HTTPSocket with libcurl in a process of its own, so
// that the TLS and transfer libraries are loaded only while a transfer runs and never stay in
// the resident agent. It reads one request record from its standard input, reports the transfer
// as frames on its standard output (both ends of one socket pair with the socket), and ends
// with a Done frame. A connection opened alone is held until the socket closes its end.
#include <curl/curl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "fw/HTTPFetchWire.h"
#include "fw/HTTPSocketError.h"

namespace {

using namespace fw::HTTPFetchWire;
using namespace fw::HTTPSocketError;

constexpr int kChannel = STDOUT_FILENO;
constexpr const char* kAllowedProtocols = "http,https";

// Where a request really goes: an address without a scheme is plain http; secure upgrades http
// to TLS (never the other way round); the port applies when the address names none.
struct Target {
    std::string url;
    bool tls = false;
    std::optional<int64_t> port;
};

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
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

Target ResolveTarget(const std::string& url, bool secure, int64_t port) {
    Target target;
    target.url = HasScheme(url) ? url : "http://" + url;
    CURLU* parts = curl_url();
    if (curl_url_set(parts, CURLUPART_URL, target.url.c_str(), CURLU_NON_SUPPORT_SCHEME) ==
        CURLUE_OK) {
        std::string scheme = Lowercase(UrlPart(parts, CURLUPART_SCHEME));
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

// The socket's code for the transfer library's result.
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

long CurlAuth(AuthScheme scheme) {
    switch (scheme) {
        case AuthScheme::Basic:
            return CURLAUTH_BASIC;
        case AuthScheme::Digest:
            return CURLAUTH_DIGEST;
        case AuthScheme::Any:
            break;
    }
    return CURLAUTH_ANY;
}

// False once the socket is gone; the transfer then stops.
bool Send(FrameType type, std::string_view payload) {
    const std::string frame = Frame(type, payload);
    size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(kChannel, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool ReadExactly(int fd, std::string& into, size_t length) {
    into.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, into.data() + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<Request> ReadRequest() {
    std::string length;
    if (!ReadExactly(STDIN_FILENO, length, sizeof(int64_t))) return std::nullopt;
    const int64_t size = Int64At(length, 0);
    constexpr int64_t kLargest = int64_t{1} << 32;
    if (size < 0 || size > kLargest) return std::nullopt;
    std::string fields;
    if (!ReadExactly(STDIN_FILENO, fields, static_cast<size_t>(size))) return std::nullopt;
    return Decode(fields);
}

// Holds the connection of a connect-only request until the socket closes its end.
void HoldUntilClosed() {
    char byte = 0;
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

class Transfer {
public:
    explicit Transfer(const Request& request) : request_(request), easy_(curl_easy_init()) {}
    ~Transfer() {
        curl_slist_free_all(headerList_);
        if (easy_ != nullptr) curl_easy_cleanup(easy_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    int64_t Run() {
        if (easy_ == nullptr) return kOpenDriver;
        const bool connectOnly = request_.kind == Kind::ConnectOnly;
        const Target target = ResolveTarget(request_.url, request_.secure, request_.port);
        if (!Send(FrameType::Target, std::string(1, target.tls ? '\1' : '\0'))) return kOpenDriver;
        curl_easy_setopt(easy_, CURLOPT_URL, target.url.c_str());
        if (target.port) curl_easy_setopt(easy_, CURLOPT_PORT, static_cast<long>(*target.port));
        // A transfer that cannot have its safety settings does not send at all.
        if (!ConfigureSafety()) return kOpenDriver;
        ConfigureProxy();
        ConfigureHeadersAndBody();
        ConfigureCredentials();
        if (connectOnly) {
            curl_easy_setopt(easy_, CURLOPT_CONNECT_ONLY, 1L);
        } else {
            // An idle kept connection is no transfer: the reply's limits apply to requests only.
            ConfigureReplyHandling();
        }
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeoutMs));
        const CURLcode result = curl_easy_perform(easy_);
        return lost_ ? kLostConnection : CodeFor(result);
    }

private:
    // Only http and https, redirects handed back, certificates and host names verified,
    // HTTP/1.0: false when curl refuses any of these. The trusted authorities of tests, no
    // signals and the connect time-out come with them.
    bool ConfigureSafety() {
        const bool safe =
            curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_PROXY_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0) == CURLE_OK;
        if (!request_.caFile.empty()) {
            curl_easy_setopt(easy_, CURLOPT_CAINFO, request_.caFile.c_str());
            curl_easy_setopt(easy_, CURLOPT_PROXY_CAINFO, request_.caFile.c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(request_.connectTimeoutMs));
        return safe;
    }

    // An empty proxy and no-proxy list keep the environment's proxy variables out.
    void ConfigureProxy() {
        curl_easy_setopt(easy_, CURLOPT_PROXY, request_.proxyAddress.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
        if (!request_.proxyAddress.empty())
            curl_easy_setopt(easy_, CURLOPT_PROXYPORT, static_cast<long>(request_.proxyPort));
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }

    void ConfigureHeadersAndBody() {
        for (const std::string& line : request_.headerLines)
            headerList_ = curl_slist_append(headerList_, line.c_str());
        if (request_.post) {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request_.postContent.size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.postContent.data());
        }
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    }

    void ConfigureCredentials() {
        if (const auto& login = request_.credentials) {
            curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, CurlAuth(login->scheme));
            curl_easy_setopt(easy_, CURLOPT_USERNAME, login->name.c_str());
            curl_easy_setopt(easy_, CURLOPT_PASSWORD, login->password.c_str());
        }
        if (const auto& login = request_.proxyCredentials) {
            curl_easy_setopt(easy_, CURLOPT_PROXYAUTH, CurlAuth(login->scheme));
            curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME, login->name.c_str());
            curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD, login->password.c_str());
        }
    }

    // The reply's size and speed limits, and the callbacks that pass it on.
    void ConfigureReplyHandling() {
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request_.lowSpeedBytes));
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(request_.lowSpeedSeconds));
        // An announced length past the limit ends the request before any of the body is taken.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request_.maximumBytes));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &Transfer::OnPrerequest);
        curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    }

    // Each callback stops the transfer once the socket is gone.
    bool Pass(FrameType type, std::string_view payload) {
        if (!lost_ && !Send(type, payload)) lost_ = true;
        return !lost_;
    }

    static Transfer* Of(void* pointer) { return static_cast<Transfer*>(pointer); }
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        Transfer& transfer = *Of(self);
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        const std::string payload = Int64Bytes(announced) + std::string(data, size * count);
        return transfer.Pass(FrameType::Body, payload) ? size * count : 0;
    }
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        return Of(self)->Pass(FrameType::Header, std::string_view(data, size * count))
                   ? size * count
                   : 0;
    }
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t upTotal,
                          curl_off_t upNow) {
        Transfer& transfer = *Of(self);
        if (upTotal <= 0 || upNow == transfer.lastSent_) return transfer.lost_ ? 1 : 0;
        transfer.lastSent_ = upNow;
        return transfer.Pass(FrameType::Upload, Int64Bytes(upTotal) + Int64Bytes(upNow)) ? 0 : 1;
    }
    static int OnPrerequest(void* self, char*, char*, int, int) {
        return Of(self)->Pass(FrameType::Connected, {}) ? CURL_PREREQFUNC_OK
                                                        : CURL_PREREQFUNC_ABORT;
    }

    const Request& request_;
    CURL* easy_;
    curl_slist* headerList_ = nullptr;
    curl_off_t lastSent_ = -1;
    bool lost_ = false;
};

}  // namespace

int main() {
    // The socket's process may end without closing its end (a crash): this one goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::optional<Request> request = ReadRequest();
    if (!request) return 2;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Send(FrameType::Done, Int64Bytes(kOpenDriver));
        return 1;
    }
    int64_t outcome = 0;
    {
        Transfer transfer(*request);
        outcome = transfer.Run();
        if (!Send(FrameType::Done, Int64Bytes(outcome))) return 1;
        if (request->kind == Kind::ConnectOnly && outcome == 0) HoldUntilClosed();
    }
    curl_global_cleanup();
    return outcome == 0 ? 0 : 1;
}
