// Stands in for the framework's plain message box, the one that low-level helpers use.
#pragma once

#include <string>
#include <vector>

namespace fw {

// Shows the text in a plain modal message box with an OK button. From a worker thread the
// box is shown on the main thread and the call waits for it.
void MsgBox(const std::string& text);

// While an instance lives, message boxes are recorded instead of shown (for tests).
class MsgBoxCapture {
public:
    MsgBoxCapture();
    ~MsgBoxCapture();
    MsgBoxCapture(const MsgBoxCapture&) = delete;
    MsgBoxCapture& operator=(const MsgBoxCapture&) = delete;

    std::vector<std::string> Messages() const;

private:
    friend void MsgBox(const std::string& text);
    MsgBoxCapture* previous_;
    std::vector<std::string> messages_;
};

}  // namespace fw
