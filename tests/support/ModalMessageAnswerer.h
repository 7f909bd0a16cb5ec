// Answers the program's modal message boxes while it lives: every 20 ms each open one is
// dismissed, and its header noted, so that a test running into one goes on instead of waiting.
#pragma once

#include <QTimer>
#include <string>
#include <vector>

#include "fw/Label.h"
#include "fw/PushButton.h"
#include "fw/Window.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"

namespace testsupport {

class ModalMessageAnswerer {
public:
    ModalMessageAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (fw::Window* window : fw::Window::OpenWindows()) {
                if (auto* box = dynamic_cast<wndMsgBoxModal*>(window)) {
                    headers.push_back(box->ctnMsgBox()->lblHeader()->Text());
                    box->ctnMsgBox()->btnDismiss()->Push();
                }
            }
        });
        timer_.start(20);
    }

    // The headers of the boxes answered, oldest first.
    std::vector<std::string> headers;

private:
    QTimer timer_;
};

}  // namespace testsupport
