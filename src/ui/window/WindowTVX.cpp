/*
 * Handles the framework's window events: most hooks update the window's own state and then raise
 * the matching On... event, so a subclass handler finds flags such as IsActive and IsMaximizedTVX
 * already current. The constructor creates two timers and a delegate, which hold this window as
 * their interface; the full-screen hooks go to the delegate, and the end of a resize wait arrives
 * in Interface_PositioningComplete. The remaining methods show the window, bring the application
 * forward and wrap the framework's frame switches.
 */
#include "ui/window/WindowTVX.h"

#include "core/GlobalMethods.h"
#include "fw/Control.h"
#include "fw/Graphics.h"
#include "fw/System.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/TimerWindowResizeWait.h"
#include "ui/window/TimerWindowWaitNotFullScreen.h"
#include "ui/window/WindowTVX_NSWindowDelegate.h"

namespace {

// The native animation behaviours that the framework's animation styles 1, 2 and 3 select.
constexpr int64_t kUtilityAnimation = 4;
constexpr int64_t kAlertAnimation = 5;
constexpr int64_t kDocumentAnimation = 3;

}  // namespace

WindowTVX::WindowTVX(fw::Window::Frame frame) : fw::Window(frame) {
    // Window tabbing does not exist on this desktop, so there is nothing to switch off.
    InitializeWindow();
    BindStandardCommands();
}

WindowTVX::~WindowTVX() {
    // InitializeWindow creates the delegate without passing it a parent, so the window has to free
    // it itself.
    delete xNSWindowDeletegate;
}

void WindowTVX::InitializeWindow() {
    // Several event hooks and PositionWindowStrTVX call this again before they use the companions.
    // Without the flag a repeated call would replace the timers and the delegate and lose the
    // pointers to the first ones.
    if (HasInitialized) return;
    HasInitialized = true;
    tmrWindowResizeWait = new TimerWindowResizeWait(this);
    tmrWindowResizeWait->xInterface = this;
    tmrWindowWaitNotFullScreen = new TimerWindowWaitNotFullScreen(this);
    tmrWindowWaitNotFullScreen->xInterface = this;
    tmrWindowWaitNotFullScreen->SetPeriod(1);
    // The timer stays off until LeaveFullScreenThenClose starts it through StartWait.
    tmrWindowWaitNotFullScreen->SetMode(fw::Timer::Mode::Off);
    xNSWindowDeletegate = new WindowTVX_NSWindowDelegate();
    xNSWindowDeletegate->xInterface = this;
}

void WindowTVX::BindStandardCommands() {
    // These names must match the ones EnableStandardMenuItems looks up in the menu bar. The
    // handlers capture this window, so they may run only while it exists.
    AddMenuHandler("WindowMinimize", [this] { return WindowMinimize(); });
    AddMenuHandler("WindowZoom", [this] { return WindowZoom(); });
    AddMenuHandler("FileClose", [this] { return FileClose(); });
    AddMenuHandler("ViewHideShowToolbar", [this] { return ViewHideShowToolbar(); });
    AddMenuHandler("ViewCustomizeToolbar", [this] { return ViewCustomizeToolbar(); });
    AddMenuHandler("ToolbarViewIcons", [this] { return ToolbarViewIcons(); });
    AddMenuHandler("ToolbarViewText", [this] { return ToolbarViewText(); });
    AddMenuHandler("ToolbarViewIconsText", [this] { return ToolbarViewIconsText(); });
    AddMenuHandler("ToolbarViewSmall", [this] { return ToolbarViewSmall(); });
}

// ---- The framework's events ----

void WindowTVX::Open() {
    // The check comes before OnOpen, so it sees the heights of the layout and not what the
    // subclass changes there.
    for (int64_t i = 0; i < ControlCount(); ++i) DebugCheckControlHeightsMacTVX(*ControlAt(i));
    CoreBasicUI::WindowMenuCreate();
    OnOpen();
}

void WindowTVX::Activate() {
    CoreBasicUI::WindowMenuCreate();
    // Set before ActivateDeactivate, because the controls repainted there take their look from the
    // window's active state.
    IsActive = true;
    ActivateDeactivate();
    OnActivate();
}

void WindowTVX::Deactivate() {
    CoreBasicUI::WindowMenuCreate();
    IsActive = false;
    ActivateDeactivate();
    OnDeactivate();
}

void WindowTVX::MaximizeEvent() {
    IsMaximizedTVX = true;
    OnMaximize();
}

void WindowTVX::RestoreEvent() {
    isRestoring = true;
    IsMaximizedTVX = false;
    OnRestore();
}

void WindowTVX::Moved() {
    isRestoring = false;
    OnMoved();
}

// The window system reports sizes as they change; each report is both a step of the resize
// and its result so far.
void WindowTVX::Resized() {
    OnResizing();
    InitializeWindow();
    OnResized();
}

void WindowTVX::Paint(QPainter* painter) {
    fw::Graphics g(painter, Width(), Height());
    OnPaint(g);
}

void WindowTVX::EnableMenuItems() {
    // The standard pass runs first, so the subclass has the last word on the same items in
    // OnEnableMenuItems.
    EnableStandardMenuItems();
    OnEnableMenuItems();
}

void WindowTVX::FullScreenEntered() {
    InitializeWindow();
    xNSWindowDeletegate->windowDidEnterFullScreen();
}

void WindowTVX::FullScreenExited() {
    InitializeWindow();
    xNSWindowDeletegate->windowDidExitFullScreen();
}

// ---- Showing ----

// This program runs as a tray agent, never as a regular frontmost application, so every show
// for the user brings it forward.
void WindowTVX::Show(const std::string& /*unused*/, bool dontActivate) {
    // The window is shown first because ActivateApplication skips windows that are not visible.
    fw::Window::Show();
    if (!dontActivate) CoreBasicUI::ActivateApplication();
}

void WindowTVX::ShowModal() {
    // The order is the reverse of Show: the framework's ShowModal returns only after the window
    // has closed, too late to bring it forward.
    CoreBasicUI::ActivateApplication();
    fw::Window::ShowModal();
}

// ---- Frame switches and state ----

void WindowTVX::SetAnimationStyle(int64_t style) {
    // The value read back is not a style to assign again: style 1 stores 4, and assigning 4 falls
    // to the default and changes nothing.
    switch (style) {
        case 1:
            animationBehavior_ = kUtilityAnimation;
            break;
        case 2:
            animationBehavior_ = kAlertAnimation;
            break;
        case 3:
            animationBehavior_ = kDocumentAnimation;
            break;
        default:
            break;
    }
}

void WindowTVX::MinimizeTVX() {
    Minimize();
}

void WindowTVX::MaximizeTVX() {
    Maximize();
}

bool WindowTVX::IsMinimizedTVX() {
    return IsMinimized();
}

bool WindowTVX::ResizeableTVX() {
    return Resizeable();
}

void WindowTVX::SetResizeableTVX(bool on) {
    SetResizeable(on);
}

bool WindowTVX::HasCloseBoxTVX() {
    return CloseButton();
}

void WindowTVX::SetHasCloseBoxTVX(bool on) {
    SetCloseButton(on);
}

bool WindowTVX::HasMinimizeBoxTVX() {
    return MinimizeButton();
}

void WindowTVX::SetHasMinimizeBoxTVX(bool on) {
    SetMinimizeButton(on);
}

bool WindowTVX::HasMaximizeBoxTVX() {
    return MaximizeButton();
}

void WindowTVX::SetHasMaximizeBoxTVX(bool on) {
    SetMaximizeButton(on);
}

void WindowTVX::MakeFixedSizeTVX(int64_t width, int64_t height) {
    SetHasCloseBoxTVX(true);
    SetHasMinimizeBoxTVX(false);
    SetHasMaximizeBoxTVX(false);
    SetResizeableTVX(false);
    // Equal limits also bind later placement: with a width of 400, FixWidthHeightTVX turns a saved
    // 900 into min(max(900, 400), 400) = 400.
    SetMinimumSize(width, height);
    SetMaximumSize(width, height);
    SetWidth(width);
    SetHeight(height);
}

CrossToolbarTVX* WindowTVX::GetToolbarTVX() {
    for (int64_t i = 0; i < ControlCount(); ++i) {
        if (auto* toolbar = dynamic_cast<CrossToolbarTVX*>(ControlAt(i))) return toolbar;
    }
    return nullptr;
}

void WindowTVX::SetWindowFileTVX(const fw::FolderItemRef& file) {
    // A null file clears the window's path as well as the stored reference.
    setWindowFilePath(file ? QString::fromStdString(file->NativePath()) : QString());
    xAssociatedFileWin32 = file;
}

// ---- The resize wait ----

void WindowTVX::Interface_PositioningComplete() {
    if (GlobalMethods::DebuggingEnabledTVX()) {
        fw::System::DebugLog("WindowTVX.PositioningComplete");
    }
    OnPositioningComplete();
}

void WindowTVX::Interface_GetWindowRect(int64_t& top, int64_t& left, int64_t& width,
                                        int64_t& height) {
    GetWindowRect(top, left, width, height);
}

namespace CoreBasicUI {

void ActivateApplication() {
    // Only the first visible window is raised and focused, so the result depends on the order of
    // OpenWindows. With no visible window nothing happens.
    for (fw::Window* window : fw::Window::OpenWindows()) {
        if (!window->Visible()) continue;
        window->raise();
        window->activateWindow();
        return;
    }
}

}  // namespace CoreBasicUI

void WindowTVX::HideMenuBarTVX() {
    QWidget* bar = menuWidget();
    // In Qt isHidden is true only after an explicit hide, so this test also works before the
    // window itself is shown; isVisible would be false then.
    if (bar == nullptr || bar->isHidden()) return;
    // The content size is read while the bar still takes its space and is set again afterwards,
    // since hiding the bar would otherwise hand its height to the content.
    const int64_t width = Width();
    const int64_t height = Height();
    bar->hide();
    SetWidth(width);
    SetHeight(height);
}
