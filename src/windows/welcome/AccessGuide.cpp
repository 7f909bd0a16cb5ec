/*
 * Sets up labels and access buttons, places them on the pages of a panel and answers the buttons.
 * A press runs RecheckAccess, which closes the notice once the access is present.
 */
#include "windows/welcome/AccessGuide.h"

#include "core/GlobalMethods.h"
#include "engine/CoreAccessibility.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "fw/Window.h"
#include "windows/welcome/wndUniversal.h"

namespace AccessGuide {

int64_t PageForRunningSystem() {
    return GlobalMethods::IsAtLeastOSVersion("10.9") ? 1 : 0;
}

std::string ShownText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    // Skipping the second mark of a pair makes "A && B" show as "A & B" and "&&&&" as "&&". A
    // single mark is dropped, also at the end of the text.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

fw::Label* SetUpLabel(fw::Label* label, const std::string& name, const LabelStyle& style,
                      const std::string& text) {
    label->Name = name;
    label->SetTextFont(style.font);
    label->SetBold(style.bold);
    label->SetTextColor(style.color);
    label->SetMultiline(style.multiline);
    label->SetSelectable(false);
    label->SetTextAlignment(fw::Label::Alignment::Left);
    label->SetText(ShownText(text));
    return label;
}

fw::PushButton* SetUpAccessButton(fw::PushButton* button, const std::string& name,
                                  const std::string& caption) {
    button->Name = name;
    button->SetTextFont("System");
    button->SetCaption(caption);
    button->Action.Handle([] { RecheckAccess(); });
    return button;
}

void PlaceOnPage(fw::PagePanel& pages, fw::Control& control, int64_t page, int64_t left,
                 int64_t top, int64_t width, int64_t height) {
    pages.PlaceOnPage(control, page);
    // Bounds on a page count from the panel's corner: with the panel at top 232, a window top of
    // 250 becomes 18. The panel must have its own bounds before this runs.
    control.SetBounds(left - pages.Left(), top - pages.Top(), width, height);
    control.SetLocks(true, true, false, false);
}

void RecheckAccess() {
    if (!CoreAccessibility::IsEnabled()) return;
    // The notice may not be open, in which case there is nothing to close.
    if (auto* notice = fw::Window::FirstOpen<wndUniversal>()) notice->Close();
}

}  // namespace AccessGuide
