// The program's own update check: fetches the version-check address, reads the update feed,
// compares its version with the running one, tells an interactive user the outcome, offers a
// newer version in the update-available window and stores the outcome as the last status.
#pragma once

#include <cstdint>
#include <string>

#include "system/HTTPSocketTVX.h"

class LegacyUpdateEngine : public HTTPSocketTVX {
public:
    LegacyUpdateEngine();

    // True while the running check is interactive; set by the dispatch before each request.
    bool showAllNotices = false;
    // Bytes of the reply received so far in the running check.
    int64_t iTotalBytesReceived = 0;

    // A check is running: a request is in flight or its reply is still being handled (the
    // handling may wait in a message box).
    bool Busy() const { return IsConnected() || handlingReply_; }

    // Reads the feed, acts on it and returns the status text.
    std::string ParsePage(const std::string& page);

    // The release-notes page built around the feed's fragment.
    static std::string ReleaseNotesPage(const std::string& releaseNotes);

private:
    void OnConnectedEvent();
    void OnReceiveProgressEvent(int64_t bytesReceived, int64_t totalBytes);
    void OnPageReceivedEvent(const std::string& content);
    void OnErrorEvent();
    void Offer(const std::string& version, const std::string& downloadURL,
               const std::string& releaseNotes);

    bool handlingReply_ = false;
};
