// The host of a message panel: the message sheet over a parent window, modal or not.
#pragma once

#include "ui/window/WindowTVX.h"

class ccMsgBox;

class wndMsgBoxSheet : public WindowTVX {
public:
    wndMsgBoxSheet();

    ccMsgBox* ctnMsgBox() const;

private:
    ccMsgBox* panel_;
};
