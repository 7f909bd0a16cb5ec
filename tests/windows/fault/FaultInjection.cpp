// Preloaded into the real executable by the crash tests: once the event loop runs, it makes an
// event handler throw, or the process touch memory it does not have, as ORVANEL_TEST_FAULT
// ("exception" or "segv") asks. The program itself knows nothing of it.
#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>
#include <string>

struct InjectedFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace {

constexpr int kDelayMs = 1500;

void Arm() {
    const char* fault = std::getenv("ORVANEL_TEST_FAULT");
    if (fault == nullptr) return;
    const std::string kind = fault;
    QTimer::singleShot(kDelayMs, [kind] {
        if (kind == "exception") throw InjectedFault("injected from an event handler");
        if (kind == "segv") {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Arm)
