/*
 * Blocks a test in a nested Qt event loop, so that timers and events are still handled while it
 * waits.
 */
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > limit.count()) loop.quit();
    });
    tick.start(5);
    loop.exec();
    // Asked once more, so a condition that comes true just at the limit still counts.
    return done();
}

void RunEventLoopFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace testsupport
