/*
 * Builds the accessibility notice: an icon, a red requirement, an explanation and a panel with two
 * pages of instructions. The constructor sizes the window, creates the controls and centres it
 * last, while OnOpen picks the page for the running system. ShowNotice is the way in that leaves
 * an open notice alone; Shared hands out the open window or creates one.
 */
#include "windows/welcome/wndUniversal.h"

#include <string>

#include "fw/Colors.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "fw/Separator.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "windows/welcome/AccessGuide.h"
#include "windows/welcome/FrontScreenPlacement.h"

namespace {

// The width is the 398 point content plus 20 on either side; the height ends where the panel does,
// at 232 + 154 = 386.
constexpr int64_t kWidth = 438;
constexpr int64_t kHeight = 386;

const fw::Color kRed = fw::Colors::RGB(255, 0, 0);
const fw::Color kBlack = fw::Colors::RGB(0, 0, 0);

// An X11 desktop grants the access through its window manager, not through a settings pane.
const std::string kCurrentSystemSteps =
    "1) Orvanel moves windows through the X11 window manager.\n"
    "2) Run a window manager that supports EWMH (most desktops do).\n"
    "3) Use an X11 session: a Wayland session does not give this access.\n"
    "4) Press the button below to check the access again.";
const std::string kOlderSystemSteps =
    "1) Open the \"Universal Access\" preferences pane using the bottom below.\n\n"
    "2) Place a checkmark in the box labelled \"Enable access for assistive devices\".";
const std::string kRequirement =
    "Orvanel needs an X11 window manager that supports EWMH to move and resize windows!";
const std::string kExplanation =
    "This cannot be done automatically and requires your immediate action as it is necessary "
    "for Orvanel to operate.\n\n"
    "When this feature is enabled, it allows Orvanel to control the user interface on this "
    "computer programmatically.";

}  // namespace

wndUniversal::wndUniversal() : WindowTVX(fw::Window::Frame::Document) {
    HideMenuBarTVX();
    LayOutWindow();
    ApplicationIconCanvas1_ = new ApplicationIconCanvas(*this);
    ApplicationIconCanvas1_->Name = "ApplicationIconCanvas1";
    ApplicationIconCanvas1_->SetTransparent(true);
    // Centred across the window: (438 - 64) / 2 = 187.
    ApplicationIconCanvas1_->SetBounds(187, 14, 64, 64);
    BuildPages();
    BuildExplanation();
    // Centring reads the window's width and height, so it has to follow LayOutWindow.
    FrontScreenPlacement::CenterOnFrontWindowScreen(*this);
}

wndUniversal* wndUniversal::Shared() {
    if (auto* open = fw::Window::FirstOpen<wndUniversal>()) return open;
    return fw::Window::Create<wndUniversal>();
}

void wndUniversal::ShowNotice() {
    // Tested before calling Shared, which would return the open window and let Show act on it
    // again.
    if (fw::Window::FirstOpen<wndUniversal>() != nullptr) return;
    Shared()->Show("", false);
}

void wndUniversal::LayOutWindow() {
    SetTitle("Immediate Action Required!");
    MakeFixedSizeTVX(kWidth, kHeight);
}

void wndUniversal::BuildPages() {
    panOpenPrefs_ = new fw::PagePanel(*this);
    panOpenPrefs_->Name = "panOpenPrefs";
    // Set before the pages are built, because PlaceOnPage subtracts the panel's position from each
    // control's.
    panOpenPrefs_->SetBounds(20, 232, 398, 154);
    // Adds page 1, which BuildCurrentSystemPage fills; page 0 belongs to the older system's steps.
    panOpenPrefs_->AppendPanel();
    BuildCurrentSystemPage();
    BuildOlderSystemPage();
    // Page 0 is only the starting value; OnOpen replaces it.
    panOpenPrefs_->SetValue(0);
}

void wndUniversal::BuildCurrentSystemPage() {
    using AccessGuide::PlaceOnPage;
    // The braces fill a LabelStyle in field order: font, bold, colour, multiline. The positions
    // here and below are window coordinates, which PlaceOnPage converts.
    lblGettingStarted11_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted11",
                                {"SmallSystem", false, kBlack, true}, kCurrentSystemSteps);
    PlaceOnPage(*panOpenPrefs_, *lblGettingStarted11_, 1, 20, 250, 398, 84);
    lblGettingStarted111_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted111",
                                {"SmallSystem", true, kBlack, false}, "Instructions");
    // The heading ends at 232 + 14 = 246, just above the steps at 250, which end at 334 and so
    // clear the button at 346.
    PlaceOnPage(*panOpenPrefs_, *lblGettingStarted111_, 1, 20, 232, 398, 14);
    btnOpenUniversal11_ = AccessGuide::SetUpAccessButton(
        new fw::PushButton(*this, panOpenPrefs_), "btnOpenUniversal11", "Check Access Again");
    PlaceOnPage(*panOpenPrefs_, *btnOpenUniversal11_, 1, 95, 346, 265, 20);
}

void wndUniversal::BuildOlderSystemPage() {
    using AccessGuide::PlaceOnPage;
    lblGettingStarted1112_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted1112",
                                {"System", false, kBlack, true}, kOlderSystemSteps);
    // This page uses the larger "System" font, so its rows differ from page 1: the heading ends at
    // 249, the steps run from 254 to 339, and the button again starts at 346.
    PlaceOnPage(*panOpenPrefs_, *lblGettingStarted1112_, 0, 20, 254, 398, 85);
    lblGettingStarted1111_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted1111",
                                {"System", true, kBlack, false}, "Instructions");
    PlaceOnPage(*panOpenPrefs_, *lblGettingStarted1111_, 0, 20, 232, 398, 17);
    btnOpenUniversal_ =
        AccessGuide::SetUpAccessButton(new fw::PushButton(*this, panOpenPrefs_), "btnOpenUniversal",
                                       "Open Universal Access Preferences");
    PlaceOnPage(*panOpenPrefs_, *btnOpenUniversal_, 0, 90, 346, 259, 20);
}

void wndUniversal::BuildExplanation() {
    Label3_ = AccessGuide::SetUpLabel(new fw::Label(*this), "Label3", {"System", true, kRed, true},
                                      kRequirement);
    // SetUpLabel aligns its label to the left, so centring must come after it.
    Label3_->SetTextAlignment(fw::Label::Alignment::Center);
    Label3_->SetBounds(20, 90, 398, 34);
    Label4_ = AccessGuide::SetUpLabel(new fw::Label(*this), "Label4",
                                      {"SmallSystem", false, kBlack, true}, kExplanation);
    Label4_->SetBounds(20, 136, 398, 70);
    Separator1_ = new fw::Separator(*this);
    Separator1_->Name = "Separator1";
    // The line lies between the explanation, which ends at 136 + 70 = 206, and the panel, which
    // starts at 232.
    Separator1_->SetBounds(20, 218, 398, 2);
}

void wndUniversal::OnOpen() {
    // Gives page 1 from system level 10.9 on and page 0 below it.
    panOpenPrefs_->SetValue(AccessGuide::PageForRunningSystem());
}
