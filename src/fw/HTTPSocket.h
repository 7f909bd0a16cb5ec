// Stands in for the framework's secure HTTP client socket: HTTP/1.0 requests over plain TCP or
// TLS, each run by libcurl in a fetch process of its own (orvanel-fetch, beside the program's
// executable) whose reports the Qt event loop takes in; events on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Dictionary.h"
#include "fw/FolderItem.h"
#include "fw/HTTPHeaders.h"
#include "fw/HTTPSocketError.h"
#include "fw/Text.h"

namespace fw {

namespace HTTPFetchWire {
struct Request;
}  // namespace HTTPFetchWire

// One request at a time. An asynchronous request ends in exactly one final event: the page,
// the completed download, or an error. Redirects are handed back, never followed; only http
// and https are spoken; certificates and host names are always verified; credentials are
// asked for and sent only over TLS. The socket must live on the thread that runs the Qt event
// loop, and must not be destroyed from inside one of its own events.
class HTTPSocket {
public:
    HTTPSocket();
    virtual ~HTTPSocket();
    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    // TLS for every request (an https address always gets it).
    bool Secure() const { return secure_; }
    void SetSecure(bool secure) { secure_ = secure; }
    // The server's port, for addresses that do not name one.
    int64_t Port() const { return port_; }
    void SetPort(int64_t port) { port_ = port; }
    // The host that Connect connects to.
    const std::string& Address() const { return address_; }
    void SetAddress(const std::string& address) { address_ = address; }
    // The proxy; an empty address means none (the environment's proxy settings never apply).
    const std::string& HTTPProxyAddress() const { return proxyAddress_; }
    void SetHTTPProxyAddress(const std::string& address) { proxyAddress_ = address; }
    int64_t HTTPProxyPort() const { return proxyPort_; }
    void SetHTTPProxyPort(int64_t port) { proxyPort_ = port; }
    // Kept for callers that set it: requests never hold up the event loop, and the
    // synchronous forms block only their own thread, so there is nothing more to give way to.
    bool Yield() const { return yield_; }
    void SetYield(bool yield) { yield_ = yield; }

    // Limits that end a request with an error event, so that no server can hold it open or fill
    // memory or the disk. A connection must be made within the connect time-out; a reply that
    // delivers fewer than LowSpeedBytesPerSecond over LowSpeedSeconds ends as timed out; a page
    // kept in memory ends past MaximumPageBytes, a download to a file past MaximumFileBytes.
    // Each applies from the next request on.
    static constexpr int64_t kDefaultConnectTimeoutMs = 30000;
    static constexpr int64_t kDefaultLowSpeedBytesPerSecond = 100;
    static constexpr int64_t kDefaultLowSpeedSeconds = 30;
    static constexpr int64_t kDefaultMaximumPageBytes = 16 * 1024 * 1024;
    static constexpr int64_t kDefaultMaximumFileBytes = 512 * 1024 * 1024;
    void SetConnectTimeoutMs(int64_t milliseconds) { connectTimeoutMs_ = milliseconds; }
    void SetLowSpeedLimit(int64_t bytesPerSecond, int64_t seconds) {
        lowSpeedBytes_ = bytesPerSecond;
        lowSpeedSeconds_ = seconds;
    }
    void SetMaximumPageBytes(int64_t bytes) { maximumPageBytes_ = bytes; }
    void SetMaximumFileBytes(int64_t bytes) { maximumFileBytes_ = bytes; }

    // Request headers sent with every request; a name set again replaces its value.
    // std::invalid_argument for a name or value that would break the header apart.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void ClearRequestHeaders() { requestHeaders_.clear(); }
    // The body of a POST: name/value texts sent as "application/x-www-form-urlencoded", or
    // raw content of a given type. Each replaces the other.
    void SetFormData(const DictionaryRef& form);
    void SetPostContent(const std::string& content, const std::string& contentType);

    // Opens a connection to Address at Port and keeps it until Disconnect or Close.
    virtual void Connect();
    // Asynchronous forms: the page arrives as OnPageReceived, a file as OnDownloadComplete.
    virtual void Get(const std::string& url);
    virtual void Get(const std::string& url, const FolderItemRef& file);
    // Synchronous forms: no events; they block the calling thread until the reply is complete
    // or the time-out (seconds; 0 or less waits without limit) has passed. The file form is
    // true when the whole reply was written; the page form gives the bytes as received,
    // labelled with the reply's charset, or nothing on failure.
    virtual bool Get(const std::string& url, const FolderItemRef& file, int64_t timeoutSeconds);
    virtual Text Get(const std::string& url, int64_t timeoutSeconds);
    virtual void Post(const std::string& url);
    virtual void Post(const std::string& url, const FolderItemRef& file);
    virtual bool Post(const std::string& url, const FolderItemRef& file, int64_t timeoutSeconds);
    virtual Text Post(const std::string& url, int64_t timeoutSeconds);

    // True while a request is in flight (or a connection from Connect is open).
    bool IsConnected() const;
    // Ends the request in flight; its final event is OnError(kLostConnection), raised before
    // Disconnect returns.
    void Disconnect();
    // Disconnects and lets go of every kept connection; the socket can be used again.
    virtual void Close();

    int64_t LastErrorCode() const { return lastError_; }
    // The status of the last reply (0 before one arrived).
    int64_t HTTPStatusCode() const { return httpStatus_; }

    // Tests trust their own certificate authority through this; verification stays on.
    void UseCertificateAuthorityFileForTesting(const std::string& path) { caFile_ = path; }
    // Test programs, which do not sit beside the fetch program, name it through this.
    static void UseFetchProgramForTesting(const std::string& path);

protected:
    // The socket's events; the defaults leave them unhandled.
    virtual bool OnAuthenticationRequired(const std::string& /*realm*/, const HTTPHeaders&,
                                          std::string& /*name*/, std::string& /*password*/) {
        return false;
    }
    virtual bool OnProxyAuthenticationRequired(const std::string& /*realm*/, const HTTPHeaders&,
                                               std::string& /*name*/, std::string& /*password*/) {
        return false;
    }
    virtual void OnConnected() {}
    virtual void OnDownloadComplete(const std::string& /*url*/, int64_t /*httpStatus*/,
                                    const HTTPHeaders&, const FolderItemRef&) {}
    virtual void OnError(int64_t /*code*/) {}
    virtual void OnHeadersReceived(const HTTPHeaders&, int64_t /*httpStatus*/) {}
    virtual void OnPageReceived(const std::string& /*url*/, int64_t /*httpStatus*/,
                                const HTTPHeaders&, const Text& /*content*/) {}
    virtual void OnReceiveProgress(int64_t /*bytesReceived*/, int64_t /*totalBytes*/,
                                   const std::string& /*newData*/) {}
    // True stops the request (it then ends as a disconnection).
    virtual bool OnSendProgress(int64_t /*bytesSent*/, int64_t /*bytesLeft*/) { return false; }

private:
    struct Request;
    struct Transfer;
    class Loop;

    void StartAsync(Request request);
    bool RunSync(Request request, int64_t timeoutSeconds, Text* page);
    std::unique_ptr<Transfer> MakeTransfer(Request request, bool raisesEvents, int64_t timeoutMs);
    HTTPFetchWire::Request WireRequest(const Transfer& transfer, int64_t timeoutMs) const;
    std::optional<int64_t> SettingsProblem() const;
    void FailLater(std::unique_ptr<Transfer> transfer);
    void Deliver();
    void Finish();
    std::optional<Request> CredentialsRetry(const Transfer& transfer);
    void Complete(Transfer& transfer);
    void Detach(Transfer& transfer);
    void DropTransfer();
    void RaiseError(int64_t code);

    bool secure_ = false;
    int64_t port_ = 80;
    std::string address_;
    std::string proxyAddress_;
    int64_t proxyPort_ = 0;
    bool yield_ = false;
    int64_t connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    int64_t lowSpeedBytes_ = kDefaultLowSpeedBytesPerSecond;
    int64_t lowSpeedSeconds_ = kDefaultLowSpeedSeconds;
    int64_t maximumPageBytes_ = kDefaultMaximumPageBytes;
    int64_t maximumFileBytes_ = kDefaultMaximumFileBytes;
    HTTPHeaders requestHeaders_;
    std::string postContent_;
    std::string postContentType_;
    std::string caFile_;

    std::atomic<int64_t> lastError_{0};
    std::atomic<int64_t> httpStatus_{0};
    uint64_t requestId_ = 0;
    std::unique_ptr<Transfer> transfer_;    // the request in flight
    std::unique_ptr<Transfer> connection_;  // the open connection of Connect
    std::unique_ptr<Loop> loop_;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace fw
