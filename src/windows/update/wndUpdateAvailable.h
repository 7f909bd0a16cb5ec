// The update-available window: the offered version, its release notes, the two update settings
// and the one button that downloads the new version, checks its signature and installs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fw/FolderItem.h"
#include "fw/HTTPSocket.h"
#include "services/update/UpdateHooks.h"
#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
class ProgressBar;
class PushButton;
}  // namespace fw
class ApplicationIconCanvas;
class CheckboxTVX;
class HTMLViewerTVX;
class HTTPSocketTVX;

class wndUpdateAvailable : public WindowTVX {
public:
    // Built hidden; the feed check fills and shows it.
    wndUpdateAvailable();
    ~wndUpdateAvailable() override;

    // Fills the offer in: heading, download address, version, the do-not-remind box and the
    // release notes.
    void Fill(const UpdateHooks::UpdateOffer& offer);

    std::string DownloadURL;
    bool assigning_values = false;
    std::string foundVersion;
    fw::FolderItemRef DownloadedFile;
    double TotalReceivedBytes = 0;
    double TotalBytesReported = 0;
    std::string FinalFileName;

    ApplicationIconCanvas* cvsAppIcon() const { return cvsAppIcon_; }
    fw::Label* lblMessage() const { return lblMessage_; }
    fw::Label* lblDetails() const { return lblDetails_; }
    fw::Label* lblThixVersionName() const { return lblThixVersionName_; }
    fw::Label* lblCurrentVersion() const { return lblCurrentVersion_; }
    HTMLViewerTVX* htmlReleaseNotes() const { return htmlReleaseNotes_; }
    CheckboxTVX* chkUpdates() const { return chkUpdates_; }
    CheckboxTVX* chkDoNotRemind() const { return chkDoNotRemind_; }
    fw::PushButton* btnDownload() const { return btnDownload_; }
    fw::ProgressBar* progDownload() const { return progDownload_; }
    fw::Label* lblDownloadProgress() const { return lblDownloadProgress_; }
    fw::ProgressBar* progWheel() const { return progWheel_; }
    HTTPSocketTVX* sktDownload() const { return sktDownload_.get(); }

    void chkUpdates_Open();
    void chkUpdates_Action();
    void chkDoNotRemind_Action();
    void btnDownload_Action();
    void BeginDownload(const std::string& url);
    void CancelDownload(const std::string& reason);

    // The button's captions; "&&" shows as one "&".
    static constexpr const char* kCaptionDownload = "Download";
    static constexpr const char* kCaptionStop = "Stop";
    static constexpr const char* kCaptionInstall = "Quit && Install";

protected:
    // The key downloads must be signed with: the build's.
    virtual std::string PublicKey() const;
    void OnOpen() override;
    void OnPaint(fw::Graphics& g) override;
    void OnClose() override;

private:
    // What the running request fetches.
    enum class Fetching { File, Signature };

    void BuildControls();
    void ConnectSocket();
    void StartRequest(const std::string& url);
    void sktDownload_ReceiveProgress(int64_t received, int64_t total);
    void sktDownload_DownloadComplete(const std::string& url, int64_t status,
                                      const fw::HTTPHeaders& headers,
                                      const fw::FolderItemRef& file);
    void sktDownload_Error(int64_t code);
    void FollowRedirect(const std::string& url, const fw::HTTPHeaders& headers);
    void FileArrived(const std::string& url, const fw::FolderItemRef& file);
    void SignatureArrived(const fw::FolderItemRef& file);
    // Ends the download as a failure the user sees; the partial file is removed.
    void FailDownload(const std::string& reason);
    void InstallStep();
    void RemoveFile(fw::FolderItemRef& file);

    ApplicationIconCanvas* cvsAppIcon_ = nullptr;
    fw::Label* lblMessage_ = nullptr;
    fw::Label* lblDetails_ = nullptr;
    fw::Label* lblThixVersionName_ = nullptr;
    fw::Label* lblCurrentVersion_ = nullptr;
    HTMLViewerTVX* htmlReleaseNotes_ = nullptr;
    CheckboxTVX* chkUpdates_ = nullptr;
    CheckboxTVX* chkDoNotRemind_ = nullptr;
    fw::PushButton* btnDownload_ = nullptr;
    fw::ProgressBar* progDownload_ = nullptr;
    fw::Label* lblDownloadProgress_ = nullptr;
    fw::ProgressBar* progWheel_ = nullptr;
    std::unique_ptr<HTTPSocketTVX> sktDownload_;

    Fetching fetching_ = Fetching::File;
    int redirects_ = 0;
    fw::FolderItemRef signatureFile_;
};
