// The system's one HTTP(S) client: every request chooses TLS and the port from its address,
// goes through the proxy that the user's settings name, and its events reach the subclass or
// owner (a received page made valid UTF-8) until the socket is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fw/FolderItem.h"
#include "fw/HTTPSocket.h"
#include "fw/Text.h"

class HTTPSocketTVX : public fw::HTTPSocket {
public:
    HTTPSocketTVX();
    ~HTTPSocketTVX() override;

    void Connect() override;
    void Get(const std::string& url) override;
    void Get(const std::string& url, const fw::FolderItemRef& file) override;
    bool Get(const std::string& url, const fw::FolderItemRef& file,
             int64_t timeoutSeconds) override;
    fw::Text Get(const std::string& url, int64_t timeoutSeconds) override;
    void Post(const std::string& url) override;
    void Post(const std::string& url, const fw::FolderItemRef& file) override;
    bool Post(const std::string& url, const fw::FolderItemRef& file,
              int64_t timeoutSeconds) override;
    fw::Text Post(const std::string& url, int64_t timeoutSeconds) override;

    // From here on no event but ProxyAuthenticationRequired reaches the owner.
    void CloseTVX();
    // Takes the proxy from the preferences, read afresh for every request.
    void SetProxyTVX();
    bool WillBeDestroyed() const { return willBeDestroyed_; }

    // The events, set by the owner (a subclass sets them in its constructor). An event
    // without a handler is not handled: the two Boolean ones then answer false.
    std::function<bool(const fw::HTTPHeaders& headers, std::string& name, std::string& password)>
        AuthenticationRequired;
    std::function<void()> Connected;
    std::function<void(const std::string& url, int64_t httpStatus, const fw::HTTPHeaders& headers,
                       const fw::FolderItemRef& file)>
        DownloadComplete;
    std::function<void(int64_t code)> Error;
    std::function<void(const fw::HTTPHeaders& headers, int64_t httpStatus)> HeadersReceived;
    std::function<void(const std::string& url, int64_t httpStatus, const fw::HTTPHeaders& headers,
                       const std::string& content)>
        PageReceived;
    std::function<void(int64_t bytesReceived, int64_t totalBytes, const std::string& newData)>
        ReceiveProgress;
    std::function<bool(int64_t bytesSent, int64_t bytesLeft)> SendProgress;
    // The socket's own event, passed straight on, also after CloseTVX.
    std::function<bool(const std::string& realm, const fw::HTTPHeaders& headers, std::string& name,
                       std::string& password)>
        ProxyAuthenticationRequired;

protected:
    bool OnAuthenticationRequired(const std::string& realm, const fw::HTTPHeaders& headers,
                                  std::string& name, std::string& password) override;
    bool OnProxyAuthenticationRequired(const std::string& realm, const fw::HTTPHeaders& headers,
                                       std::string& name, std::string& password) override;
    void OnConnected() override;
    void OnDownloadComplete(const std::string& url, int64_t httpStatus,
                            const fw::HTTPHeaders& headers, const fw::FolderItemRef& file) override;
    void OnError(int64_t code) override;
    void OnHeadersReceived(const fw::HTTPHeaders& headers, int64_t httpStatus) override;
    void OnPageReceived(const std::string& url, int64_t httpStatus, const fw::HTTPHeaders& headers,
                        const fw::Text& content) override;
    void OnReceiveProgress(int64_t bytesReceived, int64_t totalBytes,
                           const std::string& newData) override;
    bool OnSendProgress(int64_t bytesSent, int64_t bytesLeft) override;

private:
    void PrepareRequest(const std::string& url);
    // True when the event is to be raised: the socket is open and someone handles it.
    template <typename Handler>
    bool Raises(const Handler& handler) const {
        return !willBeDestroyed_ && static_cast<bool>(handler);
    }

    bool willBeDestroyed_ = false;
};
