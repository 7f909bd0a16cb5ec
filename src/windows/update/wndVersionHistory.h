// The version history window: the release notes shipped in the bundle's resources, shown in a
// floating window that fills with its viewer.
#pragma once

#include "ui/window/WindowTVX.h"

class HTMLViewerTVX;

class wndVersionHistory : public WindowTVX {
public:
    // Built hidden; ShowReleaseNotes loads the page and shows it.
    wndVersionHistory();

    HTMLViewerTVX* htmlMessage() const { return htmlMessage_; }

private:
    HTMLViewerTVX* htmlMessage_ = nullptr;
};

namespace CoreWhiteLabel {

// Shows "versionhistory.html" of the bundle, bringing an open version history window forward;
// tells the user when the page is missing.
void ShowReleaseNotes();

}  // namespace CoreWhiteLabel
