// What the update and notice services need of the user interface, installed by the interface at
// start-up. The services never include a window; an unset hook does nothing (a query answers
// the harmless default given below).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace UpdateHooks {

// A newer version found by a feed check, for the update-available window.
struct UpdateOffer {
    std::string version;
    std::string downloadURL;
    std::string releaseNotesPage;  // a whole HTML page
    bool ignoredVersion = false;   // the version is the one the user asked not to be reminded of
};

struct Hooks {
    // The status fan-out to every software-update pane.
    std::function<void(int64_t value, int64_t maximum, bool inProgress, const std::string& text)>
        softwareUpdateProgress;
    // The program's modal message box; the text's first paragraph is its header.
    std::function<void(const std::string& text)> message;
    std::function<void(const UpdateOffer& offer)> showUpdateAvailable;
    // True when a notice window for that id is open (unset: none is).
    std::function<bool(int64_t id)> isNoticeShown;
    std::function<void(int64_t id, const std::string& html)> showNotice;
    // False only when the system knows that there is no network (unset: connected).
    std::function<bool()> networkConnected;
    // Brings the application to the front.
    std::function<void()> activateApplication;
    // The closing steps before a relaunch: windows closed, status item removed, preferences
    // saved; then nothing more is saved on the way out.
    std::function<void()> closeForRelaunch;
};

// Replaces every hook.
void Install(Hooks hooks);
const Hooks& Current();

// Calls that tolerate a missing hook.
void SoftwareUpdateProgress(int64_t value, int64_t maximum, bool inProgress,
                            const std::string& text);
void Message(const std::string& text);
bool NetworkConnected();

}  // namespace UpdateHooks
