/*
 * Makes a menu entry that looks its window up by handle at the moment it is chosen, so it holds no
 * pointer that could outlive the window.
 */
#include "ui/window/MenuItem_Window.h"

#include "fw/Window.h"
#include "ui/window/WindowTVX.h"

MenuItem_Window::MenuItem_Window(const std::string& title, int64_t windowHandle)
    : fw::MenuItem(title, fw::Variant(windowHandle)) {
    SetChecked(false);
    // Stays off until WindowMenuEnable finds the window listed.
    SetEnabled(false);
    SetAutoEnable(false);
    // A window's title is the window's, not menu syntax.
    SetLiteral(true);
}

bool MenuItem_Window::Action() {
    const int64_t handle = Tag().Int64Value();
    for (fw::Window* window : fw::Window::OpenWindows()) {
        auto* base = dynamic_cast<WindowTVX*>(window);
        if (base != nullptr && base->Handle() == handle) {
            base->Show("", false);
            return true;
        }
    }
    return false;
}
