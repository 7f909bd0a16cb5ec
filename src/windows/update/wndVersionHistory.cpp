/*
 * Shows the bundled version history page in a floating window filled by an HTML viewer. The page
 * is looked up before the window, so a missing file ends in a message and creates no window.
 */
#include "windows/update/wndVersionHistory.h"

#include "fw/FolderItem.h"
#include "services/update/UpdateHooks.h"
#include "system/FolderItemExtension.h"
#include "ui/controls/HTMLViewerTVX.h"

wndVersionHistory::wndVersionHistory() : WindowTVX(fw::Window::Frame::Floating) {
    SetTitle("Version History");
    SetWidth(600);
    SetHeight(400);
    SetMinimumSize(64, 64);
    SetMaximumSize(32000, 32000);
    htmlMessage_ = new HTMLViewerTVX(*this);
    htmlMessage_->Name = "htmlMessage";
    htmlMessage_->SetBounds(0, 0, 600, 400);
    // Locked on all four sides, the viewer keeps covering the window when the user resizes it.
    htmlMessage_->SetLocks(true, true, true, true);
    SetWindowCenterTVX();
}

namespace CoreWhiteLabel {

void ShowReleaseNotes() {
    const fw::FolderItemRef page =
        FolderItemExtension::GetLocalSupportFileTVX(false, "versionhistory.html");
    if (!page || !page->Exists()) {
        UpdateHooks::Message(
            "Failed to locate the version history for this product.\n\nPlease redownload and "
            "install this application. If the problem persists, please contact Tarvex Software, "
            "Inc..");
        return;
    }
    // An open window already got its page when it was created, so it is shown again without a
    // reload.
    if (auto* open = fw::Window::FirstOpen<wndVersionHistory>()) {
        open->fw::Window::Show();
        return;
    }
    auto* window = fw::Window::Create<wndVersionHistory>();
    window->htmlMessage()->LoadURL(page->NativePath());
    window->Show("", false);
}

}  // namespace CoreWhiteLabel
