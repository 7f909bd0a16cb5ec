/*
 * Forwards the framework's menu-enabling call to the single App object.
 */
#include "app/AppApplication.h"

#include "app/App.h"

void AppApplication::EnableMenuItems() {
    App::Current().Event_EnableMenuItems();
}
