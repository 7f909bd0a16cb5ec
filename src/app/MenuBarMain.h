// The program's one menu bar: File, Edit, View, Window and Help. It is built once and every
// item is reached by its unique name.
#pragma once

#include <memory>
#include <string>

#include "fw/MenuItem.h"

class MenuBarMain : public fw::MenuItem {
public:
    // The one bar; the first call builds it. A failed build stores nothing, so a later call
    // builds again.
    static std::shared_ptr<MenuBarMain> Shared();
    // Drops the bar, so that the next Shared() builds it afresh: start-up edits the bar once per
    // process, and tests start up many times.
    static void ForgetForTesting();

    MenuBarMain();

protected:
    virtual void Untitled0();  // File
    virtual void Untitled1();  // Edit
    virtual void Untitled2();  // View
    virtual void Untitled4();  // Window
    virtual void Untitled5();  // Help

private:
    enum class Kind { Plain, Apple, Prefs, Quit };
    struct Entry {
        const char* name;
        const char* text;
        const char* shortcut;
        Kind kind;
        bool autoEnable;
    };

    void AppendMenu(const std::string& name, const std::string& text);
    // Appends the entry below the parent of that name (a top-level menu, or a submenu header
    // among that menu's direct children).
    void AppendEntry(const std::string& menu, const std::string& submenu, const Entry& entry);

    static std::shared_ptr<MenuBarMain> _implicitInstance;
};
