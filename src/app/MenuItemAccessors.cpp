/*
 * Looks menu items up by name in the running application's bar and hands them out as their
 * concrete class.
 */
#include "app/MenuItemAccessors.h"

#include "fw/Application.h"
#include "fw/Exceptions.h"

namespace MenuItemAccessors {

std::shared_ptr<fw::MenuItem> FindInstalledItem(const std::string& name) {
    fw::Application* application = fw::Application::Current();
    if (!application) throw fw::NilObjectException("There is no application object");
    const std::shared_ptr<fw::MenuItem> bar = application->MenuBar();
    if (!bar) throw fw::NilObjectException("The application has no menu bar");
    return bar->FindItem(name);
}

}  // namespace MenuItemAccessors

// #name turns the function's name into the search key, so FileQuit() looks for "FileQuit" and
// casts the result to QuitMenuItem. An absent item gives nullptr, whereas one of another class
// throws, which keeps a wrong kind in the menu table from passing for a missing item.
#define ORVANEL_DEFINE_MENU_ACCESSOR(name, kind)                                \
    std::shared_ptr<kind> name() {                                              \
        auto item = MenuItemAccessors::FindInstalledItem(#name);                \
        if (!item) return nullptr;                                              \
        auto typed = std::dynamic_pointer_cast<kind>(item);                     \
        if (!typed) throw fw::TypeMismatchException(#name " has another kind"); \
        return typed;                                                           \
    }
ORVANEL_MENU_ACCESSORS(ORVANEL_DEFINE_MENU_ACCESSOR)
#undef ORVANEL_DEFINE_MENU_ACCESSOR
