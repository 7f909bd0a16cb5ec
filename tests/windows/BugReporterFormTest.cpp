// The bug report form in its three windows: the style table, the layout rules, sending to a
// real local server (fields checked there, receipt, failures, time-out), saving, quitting and
// what happens to an offered crash log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ImageResources.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/Timer.h"
#include "platform/spelling/Spelling.h"
#include "platform/sysinfo/SystemInfo.h"
#include "services/bugreport/BugReporter.h"
#include "services/bugreport/ReportPost.h"
#include "services/bugreport/SystemProfile.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"
#include "system/FolderItemExtension.h"
#include "system/HTTPSocketTVX.h"
#include "ui/controls/CanvasTVX.h"
#include "ui/controls/CheckboxTVX.h"
#include "ui/controls/PictureTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "ui/window/wndMsgBoxSheet.h"
#include "windows/bugreport/TextAreaSpelling.h"
#include "windows/bugreport/ccBugReporter.h"
#include "windows/bugreport/wndBugReporter.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::WaitUntil;

// The texts of every message box shown while it lives, each dismissed at once.
class MessageRecorder {
public:
    // A message box may run an event loop of its own inside the push that raised it, which holds
    // up the test body. The timer fires in that loop as well, so the box is still recorded and
    // dismissed and the push can return.
    MessageRecorder() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (fw::Window* window : fw::Window::OpenWindows()) {
                // A closed window can still be in the list. Passing over it keeps one box from
                // being recorded twice.
                if (window->IsClosed()) continue;
                ccMsgBox* panel = nullptr;
                if (auto* modal = dynamic_cast<wndMsgBoxModal*>(window)) {
                    panel = modal->ctnMsgBox();
                    kinds.push_back("modal");
                } else if (auto* sheet = dynamic_cast<wndMsgBoxSheet*>(window)) {
                    panel = sheet->ctnMsgBox();
                    kinds.push_back("over its window");
                }
                if (panel == nullptr) continue;
                // Header and description are joined with an empty line between them, the form in
                // which the tests write their expected messages.
                texts.push_back(panel->lblHeader()->Text() + "\n\n" +
                                panel->lblDescription()->Text());
                // Comes after the texts are read, because dismissing closes the box they are read
                // from.
                panel->btnDismiss()->Push();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;
    std::vector<std::string> kinds;

private:
    QTimer timer_;
};

// QUrlQuery leaves a plus sign as it is, but form encoding uses it for a space. The signs are
// therefore replaced before decoding: "Open+two+%26+see." becomes "Open two & see.", and a real
// plus, sent as %2B, is decoded afterwards and survives. If a name is repeated, its last value
// stays.
std::map<std::string, std::string> FormOf(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::string plus = body;
    std::replace(plus.begin(), plus.end(), '+', ' ');
    const QUrlQuery query(QString::fromStdString(plus));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        fields[name.toStdString()] = value.toStdString();
    }
    return fields;
}

class BugReporterFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        BugReporter::ApplicationInfo info;
        info.shortVersion = "1.1.5";
        BugReporter::SetApplicationInfo(info);
        // Fixed facts in place of the machine's own keep the profile short, quick to gather and
        // the same on each computer.
        BugReporter::SystemProfileSource source;
        source.system = [] { return BugReporter::SystemFacts{}; };
        source.detailed = [] { return BugReporter::DetailedFacts{std::nullopt, "summary"}; };
        BugReporter::SetSystemProfileSourceForTesting(source);
        // Overrides the network check, so the tests also run on a machine that is offline; the
        // local server needs no outside connection.
        ccBugReporter::SetNetworkReachableForTesting(true);
        BugReporter::SetReportAddressForTesting(server_.Url("/postback/bugreporter.php"));
        // The type is spelled out because there are two optionals. The outer one is set here and
        // emptied in TearDown to lift the override; the inner one holds the card, whose name the
        // form is expected to show.
        platform::SystemInfo::SetOwnerCardForTesting(
            std::optional<std::optional<platform::SystemInfo::ContactCard>>(
                platform::SystemInfo::ContactCard{"Ann Lee", {}}));
    }
    // The windows go first, while the replacements they work with are still in place. Those
    // replacements belong to the process, not to the fixture, and would otherwise reach the next
    // test. The time limit, process exit and panel hook are set by single tests but lifted here,
    // so they are lifted even if such a test stops early.
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
        ccBugReporter::SetNetworkReachableForTesting(std::nullopt);
        ccBugReporter::SetPostTimeLimitForTesting(std::nullopt);
        ccBugReporter::SetProcessExitForTesting({});
        BugReporter::SetReportAddressForTesting(std::nullopt);
        BugReporter::SetSystemProfileSourceForTesting(std::nullopt);
        BugReporter::SetApplicationInfo({});
        platform::SystemInfo::SetOwnerCardForTesting(std::nullopt);
        FolderItemExtension::SetPanelHookForTesting({});
    }

    template <class W>
    W* Open(int64_t style, const std::string& crashLog = "") {
        auto* window = fw::Window::Create<W>();
        // The log and the style have to be set before ConfigureControls, which lays out the form
        // by the style. The window is not shown here; tests that need it on screen call Show
        // themselves.
        window->myBugReporter()->TheCrashLog = crashLog;
        window->myBugReporter()->ReporterStyle = style;
        window->myBugReporter()->ConfigureControls();
        return window;
    }

    ccBugReporter* ReadyToSend(int64_t style = 0) {
        // Style 0, the support request, goes without a crash log; another style gets "CRASH",
        // which the sending test looks for in the posted fields.
        ccBugReporter* form =
            Open<wndBugReporterInteractive>(style, style ? "CRASH" : "")->myBugReporter();
        form->txtEMail()->SetText("ann@example.com");
        form->txtNameOfFeature()->SetText("Windows jump");
        // The ampersand would split the field in two if it were posted without encoding, so this
        // text also tests the encoding.
        form->txtReproducing()->SetText("Open two & see.");
        return form;
    }

    testsupport::TempHome home_;
    testsupport::LocalHttpServer server_;
};

TEST_F(BugReporterFormTest, EachStyleSetsTitleIconTextsAndButtons) {
    struct Case {
        int64_t style;
        std::string title;
        fw::PictureRef icon;
        std::string big;
        std::string subject;
        bool closeButtons;
        bool save;
    };
    // The styles -1, 0 and 1 each have a title of their own. 5 stands for a number outside them:
    // it gets the texts of the support request, but an empty title, another picture and visible
    // close buttons.
    const std::vector<Case> cases = {
        {-1, "Orvanel has crashed!", picBugReporterCrashed64px(),
         "This program has become unstable and must be closed.", "Summary of issue:", true, true},
        {0, "Contact Support", picBugReporterContactUs64px(), "Create a technical support ticket.",
         "Subject:", false, false},
        {1, "Submit Crash Logs", picBugReporterSendLogs64px(),
         "Orvanel crashed last time it was used.", "Summary of issue:", false, true},
        {5, "", picReportABug(), "Create a technical support ticket.", "Subject:", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto* window = Open<wndBugReporterInteractive>(c.style);
        ccBugReporter* form = window->myBugReporter();
        EXPECT_EQ(window->Title(), c.title);
        ASSERT_NE(form->cvsAppIcon()->BackdropTVX(), nullptr);
        EXPECT_EQ(form->cvsAppIcon()->BackdropTVX()->Pic, c.icon);
        EXPECT_EQ(form->lblBigBoldInfo()->Text(), c.big);
        EXPECT_EQ(form->lblSubjectTitle()->Text(), c.subject);
        // The second heading follows the first: "Message:" goes with "Subject:", and "Steps to
        // reproduce:" with "Summary of issue:".
        EXPECT_EQ(form->lblStepsTitle()->Text(),
                  c.subject == "Subject:" ? "Message:" : "Steps to reproduce:");
        EXPECT_EQ(form->btnCloseQuitFirstPage()->Visible(), c.closeButtons);
        EXPECT_EQ(form->btnCloseQuitLastPage()->Visible(), c.closeButtons);
        EXPECT_EQ(form->btnSaveReport()->Visible(), c.save);
        EXPECT_TRUE(form->btnSubmitReport()->Visible());
        EXPECT_TRUE(form->chkIncludeProfile()->Value());
        // The timer that watches the work behind a send must be off until something is sent.
        EXPECT_EQ(form->tmrThreadCheckFinished()->RunMode(), fw::Timer::Mode::Off);
        EXPECT_EQ(form->panMain()->Value(), 0);
        EXPECT_EQ(form->txtName()->Text(), "Ann Lee");
        window->Close();
    }
}

TEST_F(BugReporterFormTest, TheCrashStyleHasQuitButtonsAndCentresPageTwo) {
    ccBugReporter* form = Open<wndBugReporter>(-1)->myBugReporter();
    EXPECT_EQ(form->btnCloseQuitFirstPage()->Caption(), "Quit Now");
    EXPECT_EQ(form->btnCloseQuitFirstPage()->Left(), 96);
    EXPECT_EQ(form->btnCloseQuitFirstPage()->Width(), 95);
    // Half of what a button 95 wide leaves free in 600: 505 / 2 = 252.5, cut to 252. Style 1 is
    // expected at 260 in the same width, so the position has to be worked out after the button
    // gets its size for the style.
    EXPECT_EQ(form->btnCloseQuitLastPage()->Left(), 252);
    EXPECT_EQ(form->btnSaveReport()->Left(), 336);
    // 134 from the right edge of 600, the same distance that the resizing test expects at a width
    // of 700.
    EXPECT_EQ(form->btnSubmitReport()->Left(), 466);
}

TEST_F(BugReporterFormTest, PagesOneAndTwoStayCentredAtAnyWidth) {
    ccBugReporter* form = Open<wndBugReporterFloating>(1)->myBugReporter();
    struct Case {
        int64_t width;
        std::vector<int64_t> lefts;  // busy, received, smile, view, done
    };
    // Each left edge is half of the width that the control leaves free, cut to a whole number, so
    // 600 and 601 give the same places. At 454, the floating window's least width, the received
    // text is wider than the form and starts at -53: it sticks out equally on both sides instead
    // of being pushed to 0.
    for (const Case& c : std::vector<Case>{{600, {284, 20, 236, 228, 260}},
                                           {601, {284, 20, 236, 228, 260}},
                                           {700, {334, 70, 286, 278, 310}},
                                           {454, {211, -53, 163, 155, 187}}}) {
        SCOPED_TRACE(c.width);
        form->SetWidth(c.width);
        // The window is not on screen in this test, so the layout is run by hand after the change
        // of width.
        form->RepositionControls();
        EXPECT_EQ((std::vector<int64_t>{form->arwBusy()->Left(), form->lblReportReceived()->Left(),
                                        form->cvsSmile()->Left(), form->btnViewReport()->Left(),
                                        form->btnCloseQuitLastPage()->Left()}),
                  c.lefts);
    }
}

TEST_F(BugReporterFormTest, ConfigureControlsOverwritesWhatWasTyped) {
    ccBugReporter* form = Open<wndBugReporterInteractive>(0)->myBugReporter();
    form->txtName()->SetText("Someone Else");
    // A second call sets the form back to its starting state, with the name from the owner's card.
    // It therefore belongs before the user's first keystroke; later it would wipe out what was
    // typed.
    form->ConfigureControls();
    EXPECT_EQ(form->txtName()->Text(), "Ann Lee");
    EXPECT_EQ(form->txtEMail()->Text(), "");
}

TEST_F(BugReporterFormTest, TheThreeWindowsDifferInKindAndLimits) {
    auto* crash = Open<wndBugReporter>(-1);
    auto* floating = Open<wndBugReporterFloating>(1);
    auto* contact = Open<wndBugReporterInteractive>(0);
    EXPECT_EQ(crash->FrameType(), fw::Window::Frame::MovableModal);
    EXPECT_FALSE(crash->Resizeable());
    EXPECT_FALSE(crash->CloseButton());
    EXPECT_FALSE(crash->MinimizeButton());
    EXPECT_FALSE(crash->MaximizeButton());
    // The crash window and the floating one stay out of the Window menu; of the three, the support
    // window is the one that is listed.
    EXPECT_FALSE(crash->IncludeInWindowMenu);
    EXPECT_EQ(floating->FrameType(), fw::Window::Frame::GlobalFloating);
    EXPECT_TRUE(floating->Resizeable());
    EXPECT_EQ(std::make_pair(floating->MinWidth(), floating->MinHeight()),
              std::make_pair(int64_t{454}, int64_t{444}));
    EXPECT_TRUE(floating->CloseButton());
    EXPECT_FALSE(floating->IncludeInWindowMenu);
    EXPECT_EQ(contact->FrameType(), fw::Window::Frame::Document);
    EXPECT_EQ(std::make_pair(contact->MinWidth(), contact->MinHeight()),
              std::make_pair(int64_t{600}, int64_t{550}));
    EXPECT_TRUE(contact->IncludeInWindowMenu);
    EXPECT_EQ(std::make_pair(contact->MaxWidth(), contact->MaxHeight()),
              std::make_pair(int64_t{32000}, int64_t{32000}));
    for (auto* window : std::vector<wndBugReporterHost*>{crash, floating, contact}) {
        EXPECT_EQ(window->Width(), 600);
        EXPECT_EQ(window->Height(), 550);
        EXPECT_EQ(window->myBugReporter()->Width(), 600);
    }
    contact->Show("", true);
    contact->SetWidth(700);
    contact->SetHeight(600);
    // The new window size reaches the form inside it through events, so the test waits for the
    // form's width before it measures the controls.
    EXPECT_TRUE(WaitUntil([&] { return contact->myBugReporter()->Width() == 700; }));
    ccBugReporter* form = contact->myBugReporter();
    // The controls keep their distance from the right and bottom edges. At 700 by 600 the text
    // area becomes 584 by 243, and the send button moves to 566, 555.
    EXPECT_EQ(form->txtReproducing()->Width(), 700 - 116);
    EXPECT_EQ(form->txtReproducing()->Height(), 600 - 357);
    EXPECT_EQ(form->btnSubmitReport()->Left(), 700 - 134);
    EXPECT_EQ(form->btnSubmitReport()->Top(), 600 - 45);
    EXPECT_EQ(form->chkIncludeProfile()->Top(), 600 - 83);
    EXPECT_EQ(form->arwBusy()->Left(), 334);
}

TEST_F(BugReporterFormTest, ContactSupportOpensANewWindowEachTime) {
    // Registers the real windows with BugReporter, which opens them on request. The registration
    // outlives this test's windows, so it is taken back at the end.
    BugReporterWindows::Install();
    BugReporter::ShowInteractiveBugReporter();
    BugReporter::ShowInteractiveBugReporter();
    std::vector<wndBugReporterInteractive*> opened;
    for (fw::Window* window : fw::Window::OpenWindows()) {
        if (auto* contact = dynamic_cast<wndBugReporterInteractive*>(window)) {
            opened.push_back(contact);
        }
    }
    // Two requests give two windows: a report already begun in the first one is not taken over by
    // the second.
    ASSERT_EQ(opened.size(), 2u);
    for (auto* window : opened) {
        EXPECT_EQ(window->Title(), "Contact Support");
        EXPECT_TRUE(window->Visible());
    }
    BugReporter::SetWindows({});
}

TEST_F(BugReporterFormTest, SendPostsTheReportAndShowsTheReceipt) {
    struct Case {
        const char* what;
        std::string reply;
        bool viewShown;
    };
    // Both replies are receipts and lead to page 2. The button that opens the ticket appears for
    // the web link alone; a file link must not be offered for opening.
    for (const Case& c :
         std::vector<Case>{{"a web link", "success https://support.example/t/42", true},
                           {"a link of another kind", "success file:///etc/passwd", false}}) {
        SCOPED_TRACE(c.what);
        server_.SetReply("/postback/bugreporter.php", {200, "OK", {}, c.reply});
        ccBugReporter* form = ReadyToSend(1);
        // The server keeps its requests from the earlier case, so the count is compared with the
        // one before the push.
        const size_t before = server_.Requests().size();

        form->btnSubmitReport()->Push();
        // Page 1 is shown as soon as the push returns, while the profile and the upload are still
        // under way. Page 2 follows through events, hence the wait.
        EXPECT_EQ(form->panMain()->Value(), 1);
        ASSERT_TRUE(WaitUntil([&] { return form->panMain()->Value() == 2; }));

        EXPECT_EQ(form->btnViewReport()->Visible(), c.viewShown);
        const std::vector<testsupport::HttpRequest> requests = server_.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const testsupport::HttpRequest& post = requests.back();
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
        // Reading a missing field through the brackets gives an empty text, so it fails the
        // comparison instead of stopping the test. It also adds the name to the map, which is why
        // the absence of filedata is checked with count.
        std::map<std::string, std::string> fields = FormOf(post.body);
        EXPECT_EQ(fields["reporttype"], "bugreport");
        EXPECT_EQ(fields["appname"], "Orvanel");
        EXPECT_EQ(fields["appversion"], "1.1.5");
        EXPECT_EQ(fields["name"], "Ann Lee");
        EXPECT_EQ(fields["email"], "ann@example.com");
        EXPECT_EQ(fields["subject"], "Windows jump");
        EXPECT_EQ(fields["message"], "Open two & see.");
        EXPECT_EQ(fields["crashlog"], "CRASH");
        // "n" belongs to style 1 used here; the TLS test sends style 0 and expects "y".
        EXPECT_EQ(fields["contact_us_style"], "n");
        // A sent report carries the basic and the detailed part of the profile, while a saved one
        // has the basic part alone.
        EXPECT_EQ(fields["systemprofile"].rfind("==> Basic Information <==", 0), 0u);
        EXPECT_NE(fields["systemprofile"].find("\n==> Detailed Information <=="),
                  std::string::npos);
        EXPECT_EQ(fields.count("filedata"), 0u) << "no preferences file in this home";
        form->TrueWindow()->Close();
    }
}

// A TLS server of its own in Python: it checks the report's fields itself and answers with a
// receipt only when they are right.
constexpr const char* kTlsServer = R"(
import http.server, ssl, sys, urllib.parse
class Report(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0))).decode()
        f = urllib.parse.parse_qs(body, keep_blank_values=True)
        want = {'reporttype': 'bugreport', 'appname': 'Orvanel', 'appversion': '1.1.5',
                'email': 'ann@example.com', 'subject': 'Windows jump',
                'message': 'Open two & see.', 'crashlog': '', 'contact_us_style': 'y'}
        good = (self.path == '/postback/bugreporter.php' and
                all(f.get(k) == [v] for k, v in want.items()) and len(f) == 11 and
                f['systemprofile'][0].startswith('==> Basic Information <=='))
        reply = b'success https://support.example/t/7' if good else ('Unsuccessful: ' + body).encode()
        self.send_response(200)
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Report)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain('cert.pem', 'key.pem')
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.handle_request()
)";

TEST_F(BugReporterFormTest, SendPostsOverTlsToAServerThatChecksTheFields) {
    const QString openssl = QStandardPaths::findExecutable("openssl");
    const QString python = QStandardPaths::findExecutable("python3");
    if (openssl.isEmpty() || python.isEmpty()) GTEST_SKIP() << "needs openssl and python3";
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    QProcess make;
    make.setWorkingDirectory(folder);
    make.start(openssl,
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "1", "-subj",
                "/CN=orvanel test", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(make.waitForFinished(20000) && make.exitCode() == 0);
    testsupport::WriteFile(dir.Path() / "server.py", kTlsServer);
    QProcess server;
    server.setWorkingDirectory(folder);
    server.start(python, {"server.py"});
    // The script asks for port 0, lets the system pick a free one and prints it after the socket
    // is bound and the certificate loaded. Its first line therefore gives the port and also tells
    // that connections are accepted.
    ASSERT_TRUE(server.waitForReadyRead(20000));
    const std::string port = server.readLine().trimmed().toStdString();
    BugReporter::SetReportAddressForTesting("https://127.0.0.1:" + port +
                                            "/postback/bugreporter.php");
    ccBugReporter* form = ReadyToSend();
    // No authority known to the system has signed the certificate, so it is named as its own
    // authority. This has to happen before the push, which starts the connection.
    form->sktReport()->UseCertificateAuthorityFileForTesting((dir.Path() / "cert.pem").string());
    MessageRecorder messages;

    form->btnSubmitReport()->Push();
    // Leaving page 1 ends the wait in both outcomes: page 2 after a receipt, page 0 after a
    // failure. The next check tells them apart and prints the message that was shown, instead of
    // letting a failure run into the time limit.
    ASSERT_TRUE(WaitUntil([&] { return form->panMain()->Value() != 1; }, 20s));

    EXPECT_EQ(form->panMain()->Value(), 2) << (messages.texts.empty() ? "" : messages.texts[0]);
    // The link is what follows "success " in the reply. The script sends it when path, expected
    // values and the number of eleven fields are right; otherwise its reply begins with
    // "Unsuccessful: " and repeats the body it received.
    EXPECT_EQ(form->SupportTicketLink, "https://support.example/t/7");
    EXPECT_TRUE(form->btnViewReport()->Visible());
    // The script handles a single request and then ends by itself, so it is given time to finish
    // before its folder is removed.
    server.waitForFinished(5000);
}

TEST_F(BugReporterFormTest, AFailedSendShowsWhyAndKeepsTheForm) {
    struct Case {
        const char* what;
        testsupport::HttpReply reply;
        std::string message;
    };
    testsupport::HttpReply dropped;
    dropped.closeWithoutReply = true;
    // The reply is held back for 3000 ms, far beyond the limit of 300 set below, so the form gives
    // up before the answer arrives.
    testsupport::HttpReply slow{200, "OK", {}, "success", 3000ms};
    // A receipt needs both a good status and a text that begins with success: the first case fails
    // on the text, the second on status 500 although its body says success. A reply that did
    // arrive is quoted in the message; without one an error code stands in its place.
    const std::vector<Case> cases = {
        {"a reply that is not a receipt",
         {200, "OK", {}, "Unsuccessful: queue full"},
         "Report failed to be submitted!\n\nUnsuccessful: queue full"},
        {"an error page that says success",
         {500, "Oops", {}, "success"},
         "Report failed to be submitted!\n\nsuccess"},
        {"no reply at all", dropped, "Report failed to be submitted!\n\nError Code: "},
        {"a server too slow", slow, "Report failed to be submitted!\n\nError Code: 1028"},
    };
    ccBugReporter::SetPostTimeLimitForTesting(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.SetReply("/postback/bugreporter.php", c.reply);
        ccBugReporter* form = ReadyToSend();
        MessageRecorder messages;

        form->btnSubmitReport()->Push();
        ASSERT_TRUE(WaitUntil([&] { return !messages.texts.empty(); }));

        // Just the beginning is compared, as the dropped connection leaves the code after "Error
        // Code: " open.
        EXPECT_EQ(messages.texts[0].substr(0, c.message.size()), c.message);
        // The form goes back to its first page with the text still in it, so the user can try
        // again without typing the report a second time.
        EXPECT_EQ(form->panMain()->Value(), 0);
        EXPECT_EQ(form->txtReproducing()->Text(), "Open two & see.");
        form->TrueWindow()->Close();
    }
}

TEST_F(BugReporterFormTest, SendRefusesWithoutAnEMailAddressOrANetwork) {
    struct Case {
        const char* email;
        bool online;
        const char* begins;
    };
    // An address of blanks counts as none. The second case lacks both address and network and gets
    // the message about the address, which shows that the address is checked first.
    for (const Case& c : std::vector<Case>{
             {"   ", true, "Sorry, we cannot submit this report"},
             {"", false, "Sorry, we cannot submit this report"},
             {"ann@example.com", false, "Failed to submit report as no internet connection"}}) {
        SCOPED_TRACE(c.begins);
        ccBugReporter::SetNetworkReachableForTesting(c.online);
        ccBugReporter* form = ReadyToSend();
        form->txtEMail()->SetText(c.email);
        MessageRecorder messages;

        form->btnSubmitReport()->Push();
        ASSERT_TRUE(WaitUntil([&] { return !messages.texts.empty(); }));

        EXPECT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].rfind(c.begins, 0), 0u) << messages.texts[0];
        EXPECT_EQ(form->panMain()->Value(), 0);
        // The refusal comes before any work starts: no thread gathers the profile, and the server,
        // new for this test, has seen no request in any of the cases.
        EXPECT_EQ(form->xSystemProfilerThread, nullptr);
        EXPECT_TRUE(server_.Requests().empty());
        form->TrueWindow()->Close();
    }
}

TEST_F(BugReporterFormTest, AWindowThatFloatsAboveAllShowsItsMessagesOverItself) {
    auto* floating = Open<wndBugReporterFloating>(1, "LOG");
    floating->Show("", true);
    ccBugReporter* form = floating->myBugReporter();
    // An empty address is the shortest way to a message, as the refusal needs neither the server
    // nor a profile.
    form->txtEMail()->SetText("");
    MessageRecorder messages;

    form->btnSubmitReport()->Push();
    ASSERT_TRUE(WaitUntil([&] { return !messages.texts.empty(); }));

    // The box must be the kind attached to its window. An ordinary modal box would be recorded as
    // "modal" and fail here.
    EXPECT_EQ(messages.kinds, (std::vector<std::string>{"over its window"}));
    EXPECT_EQ(messages.texts[0].rfind("Sorry, we cannot submit this report", 0), 0u);
}

TEST_F(BugReporterFormTest, SaveWritesTheShortProfileAndTheCrashText) {
    ccBugReporter* form = Open<wndBugReporter>(-1, "REPORT TEXT")->myBugReporter();
    const fs::path target = home_.Path() / "saved.txt";
    std::string proposed;
    // Answers the save panel in place of a user. It notes the file name the form proposes and
    // returns another path, so the file must be written where the answer says, not under the
    // proposed name.
    FolderItemExtension::SetPanelHookForTesting([&](QFileDialog& panel) {
        proposed = panel.selectedFiles().isEmpty()
                       ? ""
                       : fs::path(panel.selectedFiles().first().toStdString()).filename().string();
        return FolderItemExtension::PanelAnswer(std::vector<std::string>{target.string()});
    });

    form->btnSaveReport()->Push();

    EXPECT_EQ(proposed, "Crash log for Orvanel (1.1.5).txt");
    const std::string saved = testsupport::ReadFile(target);
    EXPECT_EQ(saved.rfind("==> Basic Information <==", 0), 0u);
    // Saving leaves out the detailed part of the profile, which a sent report contains.
    EXPECT_EQ(saved.find("Detailed Information"), std::string::npos);
    // 13 characters are the two line breaks and the 11 of "REPORT TEXT": the crash text comes
    // last, after an empty line, with nothing behind it.
    EXPECT_EQ(saved.substr(saved.size() - 13), "\n\nREPORT TEXT");
    EXPECT_EQ(form->panMain()->Value(), 0);
}

TEST_F(BugReporterFormTest, QuitNowEndsTheProcessWithStatusOne) {
    std::vector<int> exits;
    // Takes the place of ending the process, which would end the test program too. Because this
    // replacement returns, the second quit button can be pushed on the same form.
    ccBugReporter::SetProcessExitForTesting([&](int status) { exits.push_back(status); });
    ccBugReporter* form = Open<wndBugReporter>(-1)->myBugReporter();
    form->btnCloseQuitFirstPage()->Push();
    form->btnCloseQuitLastPage()->Push();
    EXPECT_EQ(exits, (std::vector<int>{1, 1}));
}

TEST_F(BugReporterFormTest, AnOfferedCrashLogIsDeletedOnlyWhenTheUserIsDone) {
    const fs::path log = home_.Path() / "Orvanel_1.crash";
    testsupport::WriteFile(log, "Version: 1.1.5");
    auto* window = Open<wndBugReporterFloating>(1, "Version: 1.1.5");
    // Ties the file to the form, which from then on decides when it is deleted. The log text
    // passed to Open is separate and does not name the file.
    window->myBugReporter()->SetOfferedLog(fw::FolderItem::Make(log));
    window->Show("", true);
    // Showing the window must not cost the user the log, so the file is checked after the pending
    // events have run and before the window closes.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fs::exists(log));
    window->Close();
    EXPECT_FALSE(fs::exists(log));

    // The file is written again for the second way of finishing with it, a successful send. There
    // it must be gone once the receipt page shows, with the window still open.
    testsupport::WriteFile(log, "Version: 1.1.5");
    server_.SetReply("/postback/bugreporter.php", {200, "OK", {}, "success"});
    ccBugReporter* form = ReadyToSend(1);
    form->SetOfferedLog(fw::FolderItem::Make(log));
    form->btnSubmitReport()->Push();
    ASSERT_TRUE(WaitUntil([&] { return form->panMain()->Value() == 2; }));
    EXPECT_FALSE(fs::exists(log)) << "sent";
}

TEST_F(BugReporterFormTest, ClosingWhileUploadingStopsTheWorkAndShowsNothing) {
    // The reply is held back for two seconds, so that the window can be closed while the form is
    // still waiting for it.
    server_.SetReply("/postback/bugreporter.php", {200, "OK", {}, "success", 2000ms});
    ccBugReporter* form = ReadyToSend();
    MessageRecorder messages;
    form->btnSubmitReport()->Push();
    // An open connection proves that the upload has begun. Closing earlier could catch the form
    // while it still gathers the profile.
    ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
    form->TrueWindow()->Close();
    // Read directly after Close, before events are processed again; the test does not touch the
    // form after the next check.
    EXPECT_EQ(form->tmrThreadCheckFinished()->RunMode(), fw::Timer::Mode::Off);
    EXPECT_EQ(form->xSystemProfilerThread, nullptr);
    // Waits until the server is done with the connection, so that a late reply has had its chance
    // to raise a message.
    EXPECT_TRUE(server_.WaitForFinished(1, 5s));
    QElapsedTimer settle;
    settle.start();
    // Used as a pause, not as a check: events go on being processed for a good 300 ms, so a
    // message box raised late would still be recorded.
    WaitUntil([&] { return settle.elapsed() > 300; });
    EXPECT_TRUE(messages.texts.empty());
}

}  // namespace

namespace {

TEST(BugReporterSpelling, MisspeltWordsAreUnderlinedAndTheMenuOffersCorrections) {
    const std::unique_ptr<platform::SpellChecker> english =
        platform::SpellChecker::ForLanguage("en_US");
    if (!english) GTEST_SKIP() << "no English dictionary installed (hunspell-en-us)";
    auto* window = fw::Window::Create<WindowTVX>();
    auto* area = new TextAreaSpelling(*window, english.get());
    area->SetBounds(0, 0, 400, 200);
    window->Show("", true);

    area->SetText("The windw jumps");

    EXPECT_TRUE(area->IsMarkedMisspelt("windw"));
    EXPECT_FALSE(area->IsMarkedMisspelt("jumps"));
    // The cursor returned by find has the word selected and stands at its end. Its rectangle, in
    // the area's viewport coordinates, gives a point on the word as a right click would.
    const QPoint onWord = area->cursorRect(area->document()->find("windw")).center();
    // The menu belongs to the caller, so it is held by a unique_ptr and deleted at the end of the
    // test.
    std::unique_ptr<QMenu> menu(area->SpellingMenu(onWord));
    QAction* correction = nullptr;
    for (QAction* action : menu->actions()) {
        // The corrections stand before the first separator. Stopping there keeps a standard
        // command further down from being taken for one.
        if (action->isSeparator()) break;
        if (action->text() == "window") correction = action;
    }
    ASSERT_NE(correction, nullptr) << "a correction before the standard commands";
    EXPECT_GT(menu->actions().size(), 3) << "the standard commands follow";
    correction->trigger();
    // The correction replaces the misspelt word alone and leaves the rest of the text as it was;
    // the new word must then carry no mark.
    EXPECT_EQ(area->Text(), "The window jumps");
    EXPECT_FALSE(area->IsMarkedMisspelt("window"));
    window->Close();
}

TEST(BugReporterSpelling, WithoutADictionaryNothingIsUnderlined) {
    testsupport::TempDir empty;
    // Null stands for "no dictionary", whether the folder given holds none or, as in the next
    // line, the language is unknown.
    EXPECT_EQ(platform::SpellChecker::ForLanguage("en_US", {empty.Path()}), nullptr);
    EXPECT_EQ(platform::SpellChecker::ForLanguage("xx_YY"), nullptr);
    auto* window = fw::Window::Create<WindowTVX>();
    // A null checker is allowed: the area then marks nothing, but still has to build its menu.
    auto* area = new TextAreaSpelling(*window, nullptr);
    area->SetText("The windw jumps");
    EXPECT_FALSE(area->IsMarkedMisspelt("windw"));
    std::unique_ptr<QMenu> menu(area->SpellingMenu(QPoint(5, 5)));
    EXPECT_NE(menu, nullptr) << "the standard commands stay";
    window->Close();
}

}  // namespace
