/*
 * Looks for a tray host with a repeating timer on the event loop, so waiting does not block, and
 * passes control to the callback once.
 */
#include "app/TrayWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "fw/System.h"
#include "platform/statusitem/StatusItem.h"

namespace TrayWait {

namespace {

int gLimitMs = kLimitMs;
int gCheckEveryMs = kCheckEveryMs;

bool TrayThere() {
    return platform::statusitem::Current().Available();
}

}  // namespace

void WhenAvailable(std::function<void()> then) {
    if (TrayThere() || gLimitMs <= 0) {
        then();
        return;
    }
    fw::System::DebugLog("No system tray yet; waiting for one to appear.");
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, then = std::move(then)] {
        if (!TrayThere() && clock->elapsed() < gLimitMs) return;
        // Stopped before the callback, which could otherwise be run again if it spins an event
        // loop.
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start(gCheckEveryMs);
}

void SetLimitForTesting(int limitMs, int checkEveryMs) {
    // A negative limit also ignores the given interval and restores both defaults.
    gLimitMs = limitMs < 0 ? kLimitMs : limitMs;
    gCheckEveryMs = limitMs < 0 ? kCheckEveryMs : checkEveryMs;
}

}  // namespace TrayWait
