// The three windows that host the bug report form, one per use: the crash that has just
// happened (modal, no title-bar buttons), the crash log of the last run (floating above all
// windows) and contact support (a document window listed in the Window menu). Each holds one
// form, myBugReporter, that fills it; the windows add only their frame and limits.
#pragma once

#include "ui/window/WindowTVX.h"

class ccBugReporter;

// What the three host windows share: the form, anchored to all four edges.
class wndBugReporterHost : public WindowTVX {
public:
    ccBugReporter* myBugReporter() const { return myBugReporter_; }

protected:
    explicit wndBugReporterHost(fw::Window::Frame frame);
    void OnClose() override;

private:
    ccBugReporter* myBugReporter_ = nullptr;
};

class wndBugReporter : public wndBugReporterHost {
public:
    wndBugReporter();

protected:
    // A window manager that closes it anyway ends the crash road like "Quit Now".
    bool OnCancelClose([[maybe_unused]] bool appQuitting) override { return false; }
};

class wndBugReporterFloating : public wndBugReporterHost {
public:
    wndBugReporterFloating();
};

class wndBugReporterInteractive : public wndBugReporterHost {
public:
    wndBugReporterInteractive();
};

namespace BugReporterWindows {

// Gives the bug reporter its window openers and the application's version data; called once
// by the program's entry, before start-up.
void Install();

}  // namespace BugReporterWindows
