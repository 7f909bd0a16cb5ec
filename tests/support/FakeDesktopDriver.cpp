/*
 * Adapts the driver interface of the contract tests to a fake desktop held in memory. Launch hands
 * out the process ids and CreateWindow turns a WindowSpec into the fake's own window record; the
 * ids they return are what the later calls take to name an application or a window. Those calls go
 * straight to the one shared desktop object, with integer coordinates widened to the floats it
 * uses. The only state kept here is two counters, one for process ids and one for default window
 * positions.
 */
#include "support/FakeDesktopDriver.h"

namespace testsupport {

namespace {

using platform::ax::fake::WindowType;

// Inside this unnamed namespace a bare WindowType is the fake's enum, so the driver's own has to
// be written with its namespace. Splash leaves the switch and shares the final return, which gives
// the function a value on every path.
WindowType FakeTypeOf(testsupport::WindowType type) {
    switch (type) {
        case testsupport::WindowType::Normal:
            return WindowType::Normal;
        case testsupport::WindowType::Dialog:
            return WindowType::Dialog;
        case testsupport::WindowType::Utility:
            return WindowType::Utility;
        case testsupport::WindowType::Toolbar:
            return WindowType::Toolbar;
        case testsupport::WindowType::Menu:
            return WindowType::Menu;
        case testsupport::WindowType::Splash:
            break;
    }
    return WindowType::Splash;
}

// An absent hint stays absent instead of becoming a pair of zeros.
std::optional<std::pair<float, float>> FloatPair(const std::optional<std::pair<int, int>>& pair) {
    if (!pair) return std::nullopt;
    return std::make_pair(static_cast<float>(pair->first), static_cast<float>(pair->second));
}

}  // namespace

FakeDesktopDriver::FakeDesktopDriver() : desktop_(platform::ax::fake::FakeDesktop::Create()) {}

// The identity the X11 backend derives for a test client with no desktop entry: the WM_CLASS
// class as name and bundle identifier, else the process name and no bundle identifier.
int64_t FakeDesktopDriver::Launch(const AppSpec& app) {
    const int64_t processId = nextProcessId_++;
    // Process name "editor" with WM_CLASS "Editor" gives the name and bundle identifier "Editor"
    // and the path "/usr/bin/editor".
    desktop_->Launch({processId, app.wmClass.value_or(app.processName), app.wmClass.value_or(""),
                      "/usr/bin/" + app.processName});
    return processId;
}

void FakeDesktopDriver::Terminate(int64_t processId) {
    desktop_->Terminate(processId);
}

uint64_t FakeDesktopDriver::CreateWindow(int64_t processId, const WindowSpec& spec) {
    platform::ax::fake::Window window;
    window.processId = processId;
    window.title = spec.title;
    window.type = FakeTypeOf(spec.type);
    // Windows without a requested position step down the diagonal: 40, 64, 88 and so on. The
    // counter also advances for windows that have a position, so a second window falls at 64
    // wherever the first was put.
    const int cascade = 40 + 24 * placedWindows_++;
    const auto position = spec.position.value_or(std::make_pair(cascade, cascade));
    window.left = static_cast<float>(position.first);
    window.top = static_cast<float>(position.second);
    window.width = static_cast<float>(spec.width);
    window.height = static_cast<float>(spec.height);
    window.modal = spec.modal;
    window.closeButton = spec.closeButton;
    window.mapped = spec.mapped;
    window.minSize = FloatPair(spec.hints.minSize);
    window.maxSize = FloatPair(spec.hints.maxSize);
    window.baseSize = FloatPair(spec.hints.baseSize);
    window.increment = FloatPair(spec.hints.increment);
    return desktop_->CreateWindow(window);
}

void FakeDesktopDriver::DestroyWindow(uint64_t window) {
    desktop_->DestroyWindow(window);
}

void FakeDesktopDriver::MoveWindow(uint64_t window, int x, int y) {
    desktop_->MoveWindow(window, static_cast<float>(x), static_cast<float>(y));
}

void FakeDesktopDriver::ResizeWindow(uint64_t window, int width, int height) {
    desktop_->ResizeWindow(window, static_cast<float>(width), static_cast<float>(height));
}

void FakeDesktopDriver::Minimize(uint64_t window) {
    desktop_->Minimize(window);
}

void FakeDesktopDriver::Restore(uint64_t window) {
    desktop_->Restore(window);
}

void FakeDesktopDriver::Activate(uint64_t window) {
    desktop_->Activate(window);
}

void FakeDesktopDriver::HideApplication(int64_t processId) {
    desktop_->HideApplication(processId);
}

void FakeDesktopDriver::ShowApplication(int64_t processId) {
    desktop_->ShowApplication(processId);
}

void FakeDesktopDriver::SetTitle(uint64_t window, const std::string& title) {
    desktop_->SetTitle(window, title);
}

// WaitUntil calls this before each check of its condition, so what the fake has pending is handled
// first.
void FakeDesktopDriver::ProcessEvents() {
    desktop_->ProcessEvents();
}

}  // namespace testsupport
