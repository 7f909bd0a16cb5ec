// The menu of running applications behind the editor's small button beside the two match
// fields: choosing an application writes its name and bundle identifier into those fields.
#pragma once

#include <functional>

namespace fw {
class Control;
class TextField;
}  // namespace fw

namespace AppChooserTVX {

// Lets the button spring back up (when it is a bevel button), pops up the menu of the
// applications running now at the mouse pointer and waits for the user. A choice sets `name`
// to the item's text, then `bundleId` to its tag as text (empty for none), also when a field
// is disabled, and then calls `changed`; dismissing the menu changes nothing. The caller keeps
// its own fill guard: it does not call this while it fills its controls.
void Choose(fw::Control& button, fw::TextField& name, fw::TextField& bundleId,
            std::function<void()> changed);

}  // namespace AppChooserTVX
