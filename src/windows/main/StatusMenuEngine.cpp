/*
 * Puts the application's icon in the system tray and gives it a menu of commands. CreateMenu makes
 * the tray item, sets its two images and calls CreateMenuItems, which refills the item list and
 * hands it over as plain entries. A chosen entry comes back as its tag, which
 * StatusMenuItemTVX::RunCommand carries out. All of this works on the shared xStatusItem, so
 * CreateMenuItems refuses to run without it, and RemoveMenu clears it so that CreateMenu can start
 * again. Failures in CreateMenu are returned as text for the user.
 */
#include "windows/main/StatusMenuEngine.h"

#include "app/ImageResources.h"

namespace StatusMenuEngine {

std::unique_ptr<platform::statusitem::StatusItem> xStatusItem;
QImage DefaultIcon;
QImage DefaultIconPressed;
// Slot 0 of both lists is an empty reference that is never read; real items start at index 1.
std::vector<StatusMenuItemTVXRef> mTopLevelItems(1);
std::vector<StatusMenuItemTVXRef> mSubLevelItems(1);

namespace {

constexpr int kIconSize = 16;
constexpr const char* kReport = "\n\nPlease report this error to Tarvex Software.";

QImage TrayImage(const fw::PictureRef& picture) {
    // A missing picture gives an empty image instead of a null dereference.
    if (!picture) return QImage();
    // The aspect ratio is ignored, so a picture that is not square is stretched: 32 by 24 becomes
    // 16 by 16.
    return picture->ToImage().scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
}

void AppendMenuItemTVX(const std::string& text, int64_t tag, bool enabled, bool topLevel) {
    auto item = StatusMenuItemTVX::MakeItem(text, tag, enabled);
    (topLevel ? mTopLevelItems : mSubLevelItems).push_back(item);
}

void AppendSepTVX(bool topLevel) {
    (topLevel ? mTopLevelItems : mSubLevelItems).push_back(StatusMenuItemTVX::MakeSeparator());
}

std::vector<platform::statusitem::MenuEntry> MenuEntries() {
    std::vector<platform::statusitem::MenuEntry> entries;
    // Starts at 1 because dereferencing the empty slot 0 would crash. The eleven items of
    // CreateMenuItems make a list of twelve and eleven entries.
    for (size_t i = 1; i < mTopLevelItems.size(); ++i) {
        const StatusMenuItemTVX& item = *mTopLevelItems[i];
        entries.push_back({item.Text(), item.Tag(), item.Enabled(), item.IsSeparator()});
    }
    return entries;
}

}  // namespace

std::string CreateMenu() {
    // A repeated call keeps the present item instead of adding a second icon.
    if (xStatusItem) return "";
    platform::statusitem::Service& tray = platform::statusitem::Current();
    xStatusItem = tray.Make();
    if (!xStatusItem || !tray.Available()) {
        return "Orvanel needs a system tray to show its icon, and this session has none.\n\n"
               "Start a panel that has a system tray (notification area), then open "
               "Orvanel again.";
    }
    try {
        // Creation can fail in two ways, by returning false or by throwing SystemError, and each
        // has its own message.
        if (!xStatusItem->Create())
            return std::string("Could not create the Orvanel menu.") + kReport;
    } catch (const platform::statusitem::SystemError&) {
        return std::string("Failed to create the Orvanel Menu due to a system error.\n\n") +
               "It is likely NSGrayBackground has been enabled in the global preferences. This is "
               "a system hack, is not supported by Apple, and is very unstable. Please disable it "
               "if you wish to use Orvanel.";
    }
    DefaultIcon = TrayImage(picMenuIcon2x());
    DefaultIconPressed = TrayImage(picMenuIconAlt2x());
    xStatusItem->SetImages(DefaultIcon, DefaultIconPressed);
    if (!CreateMenuItems()) {
        return std::string(
                   "Could not create the Orvanel Menu as the CreateMenuItems method "
                   "failed.") +
               kReport;
    }
    return "";
}

bool CreateMenuItems() {
    if (!xStatusItem) return false;
    // Cutting back to the empty slot drops the items of an earlier call, which would otherwise
    // appear twice.
    mSubLevelItems.resize(1);
    mTopLevelItems.resize(1);
    // The negative number is the tag RunCommand receives, so it must stay in step with the
    // commands there, while the text can change freely.
    AppendMenuItemTVX("About Orvanel", -2, true, true);
    AppendMenuItemTVX("Orvanel Help", -5, true, true);
    AppendSepTVX(true);
    AppendMenuItemTVX("Check for Updates", -3, true, true);
    AppendSepTVX(true);
    AppendMenuItemTVX("Main Window", -6, true, true);
    AppendMenuItemTVX("Program Log", -10, true, true);
    AppendSepTVX(true);
    AppendMenuItemTVX("Preferences", -9, true, true);
    AppendSepTVX(true);
    AppendMenuItemTVX("Quit Orvanel", -11, true, true);
    // The entries are built at this moment; items appended to the list later need another SetMenu
    // to show.
    xStatusItem->SetMenu("Orvanel", MenuEntries(),
                         [](int64_t tag) { StatusMenuItemTVX::RunCommand(tag); });
    return true;
}

void RemoveMenu() {
    if (!xStatusItem) return;
    xStatusItem->Close();
    xStatusItem.reset();
}

}  // namespace StatusMenuEngine
