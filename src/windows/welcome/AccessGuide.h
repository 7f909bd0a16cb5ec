// What the welcome window and the accessibility notice share: the page that suits the running
// system, the making of their labels and access buttons, and the answer to those buttons.
#pragma once

#include <cstdint>
#include <string>

#include "fw/Variant.h"

namespace fw {
class Control;
class Label;
class PagePanel;
class PushButton;
}  // namespace fw

namespace AccessGuide {

// The page of the guide's page panel for the running system: 1 (the current desktop's
// instructions) from system level 10.9 on, else 0.
int64_t PageForRunningSystem();

// A label text as the user sees it: a doubled ampersand shows one ampersand, a single one is
// a mnemonic mark and is not shown.
std::string ShownText(const std::string& text);

struct LabelStyle {
    std::string font;
    bool bold = false;
    fw::Color color;
    bool multiline = false;
};

// Names and styles a new label (left-aligned, not selectable) and gives it the shown text.
fw::Label* SetUpLabel(fw::Label* label, const std::string& name, const LabelStyle& style,
                      const std::string& text);
// Names a new access button, captions it and makes its press check the access again.
fw::PushButton* SetUpAccessButton(fw::PushButton* button, const std::string& name,
                                  const std::string& caption);
// Puts a control on a page of the panel at its place given in window coordinates.
void PlaceOnPage(fw::PagePanel& pages, fw::Control& control, int64_t page, int64_t left,
                 int64_t top, int64_t width, int64_t height);

// The access buttons cannot open a settings pane here: the access is the running window
// manager, which the user starts outside the program. A press checks the access again and,
// when it is now present, closes the accessibility notice.
void RecheckAccess();

}  // namespace AccessGuide
