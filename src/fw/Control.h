// Stands in for the framework's control base: a widget placed at left/top/width/height in its
// parent's coordinates, with edge locks, a name, an index, a parent chain and its events.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <string>

#include "fw/ControlOwner.h"
#include "fw/Event.h"
#include "fw/MenuHandlers.h"

class QKeyEvent;
class QWheelEvent;

namespace fw {

class MenuItem;
class Window;

// The framework's text of a key press: the typed character, or the framework's control
// character for keys that type none (fw/Keys.h).
std::string KeyText(const QKeyEvent& key);

class Control : public MenuHandlers {
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* Widget() const { return self_; }
    // The window or embedded container whose control list holds this control.
    ControlOwner* Owner() const { return owner_; }
    // The group box or page panel that holds it inside its owner; nullptr at the owner's level.
    Control* Parent() const { return parent_; }
    Window* TrueWindow() const;

    std::string Name;
    int64_t Index = -1;

    // In the coordinates of the control's parent: the owner's content, a group box or a page.
    int64_t Left() const { return self_->x(); }
    int64_t Top() const { return self_->y(); }
    int64_t Width() const { return self_->width(); }
    int64_t Height() const { return self_->height(); }
    void SetBounds(int64_t left, int64_t top, int64_t width, int64_t height);
    void SetLeft(int64_t left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int64_t top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int64_t width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int64_t height) { SetBounds(Left(), Top(), Width(), height); }

    // Which edges keep their distance to the same edge of the host when the host resizes.
    bool LockLeft = true;
    bool LockTop = true;
    bool LockRight = false;
    bool LockBottom = false;
    void SetLocks(bool left, bool top, bool right, bool bottom);

    bool Enabled() const { return self_->isEnabled(); }
    void SetEnabled(bool enabled) { self_->setEnabled(enabled); }
    // The control's own setting, whether or not its window is shown.
    bool Visible() const { return !self_->isHidden(); }
    void SetVisible(bool visible) { self_->setVisible(visible); }
    std::string HelpTag() const;
    void SetHelpTag(const std::string& text);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    // The framework's font names and sizes, as fw::MakeFont reads them ("System",
    // "SmallSystem", a family; 0 for the name's default size).
    const std::string& TextFont() const { return textFont_; }
    void SetTextFont(const std::string& name);
    int64_t TextSize() const { return textSize_; }
    void SetTextSize(int64_t points);
    bool Bold() const { return self_->font().bold(); }
    void SetBold(bool bold);

    void SetFocus();
    bool HasFocus() const { return self_->hasFocus(); }
    // Marks the control for repainting; eraseBackground false keeps the old pixels beneath.
    void Invalidate(bool eraseBackground = true);

    // For a group box or page panel: the widget its child controls live in.
    virtual QWidget* ChildHost() const { return nullptr; }
    // Re-applies the locks of the controls inside this one after it changed size.
    virtual void SyncChildHosts() {}

    // Raised once, when the owner opens (controls before their owner).
    void RaiseOpen();
    // This control's part of the menu-enabling pass, when it has the focus.
    void RaiseEnableMenuItems() { OnEnableMenuItems(); }

    // Events raised to the owner; the On... hooks below raise them unless a subclass
    // takes over.
    Event<void()> Open;
    Event<void()> EnableMenuItems;
    Event<void()> GotFocus;
    Event<void()> LostFocus;
    Event<bool(const std::string& key)> KeyDown;
    Event<bool(int64_t x, int64_t y)> MouseDown;
    Event<void(int64_t x, int64_t y)> MouseUp;
    Event<void(int64_t x, int64_t y)> MouseDrag;
    Event<void(int64_t x, int64_t y)> MouseMove;
    Event<void()> MouseEnter;
    Event<void()> MouseExit;
    Event<bool(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY)> MouseWheel;
    Event<bool(MenuItem& base, int64_t x, int64_t y)> ConstructContextualMenu;
    Event<bool(MenuItem& hitItem)> ContextualMenuAction;

    // Moves the widget into another host (a page of a page panel) under a new parent control,
    // at the same place in the new parent's coordinates.
    void MoveInto(QWidget* host, Control* parent);

    // Delivers an input event to the hooks; true when a hook consumed it. Used by the widget
    // classes of the control kinds.
    bool DeliverInput(QEvent* event);

protected:
    // `self` is the control's widget, already constructed inside HostFor(owner, parent).
    Control(QWidget* self, ControlOwner& owner, Control* parent);
    static QWidget* HostFor(ControlOwner& owner, Control* parent);

    virtual void OnOpen() { Open.Raise(); }
    virtual void OnEnableMenuItems() { EnableMenuItems.Raise(); }
    virtual void OnGotFocus() { GotFocus.Raise(); }
    virtual void OnLostFocus() { LostFocus.Raise(); }
    virtual bool OnKeyDown(const std::string& key) { return KeyDown.Raise(key); }
    virtual bool OnMouseDown(int64_t x, int64_t y) { return MouseDown.Raise(x, y); }
    virtual void OnMouseUp(int64_t x, int64_t y) { MouseUp.Raise(x, y); }
    virtual void OnMouseDrag(int64_t x, int64_t y) { MouseDrag.Raise(x, y); }
    virtual void OnMouseMove(int64_t x, int64_t y) { MouseMove.Raise(x, y); }
    virtual void OnMouseEnter() { MouseEnter.Raise(); }
    virtual void OnMouseExit() { MouseExit.Raise(); }
    virtual bool OnMouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
        return MouseWheel.Raise(x, y, deltaX, deltaY);
    }
    virtual bool OnConstructContextualMenu(MenuItem& base, int64_t x, int64_t y) {
        return ConstructContextualMenu.Raise(base, x, y);
    }
    virtual bool OnContextualMenuAction(MenuItem& hitItem) {
        return ContextualMenuAction.Raise(hitItem);
    }
    // The pixels of a touchpad's scroll that make one wheel step: a line of the control's font.
    virtual double WheelStepPixels() const;
    // The whole steps of the last wheel event (positive: right and down), as OnMouseWheel got them.
    QPoint LastWheelSteps() const { return lastWheelSteps_; }

private:
    friend class ControlOwner;
    bool DeliverKey(QEvent* event);
    bool DeliverMouse(QEvent* event);
    bool DeliverContextMenu(QEvent* event);
    QPoint TakeWheelSteps(const QWheelEvent& wheel);

    QWidget* self_;
    ControlOwner* owner_;
    Control* parent_;
    void ApplyFont();

    std::string textFont_ = "System";
    int64_t textSize_ = 0;
    bool opened_ = false;
    bool mouseCaptured_ = false;
    // Parts of a step that touchpads and fine wheels deliver, kept until they make a whole one.
    QPointF wheelRest_;
    QPoint lastWheelSteps_;
};

}  // namespace fw
