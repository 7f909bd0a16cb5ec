/*
 * Puts an HTML text into a temporary file, reads it back and shows it as text, keeping the file
 * until the viewer is destroyed. LoadTemporaryPageTVX makes and checks the file, ShowTemporaryFile
 * loads it, and Destructor deletes the files kept in xLoadTempPages. The showingTemporaryPage_
 * flag ties loading to resource lookups: while it is on, loadResource answers with empty bytes,
 * and doSetSource turns it off. A clicked link ends in OnCancelLoad, which cancels the load on
 * each path.
 */
#include "ui/controls/HTMLViewerTVX.h"

#include <QDesktopServices>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "fw/System.h"
#include "system/FolderItemExtension.h"
#include "ui/window/CoreBasicUI.h"

namespace {

// One opener shared by all viewers, built at first use. The returned reference lets the test
// setter replace it, and an empty function means the desktop's own opener.
std::function<bool(const QUrl&)>& BrowserOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

bool OpenInBrowser(const QUrl& url) {
    if (BrowserOpener()) return BrowserOpener()(url);
    return QDesktopServices::openUrl(url);
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https");
}

// Binary mode keeps line endings as they were written. The exception on a failed open lets
// ShowTemporaryFile delete the file before passing the error on.
std::string ReadWhole(const fw::FolderItemRef& file) {
    std::ifstream in(file->Path(), std::ios::binary);
    if (!in) throw std::runtime_error("The temporary HTML page could not be read.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The error_code form of remove does not throw on failure, so a cleanup inside a catch block
// cannot replace the exception under way.
void RemoveQuietly(const fw::FolderItemRef& file) {
    std::error_code ignored;
    std::filesystem::remove(file->Path(), ignored);
}

}  // namespace

HTMLViewerTVX::HTMLViewerTVX(fw::ControlOwner& owner, fw::Control* parent)
    : fw::HTMLViewer(owner, parent) {}

HTMLViewerTVX::~HTMLViewerTVX() {
    Destructor();
}

void HTMLViewerTVX::SetBrowserOpenerForTesting(std::function<bool(const QUrl&)> opener) {
    BrowserOpener() = std::move(opener);
}

void HTMLViewerTVX::LoadTemporaryPageTVX(const std::string& html) {
    fw::FolderItemRef file = FolderItemExtension::GetTempFolderItemTVX(true, "html", nullptr);
    if (!file) {
        CoreBasicUI::MsgBoxTVX(
            "Could not load temporary HTML page because a temporary item could not be allocated "
            "on the startup disk.\n\nPlease ensure you have permission to write to this disk.",
            false, true, false, nullptr);
        return;
    }
    // The file is not in xLoadTempPages yet, so Destructor would never find it; it has to be
    // removed here.
    if (!FolderItemExtension::SaveInfoToFileTVX(file, html, true)) {
        RemoveQuietly(file);
        return;
    }
    if (!file->Exists()) {
        CoreBasicUI::MsgBoxTVX(
            "Failed to find temporary HTML page after it was written to the disk.\n\nThe "
            "temporary file may have been deleted before it could be read, or you may have not "
            "had permission to create this file in the computer's temporary folder.",
            false, true, false, nullptr);
        return;
    }
    ShowTemporaryFile(file);
}

void HTMLViewerTVX::ShowTemporaryFile(const fw::FolderItemRef& file) {
    try {
        const std::string page = ReadWhole(file);
        // Set before LoadPage, so that resources requested during the load already get the empty
        // answer.
        showingTemporaryPage_ = true;
        // Shown as text without a base address: the page gains no rights on local files.
        LoadPage(page);
    } catch (...) {
        RemoveQuietly(file);
        throw;
    }
    // Reached only after a successful load; on an exception the file is already gone.
    xLoadTempPages.push_back(file);
}

void HTMLViewerTVX::Destructor() {
    for (auto entry = xLoadTempPages.rbegin(); entry != xLoadTempPages.rend(); ++entry) {
        const fw::FolderItemRef& file = *entry;
        if (!file || !file->Exists()) continue;
        std::error_code error;
        std::filesystem::remove(file->Path(), error);
        // A failed deletion is only logged, and the loop goes on to the remaining files.
        if (error) {
            fw::System::DebugLog("Failed to delete temporary HTML file at: " +
                                 FolderItemExtension::PathTVX(file, false));
        }
    }
    xLoadTempPages.clear();
}

QVariant HTMLViewerTVX::loadResource(int type, const QUrl& name) {
    // An empty answer, not a null one: the document would otherwise read local files itself.
    if (showingTemporaryPage_) return QVariant(QByteArray());
    return fw::HTMLViewer::loadResource(type, name);
}

void HTMLViewerTVX::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    showingTemporaryPage_ = false;
    fw::HTMLViewer::doSetSource(name, type);
}

bool HTMLViewerTVX::OnCancelLoad(const std::string& url) {
    // A handler that returns true has dealt with the link, so the browser is not opened.
    if (CancelLoad.Raise(url)) return true;
    const QUrl address(QString::fromStdString(url));
    if (IsWebAddress(address)) OpenInBrowser(address);
    // Links are never followed inside the viewer.
    return true;
}
