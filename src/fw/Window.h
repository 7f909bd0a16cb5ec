// Stands in for the framework's window: a QMainWindow whose central widget is the content area,
// with the framework's frame types, geometry of the content area, events, the front-to-back
// list of open windows and 64-bit handles.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fw/ControlOwner.h"
#include "fw/Geometry.h"
#include "fw/MenuHandlers.h"

class QPainter;

namespace fw {

class Control;
class MenuBarView;
class MenuItem;

class Window : public QMainWindow, public MenuHandlers, public ControlOwner {
    Q_OBJECT
public:
    // The framework's frame numbers.
    enum class Frame {
        Document = 0,
        MovableModal = 1,
        Floating = 3,
        GlobalFloating = 7,
        Sheet = 8,
        TexturedDocument = 9,
    };

    // Not yet open: construct, place controls, then Open (see Create).
    explicit Window(Frame frame = Frame::Document);
    ~Window() override;

    // Two-phase construction: builds the window, then raises Open, so that the handlers of
    // the class being built are the ones that run.
    template <class W, class... Args>
    static W* Create(Args&&... args) {
        auto* window = new W(std::forward<Args>(args)...);
        window->RaiseOpen();
        return window;
    }
    // Raises Open of the controls (in creation order), then of the window; once.
    void RaiseOpen();

    // The open windows, front to back: a window joins at the back when built and moves to the
    // front when shown or activated; it leaves when it closes.
    static std::vector<Window*> OpenWindows();
    // The frontmost open window of that class, or nullptr.
    template <typename T>
    static T* FirstOpen() {
        for (Window* window : OpenWindows()) {
            if (auto* found = dynamic_cast<T*>(window)) return found;
        }
        return nullptr;
    }
    static int64_t WindowCount();
    // nullptr outside 0 .. WindowCount() - 1.
    static Window* WindowAt(int64_t index);
    static Window* FromHandle(int64_t handle);
    int64_t Handle() const { return handle_; }

    Frame FrameType() const { return frame_; }
    QWidget* ContentArea() const { return content_; }
    QWidget* ContentWidget() const override { return content_; }
    Window* TrueWindow() const override { return const_cast<Window*>(this); }

    // The content area in screen pixels.
    int64_t Left() const;
    int64_t Top() const;
    int64_t Width() const;
    int64_t Height() const;
    void SetLeft(int64_t left);
    void SetTop(int64_t top);
    void SetWidth(int64_t width);
    void SetHeight(int64_t height);
    // The whole window with its title bar and borders, where the window system reports them.
    Rect FrameBounds() const;

    int64_t MinWidth() const { return minWidth_; }
    int64_t MinHeight() const { return minHeight_; }
    int64_t MaxWidth() const { return maxWidth_; }
    int64_t MaxHeight() const { return maxHeight_; }
    void SetMinimumSize(int64_t width, int64_t height);
    void SetMaximumSize(int64_t width, int64_t height);

    std::string Title() const;
    void SetTitle(const std::string& title);
    // The window holds changes not yet saved.
    bool ContentsChanged() const { return contentsChanged_; }
    void SetContentsChanged(bool changed) { contentsChanged_ = changed; }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible);

    // Title-bar switches.
    bool Resizeable() const { return resizeable_; }
    void SetResizeable(bool resizeable);
    bool CloseButton() const;
    void SetCloseButton(bool on);
    bool MinimizeButton() const;
    void SetMinimizeButton(bool on);
    bool MaximizeButton() const;
    void SetMaximizeButton(bool on);

    void Show();
    // Shows the window application-modal and returns when it has closed.
    void ShowModal();
    // Shows the window as a sheet: modal to the parent's window only.
    void ShowWithin(Window& parent);
    void ShowModalWithin(Window& parent);
    void Hide() { hide(); }
    // Asks CancelClose; true when the window closed.
    bool Close();
    // Close on behalf of quitting the application: CancelClose hears appQuitting true.
    bool CloseForQuit();
    bool IsClosed() const { return closed_; }

    void Minimize();
    void Maximize();
    void Restore();
    bool IsMinimized() const { return windowState().testFlag(Qt::WindowMinimized); }
    bool IsMaximized() const { return windowState().testFlag(Qt::WindowMaximized); }
    bool FullScreen() const { return windowState().testFlag(Qt::WindowFullScreen); }
    void SetFullScreen(bool on);
    // Repaints the content area; eraseBackground false paints over the old pixels.
    void Refresh(bool eraseBackground = true);

    // The logical menu tree that this window shows in its own menu bar; nullptr for none.
    std::shared_ptr<MenuItem> MenuBar() const;
    void SetMenuBar(std::shared_ptr<MenuItem> root);
    // Runs the enabling pass and the command of the item with these keys ("Ctrl+W").
    bool DispatchShortcut(const std::string& keys);

    // The control of this window (or of a container in it) that has the keyboard focus.
    Control* FocusedControl() const;
    void RaiseEnableMenuItems();

protected:
    // The framework's window events; the defaults do nothing ("not handled").
    virtual void Open() {}
    // True refuses the close.
    virtual bool CancelClose(bool /*appQuitting*/) { return false; }
    virtual void CloseEvent() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Moved() {}
    virtual void Resized() {}
    virtual void MaximizeEvent() {}
    virtual void MinimizeEvent() {}
    virtual void RestoreEvent() {}
    virtual void FullScreenEntered() {}
    virtual void FullScreenExited() {}
    virtual void Paint(QPainter*) {}
    virtual void EnableMenuItems() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ContentPane;

    void ApplyFrame();
    void ApplyHint(Qt::WindowType hint, bool on);
    void SyncLayout();
    void LayOutPending() const;
    void ResizeContent(int64_t width, int64_t height);
    void ApplySizeLimits();
    void MoveToFront();
    void LeaveWindowList();
    void RunModalLoop();
    void AttachAsSheet(Window& parent);
    void NotifyActivation(bool active);
    void NotifyStateChange(Qt::WindowStates before);

    Frame frame_;
    int64_t handle_;
    QWidget* content_;
    MenuBarView* menuView_ = nullptr;
    bool opened_ = false;
    bool closed_ = false;
    bool quitting_ = false;
    bool resizeable_ = true;
    bool contentsChanged_ = false;
    int64_t minWidth_ = 64;
    int64_t minHeight_ = 64;
    int64_t maxWidth_ = 32000;
    int64_t maxHeight_ = 32000;
};

}  // namespace fw
