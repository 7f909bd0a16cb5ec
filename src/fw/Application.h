// Stands in for the framework's application object: the event loop, the dispatch boundary
// where exceptions stop, the application's menu handlers and its share of menu enabling.
#pragma once

#include <QApplication>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>

#include "fw/MenuHandlers.h"

namespace fw {

class MenuItem;

class Application : public QObject, public MenuHandlers {
    Q_OBJECT
public:
    // Answers true when it dealt with the exception; false lets the program end.
    using ExceptionHandler = std::function<bool(std::exception_ptr)>;

    // Creates the process's QApplication: it keeps running with no window open (an agent)
    // and stops exceptions at its event dispatch. Call once, before any widget exists.
    static std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv);

    // Needs a QApplication; the newest Application is the current one.
    Application();
    ~Application() override;

    static Application* Current();

    // Runs the function and hands whatever it throws to the unhandled-exception handler, so
    // no exception crosses a Qt event handler.
    static void Guard(const std::function<void()>& work);
    static void SetUnhandledExceptionHandler(ExceptionHandler handler);

    // The menu bar that document windows show unless they are given their own.
    std::shared_ptr<MenuItem> MenuBar() const { return menuBar_; }
    void SetMenuBar(std::shared_ptr<MenuItem> menuBar) { menuBar_ = std::move(menuBar); }

    // The application's part of the menu-enabling pass, after the frontmost window's.
    virtual void EnableMenuItems() {}

    int Run();
    // Asks every open window to close (each may refuse); quits when all have closed.
    void Quit();

private:
    static void HandleUnhandled(std::exception_ptr error);

    std::shared_ptr<MenuItem> menuBar_;
    Application* previous_ = nullptr;
};

}  // namespace fw
