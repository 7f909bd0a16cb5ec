// The real agent, built against a loopback server, on a private display: its automatic check
// at launch asks the server with the version-check keys, and a newer version in the feed maps
// the "Update Available" window with the feed's release notes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>

#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "x11/X11DesktopDriver.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The feed carries this text and the test looks for the same text on disk, so it has no character
// that HTML would have to escape.
constexpr const char* kNotes = "Windows now keep their places across workspaces";

// True when a file under the folder holds the text.
bool SomeFileHolds(const fs::path& folder, const std::string& text) {
    // The overloads that take an error code do not throw: a missing folder or a failed step ends
    // the walk, and the answer is then false.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && ReadFile(it->path()).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(UpdateCheckX11Test, TheLaunchCheckAsksTheServerAndOffersANewerVersion) {
    ASSERT_TRUE(fs::exists(ORVANEL_LOOPBACK_AGENT)) << "build orvanel_loopback_agent first";
    auto driver = X11DesktopDriver::Make();
    ASSERT_NE(driver, nullptr);
    // The agent is built for this fixed port, and its check runs at launch, so the server must be
    // listening before the process starts.
    LocalHttpServer server(ORVANEL_LOOPBACK_PORT);
    HttpReply feed;
    feed.body = std::string("<updates><orvanel><version>99.0.0</version>") +
                "<linuxpath>http://127.0.0.1/none.tar.gz</linuxpath><releasenotes><![CDATA[<p>" +
                kNotes + "</p>]]></releasenotes></orvanel></updates>";
    server.SetDefaultReply(feed);

    TempHome home;
    TempDir runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    // Only the copied environment is changed, so the agent keeps the DISPLAY it needs while its
    // home, settings and runtime files go to the temporary folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.Path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.ConfigHome().string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
    // An inherited platform such as offscreen would leave no window on the display to find.
    environment.remove("QT_QPA_PLATFORM");
    // Declared after the server and the folders, so it is destroyed before them: when an assertion
    // ends the test early, QProcess kills the agent while these still exist.
    QProcess agent;
    agent.setProcessEnvironment(environment);
    agent.setProcessChannelMode(QProcess::MergedChannels);
    agent.start(QString::fromStdString(ORVANEL_LOOPBACK_AGENT), {});
    ASSERT_TRUE(agent.waitForStarted(5000));

    std::optional<platform::windowlist::WindowInfo> offer;
    driver->WaitUntil(
        [&] {
            driver->ProcessEvents();
            for (const auto& window : driver->WindowList().Windows()) {
                // The owner's process id keeps a window of the same title from another program
                // from counting.
                if (window.title == "Update Available" &&
                    window.ownerProcessId == agent.processId()) {
                    offer = window;
                }
            }
            return offer.has_value();
        },
        20s);
    ASSERT_TRUE(offer.has_value()) << agent.readAll().toStdString();
    EXPECT_GT(offer->width, 400);
    // Looks below the agent's XDG_RUNTIME_DIR, where a page holding the notes must have been
    // written by the time the window is listed.
    EXPECT_TRUE(SomeFileHolds(runtime.Path(), kNotes)) << "the release notes page was loaded";

    bool askedForVersion = false;
    for (const HttpRequest& request : server.Requests()) {
        const std::string& target = request.target;
        // With 0 as the start position, rfind matches only at the beginning, so this is a prefix
        // test. Other requests to the server are passed over.
        if (target.rfind("/postback/versioncheck.php?fullappname=Orvanel&appversion=", 0) != 0) {
            continue;
        }
        askedForVersion = true;
        for (const char* key : {"&sysplatform=", "&sysversion=", "&rnam=&type=normal"}) {
            EXPECT_NE(target.find(key), std::string::npos) << target;
        }
    }
    EXPECT_TRUE(askedForVersion);

    agent.terminate();
    EXPECT_TRUE(agent.waitForFinished(10000));
}

}  // namespace
}  // namespace testsupport
