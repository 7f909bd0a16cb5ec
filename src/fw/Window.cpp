/*
 * Runs a top-level Qt window that is measured by its content area and turns Qt events into
 * overridable handlers called through Application::Guard. Size changes go through ResizeContent,
 * which lifts the limits, resizes by a difference and sets the limits again. A shared
 * front-to-back list is reordered on showing and activation, and a window leaves it on closing or
 * destruction. The opened_ and closed_ flags make Open and the close handlers run once, and Open
 * comes before Show makes the window visible. An accepted close also deletes the window.
 */
#include "fw/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "fw/Application.h"
#include "fw/ContainerControl.h"
#include "fw/Control.h"
#include "fw/ControlLocks.h"
#include "fw/MenuBarView.h"
#include "fw/MenuItem.h"

namespace fw {

namespace {

std::vector<Window*>& WindowList() {
    // The list does not own its windows; they take themselves out in closeEvent or the destructor.
    static std::vector<Window*> windows;
    return windows;
}

int64_t NextHandle() {
    // Handles start at 1 and are not reused, so 0 matches no window and an old handle cannot find
    // a newer one.
    static int64_t next = 1;
    return next++;
}

Qt::WindowFlags FlagsOf(Window::Frame frame) {
    // CustomizeWindowHint turns off Qt's default title-bar buttons, so only the hints named here
    // appear. Modal and sheet frames therefore start without a close button.
    const Qt::WindowFlags title =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    switch (frame) {
        case Window::Frame::MovableModal:
        case Window::Frame::Sheet:
            return Qt::Dialog | title;
        case Window::Frame::Floating:
            return Qt::Tool | title | Qt::WindowCloseButtonHint;
        case Window::Frame::GlobalFloating:
            return Qt::Tool | title | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
        default:
            return Qt::Window | title | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint;
    }
}

bool IsDocument(Window::Frame frame) {
    return frame == Window::Frame::Document || frame == Window::Frame::TexturedDocument;
}

}  // namespace

// The central widget: the framework's content area, where the window's Paint draws.
class Window::ContentPane : public QWidget {
public:
    explicit ContentPane(Window& owner) : QWidget(&owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The painter lives only for this event, so Paint must not keep the pointer.
        QPainter painter(this);
        Application::Guard([&] { owner_.Paint(&painter); });
    }

private:
    Window& owner_;
};

Window::Window(Frame frame)
    : frame_(frame), handle_(NextHandle()), content_(new ContentPane(*this)) {
    // Qt deletes the window after an accepted close, so it must be allocated with new, as Create
    // does, and callers must not keep its pointer past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(content_);
    content_->setMinimumSize(static_cast<int>(minWidth_), static_cast<int>(minHeight_));
    setWindowFlags(FlagsOf(frame));
    Application* app = Application::Current();
    // Only document frames take over the application's menu bar at construction.
    if (IsDocument(frame) && app != nullptr && app->MenuBar()) SetMenuBar(app->MenuBar());
    ResizeContent(600, 400);
    ControlLocks::Track(content_);
    // Joins at the back; MoveToFront brings it forward once it is shown or activated.
    WindowList().push_back(this);
}

Window::~Window() {
    // Covers a window deleted without being closed; after a close there is nothing left to remove.
    LeaveWindowList();
}

void Window::RaiseOpen() {
    if (opened_) return;
    // Set before the handlers run, so an Open handler that calls Show does not start the pass
    // again.
    opened_ = true;
    // The count is read on every pass, so a control that a handler adds at the end is reached as
    // well.
    for (int64_t i = 0; i < ControlCount(); ++i) {
        Control* control = ControlAt(i);
        Application::Guard([control] { control->RaiseOpen(); });
    }
    Application::Guard([this] { Open(); });
}

std::vector<Window*> Window::OpenWindows() {
    // Returns a copy, so a caller can loop over it while windows close or change order. The
    // pointers in it can still go stale once a window is deleted.
    return WindowList();
}

int64_t Window::WindowCount() {
    return static_cast<int64_t>(WindowList().size());
}

Window* Window::WindowAt(int64_t index) {
    if (index < 0 || index >= WindowCount()) return nullptr;
    return WindowList()[static_cast<size_t>(index)];
}

Window* Window::FromHandle(int64_t handle) {
    for (Window* window : WindowList()) {
        if (window->handle_ == handle) return window;
    }
    return nullptr;
}

void Window::SyncLayout() {
    if (layout() == nullptr) return;
    // A hidden window gets no resize events; lay it out now so the content area is current.
    layout()->invalidate();
    // activate does nothing on a layout that is not marked as changed, hence the invalidate before
    // it.
    layout()->activate();
}

void Window::LayOutPending() const {
    // Does work only when a layout change is waiting. The geometry getters call it first so that
    // they do not report an old size or position.
    if (layout() != nullptr) layout()->activate();
}

int64_t Window::Left() const {
    LayOutPending();
    return content_->mapToGlobal(QPoint(0, 0)).x();
}

int64_t Window::Top() const {
    LayOutPending();
    return content_->mapToGlobal(QPoint(0, 0)).y();
}

int64_t Window::Width() const {
    LayOutPending();
    return content_->width();
}

int64_t Window::Height() const {
    LayOutPending();
    return content_->height();
}

void Window::SetLeft(int64_t left) {
    // Moves by the difference, because pos() counts the window frame and Left() does not. With the
    // content at 108 and pos() at 100, asking for 208 moves the window to 200.
    move(pos() + QPoint(static_cast<int>(left - Left()), 0));
}

void Window::SetTop(int64_t top) {
    move(pos() + QPoint(0, static_cast<int>(top - Top())));
}

void Window::SetWidth(int64_t width) {
    ResizeContent(width, Height());
}

void Window::SetHeight(int64_t height) {
    ResizeContent(Width(), height);
}

// Clamps the wanted size: with limits 64 and 300, a width of 1000 becomes 300 and 10 becomes 64.
void Window::ResizeContent(int64_t width, int64_t height) {
    // A minimum above the maximum wins, as it does for Qt's own limits.
    const QSize wanted(static_cast<int>(std::max(minWidth_, std::min(width, maxWidth_))),
                       static_cast<int>(std::max(minHeight_, std::min(height, maxHeight_))));
    // While limited, the content area may fill only part of the window; measure the window's
    // own share (menu bar, toolbar) with the content free to fill it.
    content_->setMinimumSize(0, 0);
    content_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Also undoes the fixed size of a window that is not resizeable, which would otherwise block
    // the resize.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    SyncLayout();
    // The difference between window and content is the share of the menu bar and the like. A
    // 600x430 window with 600x400 content that wants 800x500 becomes 800x530.
    resize(size() + wanted - content_->size());
    SyncLayout();
    // The limits return only after the resize, since they would have distorted the measurement.
    ApplySizeLimits();
    ControlLocks::Sync(content_);
}

void Window::ApplySizeLimits() {
    content_->setMinimumSize(static_cast<int>(minWidth_), static_cast<int>(minHeight_));
    // Cuts the limit to Qt's largest widget size before narrowing it to int.
    content_->setMaximumSize(static_cast<int>(std::min<int64_t>(maxWidth_, QWIDGETSIZE_MAX)),
                             static_cast<int>(std::min<int64_t>(maxHeight_, QWIDGETSIZE_MAX)));
    // Fixes the window at the size it has just been given, so this must follow the resize.
    if (!resizeable_) setFixedSize(size());
    SyncLayout();
}

Rect Window::FrameBounds() const {
    const QRect frame = frameGeometry();
    return Rect(frame.left(), frame.top(), frame.width(), frame.height());
}

// New limits bring the window's size inside them at once.
void Window::SetMinimumSize(int64_t width, int64_t height) {
    minWidth_ = width;
    minHeight_ = height;
    ResizeContent(Width(), Height());
}

void Window::SetMaximumSize(int64_t width, int64_t height) {
    maxWidth_ = width;
    maxHeight_ = height;
    ResizeContent(Width(), Height());
}

std::string Window::Title() const {
    return windowTitle().toStdString();
}

void Window::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void Window::SetVisible(bool visible) {
    // Showing goes through Show, so the first time also raises Open. Hiding does not close: the
    // window stays in the list.
    if (visible) {
        Show();
    } else {
        hide();
    }
}

void Window::SetResizeable(bool resizeable) {
    resizeable_ = resizeable;
    // Frees the window's own limits only; those on the content area stay in force.
    if (resizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

bool Window::CloseButton() const {
    // The window flags themselves hold the state of the title-bar buttons; no field mirrors them.
    return windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

void Window::SetCloseButton(bool on) {
    ApplyHint(Qt::WindowCloseButtonHint, on);
}

bool Window::MinimizeButton() const {
    return windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

void Window::SetMinimizeButton(bool on) {
    ApplyHint(Qt::WindowMinimizeButtonHint, on);
}

bool Window::MaximizeButton() const {
    return windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void Window::SetMaximizeButton(bool on) {
    ApplyHint(Qt::WindowMaximizeButtonHint, on);
}

void Window::ApplyHint(Qt::WindowType hint, bool on) {
    if (windowFlags().testFlag(hint) == on) return;
    // Changing the flags of a shown window hides it; show it again where it was.
    const bool wasVisible = isVisible();
    setWindowFlag(hint, on);
    // Uses Qt's show() rather than Show(), which would also ask for raising and activation.
    if (wasVisible) show();
}

void Window::Show() {
    RaiseOpen();
    show();
    raise();
    activateWindow();
    // Needed for a window that is already visible, which gets no showEvent to move it forward.
    MoveToFront();
}

void Window::ShowModal() {
    // Must come before Show, as Qt applies a changed modality only when the window is next shown.
    setWindowModality(Qt::ApplicationModal);
    Show();
    RunModalLoop();
}

void Window::ShowWithin(Window& parent) {
    AttachAsSheet(parent);
    Show();
}

void Window::ShowModalWithin(Window& parent) {
    AttachAsSheet(parent);
    Show();
    RunModalLoop();
}

void Window::AttachAsSheet(Window& parent) {
    const Qt::WindowFlags flags = windowFlags();
    // Passing the flags keeps this a top-level window; setParent without them would make it an
    // embedded child. setParent also hides the window, so callers show it afterwards, and the
    // parent now owns it.
    setParent(&parent, flags);
    setWindowModality(Qt::WindowModal);
}

void Window::RunModalLoop() {
    // Becomes null if the window is deleted while events run, so the loop tests it before touching
    // any member.
    QPointer<Window> self(this);
    QEventLoop loop;
    // Hiding the window ends the loop as closing it does.
    while (self && !self->closed_ && self->isVisible()) {
        // Sleeps until an event arrives instead of spinning.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool Window::Close() {
    if (closed_) return true;
    // Qt's close() sends closeEvent and returns false when the event was ignored.
    return close();
}

bool Window::CloseForQuit() {
    // Qt's close() takes no argument, so this field carries the reason to closeEvent. It is
    // cleared afterwards so that a later Close after a refusal does not look like quitting.
    quitting_ = true;
    const bool closedNow = Close();
    quitting_ = false;
    return closedNow;
}

void Window::closeEvent(QCloseEvent* event) {
    if (closed_) return;
    bool refuse = true;  // a CancelClose that fails keeps the window
    Application::Guard([&] { refuse = CancelClose(quitting_); });
    if (refuse) {
        event->ignore();
        return;
    }
    // Set before CloseEvent runs, so a handler that calls Close again gets true at once instead of
    // a second round. Leaving the list first also means the handler no longer finds this window
    // among the open ones.
    closed_ = true;
    LeaveWindowList();
    Application::Guard([this] { CloseEvent(); });
    event->accept();
}

void Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        NotifyActivation(isActiveWindow());
    } else if (event->type() == QEvent::WindowStateChange) {
        NotifyStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    }
}

void Window::NotifyActivation(bool active) {
    // Reordering comes first, so an Activate handler already sees this window at index 0.
    if (active) MoveToFront();
    Application::Guard([&] {
        if (active) {
            Activate();
        } else {
            Deactivate();
        }
    });
    for (int64_t i = 0; i < ControlCount(); ++i) {
        // Only containers among the window's direct controls are told, and after the window's own
        // handler.
        if (auto* container = dynamic_cast<ContainerControl*>(ControlAt(i))) {
            container->WindowActivationChanged(active);
        }
    }
}

void Window::NotifyStateChange(Qt::WindowStates before) {
    const Qt::WindowStates now = windowState();
    // Only states that differ between before and now count, so a state that merely persists raises
    // nothing.
    const auto entered = [&](Qt::WindowState s) { return now.testFlag(s) && !before.testFlag(s); };
    const auto left = [&](Qt::WindowState s) { return before.testFlag(s) && !now.testFlag(s); };
    Application::Guard([&] {
        if (entered(Qt::WindowFullScreen)) FullScreenEntered();
        if (left(Qt::WindowFullScreen)) FullScreenExited();
        // At most one of these three events is raised. Bringing back a window that was maximized
        // and minimized raises RestoreEvent: it leaves minimized, while maximized was set before
        // and so is not entered.
        if (entered(Qt::WindowMinimized)) {
            MinimizeEvent();
        } else if (entered(Qt::WindowMaximized)) {
            MaximizeEvent();
        } else if (left(Qt::WindowMinimized) || left(Qt::WindowMaximized)) {
            RestoreEvent();
        }
    });
}

void Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Covers showing that does not pass through Show, such as the one in ApplyHint.
    MoveToFront();
}

void Window::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Application::Guard([this] { Moved(); });
}

void Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // On a visible window resize() can deliver this event at once, so Resized may run while
    // ResizeContent is still under way.
    Application::Guard([this] { Resized(); });
}

void Window::Minimize() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Window::Maximize() {
    // Minimized is cleared as well, or the window would stay minimized with maximized merely
    // noted.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void Window::Restore() {
    // Full screen is left as it is.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void Window::SetFullScreen(bool on) {
    setWindowState(on ? windowState() | Qt::WindowFullScreen
                      : windowState() & ~Qt::WindowFullScreen);
}

void Window::Refresh(bool eraseBackground) {
    // The attribute stays set until the next Refresh, so it also governs repaints that Qt starts
    // itself.
    content_->setAttribute(Qt::WA_OpaquePaintEvent, !eraseBackground);
    // Only schedules the painting; several calls before the event loop runs are merged.
    content_->update();
}

std::shared_ptr<MenuItem> Window::MenuBar() const {
    return menuView_ == nullptr ? nullptr : menuView_->Root();
}

void Window::SetMenuBar(std::shared_ptr<MenuItem> root) {
    // The size is taken before the bar changes, so that the window and not the content absorbs the
    // difference: adding a bar 25 high makes the window 25 taller.
    const int64_t width = Width();
    const int64_t height = Height();
    delete menuView_;
    // Cleared at once so that nothing reaches the deleted view while the new one is being built.
    menuView_ = nullptr;
    if (root) {
        menuView_ = new MenuBarView(*this, std::move(root));
    } else {
        setMenuBar(nullptr);
    }
    ResizeContent(width, height);
}

bool Window::DispatchShortcut(const std::string& keys) {
    return menuView_ != nullptr && menuView_->DispatchShortcut(keys);
}

Control* Window::FocusedControl() const {
    // The focus may sit on a plain Qt widget inside a control, so the walk goes up to the nearest
    // Control that belongs to this window.
    for (QWidget* w = focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
        auto* control = dynamic_cast<Control*>(w);
        if (control != nullptr && control->TrueWindow() == this) return control;
    }
    return nullptr;
}

void Window::RaiseEnableMenuItems() {
    Application::Guard([this] { EnableMenuItems(); });
}

void Window::MoveToFront() {
    auto& list = WindowList();
    const auto found = std::find(list.begin(), list.end(), this);
    // A closed window must not return to the front when Qt still sends it an activation.
    if (found == list.end() || closed_) return;
    // Keeps the order of the others: with C moved, A B C becomes C A B.
    std::rotate(list.begin(), found, found + 1);
}

void Window::LeaveWindowList() {
    auto& list = WindowList();
    // Does nothing when the window has already left, so closing and then destroying it is fine.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace fw
