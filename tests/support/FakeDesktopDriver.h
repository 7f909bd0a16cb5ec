// Drives the in-memory fake desktop for the contract tests.
#pragma once

#include <memory>

#include "platform/ax/fake/FakeDesktop.h"
#include "support/DesktopDriver.h"

namespace testsupport {

// One fake desktop stands behind all three service accessors, so a change made through the driver
// is seen by whichever service a test asks.
class FakeDesktopDriver : public DesktopDriver {
public:
    FakeDesktopDriver();

    platform::ax::fake::FakeDesktop& Fake() { return *desktop_; }
    // Copying this pointer keeps the desktop alive after the driver is gone; the reference from
    // Fake() does not.
    const std::shared_ptr<platform::ax::fake::FakeDesktop>& Shared() const { return desktop_; }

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

private:
    std::shared_ptr<platform::ax::fake::FakeDesktop> desktop_;
    // Goes up by one with each launch and is never wound back, so a terminated application's id is
    // not handed out again.
    int64_t nextProcessId_ = 4100;
    // Counts every window created, placed by request or not; it is not lowered when a window is
    // destroyed.
    int placedWindows_ = 0;
};

}  // namespace testsupport
