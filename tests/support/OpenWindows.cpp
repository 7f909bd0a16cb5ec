/*
 * Clears a test's windows at once, without an event loop having to run for deferred deletions.
 */
#include "support/OpenWindows.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void CloseAllWindows() {
    for (fw::Window* window : fw::Window::OpenWindows()) delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testsupport
