// The switches that turn features of a build on or off; in this program every one is on.
#pragma once

#include <memory>

class StartupOptionsTVX {
public:
    StartupOptionsTVX() = default;

    bool HasOnlineHelp = true;             // keep the Help item and its separator
    bool UpdateCheckingAllowed = true;     // update checkers, the update item, launch check
    bool WebNoticeCheckingAllowed = true;  // the notice check at launch and its timer
    bool CheckInventory = true;            // check the resource inventory
    bool AllowSparkle = true;              // the updater framework may be loaded
    bool AllowAskToRate = true;            // the rating prompt may be offered at launch
};

using StartupOptionsTVXRef = std::shared_ptr<StartupOptionsTVX>;
