// Drives a real X11 desktop for the contract tests: applications are processes of our own test
// client, whose windows the backend under test sees like any other application's.
#pragma once

#include <QProcess>
#include <map>
#include <memory>
#include <string>

#include "platform/ax/x11/X11Desktop.h"
#include "support/DesktopDriver.h"

namespace testsupport {

class X11DesktopDriver : public DesktopDriver {
public:
    // None when no display can be opened.
    static std::unique_ptr<X11DesktopDriver> Make();
    ~X11DesktopDriver() override;

    platform::x11::Desktop& Backend() { return *desktop_; }
    platform::ax::Service& Accessibility() override { return *desktop_; }
    platform::workspace::Service& Workspace() override { return *desktop_; }
    platform::windowlist::Service& WindowList() override { return *desktop_; }

    int64_t Launch(const AppSpec& app) override;
    void Terminate(int64_t processId) override;
    uint64_t CreateWindow(int64_t processId, const WindowSpec& spec) override;
    void DestroyWindow(uint64_t window) override;
    void MoveWindow(uint64_t window, int x, int y) override;
    void ResizeWindow(uint64_t window, int width, int height) override;
    void Minimize(uint64_t window) override;
    void Restore(uint64_t window) override;
    void Activate(uint64_t window) override;
    void HideApplication(int64_t processId) override;
    void ShowApplication(int64_t processId) override;
    void SetTitle(uint64_t window, const std::string& title) override;
    void ProcessEvents() override;

    // Has the application that owns the window act on it ("move", "resize" ...); its answer.
    std::string Command(uint64_t window, const std::string& verb,
                        const std::string& arguments = "");

private:
    explicit X11DesktopDriver(std::shared_ptr<platform::x11::Desktop> desktop)
        : desktop_(std::move(desktop)) {}
    std::string Ask(QProcess& client, const std::string& line);
    void ForEachWindowOf(int64_t processId, const std::string& command);

    std::shared_ptr<platform::x11::Desktop> desktop_;
    std::map<int64_t, std::unique_ptr<QProcess>> clients_;
    std::map<uint64_t, int64_t> owners_;
};

}  // namespace testsupport
