/*
 * Keeps the Window menu in step with the open windows. WindowMenuCreate rebuilds the entries,
 * while WindowMenuEnable updates the existing ones in place; both take their windows from
 * ListedWindows. Entries and windows are matched by handle, not by pointer, so an entry may
 * outlast its window. New entries start disabled, so an enabling pass has to follow each rebuild
 * before they can be chosen.
 */
#include "ui/window/CoreBasicUIWindowMenu.h"

#include <memory>
#include <string>
#include <vector>

#include "fw/Application.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "ui/window/MenuItem_Window.h"
#include "ui/window/WindowTVX.h"

namespace {

// The item of that name anywhere in the application's menu bar, or nullptr.
std::shared_ptr<fw::MenuItem> MenuBarItem(const std::string& name) {
    fw::Application* app = fw::Application::Current();
    if (app == nullptr || !app->MenuBar()) return nullptr;
    return app->MenuBar()->FindItem(name);
}

// Document windows of the base class that have not opted out; floating windows, dialogs and
// sheets never qualify.
WindowTVX* ListedWindow(fw::Window* window) {
    const fw::Window::Frame frame = window->FrameType();
    if (frame != fw::Window::Frame::Document && frame != fw::Window::Frame::TexturedDocument) {
        return nullptr;
    }
    if (!window->Visible()) return nullptr;
    auto* base = dynamic_cast<WindowTVX*>(window);
    // The cast gives nullptr for a window not derived from WindowTVX, which leaves it out of the
    // menu.
    return base != nullptr && base->IncludeInWindowMenu ? base : nullptr;
}

std::vector<WindowTVX*> ListedWindows() {
    std::vector<WindowTVX*> listed;
    for (fw::Window* window : fw::Window::OpenWindows()) {
        if (WindowTVX* base = ListedWindow(window)) listed.push_back(base);
    }
    return listed;
}

// The frontmost window when it is listed and not minimised; no other window is current.
WindowTVX* CurrentWindow() {
    fw::Window* front = fw::Window::WindowAt(0);
    WindowTVX* listed = front == nullptr ? nullptr : ListedWindow(front);
    return listed != nullptr && !listed->IsMinimizedTVX() ? listed : nullptr;
}

WindowTVX* FindByHandle(const std::vector<WindowTVX*>& windows, int64_t handle) {
    for (WindowTVX* window : windows) {
        if (window->Handle() == handle) return window;
    }
    return nullptr;
}

void RefreshEntry(MenuItem_Window& entry, const std::vector<WindowTVX*>& listed,
                  const WindowTVX* current) {
    WindowTVX* window = FindByHandle(listed, entry.Tag().Int64Value());
    // An entry whose window is no longer listed keeps its last text and state until
    // WindowMenuCreate removes it.
    if (window == nullptr) return;
    entry.SetChecked(window == current && !window->IsMinimizedTVX());
    entry.SetText(window->Title());
    entry.SetEnabled(true);
}

}  // namespace

namespace CoreBasicUI {

void WindowMenuCreate() {
    const std::shared_ptr<fw::MenuItem> menu = MenuBarItem("WindowMenu");
    if (!menu) return;
    // Counting down keeps the remaining indexes valid. With entries at 3 and 4, removing 3 first
    // would move the other to 3, and an upward loop would step over it.
    for (int64_t i = menu->Count() - 1; i >= 0; --i) {
        // The type test spares the menu's fixed items, which are not MenuItem_Window objects.
        if (dynamic_cast<MenuItem_Window*>(menu->Item(i).get()) != nullptr) menu->Remove(i);
    }
    for (WindowTVX* window : ListedWindows()) {
        menu->Append(std::make_shared<MenuItem_Window>(window->Title(), window->Handle()));
    }
}

void WindowMenuEnable() {
    // Both the list and the current window are read once, so all entries in a pass are judged
    // against the same state.
    const std::vector<WindowTVX*> listed = ListedWindows();
    const WindowTVX* current = CurrentWindow();
    if (auto preferences = MenuBarItem("EditPreferences")) preferences->SetEnabled(true);
    const std::shared_ptr<fw::MenuItem> menu = MenuBarItem("WindowMenu");
    if (menu) {
        for (int64_t i = menu->Count() - 1; i >= 0; --i) {
            if (auto* entry = dynamic_cast<MenuItem_Window*>(menu->Item(i).get())) {
                RefreshEntry(*entry, listed, current);
            }
        }
    }
    if (auto bringAll = MenuBarItem("WindowBringAlltoFront")) bringAll->SetEnabled(true);
}

}  // namespace CoreBasicUI
