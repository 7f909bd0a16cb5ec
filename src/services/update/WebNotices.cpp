/*
 * Fetches the announcement page and decides whether its notice gets shown. CheckForWebNotices
 * starts the request, and the handlers set in the constructor pass the received page to
 * EvaluatePage. That parses it, looks the notice's id up in two id lists kept in the preferences
 * and hands an unlisted one to the hooks. Showing a notice stores nothing, so the same id passes
 * again until one of the lists holds it.
 */
#include "services/update/WebNotices.h"

#include <algorithm>

#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "fw/System.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/UpdateHooks.h"
#include "system/XMLData.h"

namespace {

constexpr const char* kAcknowledgedKey = "WebNoticesAcknowledged";
constexpr const char* kIgnoredKey = "WebNoticesIgnored";

void Trace(const std::string& line) {
    if (GlobalMethods::DebuggingEnabledTVX()) fw::System::DebugLog(line);
}

bool Contains(const std::vector<int64_t>& list, int64_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The number at the start of the text, any fraction cut off; 0 when it begins with none.
int64_t NoticeId(const std::string& text) {
    const std::vector<int64_t> values = UniversalExtension::SplitIntegerArrayTVX(text, "\n");
    return values.empty() ? 0 : values.front();
}

}  // namespace

WebNotices::WebNotices() {
    Connected = [] { Trace("WebNotices.Connected()"); };
    HeadersReceived = [](const fw::HTTPHeaders&, int64_t) {
        Trace("WebNotices.HeadersReceived()");
    };
    ReceiveProgress = [](int64_t, int64_t, const std::string&) {};
    DownloadComplete = [](const std::string&, int64_t, const fw::HTTPHeaders&,
                          const fw::FolderItemRef&) { Trace("WebNotices.DownloadComplete()"); };
    // This handler and the error handler hold the object's address, so it must stay where it was
    // made; CreateWebNoticeChecker keeps it on the heap.
    PageReceived = [this](const std::string&, int64_t, const fw::HTTPHeaders&,
                          const std::string& content) { EvaluatePage(content); };
    Error = [this](int64_t code) { OnErrorEvent(code); };
}

std::vector<int64_t> WebNotices::ReadList(const std::string& key) {
    return UniversalExtension::SplitIntegerArrayTVX(CorePreferences::GetPrefsStrValue(key), ",");
}

void WebNotices::AddToList(const std::string& key, int64_t id) {
    std::vector<int64_t> list = ReadList(key);
    // Keeps the stored list free of duplicates: with "3,7" stored, adding 7 writes nothing and
    // adding 9 stores "3,7,9".
    if (Contains(list, id)) return;
    list.push_back(id);
    CorePreferences::SetPrefsValue(key, UniversalExtension::JoinIntegerArrayTVX(list, ","));
}

void WebNotices::EvaluatePage(const std::string& content) {
    Trace("WebNotices.PageReceived()");
    const XMLDataRef reply = XMLData::CreateFromString(content, false);
    if (!reply || !reply->Exists()) {
        Trace("WebNotices.PageReceived(); Web Notice XML could not be parsed.");
        return;
    }
    const XMLDataRef notice = reply->GetXMLData("latestnotice");
    if (!notice || !notice->Exists()) {
        Trace(
            "WebNotices.PageReceived(); There was no notice for this product in the Web Notice "
            "XML feed.");
        return;
    }
    const std::vector<int64_t> acknowledged = ReadList(kAcknowledgedKey);
    const std::vector<int64_t> ignored = ReadList(kIgnoredKey);
    // A notice whose UUID gives no number gets id 0 and shares it with others like it, so a 0 in
    // either list silences them all.
    const int64_t id = NoticeId(notice->GetRawString("UUID", ""));
    if (Contains(acknowledged, id) || Contains(ignored, id)) return;
    Trace("WebNotices.PageReceived(); Showing Notice...");
    const UpdateHooks::Hooks& hooks = UpdateHooks::Current();
    // Either hook may be unset: without isNoticeShown the notice counts as not on screen, and
    // without showNotice nothing is shown.
    if (hooks.isNoticeShown && hooks.isNoticeShown(id)) return;
    if (hooks.showNotice) hooks.showNotice(id, notice->GetRawString("message", ""));
}

void WebNotices::OnErrorEvent(int64_t code) {
    // The choice rests on the socket's last error, not on the parameter, which is only traced. A
    // lost connection or failed name lookup ends without a trace line.
    const int64_t last = LastErrorCode();
    if (last == fw::HTTPSocketError::kLostConnection ||
        last == fw::HTTPSocketError::kNameResolution) {
        return;
    }
    Trace("WebNotices.Error(); " + std::to_string(code));
    Trace("HTTP Status Code: " + std::to_string(HTTPStatusCode()));
}

namespace CoreWhiteLabel {

std::unique_ptr<WebNotices> xWebNoticeChecker;

void CreateWebNoticeChecker() {
    xWebNoticeChecker = std::make_unique<WebNotices>();
}

void CheckForWebNotices() {
    if (!xWebNoticeChecker || xWebNoticeChecker->IsConnected()) return;
    const std::string url = AnnouncementsURL(ServiceRequestInputs::Running());
    xWebNoticeChecker->SetYield(true);
    xWebNoticeChecker->Get(url);
}

}  // namespace CoreWhiteLabel
