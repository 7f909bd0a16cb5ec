/*
 * Wraps the framework's HTTP client so that its connection settings are worked out anew before
 * each request. Get and Post run PrepareRequest first and then hand over to the base class, whose
 * events come back through the On methods. Those call the owner's handler if one is set and,
 * except for proxy authentication, only while willBeDestroyed_ is false. CloseTVX sets that flag
 * and nothing clears it again.
 */
#include "system/HTTPSocketTVX.h"

#include <cmath>

#include "core/CorePreferences.h"
#include "core/UniversalExtension.h"
#include "fw/Text.h"

namespace {

// The scheme is ASCII by definition, so only A-Z count as letters in another case.
bool IsHttpsAddress(const std::string& url) {
    constexpr std::string_view kPrefix = "https://";
    return fw::AsciiLowercase(std::string_view(url).substr(0, kPrefix.size())) == kPrefix;
}

}  // namespace

HTTPSocketTVX::HTTPSocketTVX() {
    SetSecure(false);
}

HTTPSocketTVX::~HTTPSocketTVX() {
    if (!willBeDestroyed_) CloseTVX();
}

// There is no address to judge by here, so only the proxy is refreshed; security and port stay as
// they were last set.
void HTTPSocketTVX::Connect() {
    SetProxyTVX();
    fw::HTTPSocket::Connect();
}

void HTTPSocketTVX::Get(const std::string& url) {
    PrepareRequest(url);
    fw::HTTPSocket::Get(url);
}

void HTTPSocketTVX::Get(const std::string& url, const fw::FolderItemRef& file) {
    PrepareRequest(url);
    fw::HTTPSocket::Get(url, file);
}

bool HTTPSocketTVX::Get(const std::string& url, const fw::FolderItemRef& file,
                        int64_t timeoutSeconds) {
    PrepareRequest(url);
    return fw::HTTPSocket::Get(url, file, timeoutSeconds);
}

fw::Text HTTPSocketTVX::Get(const std::string& url, int64_t timeoutSeconds) {
    PrepareRequest(url);
    return fw::HTTPSocket::Get(url, timeoutSeconds);
}

void HTTPSocketTVX::Post(const std::string& url) {
    PrepareRequest(url);
    fw::HTTPSocket::Post(url);
}

void HTTPSocketTVX::Post(const std::string& url, const fw::FolderItemRef& file) {
    PrepareRequest(url);
    fw::HTTPSocket::Post(url, file);
}

bool HTTPSocketTVX::Post(const std::string& url, const fw::FolderItemRef& file,
                         int64_t timeoutSeconds) {
    PrepareRequest(url);
    return fw::HTTPSocket::Post(url, file, timeoutSeconds);
}

fw::Text HTTPSocketTVX::Post(const std::string& url, int64_t timeoutSeconds) {
    PrepareRequest(url);
    return fw::HTTPSocket::Post(url, timeoutSeconds);
}

// The flag comes first, so that the error the disconnection raises is not passed on.
void HTTPSocketTVX::CloseTVX() {
    willBeDestroyed_ = true;
    if (IsConnected()) Disconnect();
    Close();
}

// The socket always goes through exactly the proxy that the settings name now: settings that
// are switched off or incomplete clear it, so a long-lived socket does not keep using a proxy
// the user has taken away.
void HTTPSocketTVX::SetProxyTVX() {
    const bool enabled = CorePreferences::GetPrefsBoolValue("ProxyEnabled");
    const std::string address = enabled ? CorePreferences::GetPrefsStrValue("ProxyAddress") : "";
    // A setting of 8080.9 becomes 8080, and 0.5 becomes 0, which counts as not set. NaN needs its
    // own test below because it compares unequal to 0.
    const double port = enabled ? std::trunc(CorePreferences::GetPrefsNumberValue("ProxyPort")) : 0;
    if (address.empty() || port == 0 || std::isnan(port)) {
        SetHTTPProxyAddress("");
        SetHTTPProxyPort(0);
        return;
    }
    // The port's size is tested before the cast because converting a double too large for int64_t
    // is undefined: 70000 is passed on as it is, 1e12 and infinity become -1.
    SetHTTPProxyAddress(address);
    // A port no socket can have stays invalid, so the request fails instead of going direct.
    SetHTTPProxyPort(std::fabs(port) < 1e9 ? static_cast<int64_t>(port) : -1);
}

void HTTPSocketTVX::PrepareRequest(const std::string& url) {
    SetSecure(IsHttpsAddress(url));
    SetPort(Secure() ? 443 : 80);
    SetProxyTVX();
}

bool HTTPSocketTVX::OnAuthenticationRequired([[maybe_unused]] const std::string& realm,
                                             const fw::HTTPHeaders& headers, std::string& name,
                                             std::string& password) {
    return Raises(AuthenticationRequired) && AuthenticationRequired(headers, name, password);
}

bool HTTPSocketTVX::OnProxyAuthenticationRequired(const std::string& realm,
                                                  const fw::HTTPHeaders& headers, std::string& name,
                                                  std::string& password) {
    // The closed flag is not consulted here, but the handler must still be tested, as calling an
    // empty std::function throws.
    return ProxyAuthenticationRequired &&
           ProxyAuthenticationRequired(realm, headers, name, password);
}

void HTTPSocketTVX::OnConnected() {
    if (Raises(Connected)) Connected();
}

void HTTPSocketTVX::OnDownloadComplete(const std::string& url, int64_t httpStatus,
                                       const fw::HTTPHeaders& headers,
                                       const fw::FolderItemRef& file) {
    if (Raises(DownloadComplete)) DownloadComplete(url, httpStatus, headers, file);
}

void HTTPSocketTVX::OnError(int64_t code) {
    if (Raises(Error)) Error(code);
}

void HTTPSocketTVX::OnHeadersReceived(const fw::HTTPHeaders& headers, int64_t httpStatus) {
    if (Raises(HeadersReceived)) HeadersReceived(headers, httpStatus);
}

void HTTPSocketTVX::OnPageReceived(const std::string& url, int64_t httpStatus,
                                   const fw::HTTPHeaders& headers, const fw::Text& content) {
    // Leaving before the conversion spares the UTF-8 work for a page that nobody will receive.
    if (!Raises(PageReceived)) return;
    PageReceived(url, httpStatus, headers, UniversalExtension::EnsureUTF8EncodingTVX(content));
}

void HTTPSocketTVX::OnReceiveProgress(int64_t bytesReceived, int64_t totalBytes,
                                      const std::string& newData) {
    if (Raises(ReceiveProgress)) ReceiveProgress(bytesReceived, totalBytes, newData);
}

bool HTTPSocketTVX::OnSendProgress(int64_t bytesSent, int64_t bytesLeft) {
    return Raises(SendProgress) && SendProgress(bytesSent, bytesLeft);
}
