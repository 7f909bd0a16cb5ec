// The preferences window's software update pane: what the update check does, whether to check
// at every launch, a Check Now button, and the outcome of the last check or the progress of the
// running one. It checks nothing itself: the update checkers report to UpdateFromStatus.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window/ContainerTVX.h"

namespace fw {
class Label;
class ProgressBar;
class PushButton;
class Separator;
}  // namespace fw
class CheckboxTVX;

class ccSoftwareUpdate : public ContainerTVX {
public:
    explicit ccSoftwareUpdate(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    fw::Label* lblDescription() const { return lblDescription_; }
    CheckboxTVX* chkSUCheckAtStartup() const { return chkSUCheckAtStartup_; }
    fw::PushButton* btnUpdateCheck() const { return btnUpdateCheck_; }
    fw::Separator* Separator1() const { return Separator1_; }
    // The member of the pane's label group; nullptr for an index the pane does not hold.
    fw::Label* lblBigInfo(int64_t index) const;
    fw::Label* lblSoftwareUpdateBigStatus() const { return lblSoftwareUpdateBigStatus_; }
    fw::ProgressBar* progUpdates() const { return progUpdates_; }
    fw::Label* lblSoftwareUpdateSmallStatus() const { return lblSoftwareUpdateSmallStatus_; }

    void chkSUCheckAtStartup_Action();
    void btnUpdateCheck_Action();
    // Fills the controls from the stored settings and the stored outcome of the last check.
    void LoadSettings();
    // Busy: shows the status text and the progress (a maximum of 0 is indeterminate). Not
    // busy: shows the stored outcome of the last check; the other values are not read.
    void UpdateFromStatus(int64_t value, int64_t maximum, bool busy, const std::string& status);

    // The pane's localisable texts, read anew at every call.
    static std::string kGUI_CheckUpdatesLaunch();
    static std::string kGUI_CheckNow();
    static std::string kGUI_LastCheck();
    static std::string kGUI_NotChecked();
    static std::string kLocalDyn_LastCheckedDate();

    // True while LoadSettings puts stored values into the controls.
    bool assigning_values = false;

protected:
    void Open() override;
    void Resizing() override;
    void Resized() override;

private:
    void BuildControls();
    void ConnectEvents();
    void CenterCheckButton();
    // "Last Checked: " and the date of the last recorded check; empty when none is recorded.
    static std::string LastCheckedText();
    // The date of the last recorded check alone, or LastCheckedText when none is recorded.
    static std::string CheckEndedText();

    fw::Label* lblDescription_ = nullptr;
    CheckboxTVX* chkSUCheckAtStartup_ = nullptr;
    fw::PushButton* btnUpdateCheck_ = nullptr;
    fw::Separator* Separator1_ = nullptr;
    fw::Label* lblSoftwareUpdateBigStatus_ = nullptr;
    fw::ProgressBar* progUpdates_ = nullptr;
    fw::Label* lblSoftwareUpdateSmallStatus_ = nullptr;
};
