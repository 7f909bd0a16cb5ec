// The update-available window against a real local server: its settings, the download with
// its redirects and failures, and the install of a signed file into a temporary Downloads
// folder (reveal, open and quit through fakes).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "app/PendingServices.h"
#include "core/CorePreferences.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "platform/prefs/Preferences.h"
#include "services/ServiceConfig.h"
#include "services/UpdateTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"
#include "system/HTTPSocketTVX.h"
#include "ui/controls/CheckboxTVX.h"
#include "windows/prefs/ccSoftwareUpdate.h"
#include "windows/prefs/wndPreferences.h"
#include "windows/update/UpdateWindows.h"
#include "windows/update/wndUpdateAvailable.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HttpReply;
using testsupport::Reply;
using updatetest::WaitUntil;

// The window with the test's own signing key in place of the build's.
class TestUpdateWindow : public wndUpdateAvailable {
public:
    // Empty until a test sets it, which happens after the window has been created. An empty key
    // plays a build that carries none.
    std::string key;

protected:
    std::string PublicKey() const override { return key; }
};

// True when the key is written in the program's preferences file.
bool Stored(const std::string& key) {
    // Reads the file from disk on each call, so it tells what has been written and not what a
    // getter would answer. A setting that is on by default but was never saved gives true from the
    // getter and false here.
    const std::string file =
        testsupport::ReadFile(platform::Preferences::DomainFile(CorePreferences::kAppDomain));
    // The search takes in both tags, so a key whose name merely begins with the given one does not
    // match.
    return file.find("<key>" + key + "</key>") != std::string::npos;
}

// Each test gets its own server, runtime folder and two signing keys, and a record of the install
// actions in place of the real ones. The windows run against these, so a test drives the buttons
// and then compares the requests, the files in Downloads and the recorded actions.
class UpdateAvailableWindowTest : public testsupport::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The XDG base directory specification wants the runtime folder open to its owner alone,
        // so the mode is set to exactly 0700 and not left to the umask.
        fs::permissions(runtime_.Path(), fs::perms::owner_all);
        // One folder for each signer keeps the two key pairs from overwriting each other. A folder
        // that already exists is no error for create_directories.
        fs::create_directories(keys_.Path() / "ours");
        fs::create_directories(keys_.Path() / "theirs");
        // The three fakes add to one list in the order they are called, so a test can check the
        // sequence as well as the calls. They capture the fixture and must not outlive it.
        UpdateWindows::SetInstallActionsForTesting(
            {[this](const fs::path& p) { done_.push_back("reveal " + p.string()); },
             [this](const fs::path& p) { done_.push_back("open " + p.string()); },
             [this] { done_.push_back("quit"); }});
    }
    // Windows are closed first, while the fakes are still in place. The fakes are then replaced,
    // because they point into this fixture and would dangle once the next test runs, and the base
    // fixture is taken down last.
    void TearDown() override {
        for (fw::Window* window : fw::Window::OpenWindows()) window->Close();
        UpdateWindows::SetInstallActionsForTesting({});
        PrefsTest::TearDown();
    }

    // Fills the window as the update check would and shows it. The caller gets a plain pointer
    // that it does not own: the window lasts until the test, the window itself or TearDown closes
    // it.
    TestUpdateWindow* Open(const std::string& downloadPath, const std::string& version = "9.0") {
        auto* window = fw::Window::Create<TestUpdateWindow>();
        UpdateHooks::UpdateOffer offer;
        offer.version = version;
        // An empty path stays empty and is not turned into a server address, so the offer really
        // has no download address.
        offer.downloadURL = downloadPath.empty() ? "" : server_.Url(downloadPath);
        offer.releaseNotesPage = "<html><body>notes</body></html>";
        window->Fill(offer);
        window->Show("", true);
        return window;
    }
    // Presses Download and waits until the download has ended either way.
    static std::string Download(wndUpdateAvailable& window) {
        // The wait relies on Push setting the caption to "Stop" before it returns; otherwise the
        // condition would hold at once and the old caption would be returned. A finished download
        // ends at "Quit && Install", a failed one at "Download".
        window.btnDownload()->Push();
        WaitUntil([&] { return window.btnDownload()->Caption() != "Stop"; });
        return window.btnDownload()->Caption();
    }
    // Serves the file and, unless no signer is given, its signature beside it.
    void Serve(const std::string& path, const std::string& body,
               const updatetest::MinisignKey* signer) {
        // Set before the signer is looked at, so a call without a signer changes only the file's
        // own reply and leaves an earlier signature reply at that path as it was.
        server_.SetReply(path, Reply(200, body));
        if (signer == nullptr) return;
        // Sign works on a file, so the body takes a detour through the disk. The name is the same
        // for each call, and a later call overwrites the payload of an earlier one.
        const fs::path file = keys_.Path() / "payload";
        testsupport::WriteFile(file, body);
        // A failed ASSERT leaves only this helper. The test is marked as failed but goes on,
        // without a signature on the server.
        ASSERT_TRUE(signer->Sign(file));
        // The suffix goes at the very end of the path text, after a query if there is one.
        server_.SetReply(path + ".minisig",
                         Reply(200, testsupport::ReadFile(file.string() + ".minisig")));
    }
    fs::path Downloads() const { return home_.Path() / "Downloads"; }
    // The files left in the private folder that downloads are written to (the viewer's own
    // pages, which end in "html", aside).
    size_t TemporaryFiles() const {
        // If the folder does not exist, the iterator reports that through the error code, the loop
        // does not run and the count is 0. A download that never created the folder therefore
        // counts as leaving nothing.
        std::error_code error;
        size_t count = 0;
        for (fs::directory_iterator it(runtime_.Path() / "Orvanel", error), end;
             !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.ends_with("html")) ++count;
        }
        return count;
    }

    // The order of these members matters. The variable needs the folder's path and the keys need
    // theirs, so each folder is declared first; on destruction the variable is restored before its
    // folder is removed.
    testsupport::TempDir runtime_;
    testsupport::ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path().string()};
    testsupport::LocalHttpServer server_;
    updatetest::HookRecorder hooks_;
    testsupport::TempDir keys_;
    updatetest::MinisignKey ours_{keys_.Path() / "ours"};
    updatetest::MinisignKey theirs_{keys_.Path() / "theirs"};
    // What the fakes recorded, oldest first, as "reveal <path>", "open <path>" and "quit".
    std::vector<std::string> done_;
};

TEST_F(UpdateAvailableWindowTest, OpeningFillsTheTextsAndStoresNothing) {
    // The ignored version equals the offered one on purpose. The box must still start unticked,
    // because the window goes by the offer's own flag and not by this setting.
    CorePreferences::SetPrefsValue("SoftwareUpdateIgnoreVersion", "9.0");
    auto* window = Open("/dl/x", "9.0");
    EXPECT_EQ(window->Title(), "Update Available");
    EXPECT_EQ(window->lblMessage()->Text(), "A new version of Orvanel is available!");
    // A result of 0 means that the text starts with the prefix. The version after it depends on
    // the build and is not compared.
    EXPECT_EQ(window->lblThixVersionName()->Text().rfind("Installed Version: ", 0), 0u);
    EXPECT_EQ(window->lblCurrentVersion()->Text(), "What's new in version 9.0:");
    EXPECT_TRUE(window->chkUpdates()->Value()) << "the launch check is on by default";
    EXPECT_FALSE(window->chkDoNotRemind()->Value()) << "only the offer ticks it";

    // A second Fill on the open window, now with the flag set. Ticking the box from an offer must
    // not count as the user's choice, so the stored settings are checked afterwards.
    UpdateHooks::UpdateOffer ignored;
    ignored.version = "9.0";
    ignored.ignoredVersion = true;
    window->Fill(ignored);
    EXPECT_TRUE(window->chkDoNotRemind()->Value());
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateIgnoreVersion"), "9.0");
    EXPECT_FALSE(Stored("CheckUpdatesAtStartup"));
}

TEST_F(UpdateAvailableWindowTest, TheTwoBoxesStoreTheirSettingsAndReachThePreferencesWindow) {
    CoreWhiteLabel::ShowPreferencesWindow();
    auto* preferences = fw::Window::FirstOpen<wndPreferences>();
    ASSERT_NE(preferences, nullptr);
    auto* window = Open("/dl/x", "9.0");
    // Unlike Fill, setting the box counts as a change by the user: it is stored, and the open
    // preferences window follows without being reopened.
    window->chkUpdates()->SetValue(false);
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    EXPECT_FALSE(preferences->ccSoftwareUpdate1()->chkSUCheckAtStartup()->Value());

    window->chkDoNotRemind()->SetValue(true);
    EXPECT_TRUE(Stored("SoftwareUpdateIgnoreVersion"));
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateIgnoreVersion"), "9.0");
    window->chkDoNotRemind()->SetValue(false);
    EXPECT_TRUE(Stored("CheckUpdatesAtStartup"));
    EXPECT_FALSE(Stored("SoftwareUpdateIgnoreVersion")) << "unticking removes the key";
}

TEST_F(UpdateAvailableWindowTest, ASignedDownloadFollowsRedirectsAndIsInstalled) {
    if (!ours_.Usable()) GTEST_SKIP() << "minisign is not installed";
    // The signature lies beside the address the feed gave; the file is two redirects away.
    Serve("/get", "new version bytes", &ours_);
    // Serve put both the file and its signature under "/get"; this replaces only the file's reply.
    // Of the two Location headers the last one counts, so "/elsewhere" must not be asked for. The
    // next redirect gives a full address where this one gives a path.
    server_.SetReply("/get",
                     Reply(302, "moved", {{"Location", "/elsewhere"}, {"Location", "/hop"}}));
    server_.SetReply("/hop", Reply(302, "", {{"Location", server_.Url("/dl/Orvanel-9.0.tar.gz")}}));
    Serve("/dl/Orvanel-9.0.tar.gz", "new version bytes", nullptr);
    // Takes the wanted name in advance, so the install has to choose another one and leave this
    // file alone.
    testsupport::WriteFile(Downloads() / "Orvanel-9.0.tar.gz", "an older download");
    auto* window = Open("/get");
    window->key = ours_.PublicKeyLine();

    EXPECT_EQ(Download(*window), "Quit && Install");
    EXPECT_EQ(window->FinalFileName, "Orvanel-9.0.tar.gz");
    std::vector<std::string> asked;
    for (const auto& request : server_.Requests()) asked.push_back(request.target);
    // The list is taken before the second press, so the signature has already been fetched by
    // then, and from beside "/get", not from beside the last address.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/get", "/hop", "/dl/Orvanel-9.0.tar.gz", "/get.minisig"}));

    // The same button now installs: the file is moved, then shown, then opened, and quitting comes
    // last.
    window->btnDownload()->Push();
    // The number goes before the last extension, as for any name.
    const fs::path installed = Downloads() / "Orvanel-9.0.tar2.gz";
    EXPECT_EQ(testsupport::ReadFile(installed), "new version bytes");
    EXPECT_EQ(testsupport::ReadFile(Downloads() / "Orvanel-9.0.tar.gz"), "an older download");
    EXPECT_EQ(done_, (std::vector<std::string>{"reveal " + installed.string(),
                                               "open " + installed.string(), "quit"}));
    EXPECT_TRUE(hooks_.messages.empty());
    EXPECT_EQ(fw::Window::FirstOpen<wndUpdateAvailable>(), nullptr) << "the window closed";
}

TEST_F(UpdateAvailableWindowTest, ASignedDownloadOverHttpsIsInstalled) {
    if (!ours_.Usable()) GTEST_SKIP() << "minisign is not installed";
    testsupport::TempDir folder;
    testsupport::LocalTlsServer tls(folder.Path());
    if (!tls.Running()) GTEST_SKIP() << "openssl cannot run a test server here";
    const fs::path payload = keys_.Path() / "Orvanel-9.0.tar.gz";
    testsupport::WriteFile(payload, "bytes over tls");
    ASSERT_TRUE(ours_.Sign(payload));
    tls.Serve("get", 302, {{"Location", "/Orvanel-9.0.tar.gz"}}, "");
    tls.Serve("get.minisig", 200, {}, testsupport::ReadFile(payload.string() + ".minisig"));
    tls.Serve("Orvanel-9.0.tar.gz", 200, {}, "bytes over tls");

    // Built by hand because Open makes addresses on the plain HTTP server, and because the socket
    // must know the test's certificate authority before the download starts.
    auto* window = fw::Window::Create<TestUpdateWindow>();
    window->key = ours_.PublicKeyLine();
    window->sktDownload()->UseCertificateAuthorityFileForTesting(tls.CertificateFile());
    UpdateHooks::UpdateOffer offer;
    offer.version = "9.0";
    offer.downloadURL = tls.Url("/get");
    window->Fill(offer);
    window->Show("", true);
    ASSERT_EQ(Download(*window), "Quit && Install");
    window->btnDownload()->Push();
    // No older file has this name here, so it stays without a number. It comes from the redirect's
    // target, not from "/get".
    const fs::path installed = Downloads() / "Orvanel-9.0.tar.gz";
    EXPECT_EQ(testsupport::ReadFile(installed), "bytes over tls");
    EXPECT_EQ(done_.back(), "quit");
}

TEST_F(UpdateAvailableWindowTest, AFileWithoutAValidSignatureIsNeitherMovedNorOpened) {
    if (!ours_.Usable() || !theirs_.Usable()) GTEST_SKIP() << "minisign is not installed";
    struct Case {
        const char* what;
        const updatetest::MinisignKey* signer;
        std::string signedBody;
        std::string key;
    };
    // The file served is "payload" in all four cases; only the signature or the key differs. In
    // the third the signer is right but signed "other payload", and in the last the signature is
    // good but there is no key to check it with.
    const Case cases[] = {
        {"no signature", nullptr, "", ours_.PublicKeyLine()},
        {"another key's signature", &theirs_, "payload", ours_.PublicKeyLine()},
        {"a signature of other bytes", &ours_, "other payload", ours_.PublicKeyLine()},
        {"no key in the build", &ours_, "payload", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hooks_.messages.clear();
        Serve("/dl/file.tar.gz", c.signedBody, c.signer);
        // Serve has just published the signed body. Putting "payload" back in its place leaves the
        // signature as it was, which is how the third case gets its mismatch.
        server_.SetReply("/dl/file.tar.gz", Reply(200, "payload"));
        if (c.signer == nullptr) server_.SetReply("/dl/file.tar.gz.minisig", Reply(404, ""));
        auto* window = Open("/dl/file.tar.gz");
        window->key = c.key;
        // The download itself succeeds and looks like that of a good file. The refusal comes only
        // with the next press.
        ASSERT_EQ(Download(*window), "Quit && Install");
        window->btnDownload()->Push();
        EXPECT_EQ(hooks_.messages,
                  (std::vector<std::string>{"File failed to be downloaded.\n\nPlease try again."}));
        EXPECT_EQ(window->btnDownload()->Caption(), "Download");
        EXPECT_FALSE(fs::exists(Downloads() / "file.tar.gz"));
        // The list is not cleared between cases, so this also covers the ones before.
        EXPECT_TRUE(done_.empty());
        window->Close();
    }
}

TEST_F(UpdateAvailableWindowTest, FailedDownloadsAreShownAndLeaveNoFile) {
    server_.SetReply("/missing", Reply(404, "not here"));
    server_.SetReply("/broken", Reply(500, "oops"));
    server_.SetReply("/away", Reply(302, "", {{"Location", "file:///etc/passwd"}}));
    server_.SetReply("/loop", Reply(302, "", {{"Location", "/loop"}}));
    struct Case {
        const char* path;
        const char* status;
        size_t requests;
    };
    // The refused redirect costs one request, since the file address is never followed. The loop
    // costs 11: the first request and ten followed redirects, after which the eleventh 302 is
    // given up on.
    const Case cases[] = {
        {"/missing", "Download failed (HTTP 404)", 1},
        {"/broken", "Download failed (HTTP 500)", 1},
        {"/away", "Download failed (redirect refused)", 1},
        {"/loop", "Download failed (too many redirects)", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The server keeps its requests across the cases, so each case counts only what was added
        // since this point.
        const size_t before = server_.Requests().size();
        auto* window = Open(c.path);
        EXPECT_EQ(Download(*window), "Download");
        EXPECT_EQ(window->lblDownloadProgress()->Text(), c.status);
        EXPECT_TRUE(window->lblDownloadProgress()->isVisible());
        EXPECT_EQ(window->DownloadedFile, nullptr);
        EXPECT_EQ(TemporaryFiles(), 0u) << "the partial file is removed";
        EXPECT_EQ(server_.Requests().size() - before, c.requests);
        window->Close();
    }
}

TEST_F(UpdateAvailableWindowTest, AHostileFileNameFromTheServerIsCleaned) {
    if (!ours_.Usable()) GTEST_SKIP() << "minisign is not installed";
    // Decoded, the last part of the path reads "../.evil", a line break and ".sh", followed by a
    // query. Dropping the query, the folder part, the leading dot and the line break leaves
    // "evil.sh".
    const std::string path = "/dl/..%2F.evil%0A.sh?token=1";
    Serve(path, "bytes", &ours_);
    auto* window = Open(path);
    window->key = ours_.PublicKeyLine();
    ASSERT_EQ(Download(*window), "Quit && Install");
    window->btnDownload()->Push();
    EXPECT_EQ(testsupport::ReadFile(Downloads() / "evil.sh"), "bytes");
    std::vector<std::string> names;
    // Listing the whole folder shows that no second file was written there under some other form
    // of the name.
    for (const auto& entry : fs::directory_iterator(Downloads())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"evil.sh"}));
}

TEST_F(UpdateAvailableWindowTest, WithoutADownloadAddressTheMakersSiteOpensInstead) {
    std::vector<std::string> opened;
    App::SetUrlOpenerForTesting([&](const std::string& url) { opened.push_back(url); });
    auto* window = Open("");
    window->btnDownload()->Push();
    // The opener writes into a local vector, so it is taken out before the checks and before that
    // vector goes out of scope.
    App::SetUrlOpenerForTesting(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{services::ServiceURL()}));
    EXPECT_EQ(fw::Window::FirstOpen<wndUpdateAvailable>(), nullptr);
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdateAvailableWindowTest, StopOrClosingEndsADownloadAtOnce) {
    HttpReply slow = Reply(200, "late");
    // Long enough for the checks below to find the download still running. They follow the presses
    // directly, without waiting, so the caption and the status text must change within Push
    // itself.
    slow.delay = std::chrono::milliseconds(3000);
    server_.SetReply("/slow", slow);
    auto* window = Open("/slow");
    window->btnDownload()->Push();
    EXPECT_EQ(window->btnDownload()->Caption(), "Stop");
    EXPECT_EQ(window->lblDownloadProgress()->Text(), "Connecting...");
    window->btnDownload()->Push();
    EXPECT_EQ(window->btnDownload()->Caption(), "Download");
    EXPECT_FALSE(window->sktDownload()->IsConnected());
    EXPECT_FALSE(window->lblDownloadProgress()->isVisible());

    // Closing the window stops a running download as well (the window goes later).
    window->btnDownload()->Push();
    ASSERT_TRUE(window->sktDownload()->IsConnected());
    window->Close();
    // Reading through the pointer after Close relies on that delay.
    EXPECT_FALSE(window->sktDownload()->IsConnected());
}

}  // namespace
