/*
 * Prepares a menu tree before it is used and routes the chosen item to whoever answers it. Both
 * entry points run their work inside Application::Guard and go from the focused control outwards
 * to the window and then the application. A missing window or application is skipped.
 */
#include "fw/MenuCommands.h"

#include "fw/Application.h"
#include "fw/Control.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"

namespace fw::MenuCommands {

namespace {

// The group box around a control, else the embedded container that owns it.
Control* Outer(Control* control) {
    if (control->Parent() != nullptr) return control->Parent();
    // The cast gives nullptr when the owner is no control, which ends the climb in Dispatch.
    return dynamic_cast<Control*>(control->Owner());
}

}  // namespace

void RunEnablingPass(MenuItem& root, Window* front) {
    Application::Guard([&] {
        // Disabling comes first, because run later it would undo what the items and handlers
        // enabled.
        root.Walk([](MenuItem& item) {
            if (!item.AutoEnable()) item.SetEnabled(false);
        });
        root.Walk([](MenuItem& item) { item.EnableMenu(); });
        if (front != nullptr) {
            if (Control* focus = front->FocusedControl()) focus->RaiseEnableMenuItems();
            front->RaiseEnableMenuItems();
        }
        if (Application* app = Application::Current()) app->EnableMenuItems();
    });
}

bool Dispatch(MenuItem& item, Window* front) {
    bool handled = false;
    Application::Guard([&] {
        if (item.Action()) {
            handled = true;
            return;
        }
        const std::string& name = item.Name();
        // Handlers are looked up by name, so an unnamed item can only act through its own Action.
        if (name.empty()) return;
        if (front != nullptr) {
            for (Control* c = front->FocusedControl(); c != nullptr && !handled; c = Outer(c)) {
                handled = c->HandleMenuCommand(name);
            }
            if (!handled) handled = front->HandleMenuCommand(name);
        }
        Application* app = Application::Current();
        if (!handled && app != nullptr) handled = app->HandleMenuCommand(name);
    });
    return handled;
}

}  // namespace fw::MenuCommands
