/*
 * Makes the entries of the status menu and turns a chosen entry's tag into a call on the
 * application. Action hands the entry's own tag to RunCommand, which uses no state of the entry
 * and can be called with a bare tag, so only that negative number ties an entry to its command.
 */
#include "windows/main/StatusMenuItemTVX.h"

#include "app/App.h"
#include "app/CoreEngineShell.h"
#include "app/PendingServices.h"
#include "fw/System.h"
#include "services/update/UpdateCheck.h"
#include "ui/window/CoreBasicUI.h"

StatusMenuItemTVXRef StatusMenuItemTVX::MakeItem(const std::string& text, int64_t tag,
                                                 bool enabled) {
    auto item = std::make_shared<StatusMenuItemTVX>();
    item->text_ = text;
    item->enabled_ = enabled;
    item->tag_ = tag;
    return item;
}

StatusMenuItemTVXRef StatusMenuItemTVX::MakeSeparator() {
    auto item = std::make_shared<StatusMenuItemTVX>();
    // The tag stays 0, for which RunCommand has no case, so running a separator only writes the
    // log line.
    item->separator_ = true;
    return item;
}

void StatusMenuItemTVX::Action() const {
    RunCommand(tag_);
}

void StatusMenuItemTVX::RunCommand(int64_t tag) {
    switch (tag) {
        case -2:
            CoreBasicUI::ShowAboutWindow();
            break;
        case -3:
            CoreBasicUI::ShowCheckForUpdates("", false);
            break;
        case -5:
            App::ShowManual();
            break;
        case -6:
            CoreEngine::ShowMainWindow();
            break;
        case -9:
            CoreWhiteLabel::ShowPreferencesWindow();
            break;
        case -10:
            CoreEngine::ShowProgramLog();
            break;
        case -11:
            App::Current().Terminate(0);
            break;
        default:
            fw::System::DebugLog("myCocoaMenuItem not handled!");
            break;
    }
}
