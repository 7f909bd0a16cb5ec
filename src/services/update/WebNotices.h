// The announcement checker: the socket that receives the reply to the announcements request,
// decides whether the user has already seen the notice it names and, if not, has it shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/HTTPSocketTVX.h"

class WebNotices : public HTTPSocketTVX {
public:
    WebNotices();

    // Evaluates a reply: shows its notice unless it was seen or is on screen.
    void EvaluatePage(const std::string& content);

    // The seen-lists: ids joined by ",".
    static std::vector<int64_t> ReadList(const std::string& key);
    // Appends the id to the stored list unless it is there already.
    static void AddToList(const std::string& key, int64_t id);

private:
    void OnErrorEvent(int64_t code);
};

namespace CoreWhiteLabel {

// The one announcement socket, made at start-up and kept for the run.
extern std::unique_ptr<WebNotices> xWebNoticeChecker;

void CreateWebNoticeChecker();
// Starts one announcement request unless one is running (or there is no socket).
void CheckForWebNotices();

}  // namespace CoreWhiteLabel
