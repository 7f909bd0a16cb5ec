// The host of a message panel: the plain message window, not modal, with a close button.
#pragma once

#include "ui/window/WindowTVX.h"

class ccMsgBox;

class wndMsgBox : public WindowTVX {
public:
    wndMsgBox();

    ccMsgBox* ctnMsgBox() const;

protected:
    // Redraws the whole window each time it becomes active.
    void OnActivate() override;

private:
    ccMsgBox* panel_;
};
