/*
 * Shows an offered version with its release notes, downloads it together with a detached
 * signature, and installs it only if the signature verifies. Fill supplies the offer before the
 * window is shown. From then on the button's caption is the state: Download starts a transfer,
 * Stop cancels it and Install runs InstallStep. One socket fetches the file first and the
 * signature second; fetching_ tells the shared callbacks which of them is under way, and redirects
 * restart the current one. Failures and cancellations lead back through CancelDownload to the
 * Download caption.
 */
#include "windows/update/wndUpdateAvailable.h"

#include <QApplication>
#include <QPalette>
#include <filesystem>

#include "app/App.h"
#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "fw/Colors.h"
#include "fw/Graphics.h"
#include "fw/Label.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/Text.h"
#include "services/ServiceConfig.h"
#include "services/update/ErrorCodeHandler.h"
#include "services/update/ServiceAddresses.h"
#include "services/update/UpdateInstall.h"
#include "system/FolderItemExtension.h"
#include "system/HTTPSocketTVX.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/HTMLViewerTVX.h"
#include "windows/update/UpdateWindows.h"

namespace {

constexpr const char* kProductName = "Orvanel";
constexpr const char* kCheckAtStartupKey = "CheckUpdatesAtStartup";
constexpr const char* kIgnoreVersionKey = "SoftwareUpdateIgnoreVersion";
constexpr const char* kSignatureSuffix = ".minisig";
constexpr const char* kDownloadFailed = "File failed to be downloaded.\n\nPlease try again.";

fw::Label* MakeLabel(wndUpdateAvailable& window, const std::string& name, const std::string& text,
                     int64_t left, int64_t top, int64_t width, int64_t height) {
    auto* label = new fw::Label(window);
    label->Name = name;
    label->SetText(text);
    label->SetBounds(left, top, width, height);
    return label;
}

CheckboxTVX* MakeCheckbox(wndUpdateAvailable& window, const std::string& name,
                          const std::string& caption, int64_t top) {
    auto* box = new CheckboxTVX(window);
    box->Name = name;
    box->SetCaption(caption);
    box->SetBounds(104, top, 526, 18);
    box->SetLocks(true, false, false, true);
    return box;
}

// The last Location header wins when there are several, and the result is empty when there is
// none. Header names are compared without regard to case.
std::string LastLocation(const fw::HTTPHeaders& headers) {
    std::string location;
    for (const fw::HTTPHeader& header : headers) {
        if (fw::SameTextIgnoringCase(header.name, "Location")) {
            location = header.value;
        }
    }
    return location;
}

}  // namespace

wndUpdateAvailable::wndUpdateAvailable() : WindowTVX(fw::Window::Frame::Document) {
    SetTitle("Update Available");
    SetWidth(650);
    SetHeight(550);
    SetMinimumSize(500, 368);
    SetMaximumSize(32000, 32000);
    BuildControls();
    sktDownload_ = std::make_unique<HTTPSocketTVX>();
    // Follows BuildControls because the callbacks write to the labels and bars created there.
    ConnectSocket();
    SetWindowCenterTVX();
}

wndUpdateAvailable::~wndUpdateAvailable() = default;

void wndUpdateAvailable::BuildControls() {
    cvsAppIcon_ = new ApplicationIconCanvas(*this);
    cvsAppIcon_->Name = "cvsAppIcon";
    cvsAppIcon_->SetAcceptFocus(false);
    cvsAppIcon_->SetBounds(20, 15, 64, 64);

    lblMessage_ =
        MakeLabel(*this, "lblMessage", "A new version of ^0 is available!", 104, 15, 526, 17);
    lblMessage_->SetBold(true);
    lblMessage_->SetLocks(true, true, true, false);
    lblDetails_ = MakeLabel(*this, "lblDetails",
                            "IMPORTANT: Please read the release notes carefully prior to "
                            "downloading to ensure this computer meets the minimum requirements "
                            "to run this latest version.",
                            104, 40, 526, 28);
    lblDetails_->SetMultiline(true);
    lblDetails_->SetTextColor(fw::Colors::RGB(0xFF, 0, 0));
    lblDetails_->SetLocks(true, true, true, false);
    lblThixVersionName_ =
        MakeLabel(*this, "lblThixVersionName", "Installed Version: ^0", 382, 88, 248, 17);
    lblThixVersionName_->SetTextAlignment(fw::Label::Alignment::Right);
    lblThixVersionName_->SetLocks(false, true, true, false);
    lblCurrentVersion_ =
        MakeLabel(*this, "lblCurrentVersion", "What's new in version ^0:", 104, 88, 266, 17);
    lblCurrentVersion_->SetBold(true);

    chkUpdates_ = MakeCheckbox(*this, "chkUpdates", "Check for updates periodically", 447);
    chkDoNotRemind_ = MakeCheckbox(*this, "chkDoNotRemind",
                                   "Do not automatically remind me again for this version", 472);

    btnDownload_ = new fw::PushButton(*this);
    btnDownload_->Name = "btnDownload";
    btnDownload_->SetCaption(kCaptionDownload);
    btnDownload_->SetBounds(515, 510, 115, 20);
    btnDownload_->SetLocks(false, false, true, true);
    btnDownload_->SetDefault(true);

    htmlReleaseNotes_ = new HTMLViewerTVX(*this);
    htmlReleaseNotes_->Name = "htmlReleaseNotes";
    htmlReleaseNotes_->SetBounds(104, 117, 526, 318);
    htmlReleaseNotes_->SetLocks(true, true, true, true);

    progDownload_ = new fw::ProgressBar(*this);
    progDownload_->Name = "progDownload";
    progDownload_->SetBounds(104, 510, 229, 20);
    // The maximum stays 0 until the size of the transfer is known; sktDownload_ReceiveProgress
    // then changes it to 100.
    progDownload_->SetMaximum(0);
    progDownload_->SetValue(0);
    progDownload_->SetVisible(false);

    lblDownloadProgress_ = MakeLabel(*this, "lblDownloadProgress", "Idle.", 345, 511, 158, 17);
    lblDownloadProgress_->SetVisible(false);

    progWheel_ = new fw::ProgressBar(*this);
    progWheel_->Name = "progWheel";
    progWheel_->SetBounds(76, 512, 16, 16);
    progWheel_->SetMaximum(0);
    progWheel_->SetVisible(false);

    chkUpdates_->Action.Handle([this] { chkUpdates_Action(); });
    chkDoNotRemind_->Action.Handle([this] { chkDoNotRemind_Action(); });
    btnDownload_->Action.Handle([this] { btnDownload_Action(); });
}

void wndUpdateAvailable::ConnectSocket() {
    HTTPSocketTVX& socket = *sktDownload_;
    // These callbacks capture the window, so they may run only while it exists. Most of them just
    // report the stage in the progress label.
    socket.Connected = [this] { lblDownloadProgress_->SetText("Connected"); };
    socket.HeadersReceived = [this](const fw::HTTPHeaders&, int64_t) {
        lblDownloadProgress_->SetText("Headers Received");
    };
    socket.ReceiveProgress = [this](int64_t received, int64_t total, const std::string&) {
        sktDownload_ReceiveProgress(received, total);
    };
    socket.PageReceived = [this](const std::string&, int64_t, const fw::HTTPHeaders&,
                                 const std::string&) {
        lblDownloadProgress_->SetText("Page Received");
    };
    // Fills in no credentials and returns false, so a server that asks for a login is not
    // answered; the proxy callback does the same.
    socket.AuthenticationRequired = [this](const fw::HTTPHeaders&, std::string&, std::string&) {
        lblDownloadProgress_->SetText("Authentication Required!");
        return false;
    };
    socket.ProxyAuthenticationRequired = [this](const std::string&, const fw::HTTPHeaders&,
                                                std::string&, std::string&) {
        lblDownloadProgress_->SetText("Proxy Auth Required");
        return false;
    };
    socket.SendProgress = [](int64_t, int64_t) { return false; };
    socket.Error = [this](int64_t code) { sktDownload_Error(code); };
    socket.DownloadComplete = [this](const std::string& url, int64_t status,
                                     const fw::HTTPHeaders& headers,
                                     const fw::FolderItemRef& file) {
        sktDownload_DownloadComplete(url, status, headers, file);
    };
}

void wndUpdateAvailable::Fill(const UpdateHooks::UpdateOffer& offer) {
    // Starts from the literal template rather than the label's text, so a second Fill still finds
    // the ^0 mark.
    lblCurrentVersion_->SetText(
        GlobalLocalization::LocalizeTVX("What's new in version ^0:", {offer.version}));
    DownloadURL = offer.downloadURL;
    foundVersion = offer.version;
    // The earlier value is put back instead of false, so a call made inside another guarded
    // assignment does not lift the outer guard early.
    const bool before = assigning_values;
    assigning_values = true;
    // Ticks the box for a version already ignored but does not untick it otherwise. Under the
    // guard chkDoNotRemind_Action returns at once, so showing the state does not write the
    // preference again.
    if (offer.ignoredVersion) chkDoNotRemind_->SetValue(true);
    assigning_values = before;
    htmlReleaseNotes_->LoadTemporaryPageTVX(offer.releaseNotesPage);
}

void wndUpdateAvailable::OnOpen() {
    // Uses the label's text as its own template, so this replacement works once per window.
    lblThixVersionName_->SetText(GlobalLocalization::LocalizeTVX(
        lblThixVersionName_->Text(), {CoreWhiteLabel::RunningShortVersion()}));
    lblMessage_->SetText(GlobalLocalization::LocalizeTVX(lblMessage_->Text(), {kProductName}));
    chkUpdates_Open();
}

void wndUpdateAvailable::chkUpdates_Open() {
    const bool before = assigning_values;
    assigning_values = true;
    // Guarded like the assignment in Fill: showing the stored setting must not count as a click
    // that writes it back.
    chkUpdates_->SetValue(CorePreferences::GetPrefsBoolValue(kCheckAtStartupKey));
    assigning_values = before;
}

void wndUpdateAvailable::chkUpdates_Action() {
    if (assigning_values) return;
    // Brings the same checkbox in an open preferences window into line, so the two windows do not
    // show different values.
    CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(chkUpdates_->Value());
    CorePreferences::SetPrefsValue(kCheckAtStartupKey, chkUpdates_->Value(), false);
}

void wndUpdateAvailable::chkDoNotRemind_Action() {
    if (assigning_values) return;
    // Ticking stores the offered version, so only that version is ignored. Unticking overwrites it
    // with an empty text. Fill has to have set foundVersion before the user can click.
    CorePreferences::SetPrefsValue(kIgnoreVersionKey,
                                   chkDoNotRemind_->Value() ? foundVersion : std::string());
}

void wndUpdateAvailable::OnPaint(fw::Graphics& g) {
    const fw::Color before = g.ForeColor();
    g.SetForeColor(fw::Colors::FromQColor(QApplication::palette().color(QPalette::Dark)));
    // Draws a frame one pixel outside the notes: at their initial bounds of 104, 117, 526 by 318
    // the rectangle is 103, 116, 528 by 320. It is computed from the control's current bounds, so
    // it follows a resize.
    g.DrawRect(htmlReleaseNotes_->Left() - 1, htmlReleaseNotes_->Top() - 1,
               htmlReleaseNotes_->Width() + 2, htmlReleaseNotes_->Height() + 2);
    g.SetForeColor(before);
}

std::string wndUpdateAvailable::PublicKey() const {
    return services::UpdatePublicKey();
}

void wndUpdateAvailable::OnClose() {
    // Closing stops a running transfer, so its callbacks do not go on working on a closed window.
    CancelDownload("Cancelled");
}

// ---- Download and install ----

void wndUpdateAvailable::btnDownload_Action() {
    // The caption decides what a click does. BeginDownload sets Stop, CancelDownload sets Download
    // and SignatureArrived sets Install, so a change to how captions are set also changes this
    // logic.
    const std::string caption = btnDownload_->Caption();
    if (caption == kCaptionDownload) {
        // An offer without a download address sends the user to the service's page instead.
        if (DownloadURL.empty()) {
            App::OpenURL(services::ServiceURL());
            Close();
            return;
        }
        // A fresh attempt begins with the file, a full allowance of redirects and no signature
        // left over from an earlier try.
        redirects_ = 0;
        fetching_ = Fetching::File;
        RemoveFile(signatureFile_);
        BeginDownload(DownloadURL);
    } else if (caption == kCaptionStop) {
        CancelDownload("Cancelled");
    } else if (caption == kCaptionInstall) {
        InstallStep();
    }
}

// Serves the first request and every followed redirect, so the bar and label start again at each
// hop while the caption stays on Stop.
void wndUpdateAvailable::BeginDownload(const std::string& url) {
    btnDownload_->SetCaption(kCaptionStop);
    progDownload_->SetValue(0);
    progDownload_->SetMaximum(0);
    progDownload_->SetVisible(true);
    lblDownloadProgress_->SetText("Connecting...");
    lblDownloadProgress_->SetVisible(true);
    progWheel_->SetVisible(true);
    StartRequest(url);
}

void wndUpdateAvailable::StartRequest(const std::string& url) {
    // A reference to the member, so the new temporary file lands in DownloadedFile or
    // signatureFile_ according to what is being fetched. Callers remove the old file first if it
    // must not stay on disk, because the assignment only drops the reference.
    fw::FolderItemRef& target = fetching_ == Fetching::File ? DownloadedFile : signatureFile_;
    target = FolderItemExtension::GetTempFolderItemTVX(true, "", nullptr);
    // Cleared so that the total of the previous request cannot enter the percentage of this one.
    TotalReceivedBytes = 0;
    TotalBytesReported = 0;
    if (!target) {
        FailDownload("no temporary file");
        return;
    }
    sktDownload_->SetYield(true);
    sktDownload_->Get(url, target);
}

void wndUpdateAvailable::CancelDownload(const std::string& reason) {
    // Done before the controls are reset. If disconnecting reports an error on the spot,
    // sktDownload_Error passes through here too, and the reason given to this call is still the
    // one written last.
    if (sktDownload_->IsConnected()) sktDownload_->Disconnect();
    // Only lets go of the reference; the file stays on disk. Callers that want it deleted use
    // RemoveFile beforehand, as FailDownload does.
    DownloadedFile.reset();
    btnDownload_->SetCaption(kCaptionDownload);
    lblDownloadProgress_->SetText(reason);
    lblDownloadProgress_->SetVisible(false);
    progDownload_->SetMaximum(100);
    progDownload_->SetValue(0);
    progDownload_->SetVisible(false);
    progWheel_->SetVisible(false);
}

void wndUpdateAvailable::FailDownload(const std::string& reason) {
    // Removed first: stopping the transfer lets go of the file references.
    RemoveFile(DownloadedFile);
    RemoveFile(signatureFile_);
    CancelDownload(reason);
    // CancelDownload has just hidden the label, so the text is set and the label shown again after
    // it; in the other order the user would not see the reason.
    lblDownloadProgress_->SetText("Download failed (" + reason + ")");
    lblDownloadProgress_->SetVisible(true);
}

void wndUpdateAvailable::RemoveFile(fw::FolderItemRef& file) {
    if (file) {
        std::error_code error;
        // The error_code overload does not throw, so a file that is locked or already gone does
        // not interrupt the clean-up. The caller's reference is cleared whatever the outcome.
        std::filesystem::remove(file->NativePath(), error);
    }
    file.reset();
}

void wndUpdateAvailable::sktDownload_ReceiveProgress(int64_t received, int64_t total) {
    // A total of 0 or less is ignored, so a size learned earlier in the same request is kept.
    if (total > 0) TotalBytesReported = static_cast<double>(total);
    TotalReceivedBytes = static_cast<double>(received);
    // Also guards the division. 3,000,000 of 12,000,000 bytes give 0.25 * 100, so the bar stands
    // at 25 of 100. Without a known total the bar is left alone.
    if (TotalBytesReported > 0) {
        progDownload_->SetMaximum(100);
        progDownload_->SetValue(
            static_cast<int64_t>(TotalReceivedBytes / TotalBytesReported * 100));
    }
    // Progress can arrive very often; the label is written only when its text would change.
    if (lblDownloadProgress_->Text() != "Downloading") {
        lblDownloadProgress_->SetText("Downloading");
    }
}

void wndUpdateAvailable::sktDownload_Error(int64_t code) {
    // Our own Stop or close disconnects; everything else is a failure the user sees.
    if (code == fw::HTTPSocketError::kLostConnection) {
        // The reason is put in the label, but CancelDownload hides the label, so a stop by the
        // user shows no failure text.
        CancelDownload("Error Code: " + std::to_string(code));
        return;
    }
    const std::string title = ErrorCodeHandler::GetSocketErrorMsg(code);
    // Only the first line of the message is used, to fit the one-line label. Without a line break
    // find returns npos and substr keeps the whole text; an empty message falls back to the
    // numeric code.
    FailDownload(title.empty() ? "Error Code: " + std::to_string(code)
                               : title.substr(0, title.find('\n')));
}

void wndUpdateAvailable::sktDownload_DownloadComplete(const std::string& url, int64_t status,
                                                      const fw::HTTPHeaders& headers,
                                                      const fw::FolderItemRef& file) {
    // Assumes the work is finished; the branches below show the wheel again when another request
    // follows.
    progWheel_->SetVisible(false);
    lblDownloadProgress_->SetText("Download Complete");
    progDownload_->SetMaximum(100);
    progDownload_->SetValue(100);
    // Only 302 is followed. Any other status except 200 fails the file with, for instance, "HTTP
    // 404", while for the signature it means going on without one.
    if (status == 302) {
        FollowRedirect(url, headers);
    } else if (status == 200 && fetching_ == Fetching::File) {
        FileArrived(url, file);
    } else if (status == 200) {
        SignatureArrived(file);
    } else if (fetching_ == Fetching::Signature) {
        // No signature: the install step refuses the file with its message.
        RemoveFile(signatureFile_);
        SignatureArrived(nullptr);
    } else {
        FailDownload("HTTP " + std::to_string(status));
    }
}

void wndUpdateAvailable::FollowRedirect(const std::string& url, const fw::HTTPHeaders& headers) {
    const std::string location = LastLocation(headers);
    fw::FolderItemRef& body = fetching_ == Fetching::File ? DownloadedFile : signatureFile_;
    // What was saved is the body of the redirect answer, not the wanted file. It is deleted before
    // StartRequest puts a new temporary file in its place.
    RemoveFile(body);
    if (location.empty()) {
        CancelDownload("Redirect Failed");
        return;
    }
    // Both the answering address and the Location value are passed on, and an empty result means
    // the target is not accepted.
    const std::optional<std::string> next = UpdateInstall::RedirectTarget(url, location);
    if (!next) {
        FailDownload("redirect refused");
        return;
    }
    // Counts before comparing, so exactly kMaxRedirects hops are followed: with a limit of 5 the
    // fifth goes through and the sixth fails. This also ends a redirect loop.
    if (++redirects_ > UpdateInstall::kMaxRedirects) {
        FailDownload("too many redirects");
        return;
    }
    BeginDownload(*next);
}

void wndUpdateAvailable::FileArrived(const std::string& url, const fw::FolderItemRef& file) {
    // The name is settled now, from the address that delivered the file, and is used only when
    // InstallStep moves the file.
    FinalFileName = UpdateInstall::CleanFileName(url, foundVersion);
    DownloadedFile = file;
    // The signature lies beside the download address.
    fetching_ = Fetching::Signature;
    // The signature gets its own allowance of redirects, whatever the file used up.
    redirects_ = 0;
    lblDownloadProgress_->SetText("Connecting...");
    progWheel_->SetVisible(true);
    // Built from the offered address, not from the one a redirect led to: an offer ending in
    // "app.tar" asks for "app.tar.minisig". StartRequest is enough because the caption is already
    // Stop and the bar is visible.
    StartRequest(DownloadURL + kSignatureSuffix);
}

void wndUpdateAvailable::SignatureArrived(const fw::FolderItemRef& file) {
    // May be null when the server has no signature. The button still turns to Install, because
    // nothing is checked until InstallStep.
    signatureFile_ = file;
    fetching_ = Fetching::File;
    progWheel_->SetVisible(false);
    lblDownloadProgress_->SetText("Download Complete");
    btnDownload_->SetCaption(kCaptionInstall);
}

void wndUpdateAvailable::InstallStep() {
    // Looked up again at the click, since the temporary file may have been removed while the
    // window stood open.
    const bool present = DownloadedFile && DownloadedFile->Exists();
    // The order of the tests matters: both references are known to be set before NativePath is
    // called on them. A file without a signature counts as unverified.
    const bool verified = present && signatureFile_ &&
                          UpdateInstall::VerifySignature(DownloadedFile->NativePath(),
                                                         signatureFile_->NativePath(), PublicKey());
    if (!verified) {
        // A file that is not the maker's is never installed, nor left for the user to run.
        if (present) RemoveFile(DownloadedFile);
        RemoveFile(signatureFile_);
        // Returns the button to Download before the message appears, so the user can fetch both
        // files again afterwards.
        CancelDownload("Missing File");
        UpdateHooks::Message(kDownloadFailed);
        return;
    }
    const std::optional<std::filesystem::path> folder = UpdateInstall::TargetFolder();
    const std::filesystem::path from = DownloadedFile->NativePath();
    // Stands when there is no target folder, because the condition below then skips MoveFile;
    // otherwise MoveFile is handed the text to report its own reason.
    std::string reason = "no Downloads or Desktop folder";
    const std::filesystem::path to =
        folder ? UpdateInstall::UniqueDestination(*folder, FinalFileName) : std::filesystem::path();
    if (!folder || !UpdateInstall::MoveFile(from, to, reason)) {
        UpdateHooks::Message("The update could not be moved to your Downloads folder.\n\n" +
                             reason + "\n\nThe downloaded file stays at " + from.string() + ".");
        // Leaves both files and the Install caption as they are, so another click repeats the
        // check and the move.
        return;
    }
    RemoveFile(signatureFile_);
    // Only the reference is dropped, as the file itself now lies at its destination.
    DownloadedFile.reset();
    // A copy, taken before Close like the destination path, so the steps after it use locals and
    // no members of the closed window.
    const UpdateWindows::InstallActions actions = UpdateWindows::CurrentInstallActions();
    Close();
    // Preferences are written out before the program ends, and quit comes last because the file
    // still has to be revealed and opened.
    CorePreferences::Save();
    actions.reveal(to);
    actions.open(to);
    actions.quit();
}
