// The HTML viewer that shows an HTML text through a temporary page file and deletes its
// temporary pages when it goes. Pages come from the network, so they are shown as untrusted:
// the viewer runs no scripts, loads no resource for a temporary page (no local files), never
// follows a link itself, and hands only http and https links to the user's browser.
#pragma once

#include <QUrl>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

#include "fw/FolderItem.h"
#include "fw/HTMLViewer.h"

class HTMLViewerTVX : public fw::HTMLViewer {
public:
    explicit HTMLViewerTVX(fw::ControlOwner& owner, fw::Control* parent = nullptr);
    ~HTMLViewerTVX() override;

    virtual void LoadTemporaryPageTVX(const std::string& html);

    QVariant loadResource(int type, const QUrl& name) override;

    // Test seam: what opens a link in the user's browser; none restores the desktop's.
    static void SetBrowserOpenerForTesting(std::function<bool(const QUrl&)> opener);

protected:
    bool OnCancelLoad(const std::string& url) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void Destructor();
    void ShowTemporaryFile(const fw::FolderItemRef& file);

    std::vector<fw::FolderItemRef> xLoadTempPages;
    // The page shown came through a temporary file.
    bool showingTemporaryPage_ = false;
};
