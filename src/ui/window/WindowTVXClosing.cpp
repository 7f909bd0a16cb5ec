// Full-screen-safe closing and the floating windows hidden under sheets.
#include <algorithm>

#include "ui/window/TimerWindowResizeWait.h"
#include "ui/window/TimerWindowWaitNotFullScreen.h"
#include "ui/window/WindowTVX.h"

namespace {

bool IsFloating(const fw::Window& window) {
    return window.FrameType() == fw::Window::Frame::Floating ||
           window.FrameType() == fw::Window::Frame::GlobalFloating;
}

}  // namespace

// The subclass is asked once per close: a close it agreed to that waited for the window to
// leave full screen goes ahead without asking again, and further requests during that wait are
// refused without asking.
bool WindowTVX::CancelClose(bool appQuitting) {
    InitializeWindow();
    if (closeConfirmed_) return false;
    if (tmrWindowWaitNotFullScreen->Waiting()) return true;
    if (OnCancelClose(appQuitting)) return true;
    if (!MacFullScreen) return false;
    LeaveFullScreenThenClose();
    return true;
}

void WindowTVX::LeaveFullScreenThenClose() {
    SetFullScreen(false);
    tmrWindowWaitNotFullScreen->StartWait();
}

void WindowTVX::CloseEvent() {
    ReshowFloaters();
    ClosedForSureTVX = true;
    InitializeWindow();
    StopCompanions();
    CoreBasicUI::WindowMenuCreate();
    OnClose();
}

void WindowTVX::StopCompanions() {
    tmrWindowResizeWait->SetMode(fw::Timer::Mode::Off);
    tmrWindowResizeWait->xInterface = nullptr;
    tmrWindowWaitNotFullScreen->SetMode(fw::Timer::Mode::Off);
    tmrWindowWaitNotFullScreen->xInterface = nullptr;
}

bool WindowTVX::FullScreen() {
    return MacFullScreen;
}

bool WindowTVX::Interface_IsFullScreen() {
    return MacFullScreen;
}

// Going back into full screen while a close waits for the exit drops that close: the user
// has chosen to stay.
void WindowTVX::Interface_FullScreenEntered() {
    MacFullScreen = true;
    if (tmrWindowWaitNotFullScreen != nullptr && tmrWindowWaitNotFullScreen->Waiting()) {
        tmrWindowWaitNotFullScreen->CancelWait();
    }
}

void WindowTVX::Interface_FullScreenExited() {
    MacFullScreen = false;
}

void WindowTVX::Interface_CloseAsFullScreenExited() {
    closeConfirmed_ = true;
    Close();
    closeConfirmed_ = false;
}

// ---- Sheets ----

void WindowTVX::ShowWithin(fw::Window& parent, int64_t /*sheetOption*/) {
    if (HideFloatersWhenShowWithin) HideFloaters();
    fw::Window::ShowWithin(*parent.TrueWindow());
}

void WindowTVX::ShowModalWithin(fw::Window& parent) {
    HideFloaters();
    fw::Window::ShowModalWithin(*parent.TrueWindow());
}

void WindowTVX::HideFloaters() {
    for (int64_t i = fw::Window::WindowCount() - 1; i >= 0; --i) {
        fw::Window* window = fw::Window::WindowAt(i);
        if (window == nullptr || !IsFloating(*window)) continue;
        HiddenWindowHandles.push_back(window->Handle());
        window->Hide();
    }
    HasHiddenFloaters = true;
}

// Showing a window reorders the window list, so the windows to show are collected first.
void WindowTVX::ReshowFloaters() {
    std::vector<fw::Window*> toShow;
    for (fw::Window* window : fw::Window::OpenWindows()) {
        const bool hiddenHere = std::find(HiddenWindowHandles.begin(), HiddenWindowHandles.end(),
                                          window->Handle()) != HiddenWindowHandles.end();
        if (!window->Visible() && hiddenHere) toShow.push_back(window);
    }
    for (fw::Window* window : toShow) window->fw::Window::Show();
}
