/*
 * Delivers a plain text message in one of three ways: into the active capture, to the debug log
 * when there is no visible GUI, or in a modal box on the main thread. The mutex guards the capture
 * pointer and the recorded messages, as MsgBox may be called from worker threads.
 */
#include "fw/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <mutex>

#include "fw/System.h"

namespace fw {

namespace {

std::mutex& BoxMutex() {
    static std::mutex m;
    return m;
}

MsgBoxCapture* gCapture = nullptr;

void ShowOnMainThread(const std::string& text) {
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void MsgBox(const std::string& text) {
    {
        // The lock ends before a box is shown. Showing one runs a nested event loop, and a further
        // MsgBox from there would block on the same mutex.
        std::lock_guard<std::mutex> lock(BoxMutex());
        if (gCapture != nullptr) {
            gCapture->messages_.push_back(text);
            return;
        }
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QGuiApplication::platformName() == "offscreen") {
        // Nobody could see or answer a box here; keep the text where it can be read.
        System::DebugLog(text);
        return;
    }
    // A blocking queued call to the current thread would deadlock, so the main thread shows the
    // box directly.
    if (QThread::currentThread() == app->thread()) {
        ShowOnMainThread(text);
    } else {
        QMetaObject::invokeMethod(
            app, [text] { ShowOnMainThread(text); }, Qt::BlockingQueuedConnection);
    }
}

MsgBoxCapture::MsgBoxCapture() {
    std::lock_guard<std::mutex> lock(BoxMutex());
    // Captures nest: the inner one takes over and gives back the outer one, so they must be
    // destroyed in reverse order.
    previous_ = gCapture;
    gCapture = this;
}

MsgBoxCapture::~MsgBoxCapture() {
    std::lock_guard<std::mutex> lock(BoxMutex());
    gCapture = previous_;
}

std::vector<std::string> MsgBoxCapture::Messages() const {
    std::lock_guard<std::mutex> lock(BoxMutex());
    return messages_;
}

}  // namespace fw
