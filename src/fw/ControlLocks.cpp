/*
 * Moves and stretches locked controls by the difference between their host's present size and the
 * size remembered from the last pass. A tracker is a child object of its host, which is how it is
 * found again and deleted, and it acts on the host's resize events or when Sync asks.
 */
#include "fw/ControlLocks.h"

#include <QEvent>
#include <algorithm>

#include "fw/Control.h"

namespace fw {

namespace {

ControlLocks* TrackerOf(QWidget* host) {
    return host->findChild<ControlLocks*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

ControlLocks::ControlLocks(QWidget* host) : QObject(host), host_(host), lastSize_(host->size()) {
    host->installEventFilter(this);
}

void ControlLocks::Track(QWidget* host) {
    if (TrackerOf(host) == nullptr) new ControlLocks(host);
}

void ControlLocks::Sync(QWidget* host) {
    if (ControlLocks* tracker = TrackerOf(host)) tracker->Apply();
}

bool ControlLocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) Apply();
    return false;
}

void ControlLocks::Apply() {
    const QSize now = host_->size();
    const int dx = now.width() - lastSize_.width();
    const int dy = now.height() - lastSize_.height();
    // Stored before any control moves, so a second call for the same resize finds no difference
    // and shifts nothing twice.
    lastSize_ = now;
    if (dx == 0 && dy == 0) return;
    for (QObject* child : host_->children()) {
        auto* control = dynamic_cast<Control*>(child);
        if (control == nullptr) continue;
        QRect r = control->Widget()->geometry();
        if (control->LockRight) {
            // With dx 20, a control locked on both sides grows from 100 to 120; locked only on the
            // right, it moves 20 to the right.
            if (control->LockLeft)
                r.setWidth(std::max(0, r.width() + dx));
            else
                r.moveLeft(r.left() + dx);
        }
        if (control->LockBottom) {
            if (control->LockTop)
                r.setHeight(std::max(0, r.height() + dy));
            else
                r.moveTop(r.top() + dy);
        }
        control->Widget()->setGeometry(r);
        control->SyncChildHosts();
    }
}

}  // namespace fw
