/*
 * Runs the HTML viewer in a window and checks the page files it writes, the links it passes on and
 * the local files it reads. The fixture points XDG_RUNTIME_DIR at a temporary folder, so a test
 * can list, read and replace the pages there. Deleting the window also deletes the viewer and its
 * page files, which is the moment the clean-up tests look at. The link test replaces the browser
 * with a recording function held in static state, so tear-down has to reset it.
 */
#include "ui/controls/HTMLViewerTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fw/System.h"
#include "fw/Window.h"
#include "support/TestEnv.h"
#include "support/TestPictures.h"

namespace fs = std::filesystem;

namespace {

// Closes each message window as it appears and keeps the texts it showed.
class MessageCatcher {
public:
    // The timer fires while a message window is waiting for its answer, which lets a call that
    // blocks on the message return to the test. The lambda holds this, and the timer is a member,
    // so the two end together.
    MessageCatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseMessages(); });
        timer_.start(20);
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    // Handles windows that are both modal and visible, which leaves the test's own window alone.
    // Each closed window adds one entry, its non-empty label texts joined with "|", so tests
    // search for a part of an entry instead of comparing it whole.
    void CloseMessages() {
        for (fw::Window* window : fw::Window::OpenWindows()) {
            if (!window->isModal() || !window->isVisible()) continue;
            std::string shown;
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) shown += label->text().toStdString() + "|";
            }
            texts_.push_back(shown);
            window->Close();
        }
    }

    QTimer timer_;
    std::vector<std::string> texts_;
};

// A missing folder counts as empty, so callers need not care whether it was ever created. The
// order is whatever the directory gives, not the order of writing.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

class HTMLViewerTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        viewer = new HTMLViewerTVX(*window);
        viewer->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override {
        // Deleting null does nothing, so a test that deletes the window itself must set the
        // pointer to null or it would be deleted twice here.
        delete window;
        // The opener outlives the viewer and may hold references to locals of the finished test.
        HTMLViewerTVX::SetBrowserOpenerForTesting(nullptr);
    }
    fs::path TempFolder() const { return runtime.Path() / "Orvanel"; }

    // Must stay above runtimeEnv: members are initialised in order of declaration and the
    // variable's value is read from this folder's path. They are destroyed in reverse, so the
    // folder outlasts the setting.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.Path().string()};
    fw::Window* window = nullptr;
    HTMLViewerTVX* viewer = nullptr;
};

TEST_F(HTMLViewerTVXTest, PagesAreShownThroughPrivateFilesRemovedWithTheViewer) {
    fw::System::LogCapture log;
    viewer->LoadTemporaryPageTVX("<p>First</p>");
    // An empty page gets a file too, which is why three files are expected below.
    viewer->LoadTemporaryPageTVX("");
    viewer->LoadTemporaryPageTVX("<h1>Release notes</h1><p>Third page</p>");
    EXPECT_EQ(viewer->PlainText(), "Release notes\nThird page");
    testsupport::SavePicture(viewer->grab(), "html-viewer.png");

    const std::vector<fs::path> files = FilesIn(TempFolder());
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> contents;
    for (const fs::path& file : files) {
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask drops the file type bits; 0600 leaves reading and writing to the owner and
        // nothing to group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        contents.push_back(testsupport::ReadFile(file));
    }
    // Directory order is not fixed. Sorted, the empty text comes first and "<h1>" comes before
    // "<p>".
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"", "<h1>Release notes</h1><p>Third page</p>",
                                                  "<p>First</p>"}));

    fs::remove(files[0]);  // gone already: skipped quietly
    delete window;
    window = nullptr;
    EXPECT_TRUE(FilesIn(TempFolder()).empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HTMLViewerTVXTest, FileThatCannotBeDeletedIsLoggedAndTheOthersGo) {
    fw::System::LogCapture log;
    viewer->LoadTemporaryPageTVX("<p>one</p>");
    // Listed before the second load, so the single entry is certain to be the first page's file.
    const std::vector<fs::path> first = FilesIn(TempFolder());
    ASSERT_EQ(first.size(), 1u);
    viewer->LoadTemporaryPageTVX("<p>two</p>");
    // A folder with content in the page's place cannot be removed.
    fs::remove(first[0]);
    fs::create_directory(first[0]);
    testsupport::WriteFile(first[0] / "inside", "x");

    delete window;
    window = nullptr;
    // Exactly one line: the second page was removed without a message, and the failure did not
    // stop the clean-up.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to delete temporary HTML file at: " +
                                                    first[0].string()});
    EXPECT_EQ(FilesIn(TempFolder()), first);
    fs::remove_all(first[0]);
}

TEST_F(HTMLViewerTVXTest, NoTemporaryItemShowsTheMessageAndKeepsThePage) {
    viewer->LoadTemporaryPageTVX("<p>Kept</p>");
    testsupport::ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    // The runtime variable has no value and TMPDIR names a folder that was not created, so
    // allocating the page file fails.
    testsupport::ScopedEnv noTemp("TMPDIR", (runtime.Path() / "missing").string());
    MessageCatcher messages;
    viewer->LoadTemporaryPageTVX("<p>Lost</p>");

    // The call above has already returned, so the catcher closed the message during it. Fatal,
    // because entry 0 is read next.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Could not load temporary HTML page because a temporary "
                                       "item could not be allocated on the startup disk."),
              std::string::npos);
    EXPECT_NE(messages.Texts()[0].find("Please ensure you have permission to write to this disk."),
              std::string::npos);
    EXPECT_EQ(viewer->PlainText(), "Kept");
}

TEST_F(HTMLViewerTVXTest, LinksOpenOnlyWebAddressesInTheBrowser) {
    std::vector<std::string> opened;
    HTMLViewerTVX::SetBrowserOpenerForTesting([&opened](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    testsupport::TempDir elsewhere;
    testsupport::WriteFile(elsewhere.Path() / "local.html", "<p>Local secret</p>");
    viewer->LoadTemporaryPageTVX("<p>Notes</p>");

    for (const QString& link :
         {QUrl::fromLocalFile(QString::fromStdString((elsewhere.Path() / "local.html").string()))
              .toString(),
          QString("local.html"), QString("javascript:alert(1)"), QString("ftp://example.org/x"),
          QString("https://example.org/notes"), QString("HTTP://example.org/")}) {
        // Raises the signal that a click would, with no need to find the link's place in the
        // layout.
        emit viewer->anchorClicked(QUrl(link));
    }
    EXPECT_EQ(viewer->PlainText(), "Notes");
    // QUrl turns the scheme into lower case, so "HTTP:" is accepted and arrives as "http:".
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.org/notes", "http://example.org/"}));
}

TEST_F(HTMLViewerTVXTest, TemporaryPagesReadNoLocalFiles) {
    testsupport::TempDir elsewhere;
    auto styleSheet = [&elsewhere](const std::string& name) {
        const fs::path file = elsewhere.Path() / name;
        testsupport::WriteFile(file, "p { color: red }");
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    };
    const QUrl first = styleSheet("first.css");
    // A second file that has not been asked for before, so an answer remembered from the first
    // request cannot decide the later check.
    const QUrl second = styleSheet("second.css");

    viewer->LoadTemporaryPageTVX("<p>Notes</p>");
    EXPECT_TRUE(viewer->document()
                    ->resource(QTextDocument::StyleSheetResource, first)
                    .toByteArray()
                    .isEmpty());

    viewer->LoadURL(first.toLocalFile().toStdString());  // a page the owner chose itself
    EXPECT_EQ(viewer->document()->resource(QTextDocument::StyleSheetResource, second).toByteArray(),
              QByteArray("p { color: red }"));
}

}  // namespace
