/*
 * Carries the program from launch to normal running in three stages: LoadEssentials,
 * StandardInitialize, then Finalize. The first keeps the options in xStartupOptions, and the later
 * two read them without a null test, so the order is fixed. A stage that must stop returns false
 * after a message has gone through ShowMessage, and the steps behind the failed check are not run.
 * Finalize creates the repeating timer and sets ApplicationStartupHandled, which holds the timer's
 * work back until then.
 */
#include "app/Startup.h"

#include <unistd.h>
#include <QApplication>
#include <QPalette>
#include <QStorageInfo>

#include "app/App.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "app/SettingsProblems.h"
#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "fw/Colors.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "platform/prefs/Preferences.h"
#include "services/bugreport/BugReporter.h"
#include "services/update/TimerCheckWebGlobal.h"
#include "services/update/UpdateCheck.h"
#include "services/update/WebNotices.h"
#include "system/FolderItemExtension.h"
#include "ui/window/CoreBasicUI.h"
#include "windows/update/BusinessAppMenu.h"
#include "windows/update/UpdateWindows.h"

namespace Startup {

StartupOptionsTVXRef xStartupOptions;
bool CachedDebugMode = false;
bool SparkleLoaded = false;
bool ApplicationStartupHandled = false;
std::unique_ptr<TimerCheckWebGlobal> xTimerCheckGlobalWeb;

namespace {

constexpr const char* kProductName = "Orvanel";
constexpr const char* kMakerName = "Tarvex Software, Inc.";
constexpr int64_t kMinimumFreeBytes = 100000000;
// Twelve hours: 12 x 60 x 60 x 1000 = 43,200,000 milliseconds.
constexpr int64_t kNoticePeriodMs = 43200000;

// The function-local static exists from the first call on, and the reference lets the test setter
// replace it. Empty means that the normal dialog is used.
std::function<void(const std::string&)>& MessagePresenter() {
    static std::function<void(const std::string&)> presenter;
    return presenter;
}

std::function<VolumeSpace()>& VolumeSpaceQuery() {
    static std::function<VolumeSpace()> query;
    return query;
}

std::string Message(const std::string& header, const std::string& body) {
    return header + "\n\n" + body;
}

std::string DamagedCopyBody() {
    return std::string("This copy of ") + kProductName +
           " is likely damaged. Please download and install a fresh copy from the " + kMakerName +
           " web site.";
}

// The preferences live on this volume, so it is the one that must not be full.
VolumeSpace PreferencesVolumeSpace() {
    if (VolumeSpaceQuery()) return VolumeSpaceQuery()();
    QStorageInfo storage(
        QString::fromStdString(platform::Preferences::PreferencesFolder().string()));
    // Qt can fail to find a volume for the folder; the root volume is then measured instead.
    if (!storage.isValid()) storage = QStorageInfo::root();
    std::string name = storage.displayName().toStdString();
    // bytesAvailable counts what the current user may use, and gives -1 for an invalid volume,
    // which fails the later comparison.
    return {storage.bytesAvailable(), name};
}

bool FileIsReadable(const fw::FolderItemRef& item) {
    return item && item->Exists() && ::access(item->NativePath().c_str(), R_OK) == 0;
}

// Reads a list of names, one per line, and looks for each in the support folder. The first name
// that fails is reported and ends the check; an empty list passes.
bool InventoryCheck() {
    const std::string messageA = Message(
        "Orvanel could not be launched as the internal resource inventory file could not be "
        "found or read.",
        DamagedCopyBody());
    const fw::FolderItemRef inventory =
        FolderItemExtension::GetLocalSupportFileTVX(false, "ResourceInventory.txt");
    fw::Text contents;
    if (!inventory || !inventory->Exists() ||
        !FolderItemExtension::ReadContentsSmartTVX(inventory, contents, std::nullopt, false, true,
                                                   true)) {
        ShowMessage(messageA);
        return false;
    }
    const fw::FolderItemRef resources = FolderItemExtension::GetLocalSupportFileTVX(false);
    const std::string text = contents.bytes;
    size_t start = 0;
    // With "a\nb" (size 3) the passes start at 0 and 2, and the next start, 4, ends the loop, so a
    // last line without a newline still counts. With "a\n" the second pass yields an empty name,
    // which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        if (!resources || !FileIsReadable(resources->Child(name))) {
            ShowMessage(Message("Orvanel could not be launched as the internal resource \"" + name +
                                    "\" was missing or could not be read.",
                                DamagedCopyBody()));
            return false;
        }
    }
    return true;
}

// The constant false lets a check return this call directly. The log line is written first because
// the message waits for the user.
bool FailWithLoggedMessage(const std::string& logLine, const std::string& header,
                           const std::string& body) {
    fw::System::DebugLog(logLine);
    ShowMessage(Message(header, body));
    return false;
}

bool FreeSpaceCheck() {
    const VolumeSpace volume = PreferencesVolumeSpace();
    // Exactly 100,000,000 bytes is enough; 99,999,999 stops start-up.
    if (volume.freeBytes >= kMinimumFreeBytes) return true;
    return FailWithLoggedMessage(
        "Failed to launch: Insufficient boot volume free disk space!",
        std::string("A minium of 100 MB of free hard drive space is required on the startup "
                    "disk \"") +
            volume.displayName + "\" to use " + kProductName + ".",
        "Please free up disk space and try again.");
}

void FillHelpMenuTexts() {
    for (const auto& item : {std::shared_ptr<fw::MenuItem>(HelpAbout()), HelpHelp()}) {
        // A missing item ends the stage with an exception instead of a false result.
        if (!item) throw fw::NilObjectException("A Help menu item is missing");
        item->SetText(GlobalLocalization::LocalizeTVX(item->Text(), {kProductName}));
    }
}

// Finds the item by identity, not by text, and does nothing when it is null or has no parent.
void RemoveFromMenuBar(const std::shared_ptr<fw::MenuItem>& item) {
    if (!item || !item->Parent()) return;
    fw::MenuItem& parent = *item->Parent();
    for (int64_t i = 0; i < parent.Count(); ++i) {
        if (parent.Item(i) == item) {
            parent.Remove(i);
            return;
        }
    }
}

bool ExecutableCheck() {
    const fw::FolderItemRef executable = App::Current().ExecutableFile();
    if (executable && executable->Exists()) return true;
    const std::string text =
        "This application was unable to find the executable file from where it was launched.";
    return FailWithLoggedMessage(text, text,
                                 std::string("Please report this error to ") + kMakerName +
                                     " along with details about the installation of this "
                                     "application.");
}

bool BuildDateCheck() {
    if (App::BuildDate()) return true;
    const std::string text = "Unable to determine build date for this application.";
    return FailWithLoggedMessage(text, text, "Please redownload this program.");
}

}  // namespace

void ShowMessage(const std::string& text) {
    if (MessagePresenter()) {
        MessagePresenter()(text);
        return;
    }
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

// A style whose palette draws an unfocused selection like a focused one gets a grey of the
// same lightness for it, so that the user can tell where the keyboard is.
void StandardInitialize_LoadColors() {
    const QPalette palette = QApplication::palette();
    const QColor focused = palette.color(QPalette::Active, QPalette::Highlight);
    QColor unfocused = palette.color(QPalette::Inactive, QPalette::Highlight);
    // Hue and saturation 0 make a grey, never darker than 160: a highlight of lightness 120 gives
    // 160, one of 200 stays at 200.
    if (unfocused == focused) unfocused = QColor::fromHsl(0, 0, std::max(focused.lightness(), 160));
    CoreBasicUI::InactiveHighlightColor = fw::Colors::FromQColor(unfocused);
    CoreBasicUI::DarkHighlightColor = fw::Colors::FromQColor(focused);
}

// A null options pointer only skips the inventory check here; the later stages need a real object.
bool LoadEssentials(const StartupOptionsTVXRef& options) {
    xStartupOptions = options;
    StandardInitialize_LoadColors();
    GlobalMethods::MasterRandom = std::make_shared<fw::Random>();
    BugReporter::Initialize();
    if (xStartupOptions && xStartupOptions->CheckInventory && !InventoryCheck()) return false;
    SettingsProblems::Install();
    platform::Preferences::RemoveInterruptedSaves(CorePreferences::kAppDomain);
    // The store is not loaded yet, so the flag is read straight from the domain.
    CachedDebugMode = CorePreferences::GetPrefsBoolValue("ShowDebugMenu", "", true);
    return true;
}

bool StandardInitialize() {
    // Until this has run, the getters ignore stored values unless told otherwise, so it comes
    // first in this stage.
    CorePreferences::Load();
    if (GlobalMethods::DebuggingEnabledTVX()) {
        fw::System::DebugLog("Debugging Enabled: " + GlobalMethods::GetBundleName());
    }
    if (!FreeSpaceCheck()) return false;
    UpdateWindows::InstallHooks();
    CoreWhiteLabel::CreateWebNoticeChecker();
    FillHelpMenuTexts();
    // The item goes together with its divider, so no separator is left without its entry.
    if (!xStartupOptions->HasOnlineHelp) {
        RemoveFromMenuBar(HelpHelp());
        RemoveFromMenuBar(HelpDividerSection4());
    }
    if (!ExecutableCheck() || !BuildDateCheck()) return false;
    StandardInitialize_ConfigureSU();
    BugReporter::CrashLogCheck();
    CoreWhiteLabel::StartupExtras();
    return true;
}

void StandardInitialize_ConfigureSU() {
    if (!xStartupOptions->UpdateCheckingAllowed) RemoveFromMenuBar(HelpCheckforUpdates());
    // ConfigureSU is called even when checking is forbidden, so that SparkleLoaded is set in both
    // cases.
    SparkleLoaded = UpdateCheck::ConfigureSU(xStartupOptions->UpdateCheckingAllowed,
                                             xStartupOptions->AllowSparkle);
}

void Finalize() {
    // The timer gets a function, not the flag's value: the flag is still false here and turns true
    // near the end of this method.
    xTimerCheckGlobalWeb =
        std::make_unique<TimerCheckWebGlobal>([] { return ApplicationStartupHandled; });
    const bool checkUpdates = CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup") &&
                              xStartupOptions->UpdateCheckingAllowed;
    if (checkUpdates) CoreBasicUI::ShowCheckForUpdates("", true);
    UpdateCheck::SetAutomaticChecks(checkUpdates);
    if (xStartupOptions->AllowAskToRate) CoreBasicUI::AskToRate();
    // This preference is stored in the negative: true turns the notices off.
    const bool checkNotices = xStartupOptions->WebNoticeCheckingAllowed &&
                              !CorePreferences::GetPrefsBoolValue("WebNoticesCheckDisabled");
    if (checkNotices) CoreWhiteLabel::CheckForWebNotices();
    // Always armed: each firing reads both switches afresh.
    xTimerCheckGlobalWeb->SetPeriod(kNoticePeriodMs);
    xTimerCheckGlobalWeb->SetMode(fw::Timer::Mode::Multiple);
    // Set after the launch checks, so a firing during them is ignored, and before
    // EventLoadedPrefs, so whatever that runs finds start-up marked complete.
    ApplicationStartupHandled = true;
    App::Current().EventLoadedPrefs();
}

// An empty function brings the normal dialog back.
void SetMessagePresenterForTesting(std::function<void(const std::string&)> presenter) {
    MessagePresenter() = std::move(presenter);
}

void SetVolumeSpaceQueryForTesting(std::function<VolumeSpace()> query) {
    VolumeSpaceQuery() = std::move(query);
}

// Leaves the presenter and the volume query in place; a test clears those through their own
// setters.
void ResetForTesting() {
    xStartupOptions.reset();
    CachedDebugMode = false;
    SparkleLoaded = false;
    ApplicationStartupHandled = false;
    xTimerCheckGlobalWeb.reset();
    UpdateCheck::ResetForTesting();
    CoreWhiteLabel::xWebNoticeChecker.reset();
}

}  // namespace Startup
