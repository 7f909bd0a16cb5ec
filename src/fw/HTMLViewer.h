// Stands in for the framework's HTML viewer, as far as a text browser shows local pages.
#pragma once

#include <QTextBrowser>
#include <string>

#include "fw/ControlWidget.h"

namespace fw {

class HTMLViewer : public ControlWidget<QTextBrowser> {
public:
    explicit HTMLViewer(ControlOwner& owner, Control* parent = nullptr);

    // Shows the page; relative links resolve against the base folder's path when given.
    void LoadPage(const std::string& html, const std::string& baseFolder = "");
    // A local file by path or file: URL.
    void LoadURL(const std::string& url);
    std::string PlainText() const { return toPlainText().toStdString(); }

    // Asked before a clicked link is followed; true keeps the current page.
    Event<bool(const std::string& url)> CancelLoad;
    Event<void(const std::string& url)> DocumentComplete;

protected:
    virtual bool OnCancelLoad(const std::string& url) { return CancelLoad.Raise(url); }
    virtual void OnDocumentComplete(const std::string& url) { DocumentComplete.Raise(url); }

private:
    void LinkClicked(const QUrl& url);
};

}  // namespace fw
