/*
 * Lays out a preferences pane for update checks and keeps its texts and progress bar in step with
 * the stored record of the last check. The constructor builds the controls and connects their
 * events, and Open then replaces the placeholder texts through LoadSettings. From there
 * UpdateFromStatus moves the pane between a busy view and an idle one. The idle texts come from
 * two preferences, the last message and the last check time, so these have to be up to date before
 * an end is reported.
 */
#include "windows/prefs/ccSoftwareUpdate.h"

#include "core/CorePreferences.h"
#include "core/ExtensionDate.h"
#include "core/GlobalLocalization.h"
#include "fw/Colors.h"
#include "fw/Date.h"
#include "fw/Label.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/Separator.h"
#include "services/update/UpdateCheck.h"
#include "ui/controls/CheckboxTVX.h"

namespace {

constexpr int64_t kDesignWidth = 481;
constexpr int64_t kDesignHeight = 218;
// Open applies this over the constructor's 218; the lowest control, the progress bar, ends at 178
// + 20 = 198, so both heights hold it.
constexpr int64_t kOpenHeight = 215;
constexpr int64_t kBigInfoIndex = 1;
const char* const kDescription =
    "Software Update checks for new and updated versions of ^0 by requesting information from "
    "our website.";
const char* const kProductName = "Orvanel";
const char* const kCheckAtStartupKey = "CheckUpdatesAtStartup";
const char* const kLastMessageKey = "SoftwareUpdateLastMsg";
const char* const kLastCheckKey = "SoftwareUpdateLastCheck";

fw::Label* MakeLabel(ccSoftwareUpdate& pane, const std::string& name, const std::string& text,
                     int64_t left, int64_t top, int64_t width, int64_t height) {
    auto* label = new fw::Label(pane);
    label->Name = name;
    label->SetText(text);
    label->SetBounds(left, top, width, height);
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    return label;
}

// The date from Now only serves as an object to fill: its moment is overwritten by the given
// seconds.
fw::DateRef DateOfSeconds(double totalSeconds) {
    fw::DateRef date = fw::Date::Now();
    date->SetTotalSeconds(totalSeconds);
    return date;
}

}  // namespace

// The program ships its English texts only, so every language reads these.
std::string ccSoftwareUpdate::kGUI_CheckUpdatesLaunch() {
    return "Check for updates on launch";
}
std::string ccSoftwareUpdate::kGUI_CheckNow() {
    return "Check Now";
}
std::string ccSoftwareUpdate::kGUI_LastCheck() {
    return "Last check:";
}
std::string ccSoftwareUpdate::kGUI_NotChecked() {
    return "Not checked.";
}
std::string ccSoftwareUpdate::kLocalDyn_LastCheckedDate() {
    return "Last Checked: ^0";
}

ccSoftwareUpdate::ccSoftwareUpdate(fw::ControlOwner& owner, fw::Control* parent)
    : ContainerTVX(owner, parent) {
    SetBounds(Left(), Top(), kDesignWidth, kDesignHeight);
    setAutoFillBackground(false);
    BuildControls();
    ConnectEvents();
}

void ccSoftwareUpdate::BuildControls() {
    lblDescription_ = MakeLabel(*this, "lblDescription", kDescription, 20, 14, 441, 34);
    lblDescription_->SetMultiline(true);
    lblDescription_->SetLocks(true, true, true, false);

    chkSUCheckAtStartup_ = new CheckboxTVX(*this);
    chkSUCheckAtStartup_->Name = "chkSUCheckAtStartup";
    chkSUCheckAtStartup_->SetCaption(kGUI_CheckUpdatesLaunch());
    chkSUCheckAtStartup_->SetBounds(20, 68, 441, 20);

    btnUpdateCheck_ = new fw::PushButton(*this);
    btnUpdateCheck_->Name = "btnUpdateCheck";
    btnUpdateCheck_->SetCaption(kGUI_CheckNow());
    btnUpdateCheck_->SetBounds(185, 104, 110, 20);

    Separator1_ = new fw::Separator(*this);
    Separator1_->Name = "Separator1";
    Separator1_->SetBounds(20, 140, 441, 4);
    Separator1_->SetLocks(true, true, true, false);

    // Not kept in a member: lblBigInfo finds it again by this name and Index, so both have to
    // match that lookup.
    fw::Label* bigInfo = MakeLabel(*this, "lblBigInfo", kGUI_LastCheck(), 20, 156, 74, 17);
    bigInfo->Index = kBigInfoIndex;
    bigInfo->SetTextAlignment(fw::Label::Alignment::Center);

    lblSoftwareUpdateBigStatus_ =
        MakeLabel(*this, "lblSoftwareUpdateBigStatus", kGUI_NotChecked(), 102, 156, 359, 17);
    lblSoftwareUpdateBigStatus_->SetLocks(true, true, true, false);

    // Shares the row at 178 with the small status label, so the two are shown in turn; hidden here
    // because the pane starts idle.
    progUpdates_ = new fw::ProgressBar(*this);
    progUpdates_->Name = "progUpdates";
    progUpdates_->SetBounds(103, 178, 358, 20);
    progUpdates_->SetValue(0);
    progUpdates_->SetMaximum(100);
    progUpdates_->SetVisible(false);
    progUpdates_->SetLocks(true, true, true, false);

    // The raw ^0 in this text stays only until LoadSettings writes the date or an empty text.
    lblSoftwareUpdateSmallStatus_ = MakeLabel(*this, "lblSoftwareUpdateSmallStatus",
                                              kLocalDyn_LastCheckedDate(), 102, 178, 359, 14);
    lblSoftwareUpdateSmallStatus_->SetTextFont("SmallSystem");
    lblSoftwareUpdateSmallStatus_->SetTextColor(fw::Colors::RGB(0x6B, 0x6B, 0x6B));
    lblSoftwareUpdateSmallStatus_->SetLocks(true, true, true, false);
}

void ccSoftwareUpdate::ConnectEvents() {
    chkSUCheckAtStartup_->Action.Handle([this] { chkSUCheckAtStartup_Action(); });
    btnUpdateCheck_->Action.Handle([this] { btnUpdateCheck_Action(); });
}

fw::Label* ccSoftwareUpdate::lblBigInfo(int64_t index) const {
    return dynamic_cast<fw::Label*>(FindControl("lblBigInfo", index));
}

void ccSoftwareUpdate::Open() {
    SetHeight(kOpenHeight);
    LoadSettings();
}

void ccSoftwareUpdate::Resizing() {
    CenterCheckButton();
}

void ccSoftwareUpdate::Resized() {
    CenterCheckButton();
}

// Integer division drops a half: (481 - 110) / 2 gives 185, the left edge BuildControls starts
// with.
void ccSoftwareUpdate::CenterCheckButton() {
    btnUpdateCheck_->SetLeft((Width() - btnUpdateCheck_->Width()) / 2);
}

void ccSoftwareUpdate::chkSUCheckAtStartup_Action() {
    // LoadSettings sets the box too; without this test a value just read could be written straight
    // back.
    if (assigning_values) return;
    CorePreferences::SetPrefsValue(kCheckAtStartupKey, chkSUCheckAtStartup_->Value(), false);
}

void ccSoftwareUpdate::btnUpdateCheck_Action() {
    CoreBasicUI::ShowCheckForUpdates("", false);
}

// Without a recorded check the large label's "Last check: Not checked." says it all; a second
// "never" beside it would only repeat it in other words.
std::string ccSoftwareUpdate::LastCheckedText() {
    const double seconds = CorePreferences::GetPrefsNumberValue(kLastCheckKey);
    // Zero stands for no record, so it must not reach DateOfSeconds, which would turn it into a
    // real date.
    if (seconds == 0) return "";
    return GlobalLocalization::LocalizeTVX(
        kLocalDyn_LastCheckedDate(),
        {ExtensionDate::NiceDateTVX(DateOfSeconds(seconds), true, true)});
}

// A check that ended without a recorded time (a failed first check) did not happen as far as
// the record goes: it reads as at opening rather than claiming the present moment.
std::string ccSoftwareUpdate::CheckEndedText() {
    const double seconds = CorePreferences::GetPrefsNumberValue(kLastCheckKey);
    // With zero seconds LastCheckedText returns an empty text; with a record the date below goes
    // in without the "Last Checked: " lead.
    if (seconds == 0) return LastCheckedText();
    return ExtensionDate::NiceDateTVX(DateOfSeconds(seconds), true, true);
}

void ccSoftwareUpdate::LoadSettings() {
    // Restoring the former value, not plain false, keeps the guard up if the caller had already
    // set it.
    const bool before = assigning_values;
    assigning_values = true;
    // Uses the label's own text as the template. Once the first call has filled in the name there
    // is no ^0 left, so a repeated LoadSettings leaves the sentence as it is.
    lblDescription_->SetText(
        GlobalLocalization::LocalizeTVX(lblDescription_->Text(), {kProductName}));
    lblSoftwareUpdateBigStatus_->SetText(CorePreferences::GetPrefsStrValue(kLastMessageKey));
    lblSoftwareUpdateSmallStatus_->SetText(LastCheckedText());
    chkSUCheckAtStartup_->SetValue(CorePreferences::GetPrefsBoolValue(kCheckAtStartupKey));
    assigning_values = before;
}

void ccSoftwareUpdate::UpdateFromStatus(int64_t value, int64_t maximum, bool busy,
                                        const std::string& status) {
    // Bar and small label take turns, and the button is disabled while a check runs so that it
    // cannot start a second one. Busy with 30 of 120, for example, shows the bar a quarter full.
    lblSoftwareUpdateSmallStatus_->SetVisible(!busy);
    progUpdates_->SetVisible(busy);
    btnUpdateCheck_->SetEnabled(!busy);
    if (busy) {
        lblSoftwareUpdateBigStatus_->SetText(status);
        progUpdates_->SetValue(value);
        progUpdates_->SetMaximum(maximum);
        return;
    }
    lblSoftwareUpdateBigStatus_->SetText(CorePreferences::GetPrefsStrValue(kLastMessageKey));
    lblSoftwareUpdateSmallStatus_->SetText(CheckEndedText());
    // Back to the 0 of 100 that BuildControls set, so no old progress stays in the hidden bar.
    progUpdates_->SetValue(0);
    progUpdates_->SetMaximum(100);
}
