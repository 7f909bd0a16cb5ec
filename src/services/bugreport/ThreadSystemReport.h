// The worker that builds the detailed system profile for one report, so the form stays
// responsive while it is gathered.
#pragma once

#include <string>

#include "system/ThreadTVX.h"

class ThreadSystemReport : public ThreadTVX {
public:
    // Made on the main thread: it takes the desktop's screens there, for the profile.
    ThreadSystemReport();

    // Written by the worker before its run ends; read only after the thread has ended.
    std::string SystemProfileResult;
    bool ObtainProfile = false;

protected:
    void RunHook() override;
};
