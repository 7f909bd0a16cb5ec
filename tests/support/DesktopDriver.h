// Makes things happen on a desktop from the applications' side (start a program, open, move or
// close its windows) so that the same contract tests can check what the accessibility,
// workspace and window-list services report, on the fake desktop and on a real X11 display.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/ax/Accessibility.h"
#include "platform/windowlist/WindowList.h"
#include "platform/workspace/Workspace.h"

namespace testsupport {

// The application as it starts: its process name, and the WM_CLASS its windows carry (none:
// the windows have no WM_CLASS at all).
struct AppSpec {
    std::string processName;
    std::optional<std::string> wmClass{};
};

// _NET_WM_WINDOW_TYPE of a new window.
enum class WindowType { Normal, Dialog, Utility, Toolbar, Menu, Splash };

struct SizeHints {
    std::optional<std::pair<int, int>> minSize{};
    std::optional<std::pair<int, int>> maxSize{};
    std::optional<std::pair<int, int>> baseSize{};
    std::optional<std::pair<int, int>> increment{};
};

struct WindowSpec {
    std::string title;  // raw bytes: may be very long or invalid UTF-8
    WindowType type = WindowType::Normal;
    std::optional<std::pair<int, int>> position{};  // requested outer frame position
    int width = 320;
    int height = 240;
    bool modal = false;
    bool closeButton = true;  // false: _NET_WM_ALLOWED_ACTIONS without the close action
    bool setPid = true;       // false: the window has no _NET_WM_PID
    bool mapped = true;       // false: the window is created but never shown
    SizeHints hints{};
};

class DesktopDriver {
public:
    virtual ~DesktopDriver() = default;

    virtual platform::ax::Service& Accessibility() = 0;
    virtual platform::workspace::Service& Workspace() = 0;
    virtual platform::windowlist::Service& WindowList() = 0;

    // Starts an application with no window yet; its process id, 0 on failure.
    virtual int64_t Launch(const AppSpec& app) = 0;
    // Ends the application with all its windows.
    virtual void Terminate(int64_t processId) = 0;

    // Opens a window of the application; its window id (the element handle), 0 on failure.
    // A mapped window is returned once the window manager has it in the client list.
    virtual uint64_t CreateWindow(int64_t processId, const WindowSpec& spec) = 0;
    virtual void DestroyWindow(uint64_t window) = 0;
    // The application moves or resizes its own window (outer frame, root coordinates).
    virtual void MoveWindow(uint64_t window, int x, int y) = 0;
    virtual void ResizeWindow(uint64_t window, int width, int height) = 0;
    virtual void Minimize(uint64_t window) = 0;
    virtual void Restore(uint64_t window) = 0;
    // Gives the window the focus and raises it.
    virtual void Activate(uint64_t window) = 0;
    // Hides every window of the application, or shows them all again.
    virtual void HideApplication(int64_t processId) = 0;
    virtual void ShowApplication(int64_t processId) = 0;
    virtual void SetTitle(uint64_t window, const std::string& title) = 0;

    // Lets pending desktop events and notifications arrive.
    virtual void ProcessEvents() = 0;

    // Processes events until the condition holds or the time is up; whether it holds.
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            ProcessEvents();
            QCoreApplication::processEvents();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

}  // namespace testsupport
