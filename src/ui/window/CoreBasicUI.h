// The user-interface helpers shared by every window: the program's message box, the rating
// prompt and about-window openers, control and icon utilities and the list selection colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fw/FolderItem.h"
#include "fw/Variant.h"
#include "ui/controls/PictureTVX.h"

namespace fw {
class Control;
class ContainerControl;
class Window;
}  // namespace fw

class WindowTVX;
class ccMsgBox;

namespace CoreBasicUI {

// ---- The message box ----

// Shows the text in a new message window: a modal sheet over the parent, a modal window, a
// sheet or a plain window, in that order of choice. A sheet without a parent falls back to the
// window of the same modality. The modal roads return when the message has been dismissed.
void MsgBoxTVX(const std::string& text, bool replaceQuotes = false, bool modal = true,
               bool asSheet = false, WindowTVX* parent = nullptr);

// Fills the panel's header and description from the text and sizes the labels, the OK button
// and the panel's window to it. The window never grows past the available height of its
// screen: the text then scrolls above the button.
void MsgBoxTVX_Setup(ccMsgBox& panel, const std::string& text, bool replaceQuotes);

// ---- The rating prompt and the about window ----

// Shows the rating prompt when neither "AppStoreRateDontAskAgain" nor "HasRated" is set and
// more than 14 days have passed since it was last shown (or since the first use).
void AskToRate();
// Creates and shows the rating prompt window.
void OpenRatingWindow();
// Brings the open about window forward, or opens one.
void ShowAboutWindow();

// ---- Control and icon utilities ----

// False when the control or any control that holds it is disabled by its own setting; the
// window is not consulted.
bool ParentsEnabledTVX(const fw::Control* control);
// True when the user asked for keyboard access to all controls ("AppleKeyboardUIMode" 3).
bool ButtonsAcceptFocus();
// The embedded panes placed on the window itself, in the window's control order.
std::vector<fw::ContainerControl*> FindContainers(const fw::Window* window);
// The file's icon at the size and at twice the size. A missing file gives the fallback itself;
// a picture the file cannot give is copied from the fallback; none without a normal picture.
PictureTVXRef IconRetinaTVX(const fw::FolderItemRef& file, int64_t size,
                            const PictureTVXRef& fallback);

// The list selection colours of the focused and the unfocused list; black until start-up
// sets them from the system colours.
extern fw::Color DarkHighlightColor;
extern fw::Color InactiveHighlightColor;

}  // namespace CoreBasicUI
