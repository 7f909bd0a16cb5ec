/*
 * Runs the Qt event loop and keeps exceptions from escaping through Qt's dispatch. Events
 * delivered through the guarded application pass through Guard, which hands whatever is thrown to
 * one process-wide handler; unless that handler returns true, the error is logged and the loop is
 * told to end with code 1.
 */
#include "fw/Application.h"

#include <QCoreApplication>

#include "fw/System.h"
#include "fw/Window.h"

namespace fw {

namespace {

Application* gCurrent = nullptr;

Application::ExceptionHandler& UnhandledHandler() {
    static Application::ExceptionHandler handler;
    return handler;
}

std::string DescribeException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The one place where Qt's dispatch meets code that may throw.
class GuardedQApplication : public QApplication {
public:
    GuardedQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // An event whose handling throws reports false, since the assignment to result is never
    // reached.
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        Application::Guard([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

}  // namespace

// Qt keeps the reference to argc, so argc and argv must outlive the returned object.
std::unique_ptr<QApplication> Application::CreateQtApplication(int& argc, char** argv) {
    auto app = std::make_unique<GuardedQApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

Application::Application() : previous_(gCurrent) {
    QApplication::setQuitOnLastWindowClosed(false);
    gCurrent = this;
}

Application::~Application() {
    // Restores the outer instance only while this one is still current, so nested instances unwind
    // in reverse order.
    if (gCurrent == this) gCurrent = previous_;
}

Application* Application::Current() {
    return gCurrent;
}

void Application::Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        HandleUnhandled(std::current_exception());
    }
}

void Application::SetUnhandledExceptionHandler(ExceptionHandler handler) {
    UnhandledHandler() = std::move(handler);
}

void Application::HandleUnhandled(std::exception_ptr error) {
    bool handled = false;
    const auto& handler = UnhandledHandler();
    if (handler) {
        // A throw from the handler itself is logged and leaves handled false, so the original
        // error still ends the loop.
        try {
            handled = handler(error);
        } catch (...) {
            System::DebugLog("The unhandled-exception handler failed: " +
                             DescribeException(std::current_exception()));
        }
    }
    if (handled) return;
    System::DebugLog("Unhandled exception: " + DescribeException(error));
    QCoreApplication::exit(1);
}

int Application::Run() {
    return QCoreApplication::exec();
}

void Application::Quit() {
    for (Window* window : Window::OpenWindows()) {
        // The first window to return false cancels the quit; windows before it have already been
        // asked.
        if (!window->CloseForQuit()) return;
    }
    QCoreApplication::quit();
}

}  // namespace fw
