/*
 * Shows pages in a text browser and raises the completion event once the page has been set, while
 * clicked links go past the cancel handler first.
 */
#include "fw/HTMLViewer.h"

#include <QUrl>

#include "fw/Application.h"

namespace fw {

HTMLViewer::HTMLViewer(ControlOwner& owner, Control* parent)
    : ControlWidget<QTextBrowser>(owner, parent) {
    // Keeps the browser from following links itself, so a click arrives only as anchorClicked.
    setOpenLinks(false);
    QObject::connect(this, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& url) { LinkClicked(url); });
}

void HTMLViewer::LoadPage(const std::string& html, const std::string& baseFolder) {
    if (!baseFolder.empty()) {
        // The closing slash marks a folder; without it, relative links would resolve beside the
        // folder.
        document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(baseFolder) + "/"));
    }
    setHtml(QString::fromStdString(html));
    Application::Guard([this] { OnDocumentComplete(""); });
}

void HTMLViewer::LoadURL(const std::string& url) {
    const QUrl qurl = QUrl::fromUserInput(QString::fromStdString(url));
    setSource(qurl);
    Application::Guard([&] { OnDocumentComplete(qurl.toString().toStdString()); });
}

void HTMLViewer::LinkClicked(const QUrl& url) {
    // Stays true until OnCancelLoad returns false.
    bool cancel = true;
    const std::string text = url.toString().toStdString();
    Application::Guard([&] { cancel = OnCancelLoad(text); });
    // Only local pages can be shown here; other addresses are left to their owner.
    if (!cancel && url.isLocalFile()) LoadURL(text);
}

}  // namespace fw
