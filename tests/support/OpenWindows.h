// The program's open windows as tests see them: those of one class, and closing them all
// between tests.
#pragma once

#include <vector>

#include "fw/Window.h"

namespace testsupport {

// The open windows of that class, front to back.
template <typename T>
std::vector<T*> OpenWindowsOf() {
    std::vector<T*> found;
    for (fw::Window* window : fw::Window::OpenWindows())
        if (auto* match = dynamic_cast<T*>(window)) found.push_back(match);
    return found;
}

// Deletes every open window, then what the windows handed over for deletion later, so that no
// window, timer or menu of one test lives on into the next.
void CloseAllWindows();

}  // namespace testsupport
