/*
 * Runs the reply side of an update check: it reads the feed, compares its version with the running
 * one and offers an update. The constructor ties the socket's callbacks to the handlers. Progress
 * goes to the hooks, while a received page goes through ParsePage, whose status text is stored in
 * the preferences with the time. A page and an error both end with a progress call whose third
 * argument is false, which takes the panes out of their checking state. The showAllNotices flag
 * decides whether results are also shown as messages.
 */
#include "services/update/LegacyUpdateEngine.h"

#include <cmath>

#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "fw/Date.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "services/update/ErrorCodeHandler.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/UpdateHooks.h"
#include "system/XMLData.h"

namespace {

constexpr const char* kChecking = "Checking...";
constexpr const char* kRunHeader = "Software Update check has been run.";
constexpr const char* kNotParsed = "Software Update XML could not be parsed.";
constexpr const char* kNotFound = "Software not found in Software Update XML feed.";
constexpr const char* kNoUpdates = "No new software updates were available.";
constexpr const char* kNewer = "This copy is newer than posted on our site!";
// LocalizeTVX puts the version in place of ^0, so a changed text must keep that mark.
constexpr const char* kUpdateAvailable = "An update to version ^0 is available.";
constexpr const char* kLastMessageKey = "SoftwareUpdateLastMsg";
constexpr const char* kLastCheckKey = "SoftwareUpdateLastCheck";
constexpr const char* kIgnoreVersionKey = "SoftwareUpdateIgnoreVersion";
// On Linux the feed's download address for this platform.
constexpr const char* kDownloadElement = "linuxpath";

// Without a line feed the search returns npos and the whole text is kept.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

// The callbacks hold this, so they must not be called after the engine is gone.
LegacyUpdateEngine::LegacyUpdateEngine() {
    Connected = [this] { OnConnectedEvent(); };
    ReceiveProgress = [this](int64_t received, int64_t total, const std::string&) {
        OnReceiveProgressEvent(received, total);
    };
    PageReceived = [this](const std::string&, int64_t, const fw::HTTPHeaders&,
                          const std::string& content) { OnPageReceivedEvent(content); };
    Error = [this](int64_t) { OnErrorEvent(); };
}

std::string LegacyUpdateEngine::ReleaseNotesPage(const std::string& releaseNotes) {
    return "<html><head><title>Update Available</title>"
           "<style type='text/css'>body {font-family:Verdana;font-size:11px;padding:0px;"
           "margin:10px;}</style>"
           "</head><body bgcolor='#FFFFFF'>" +
           releaseNotes + "</body></html>";
}

// Clears the count left by an earlier connection.
void LegacyUpdateEngine::OnConnectedEvent() {
    iTotalBytesReceived = 0;
}

void LegacyUpdateEngine::OnReceiveProgressEvent(int64_t bytesReceived, int64_t totalBytes) {
    iTotalBytesReceived = bytesReceived;
    // A total of 0 leaves nothing to divide by, so 0 of 0 is passed on instead of a percentage.
    if (totalBytes == 0) {
        UpdateHooks::SoftwareUpdateProgress(0, 0, true, kChecking);
        return;
    }
    // The cast prevents integer division, which would give 0 until the end: 512 of 2048 bytes
    // become 25.
    const double percent = static_cast<double>(iTotalBytesReceived) / totalBytes * 100.0;
    UpdateHooks::SoftwareUpdateProgress(std::llround(percent), 100, true, kChecking);
}

void LegacyUpdateEngine::OnPageReceivedEvent(const std::string& content) {
    // Taken before ParsePage, which may show messages, so the stored time is that of the reply's
    // arrival.
    const fw::DateRef now = fw::Date::Now();
    handlingReply_ = true;
    std::string status;
    try {
        status = ParsePage(content);
    } catch (...) {
        // On an exception the flag and the checking state are still cleared, but neither status
        // nor time is stored.
        handlingReply_ = false;
        UpdateHooks::SoftwareUpdateProgress(0, 0, false, "");
        throw;
    }
    handlingReply_ = false;
    // Both values are stored before the closing progress call, so a pane that reads them then
    // finds the new ones.
    CorePreferences::SetPrefsValue(kLastMessageKey, status);
    CorePreferences::SetPrefsValue(kLastCheckKey, now->TotalSeconds(), false);
    UpdateHooks::SoftwareUpdateProgress(0, 0, false, "");
}

// The socket reports our own disconnection as 102: nothing is stored then, but the panes
// still leave their checking state, as after every other end of a check.
void LegacyUpdateEngine::OnErrorEvent() {
    const int64_t code = LastErrorCode();
    if (code != fw::HTTPSocketError::kLostConnection) {
        // Keeps only the title: code 103 stores "Error: NameResolutionError (Code 103)". The time
        // of the last check is left alone, as it is set only for a received page.
        CorePreferences::SetPrefsValue(
            kLastMessageKey, "Error: " + FirstLine(ErrorCodeHandler::GetSocketErrorMsg(code)));
    }
    UpdateHooks::SoftwareUpdateProgress(0, 0, false, "");
}

// Each path returns the status to be stored; interactive only adds messages, apart from its part
// in the ignored-version test below.
std::string LegacyUpdateEngine::ParsePage(const std::string& page) {
    const bool interactive = showAllNotices;
    const XMLDataRef feed = XMLData::CreateFromString(page, interactive);
    // Shared by two cases, a feed that cannot be read and a product without a version, so both log
    // the page and give the same status.
    const auto notParsed = [&] {
        if (interactive) UpdateHooks::Message(std::string(kRunHeader) + "\n\n" + kNotParsed);
        fw::System::DebugLog("Failed to parse update feed. Result returned was invalid.");
        fw::System::DebugLog(page);
        return std::string(kNotParsed);
    };
    if (!feed || !feed->Exists()) return notParsed();
    const XMLDataRef product = feed->GetXMLData("orvanel");
    if (!product || !product->Exists()) {
        if (interactive) UpdateHooks::Message(std::string(kRunHeader) + "\n\n" + kNotFound);
        return kNotFound;
    }
    const std::string version = product->GetRawString("version", "");
    const std::string downloadURL = product->GetRawString(kDownloadElement, "");
    const std::string releaseNotes = product->GetRawString("releasenotes", "");
    // A feed that names no version cannot be compared with anything.
    if (version.empty()) return notParsed();

    // 0 means the same version and -1 that the feed's is older than the running one; any other
    // result is taken as an update.
    switch (GlobalMethods::CompareVersions(version, CoreWhiteLabel::RunningShortVersion())) {
        case 0:
            if (interactive) UpdateHooks::Message(std::string(kRunHeader) + "\n\n" + kNoUpdates);
            return kNoUpdates;
        case -1:
            if (interactive) UpdateHooks::Message(std::string(kRunHeader) + "\n\n" + kNewer);
            return kNewer;
        default:
            break;
    }
    const std::string status = GlobalLocalization::LocalizeTVX(kUpdateAvailable, {version});
    const bool ignored =
        fw::SameTextIgnoringCase(version, CorePreferences::GetPrefsStrValue(kIgnoreVersionKey));
    // An ignored version suppresses only the offer of a silent check, and the status still names
    // the update. A check with notices offers it anyway.
    if (!interactive && ignored) return status;
    Offer(version, downloadURL, releaseNotes);
    return status;
}

void LegacyUpdateEngine::Offer(const std::string& version, const std::string& downloadURL,
                               const std::string& releaseNotes) {
    // Without a registered hook there is nobody to show the offer, and the stored status is the
    // only trace of it.
    const auto& show = UpdateHooks::Current().showUpdateAvailable;
    if (!show) return;
    UpdateHooks::UpdateOffer offer;
    offer.version = version;
    offer.downloadURL = downloadURL;
    offer.releaseNotesPage = ReleaseNotesPage(releaseNotes);
    // Can be true only after a check with notices, since ParsePage returns earlier for an ignored
    // version in a silent one.
    offer.ignoredVersion = CorePreferences::GetPrefsStrValue(kIgnoreVersionKey) == version;
    show(offer);
}
