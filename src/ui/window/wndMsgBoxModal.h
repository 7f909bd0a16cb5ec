// The host of a message panel: the modal message window; only its OK button (or Return) ends it.
#pragma once

#include "ui/window/WindowTVX.h"

class ccMsgBox;

class wndMsgBoxModal : public WindowTVX {
public:
    wndMsgBoxModal();

    ccMsgBox* ctnMsgBox() const;

private:
    ccMsgBox* panel_;
};
