#include "fw/HTTPSocketLoop.h"

#include <QObject>
#include <QTimer>
#include <utility>

namespace fw {

using namespace HTTPSocketError;

HTTPSocket::Loop::Loop(HTTPSocket& owner) : owner_(owner), timer_(new QTimer) {
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
    Open();
}

HTTPSocket::Loop::~Loop() {
    Close();
    timer_->disconnect();
    timer_->deleteLater();
}

bool HTTPSocket::Loop::Add(Transfer& transfer) {
    transfer.inLoop = curl_multi_add_handle(multi_, transfer.easy) == CURLM_OK;
    return transfer.inLoop;
}

void HTTPSocket::Loop::Remove(Transfer& transfer) {
    if (transfer.inLoop) curl_multi_remove_handle(multi_, transfer.easy);
    transfer.inLoop = false;
}

void HTTPSocket::Loop::Reset() {
    Close();
    Open();
}

void HTTPSocket::Loop::Soon(std::function<void()> function) {
    QTimer::singleShot(0, timer_, std::move(function));
}

void HTTPSocket::Loop::Open() {
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Loop::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Loop::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

void HTTPSocket::Loop::Close() {
    curl_multi_cleanup(multi_);
    for (auto& [socket, watchers] : watchers_) Discard(watchers);
    watchers_.clear();
    timer_->stop();
}

int HTTPSocket::Loop::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto* loop = static_cast<Loop*>(self);
    if (what == CURL_POLL_REMOVE) {
        loop->Forget(socket);
    } else {
        Watchers& watchers = loop->watchers_[socket];
        loop->Watch(watchers.read, socket, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0);
        loop->Watch(watchers.write, socket, QSocketNotifier::Write, (what & CURL_POLL_OUT) != 0);
    }
    return 0;
}

int HTTPSocket::Loop::OnTimer(CURLM*, long timeoutMs, void* self) {
    auto* loop = static_cast<Loop*>(self);
    if (timeoutMs < 0)
        loop->timer_->stop();
    else
        loop->timer_->start(static_cast<int>(timeoutMs));
    return 0;
}

void HTTPSocket::Loop::Watch(QSocketNotifier*& notifier, curl_socket_t socket,
                             QSocketNotifier::Type type, bool on) {
    if (notifier == nullptr) {
        if (!on) return;
        notifier = new QSocketNotifier(socket, type);
        const int flag = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [this, socket, flag] { Act(socket, flag); });
    }
    notifier->setEnabled(on);
}

void HTTPSocket::Loop::Forget(curl_socket_t socket) {
    const auto found = watchers_.find(socket);
    if (found == watchers_.end()) return;
    Discard(found->second);
    watchers_.erase(found);
}

// A notifier may be the one whose signal is running, so it is only ever deleted later.
void HTTPSocket::Loop::Discard(Watchers& watchers) {
    for (QSocketNotifier* notifier : {watchers.read, watchers.write}) {
        if (notifier == nullptr) continue;
        notifier->setEnabled(false);
        notifier->disconnect();
        notifier->deleteLater();
    }
}

void HTTPSocket::Loop::Act(curl_socket_t socket, int flags) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, flags, &running);
    CollectFinished();
    owner_.Deliver();  // may end with the socket gone: touch nothing after it
}

void HTTPSocket::Loop::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        Transfer& finished = *Transfer::Of(transfer);
        finished.done = true;
        finished.failure = finished.tooLarge ? kReplyTooLarge : CodeFor(message->data.result);
    }
}

}  // namespace fw
