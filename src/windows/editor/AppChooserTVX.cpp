#include "windows/editor/AppChooserTVX.h"

#include <QCursor>
#include <memory>

#include "app/CoreEngineShell.h"
#include "fw/BevelButton.h"
#include "fw/MenuItem.h"
#include "fw/TextField.h"

namespace AppChooserTVX {

namespace {

// A button that could stay down must not look pressed while the menu is up or after it.
void ReleaseButton(fw::Control& button) {
    if (auto* bevel = dynamic_cast<fw::BevelButton*>(&button)) bevel->SetValue(false);
}

}  // namespace

void Choose(fw::Control& button, fw::TextField& name, fw::TextField& bundleId,
            std::function<void()> changed) {
    ReleaseButton(button);
    std::shared_ptr<fw::MenuItem> menu;
    CoreEngine::PopulateAppPopup(menu);
    if (!menu) return;
    // Applications name themselves; an "&" in a name is part of it.
    for (const auto& entry : menu->Children()) entry->SetLiteral(true);
    const std::shared_ptr<fw::MenuItem> chosen = menu->PopUp(QCursor::pos());
    if (!chosen) return;
    name.SetText(chosen->Text());
    bundleId.SetText(chosen->Tag().StringValue());
    if (changed) changed();
}

}  // namespace AppChooserTVX
