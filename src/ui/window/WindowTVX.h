// The base class of every window of the system: it handles the framework's window events, does
// its own upkeep and raises the events to its subclass; it shows windows and brings the agent
// application forward, places windows from saved geometry and waits until the window system has
// applied it, closes full-screen windows only after they have left full screen and hides the
// floating windows under sheets.
//
// A subclass never overrides the framework's event hooks (Open, Activate, CancelClose, ...):
// this class takes them over. It receives the events this class raises, as the protected
// virtuals On... below, each doing nothing ("not handled") by default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/FolderItem.h"
#include "fw/Window.h"
#include "ui/window/TimerWindowResizeWaitInterface.h"
#include "ui/window/TimerWindowWaitNotFullScreenInterface.h"
#include "ui/window/WindowDimensionsTVX.h"
#include "ui/window/WindowTVX_NSWindowDelegate_Interface.h"

class QPainter;
class CrossToolbarTVX;
class TimerWindowResizeWait;
class TimerWindowWaitNotFullScreen;
class WindowTVX_NSWindowDelegate;

namespace fw {
class Control;
class Graphics;
}  // namespace fw

class WindowTVX : public fw::Window,
                  public TimerWindowWaitNotFullScreenInterface,
                  public TimerWindowResizeWaitInterface,
                  public WindowTVX_NSWindowDelegate_Interface {
    Q_OBJECT
public:
    explicit WindowTVX(fw::Window::Frame frame = fw::Window::Frame::Document);
    ~WindowTVX() override;

    // Dialog-like windows (messages, About, welcome) show no menu bar, keeping the size of their
    // content area; the menus' shortcuts still reach them.
    void HideMenuBarTVX();

    // ---- Public state ----
    // True after the Maximize event, false after the Restore event.
    bool IsMaximizedTVX = false;
    // The window may be listed in the Window menu.
    bool IncludeInWindowMenu = true;
    // The window's close has really begun (a refused close leaves it false).
    bool ClosedForSureTVX = false;
    // True after the Activate event, false after the Deactivate event.
    bool IsActive = false;
    // The window hid the floating windows for a sheet.
    bool HasHiddenFloaters = false;
    // ShowWithin hides the floating windows while the sheet is up.
    bool HideFloatersWhenShowWithin = true;

    // Open and close animation: assigning 1, 2, 3 stores the native values 4, 5, 3; any other
    // value changes nothing. Reading gives the stored native value.
    int64_t AnimationStyle() const { return animationBehavior_; }
    void SetAnimationStyle(int64_t style);

    // ---- Operations ----
    // Places and sizes the window from decimal texts (an empty text keeps that part), keeps it
    // reachable on the screens and waits until the window system has applied it; then raises
    // PositioningComplete.
    virtual void PositionWindowStrTVX(const std::string& top, const std::string& left,
                                      const std::string& width, const std::string& height);
    // The file the window represents (defined with the control and icon utilities).
    virtual fw::FolderItemRef GetWindowFileTVX();
    // Restarts the undo history of the window's text controls (defined with the control walks).
    virtual void ResetUndo();
    // Centred horizontally on the main screen, one third down its free height.
    virtual void SetWindowCenterTVX();
    virtual void SetWindowFileTVX(const fw::FolderItemRef& file);
    // Hides the floating windows, then shows the window as a modal sheet over the parent's
    // window; returns when the sheet has closed.
    virtual void ShowModalWithin(fw::Window& parent);
    virtual void MinimizeTVX();
    virtual void MaximizeTVX();
    virtual bool IsMinimizedTVX();
    // The height of the window's frame above and below the content area: title bar, menu bar
    // and toolbar.
    virtual int64_t GetWindowFrameHeight();
    virtual void GetWindowRect(int64_t& top, int64_t& left, int64_t& width, int64_t& height);
    virtual int64_t GetWindowMenuBarHeightTVX();
    virtual bool ResizeableTVX();
    virtual void SetResizeableTVX(bool on);
    virtual bool HasCloseBoxTVX();
    virtual void SetHasCloseBoxTVX(bool on);
    virtual bool HasMinimizeBoxTVX();
    virtual void SetHasMinimizeBoxTVX(bool on);
    virtual bool HasMaximizeBoxTVX();
    virtual void SetHasMaximizeBoxTVX(bool on);
    // A window with a close box only, whose content keeps this size.
    void MakeFixedSizeTVX(int64_t width, int64_t height);
    // The first toolbar control of the window, or nullptr.
    virtual CrossToolbarTVX* GetToolbarTVX();
    // Shows the window and, unless dontActivate, brings the application forward. The text is
    // not used.
    virtual void Show(const std::string& unused, bool dontActivate);
    // The index of the screen that shows the largest share of the window, or -1.
    virtual int64_t ScreenIndexTVX();
    // The content area's place and size; placement writes only through these.
    virtual void SetTop(int64_t top);
    virtual void SetLeft(int64_t left);
    virtual void SetWidth(int64_t width);
    virtual void SetHeight(int64_t height);
    // Hides the floating windows when HideFloatersWhenShowWithin, then shows the window as a
    // sheet over the parent's window.
    virtual void ShowWithin(fw::Window& parent, int64_t sheetOption = 0);
    // Brings the application forward, then shows the window modal; returns when it has closed.
    virtual void ShowModal();
    // Whether the window is in full screen, as the window system last reported.
    virtual bool FullScreen();

    // The framework's own show, without bringing the application forward.
    using fw::Window::Show;

    // Reports a control that lacks the standard height of its kind, while debugging is on
    // (defined with the control size check).
    static void DebugCheckControlHeightsMacTVX(fw::Control& control);

    // ---- Interfaces of the companion objects ----
    void Interface_CloseAsFullScreenExited() override;
    bool Interface_IsFullScreen() override;
    void Interface_PositioningComplete() override;
    void Interface_GetWindowRect(int64_t& top, int64_t& left, int64_t& width,
                                 int64_t& height) override;
    void Interface_FullScreenExited() override;
    void Interface_FullScreenEntered() override;

    // ---- Standard window commands (defined with the standard window commands) ----
    bool WindowMinimize();
    bool WindowZoom();
    bool FileClose();
    bool ViewHideShowToolbar();
    bool ViewCustomizeToolbar();
    bool ToolbarViewIcons();
    bool ToolbarViewText();
    bool ToolbarViewIconsText();
    bool ToolbarViewSmall();

    // The companion objects, for callers that inspect or drive them.
    TimerWindowResizeWait* ResizeWaitTimer() const { return tmrWindowResizeWait; }
    TimerWindowWaitNotFullScreen* FullScreenWaitTimer() const { return tmrWindowWaitNotFullScreen; }
    const std::vector<int64_t>& HiddenFloaterHandles() const { return HiddenWindowHandles; }

protected:
    // ---- Events raised to the subclass ----
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnOpen() {}
    virtual void OnMoved() {}
    virtual void OnRestore() {}
    virtual void OnEnableMenuItems() {}
    virtual void OnMaximize() {}
    virtual void OnClose() {}
    virtual void OnResized() {}
    virtual void OnResizing() {}
    virtual void OnPositioningComplete() {}
    virtual void OnPaint(fw::Graphics&) {}
    // True refuses the close.
    virtual bool OnCancelClose(bool /*appQuitting*/) { return false; }

    // Clamps Top and Left to the screens' available areas.
    void FixTopLeftTVX(UniversalExtension::WindowDimensionsTVX& dims);
    // Clamps Width and Height to the window's limits and the screens; may move the window.
    void FixWidthHeightTVX(UniversalExtension::WindowDimensionsTVX& dims);
    // Creates the companion objects, once.
    void InitializeWindow();
    // Repaints the controls whose look follows the window's active state (defined with the
    // control walks).
    void ActivateDeactivate();
    // The base window's share of the menu-enabling pass before OnEnableMenuItems (defined
    // with the standard window commands).
    void EnableStandardMenuItems();

    // ---- The framework's hooks, taken over ----
    void Open() final;
    bool CancelClose(bool appQuitting) final;
    void CloseEvent() final;
    void Activate() final;
    void Deactivate() final;
    void Moved() final;
    void Resized() final;
    void MaximizeEvent() final;
    void RestoreEvent() final;
    void FullScreenEntered() final;
    void FullScreenExited() final;
    void Paint(QPainter* painter) final;
    void EnableMenuItems() final;

private:
    void BindStandardCommands();
    void HideFloaters();
    void ReshowFloaters();
    void StopCompanions();
    void LeaveFullScreenThenClose();
    bool ShouldActivateApplication() const;

    bool isRestoring = false;
    fw::FolderItemRef xAssociatedFileWin32;
    std::vector<int64_t> HiddenWindowHandles;
    TimerWindowResizeWait* tmrWindowResizeWait = nullptr;
    bool HasInitialized = false;
    TimerWindowWaitNotFullScreen* tmrWindowWaitNotFullScreen = nullptr;
    WindowTVX_NSWindowDelegate* xNSWindowDeletegate = nullptr;
    bool MacFullScreen = false;

    int64_t animationBehavior_ = 0;
    // The subclass agreed to a close that waited for the window to leave full screen.
    bool closeConfirmed_ = false;
};

namespace CoreBasicUI {

// Makes the application the active one: the frontmost open window comes forward and gets the
// focus.
void ActivateApplication();

// Rebuilds the window entries of the Window menu (defined with the Window menu).
void WindowMenuCreate();

}  // namespace CoreBasicUI
