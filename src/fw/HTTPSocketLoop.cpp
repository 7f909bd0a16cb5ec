#include "fw/HTTPSocketLoop.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <utility>

namespace fw {

HTTPSocket::Loop::Loop(HTTPSocket& owner) : owner_(owner), context_(new QObject) {}

// The loop may go from inside one of its own calls, so its objects are only deleted later.
HTTPSocket::Loop::~Loop() {
    context_->deleteLater();
}

void HTTPSocket::Loop::Add(Transfer& transfer) {
    if (transfer.notifier != nullptr || transfer.channel < 0) return;
    transfer.notifier = new QSocketNotifier(transfer.channel, QSocketNotifier::Read);
    QObject::connect(transfer.notifier, &QSocketNotifier::activated, transfer.notifier,
                     [this, &transfer] { Act(transfer); });
}

void HTTPSocket::Loop::Remove(Transfer& transfer) {
    transfer.Unwatch();
}

void HTTPSocket::Loop::Soon(std::function<void()> function) {
    QTimer::singleShot(0, context_, std::move(function));
}

void HTTPSocket::Loop::Act(Transfer& transfer) {
    transfer.Pump(false);
    if (transfer.done) Remove(transfer);
    owner_.Deliver();  // may end with the socket gone: touch nothing after it
}

}  // namespace fw
