// The bug report form: one pane for a crash that has just happened (style -1), contact
// support (0) and a crash log of the last run (1). Page 0 collects the report, page 1 shows
// the upload, page 2 the receipt. Sending gathers the system profile on a worker, then posts
// the report to the maker's server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fw/FolderItem.h"
#include "fw/Picture.h"
#include "services/bugreport/ReportPost.h"
#include "ui/window/ContainerTVX.h"

namespace fw {
class Label;
class PagePanel;
class ProgressBar;
class PushButton;
class Separator;
class Timer;
}  // namespace fw
class CanvasTVX;
class CheckboxTVX;
class HTTPSocketTVX;
class TextAreaSpelling;
class TextFieldUndo;
class ThreadSystemReport;

class ccBugReporter : public ContainerTVX {
public:
    static constexpr int64_t kStyleCrashed = -1;
    static constexpr int64_t kStyleContact = 0;
    static constexpr int64_t kStyleCrashLog = 1;

    explicit ccBugReporter(fw::ControlOwner& owner, fw::Control* parent = nullptr);
    ~ccBugReporter() override;

    std::string TheCrashLog;
    std::shared_ptr<ThreadSystemReport> xSystemProfilerThread;
    std::string SupportTicketLink;
    int64_t ReporterStyle = 0;

    // The crash-log file that the form offers (style 1): deleted once the report was sent or
    // saved, or the window closed.
    void SetOfferedLog(fw::FolderItemRef log) { offeredLog_ = std::move(log); }

    // Fills in the user's name and e-mail, then applies ReporterStyle to the window's title,
    // the icon, the texts and the buttons.
    void ConfigureControls();
    // Centres the controls of pages 1 and 2 in the pane.
    void RepositionControls();

    // ---- Controls ----
    fw::PagePanel* panMain() const { return panMain_; }
    fw::Label* lblBigBoldInfo() const { return lblBigBoldInfo_; }
    fw::Label* lblShortHelp() const { return lblShortHelp_; }
    CanvasTVX* cvsAppIcon() const { return cvsAppIcon_; }
    fw::PushButton* btnSubmitReport() const { return btnSubmitReport_; }
    fw::ProgressBar* arwBusy() const { return arwBusy_; }
    fw::Label* lblUploadingReport() const { return lblUploadingReport_; }
    fw::Label* lblReportReceived() const { return lblReportReceived_; }
    CanvasTVX* cvsSmile() const { return cvsSmile_; }
    fw::PushButton* btnCloseQuitFirstPage() const { return btnCloseQuitFirstPage_; }
    fw::PushButton* btnCloseQuitLastPage() const { return btnCloseQuitLastPage_; }
    fw::PushButton* btnSaveReport() const { return btnSaveReport_; }
    fw::PushButton* btnViewReport() const { return btnViewReport_; }
    fw::Label* lblBigInfo(int64_t index) const { return lblBigInfo_[index == 1 ? 1 : 0]; }
    TextFieldUndo* txtEMail() const { return txtEMail_; }
    TextFieldUndo* txtName() const { return txtName_; }
    fw::Label* lblSubjectTitle() const { return lblSubjectTitle_; }
    TextFieldUndo* txtNameOfFeature() const { return txtNameOfFeature_; }
    fw::Label* lblStepsTitle() const { return lblStepsTitle_; }
    TextAreaSpelling* txtReproducing() const { return txtReproducing_; }
    CheckboxTVX* chkIncludeProfile() const { return chkIncludeProfile_; }
    HTTPSocketTVX* sktReport() const { return sktReport_.get(); }
    fw::Timer* tmrThreadCheckFinished() const { return tmrThreadCheckFinished_.get(); }

    // ---- Handlers ----
    void btnSubmitReport_Action();
    void tmrThreadCheckFinished_Action();
    void sktReport_PageReceived(int64_t httpStatus, const std::string& content);
    void sktReport_Error(int64_t code);
    void btnSaveReport_Action();
    void btnViewReport_Action();
    void btnCloseQuit_Action(fw::PushButton& button);
    // The form's Close: stops the worker and the socket.
    void Event_Close();

    // The fields the post carries, from the form as it stands and the worker's profile.
    BugReporter::ReportInput CurrentInput() const;

    // ---- Test seams ----
    // Replaces the immediate process exit of "Quit Now".
    static void SetProcessExitForTesting(std::function<void(int)> exit);
    // Answers the network test; none asks the system.
    static void SetNetworkReachableForTesting(std::optional<bool> reachable);
    // How long a post may take before it counts as failed; none restores a minute.
    static void SetPostTimeLimitForTesting(std::optional<int64_t> milliseconds);

protected:
    void Resizing() override;
    void Resized() override;

private:
    void BuildHeader();
    void BuildFields();
    void BuildButtons();
    void BuildPages();
    void ConnectSocket();
    fw::Label* MakeLabel(const char* name, int64_t page, const std::string& text, int64_t left,
                         int64_t top, int64_t width, int64_t height);
    fw::PushButton* MakeButton(const char* name, int64_t page, const std::string& caption,
                               int64_t left, int64_t top, int64_t width);
    TextFieldUndo* MakeField(const char* name, const std::string& cue, int64_t left, int64_t top,
                             int64_t width);
    void Place(fw::Control& control, int64_t page, int64_t left, int64_t top, int64_t width,
               int64_t height);
    void ApplyStyle();
    void SetIcon(fw::PictureRef normal, fw::PictureRef doubled);
    void StartPost();
    void ShowFailure(const std::string& detail);
    void ShowMessage(const std::string& text);
    void OnPostTimeout();
    void ForgetOfferedLog();

    fw::PagePanel* panMain_ = nullptr;
    fw::Label* lblBigBoldInfo_ = nullptr;
    fw::Label* lblShortHelp_ = nullptr;
    CanvasTVX* cvsAppIcon_ = nullptr;
    fw::PushButton* btnSubmitReport_ = nullptr;
    fw::ProgressBar* arwBusy_ = nullptr;
    fw::Label* lblUploadingReport_ = nullptr;
    fw::Label* lblReportReceived_ = nullptr;
    CanvasTVX* cvsSmile_ = nullptr;
    fw::PushButton* btnCloseQuitFirstPage_ = nullptr;
    fw::PushButton* btnCloseQuitLastPage_ = nullptr;
    fw::PushButton* btnSaveReport_ = nullptr;
    fw::PushButton* btnViewReport_ = nullptr;
    fw::Label* lblBigInfo_[2] = {nullptr, nullptr};
    TextFieldUndo* txtEMail_ = nullptr;
    TextFieldUndo* txtName_ = nullptr;
    fw::Label* lblSubjectTitle_ = nullptr;
    fw::Separator* Separator1_ = nullptr;
    TextFieldUndo* txtNameOfFeature_ = nullptr;
    fw::Label* lblStepsTitle_ = nullptr;
    TextAreaSpelling* txtReproducing_ = nullptr;
    CheckboxTVX* chkIncludeProfile_ = nullptr;
    std::unique_ptr<HTTPSocketTVX> sktReport_;
    std::unique_ptr<fw::Timer> tmrThreadCheckFinished_;
    std::unique_ptr<fw::Timer> postTimeLimit_;
    bool posting_ = false;
    fw::FolderItemRef offeredLog_;
};
