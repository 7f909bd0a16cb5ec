/*
 * Turns a signal into an ordinary event: the handler writes one byte into a socket pair, and a
 * notifier on the other end reads it in the event loop, where Terminate can run as normal code.
 */
#include "app/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "app/App.h"
#include "fw/System.h"

namespace TerminationSignals {

namespace {

int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up.
void OnSignal(int signal) {
    const char byte = static_cast<char>(signal);
    // The result is named only to quiet the compiler; a handler has no way to recover from a
    // failed write.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

void OnSignalByte() {
    char byte = 0;
    if (::read(gSignalPipe[0], &byte, 1) != 1) return;
    App::Current().Terminate(0);
}

}  // namespace

void Install() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) {
        fw::System::DebugLog("Termination signals cannot be watched; they end the program at once");
        return;
    }
    auto* notifier =
        new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { OnSignalByte(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Registered last, when the pair and its reader already exist.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    // The session signal exists only on a GUI application.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui,
                         [](QSessionManager&) { App::Current().Terminate(0); });
    }
}

}  // namespace TerminationSignals
