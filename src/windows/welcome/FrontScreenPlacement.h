// Places a new window the way the framework's parent-window-screen placement does: centred on
// the screen that shows the frontmost other window, or on the main screen when there is none.
#pragma once

class WindowTVX;

namespace FrontScreenPlacement {

void CenterOnFrontWindowScreen(WindowTVX& window);

}  // namespace FrontScreenPlacement
