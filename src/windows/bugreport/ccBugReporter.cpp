/*
 * Takes a support ticket through three pages: the form, the upload and the thanks. Sending starts
 * a worker for the system profile, a timer polls it, and the post is made once the worker has
 * stopped. posting_ marks the post under way; the reply, the error and the time limit each check
 * and clear it, so the first to arrive decides the outcome. A failure leads back to the form,
 * while success stores the ticket link and deletes the offered log. ReporterStyle selects the
 * wording, icon and buttons when ConfigureControls runs.
 */
#include "windows/bugreport/ccBugReporter.h"

#include <QNetworkInformation>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/App.h"
#include "app/ImageResources.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "fw/Colors.h"
#include "fw/HTTPSocket.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/Separator.h"
#include "fw/Text.h"
#include "fw/Timer.h"
#include "fw/Window.h"
#include "platform/spelling/Spelling.h"
#include "services/bugreport/BugReporter.h"
#include "services/bugreport/SystemProfile.h"
#include "services/bugreport/ThreadSystemReport.h"
#include "system/FolderItemExtension.h"
#include "system/HTTPSocketTVX.h"
#include "ui/controls/CanvasTVX.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/PictureTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowTVX.h"
#include "windows/bugreport/TextAreaSpelling.h"

namespace {

constexpr int64_t kWidth = 600;
constexpr int64_t kHeight = 550;
// The page numbers are indexes of the panels appended in BuildPages, so a new page needs a panel
// there too.
constexpr int64_t kPageForm = 0;
constexpr int64_t kPageUploading = 1;
constexpr int64_t kPageReceived = 2;
constexpr int64_t kPollMilliseconds = 25;
constexpr int64_t kDefaultPostTimeLimit = 60000;
constexpr int64_t kQuitButtonWidth = 95;
// The transfer library's "operation timed out", as the socket numbers its failures.
constexpr int64_t kTimedOutCode = fw::HTTPSocketError::kTransferBase + 28;
// btnCloseQuit_Action compares the button's caption with this text to choose between ending the
// process and closing the window, so a button with another caption just closes.
constexpr const char* kQuitNow = "Quit Now";
constexpr const char* kProductName = "Orvanel";

constexpr const char* kNoEMail =
    "Sorry, we cannot submit this report as you have not specified an e-mail address, and we "
    "need it to process this request.\n\nIf we cannot reproduce this issue from the details in "
    "the report, we may need to contact you for more information. Additionally, without "
    "specifying an e-mail address, we would not be able to contact you when this bug has been "
    "resolved.";
constexpr const char* kOffline =
    "Failed to submit report as no internet connection was found.\n\nPlease connect to the "
    "internet and try again.";
constexpr const char* kFailed = "Report failed to be submitted!\n\n";

// These overrides are shared by all reporters. While they are empty, the real process exit, the
// system's network state and the default time limit apply.
std::function<void(int)> gProcessExit;
std::optional<bool> gNetworkReachable;
std::optional<int64_t> gPostTimeLimit;

bool NetworkReachable() {
    if (gNetworkReachable) return *gNetworkReachable;
    // Without a reachability backend the system cannot tell, and the post finds out itself.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
    // Only a definite Disconnected blocks sending; an unknown state or one limited to the local
    // network counts as reachable.
    return QNetworkInformation::instance()->reachability() !=
           QNetworkInformation::Reachability::Disconnected;
}

}  // namespace

ccBugReporter::ccBugReporter(fw::ControlOwner& owner, fw::Control* parent)
    : ContainerTVX(owner, parent),
      sktReport_(std::make_unique<HTTPSocketTVX>()),
      tmrThreadCheckFinished_(std::make_unique<fw::Timer>()),
      postTimeLimit_(std::make_unique<fw::Timer>()) {
    SetBounds(Left(), Top(), kWidth, kHeight);
    setAutoFillBackground(false);
    // The order matters: Place needs the page panel from BuildPages, and BuildFields ends by
    // linking the tab order to buttons that BuildButtons has made.
    BuildPages();
    BuildHeader();
    BuildButtons();
    BuildFields();
    ConnectSocket();
    tmrThreadCheckFinished_->SetPeriod(kPollMilliseconds);
    tmrThreadCheckFinished_->SetMode(fw::Timer::Mode::Off);
    tmrThreadCheckFinished_->ActionEvent.Handle([this] { tmrThreadCheckFinished_Action(); });
    postTimeLimit_->SetMode(fw::Timer::Mode::Off);
    postTimeLimit_->ActionEvent.Handle([this] { OnPostTimeout(); });
}

// This repeats the cleanup of closing for a reporter destroyed without it. After an earlier close,
// the worker and the offered log are already gone.
ccBugReporter::~ccBugReporter() {
    Event_Close();
}

// ---- Building ----

void ccBugReporter::BuildPages() {
    panMain_ = new fw::PagePanel(*this);
    panMain_->Name = "panMain";
    panMain_->SetBounds(0, 0, kWidth, kHeight);
    for (int page = 0; page < 3; ++page) panMain_->AppendPanel();
    panMain_->SetLocks(true, true, true, true);
    panMain_->SetValue(kPageForm);
}

// Coordinates are those of the 600 by 550 design. Callers set locks after this call, once the
// control has its design bounds, because locks count from there.
void ccBugReporter::Place(fw::Control& control, int64_t page, int64_t left, int64_t top,
                          int64_t width, int64_t height) {
    panMain_->PlaceOnPage(control, page);
    control.SetBounds(left, top, width, height);
}

fw::Label* ccBugReporter::MakeLabel(const char* name, int64_t page, const std::string& text,
                                    int64_t left, int64_t top, int64_t width, int64_t height) {
    auto* label = new fw::Label(*this);
    label->Name = name;
    label->SetText(text);
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    label->SetSelectable(false);
    label->SetTextAlignment(fw::Label::Alignment::Left);
    Place(*label, page, left, top, width, height);
    return label;
}

fw::PushButton* ccBugReporter::MakeButton(const char* name, int64_t page,
                                          const std::string& caption, int64_t left, int64_t top,
                                          int64_t width) {
    auto* button = new fw::PushButton(*this);
    button->Name = name;
    button->SetCaption(caption);
    Place(*button, page, left, top, width, 20);
    return button;
}

TextFieldUndo* ccBugReporter::MakeField(const char* name, const std::string& cue, int64_t left,
                                        int64_t top, int64_t width) {
    auto* field = new TextFieldUndo(*this);
    field->Name = name;
    field->SetCueText(cue);
    field->SetText("");
    Place(*field, kPageForm, left, top, width, 22);
    field->SetLocks(true, true, true, false);
    return field;
}

void ccBugReporter::BuildHeader() {
    lblBigBoldInfo_ = MakeLabel("lblBigBoldInfo", kPageForm, "Create a technical support ticket.",
                                96, 14, 484, 17);
    lblBigBoldInfo_->SetBold(true);
    lblBigBoldInfo_->SetMultiline(true);
    lblBigBoldInfo_->SetLocks(true, true, true, false);
    lblShortHelp_ = MakeLabel("lblShortHelp", kPageForm,
                              "Providing as much information as possible can help dramatically "
                              "reduce the time required to isolate and fix bugs.",
                              96, 39, 484, 28);
    lblShortHelp_->SetTextFont("SmallSystem");
    lblShortHelp_->SetMultiline(true);
    lblShortHelp_->SetLocks(true, true, true, false);
    cvsAppIcon_ = new CanvasTVX(*this);
    cvsAppIcon_->Name = "cvsAppIcon";
    cvsAppIcon_->SetTransparent(true);
    Place(*cvsAppIcon_, kPageForm, 20, 14, 64, 64);
    cvsAppIcon_->Open.Handle([this] { SetIcon(picReportABug(), picReportABug2x()); });

    arwBusy_ = new fw::ProgressBar(*this);
    arwBusy_->Name = "arwBusy";
    arwBusy_->SetMaximum(0);
    Place(*arwBusy_, kPageUploading, 284, 210, 32, 32);
    lblUploadingReport_ =
        MakeLabel("lblUploadingReport", kPageUploading, "Uploading report...", 20, 254, 560, 34);
    lblReportReceived_ = MakeLabel("lblReportReceived", kPageReceived,
                                   "Report received. Thank you!", 20, 254, 560, 34);
    for (fw::Label* label : {lblUploadingReport_, lblReportReceived_}) {
        label->SetTextSize(24);
        label->SetBold(true);
        label->SetTextAlignment(fw::Label::Alignment::Center);
    }
    // This label stretches with the window, so its centred text stays in the middle.
    // lblReportReceived_ keeps its width and is centred by RepositionControls instead.
    lblUploadingReport_->SetLocks(true, true, true, false);
    cvsSmile_ = new CanvasTVX(*this);
    cvsSmile_->Name = "cvsSmile";
    cvsSmile_->SetTransparent(true);
    Place(*cvsSmile_, kPageReceived, 236, 114, 128, 128);
    cvsSmile_->Open.Handle([this] {
        cvsSmile_->SetBackdropTVX(
            PictureTVX::Make(picReportReceived128px(), picReportReceived128px2x()));
    });
}

void ccBugReporter::BuildButtons() {
    btnSubmitReport_ = MakeButton("btnSubmitReport", kPageForm, "Send Report", 466, 505, 114);
    btnSubmitReport_->SetLocks(false, false, true, true);
    btnSubmitReport_->Action.Handle([this] { btnSubmitReport_Action(); });
    btnCloseQuitFirstPage_ = MakeButton("btnCloseQuitFirstPage", kPageForm, "Close", 96, 505, 80);
    btnCloseQuitFirstPage_->SetLocks(true, false, false, true);
    // Both close buttons share one handler, which needs the button itself to read its caption.
    btnCloseQuitFirstPage_->Action.Handle([this] { btnCloseQuit_Action(*btnCloseQuitFirstPage_); });
    btnCloseQuitLastPage_ = MakeButton("btnCloseQuitLastPage", kPageReceived, "Done", 260, 332, 80);
    btnCloseQuitLastPage_->Action.Handle([this] { btnCloseQuit_Action(*btnCloseQuitLastPage_); });
    btnSaveReport_ = MakeButton("btnSaveReport", kPageForm, "Save Report...", 336, 505, 118);
    btnSaveReport_->SetLocks(false, false, true, true);
    // Hidden until ApplyStyle meets one of the two crash styles, which show it.
    btnSaveReport_->SetVisible(false);
    btnSaveReport_->Action.Handle([this] { btnSaveReport_Action(); });
    btnViewReport_ =
        MakeButton("btnViewReport", kPageReceived, "View Report Online", 228, 300, 144);
    btnViewReport_->Action.Handle([this] { btnViewReport_Action(); });
}

void ccBugReporter::BuildFields() {
    // Both labels carry the same name, so the array index is what tells them apart.
    lblBigInfo_[0] = MakeLabel("lblBigInfo", kPageForm, "Name:", 96, 99, 53, 17);
    lblBigInfo_[1] = MakeLabel("lblBigInfo", kPageForm, "E-Mail:", 96, 133, 53, 17);
    for (fw::Label* label : lblBigInfo_) label->SetTextAlignment(fw::Label::Alignment::Right);
    txtName_ = MakeField("txtName", "your full name", 161, 96, 419);
    txtEMail_ = MakeField("txtEMail", "name@example.com", 161, 130, 419);
    Separator1_ = new fw::Separator(*this);
    Separator1_->Name = "Separator1";
    Place(*Separator1_, kPageForm, 96, 164, 484, 2);
    Separator1_->SetLocks(true, true, true, false);
    lblSubjectTitle_ = MakeLabel("lblSubjectTitle", kPageForm, "Subject:", 96, 178, 484, 17);
    lblSubjectTitle_->SetLocks(true, true, true, false);
    txtNameOfFeature_ =
        MakeField("txtNameOfFeature", "a brief description of the problem", 96, 203, 484);
    lblStepsTitle_ = MakeLabel("lblStepsTitle", kPageForm, "Message:", 96, 237, 484, 17);
    lblStepsTitle_->SetLocks(true, true, true, false);
    txtReproducing_ = new TextAreaSpelling(*this, platform::SpellChecker::ForUser());
    txtReproducing_->Name = "txtReproducing";
    txtReproducing_->SetStyled(false);
    Place(*txtReproducing_, kPageForm, 96, 262, 484, 193);
    txtReproducing_->SetLocks(true, true, true, true);
    chkIncludeProfile_ = new CheckboxTVX(*this);
    chkIncludeProfile_->Name = "chkIncludeProfile";
    chkIncludeProfile_->SetCaption("Attach anonymous system information");
    Place(*chkIncludeProfile_, kPageForm, 96, 467, 484, 18);
    chkIncludeProfile_->SetLocks(true, false, true, true);
    chkIncludeProfile_->SetValue(true);
    // Keyboard focus follows the order of the form.
    QWidget::setTabOrder(txtName_, txtEMail_);
    QWidget::setTabOrder(txtEMail_, txtNameOfFeature_);
    QWidget::setTabOrder(txtNameOfFeature_, txtReproducing_);
    QWidget::setTabOrder(txtReproducing_, chkIncludeProfile_);
    QWidget::setTabOrder(chkIncludeProfile_, btnCloseQuitFirstPage_);
    QWidget::setTabOrder(btnCloseQuitFirstPage_, btnSaveReport_);
    QWidget::setTabOrder(btnSaveReport_, btnSubmitReport_);
}

// Both callbacks capture this reporter. They test posting_ first, so a call that comes after the
// post has been settled or the form closed has no effect.
void ccBugReporter::ConnectSocket() {
    sktReport_->PageReceived = [this](const std::string&, int64_t status, const fw::HTTPHeaders&,
                                      const std::string& content) {
        sktReport_PageReceived(status, content);
    };
    sktReport_->Error = [this](int64_t code) { sktReport_Error(code); };
}

// ---- Style and layout ----

void ccBugReporter::SetIcon(fw::PictureRef normal, fw::PictureRef doubled) {
    cvsAppIcon_->SetBackdropTVX(PictureTVX::Make(std::move(normal), std::move(doubled)));
}

void ccBugReporter::ConfigureControls() {
    // The list is read as name first and e-mail second; a shorter list leaves the remaining field
    // empty. Whatever the two fields held before is overwritten.
    const std::vector<std::string> user = GlobalMethods::GetUserInfo();
    txtName_->SetText(user.size() > 0 ? user[0] : "");
    txtEMail_->SetText(user.size() > 1 ? user[1] : "");
    ApplyStyle();
}

// Changes only what differs from the texts and buttons set while building, so a style without a
// case keeps those. Without a window the title is skipped and the rest still applies.
void ccBugReporter::ApplyStyle() {
    fw::Window* window = TrueWindow();
    switch (ReporterStyle) {
        case kStyleCrashed:
            if (window) {
                window->SetTitle(
                    GlobalLocalization::LocalizeTVX("^0 has crashed!", {kProductName}));
            }
            SetIcon(picBugReporterCrashed64px(), picBugReporterCrashed64px2x());
            lblBigBoldInfo_->SetText("This program has become unstable and must be closed.");
            lblSubjectTitle_->SetText("Summary of issue:");
            lblStepsTitle_->SetText("Steps to reproduce:");
            for (fw::PushButton* button : {btnCloseQuitFirstPage_, btnCloseQuitLastPage_}) {
                // The caption is more than wording here: it makes the button end the process.
                button->SetCaption(kQuitNow);
                button->SetWidth(kQuitButtonWidth);
            }
            // The wider button on the last page has to be centred again: at a width of 600 it
            // moves from 260 to 252, as (600 - 95) / 2 is cut to a whole number.
            RepositionControls();
            btnSaveReport_->SetVisible(true);
            break;
        case kStyleContact:
            if (window) window->SetTitle("Contact Support");
            SetIcon(picBugReporterContactUs64px(), picBugReporterContactUs64px2x());
            btnCloseQuitFirstPage_->SetVisible(false);
            btnCloseQuitLastPage_->SetVisible(false);
            break;
        case kStyleCrashLog:
            if (window) window->SetTitle("Submit Crash Logs");
            SetIcon(picBugReporterSendLogs64px(), picBugReporterSendLogs64px2x());
            lblBigBoldInfo_->SetText("Orvanel crashed last time it was used.");
            lblSubjectTitle_->SetText("Summary of issue:");
            lblStepsTitle_->SetText("Steps to reproduce:");
            btnCloseQuitFirstPage_->SetVisible(false);
            btnCloseQuitLastPage_->SetVisible(false);
            btnSaveReport_->SetVisible(true);
            break;
        default:
            break;
    }
}

// Centres the controls that keep their width when the window grows; their tops stay. At 600 wide,
// the 32-wide busy bar lands at 284 and the 144-wide view button at 228, the same places as in the
// design.
void ccBugReporter::RepositionControls() {
    const double width = static_cast<double>(Width());
    for (fw::Control* control : std::initializer_list<fw::Control*>{
             arwBusy_, lblReportReceived_, cvsSmile_, btnViewReport_, btnCloseQuitLastPage_}) {
        control->SetLeft(static_cast<int64_t>((width - static_cast<double>(control->Width())) / 2));
    }
}

void ccBugReporter::Resizing() {
    RepositionControls();
}

void ccBugReporter::Resized() {
    RepositionControls();
}

// ---- Sending ----

BugReporter::ReportInput ccBugReporter::CurrentInput() const {
    BugReporter::ReportInput input;
    input.style = ReporterStyle;
    // Without a worker the profile is empty. StartPost asks for the input after the worker has
    // stopped, so the result is no longer being written.
    input.systemProfile = xSystemProfilerThread ? xSystemProfilerThread->SystemProfileResult : "";
    input.name = txtName_->Text();
    input.email = txtEMail_->Text();
    input.subject = txtNameOfFeature_->Text();
    input.message = txtReproducing_->Text();
    input.crashLog = TheCrashLog;
    input.includeSystemInformation = chkIncludeProfile_->Value();
    return input;
}

void ccBugReporter::btnSubmitReport_Action() {
    // The page doubles as the busy flag: while the upload shows, another press does nothing, and a
    // failure brings the form back for a new try.
    if (panMain_->Value() != kPageForm) return;
    // An address made of spaces counts as missing. This comes before the network check, so an
    // offline user without an address sees the e-mail message first.
    if (fw::Trim(txtEMail_->Text()).empty()) {
        ShowMessage(kNoEMail);
        return;
    }
    if (!NetworkReachable()) {
        ShowMessage(kOffline);
        return;
    }
    panMain_->SetValue(kPageUploading);
    // Each attempt gets a new worker. The one from a failed attempt had already stopped, because
    // its post could not start before that.
    xSystemProfilerThread = std::make_shared<ThreadSystemReport>();
    // This has to be set before Run. The worker runs even when the box is cleared, so both cases
    // reach StartPost through the same timer.
    xSystemProfilerThread->ObtainProfile = chkIncludeProfile_->Value();
    xSystemProfilerThread->Run();
    tmrThreadCheckFinished_->SetMode(fw::Timer::Mode::Multiple);
}

void ccBugReporter::tmrThreadCheckFinished_Action() {
    ThreadSystemReport* worker = xSystemProfilerThread.get();
    if (!worker) return;
    // The state is read once, so all the checks below judge the same moment even if the worker
    // moves on meanwhile.
    const auto state = worker->State();
    if (state == fw::Thread::ThreadState::Suspended) {
        // A request that was already answered is not answered twice; the worker just has not woken
        // yet.
        if (worker->SuspendReasonFinished) return;
        if (worker->SuspendReason == ThreadTVX::kReasonGUIUpdate) update();
        // The flag is set before Resume, so the worker finds its request answered when it
        // continues.
        worker->SuspendReasonFinished = true;
        worker->Resume();
        return;
    }
    if (state != fw::Thread::ThreadState::NotRunning) return;
    // The timer stops before the post starts; otherwise the next tick would find the worker still
    // stopped and post the report again.
    tmrThreadCheckFinished_->SetMode(fw::Timer::Mode::Off);
    StartPost();
}

void ccBugReporter::StartPost() {
    const BugReporter::ReportInput input = CurrentInput();
    // The preferences go along only when the box is ticked, and even then there may be no
    // attachment.
    const std::optional<BugReporter::Attachment> attachment =
        input.includeSystemInformation ? BugReporter::PreferencesAttachment() : std::nullopt;
    sktReport_->SetPostContent(
        BugReporter::FormEncode(BugReporter::ReportFields(input, attachment)),
        "application/x-www-form-urlencoded");
    // The flag and the time limit are set before Post, so a reply or error that arrives during the
    // call is still accepted.
    posting_ = true;
    postTimeLimit_->SetPeriod(gPostTimeLimit.value_or(kDefaultPostTimeLimit));
    postTimeLimit_->SetMode(fw::Timer::Mode::Single);
    sktReport_->Post(BugReporter::ReportAddress());
}

void ccBugReporter::sktReport_PageReceived(int64_t httpStatus, const std::string& content) {
    // A reply that comes after the time limit or after closing is dropped here.
    if (!posting_) return;
    posting_ = false;
    postTimeLimit_->SetMode(fw::Timer::Mode::Off);
    const BugReporter::ReplyOutcome outcome = BugReporter::ReadReply(httpStatus, content);
    if (!outcome.received) {
        // The server's own text becomes the detail of the failure message.
        ShowFailure(content);
        return;
    }
    SupportTicketLink = outcome.link;
    // A report can be received without a usable link; the thanks page then appears without the
    // view button.
    btnViewReport_->SetVisible(BugReporter::IsWebLink(SupportTicketLink));
    panMain_->SetValue(kPageReceived);
    // The log is deleted only now that the report has arrived; after a failure it stays for
    // another attempt.
    ForgetOfferedLog();
}

void ccBugReporter::sktReport_Error(int64_t code) {
    if (!posting_) return;
    posting_ = false;
    postTimeLimit_->SetMode(fw::Timer::Mode::Off);
    ShowFailure(GlobalLocalization::LocalizeTVX("Error Code: ^0", {std::to_string(code)}));
}

void ccBugReporter::OnPostTimeout() {
    if (!posting_) return;
    // The flag is cleared before Disconnect, so an error raised by disconnecting does not bring up
    // a second failure message.
    posting_ = false;
    sktReport_->Disconnect();
    ShowFailure(GlobalLocalization::LocalizeTVX("Error Code: ^0", {std::to_string(kTimedOutCode)}));
}

void ccBugReporter::ShowFailure(const std::string& detail) {
    // The form comes back before the message, with its fields as the user left them, so the report
    // can be sent again.
    panMain_->SetValue(kPageForm);
    ShowMessage(kFailed + detail);
}

void ccBugReporter::ShowMessage(const std::string& text) {
    // A window that floats above all others would hide a message of its own: there the
    // message is shown over it.
    auto* host = dynamic_cast<WindowTVX*>(TrueWindow());
    if (host && host->FrameType() == fw::Window::Frame::GlobalFloating) {
        CoreBasicUI::MsgBoxTVX(text, false, true, true, host);
        return;
    }
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

// ---- Saving, viewing, closing ----

void ccBugReporter::btnSaveReport_Action() {
    const std::string version = BugReporter::Application().shortVersion;
    // With a short version of "1.2" the suggested name is "Crash log for Orvanel (1.2).txt". The
    // extension is added after localizing, so a translation cannot change it.
    const std::string name =
        GlobalLocalization::LocalizeTVX("Crash log for ^0", {"Orvanel (" + version + ")"}) + ".txt";
    const fw::FolderItemRef destination =
        FolderItemExtension::GetSaveFileTVX("", "", name, nullptr);
    // No destination means nothing is written and the offered log stays.
    if (!destination) return;
    const std::string text = BugReporter::GetSystemProfile(false, false) + "\n\n" + TheCrashLog;
    // The offered log is deleted only if the save reports success, so a failed save does not lose
    // it.
    if (FolderItemExtension::SaveInfoToFileTVX(destination, text, true)) ForgetOfferedLog();
}

void ccBugReporter::btnViewReport_Action() {
    // The link comes from the server's reply, so it has to pass the same test that decides whether
    // the button shows.
    if (BugReporter::IsWebLink(SupportTicketLink)) App::OpenURL(SupportTicketLink);
}

void ccBugReporter::btnCloseQuit_Action(fw::PushButton& button) {
    if (button.Caption() == kQuitNow) {
        // _Exit runs no destructors or exit handlers, so open C streams are flushed by hand first.
        // Event_Close does not run on this path either, and an offered log stays on disk.
        std::fflush(nullptr);
        if (gProcessExit) {
            gProcessExit(1);
        } else {
            std::_Exit(1);
        }
        // A replaced exit function may return, and the window must not be closed as well in that
        // case.
        return;
    }
    if (fw::Window* window = TrueWindow()) window->Close();
}

void ccBugReporter::Event_Close() {
    // Both timers stop first, so no tick can look at the worker or start a post while things are
    // being taken down.
    tmrThreadCheckFinished_->SetMode(fw::Timer::Mode::Off);
    postTimeLimit_->SetMode(fw::Timer::Mode::Off);
    if (xSystemProfilerThread) {
        GlobalMethods::KillExternalTVX(*xSystemProfilerThread);
        xSystemProfilerThread.reset();
    }
    // Cleared before the socket closes, so an error raised by closing shows no message.
    posting_ = false;
    sktReport_->CloseTVX();
    // Closing deletes the offered log whether or not it was sent.
    ForgetOfferedLog();
}

// Does nothing when no log was offered or it has already been dealt with. A failed removal is
// ignored and the reference is still dropped, so the deletion is tried once.
void ccBugReporter::ForgetOfferedLog() {
    if (!offeredLog_) return;
    std::error_code ignored;
    std::filesystem::remove(offeredLog_->Path(), ignored);
    offeredLog_.reset();
}

// ---- Test seams ----

void ccBugReporter::SetProcessExitForTesting(std::function<void(int)> exit) {
    gProcessExit = std::move(exit);
}

void ccBugReporter::SetNetworkReachableForTesting(std::optional<bool> reachable) {
    gNetworkReachable = reachable;
}

void ccBugReporter::SetPostTimeLimitForTesting(std::optional<int64_t> milliseconds) {
    // The limit is read when a post starts, so a change does not affect one under way. An empty
    // value brings back the default of 60000 milliseconds.
    gPostTimeLimit = milliseconds;
}
