/*
 * Builds and paints a fixed window of 533 by 285 that greets the user and explains what access the
 * program needs. The constructor fixes the size, creates the controls and centres the window, so
 * the opening and painting code can use the control pointers without a null check. The lower part
 * is a panel with two pages, and OnOpen picks the page for the running system. OnPaint draws the
 * backdrop itself from the bounds of panMain_, which stays transparent and only marks out the
 * light area.
 */
#include "windows/welcome/wndWelcome.h"

#include <string>

#include "app/ImageResources.h"
#include "fw/Canvas.h"
#include "fw/Colors.h"
#include "fw/Graphics.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "ui/controls/ExtensionGraphics.h"
#include "windows/welcome/AccessGuide.h"
#include "windows/welcome/FrontScreenPlacement.h"

namespace {

constexpr int64_t kWidth = 533;
constexpr int64_t kHeight = 285;
constexpr int64_t kIconSize = 384;
// Negative, so the icon is cut off by the left edge: of its 384 columns 114 fall outside and 270
// remain in the window.
constexpr int64_t kIconLeft = -114;
// The light panel stops this far above the bottom of its frame.
constexpr int64_t kPanelFillInset = 5;

const fw::Color kRed = fw::Colors::RGB(255, 0, 0);
const fw::Color kBlack = fw::Colors::RGB(0, 0, 0);

const std::string kIntroduction =
    "Orvanel allows you to automatically resize and reposition windows in one or all "
    "applications! Keep your user experience as organized as possible and optimize your "
    "workflow.\n\n"
    "Windows can be adjusted on-the fly as they are opened, resized, moved, come into focus, "
    "are restored from the taskbar, when the parent application is shown or hidden, and "
    "more.\n\n"
    "When open, Orvanel appears in your system tray, usually near the clock. Simply click the "
    "icon and choose \"Main Window\" to get started.";
const std::string kOlderSystemNote =
    "Important: In the Universal Access preferences pane \"Enable access for assistive devices\" "
    "must be enabled to use Orvanel!";
// An X11 desktop grants the access through its window manager, not through a settings pane.
const std::string kCurrentSystemNote =
    "Important: Orvanel needs an X11 session whose window manager supports EWMH to move and "
    "resize windows.";

}  // namespace

wndWelcome::wndWelcome() : WindowTVX(fw::Window::Frame::Document) {
    HideMenuBarTVX();
    LayOutWindow();
    BuildIntroduction();
    BuildPages();
    // Comes last, when LayOutWindow has already given the window its final size.
    FrontScreenPlacement::CenterOnFrontWindowScreen(*this);
}

wndWelcome* wndWelcome::Shared() {
    if (auto* open = fw::Window::FirstOpen<wndWelcome>()) return open;
    return fw::Window::Create<wndWelcome>();
}

void wndWelcome::LayOutWindow() {
    SetTitle("Welcome to Orvanel");
    MakeFixedSizeTVX(kWidth, kHeight);
}

// panMain_ must exist before the first paint, because OnPaint and PaintFadedIcon's caller read its
// bounds for the light area and its frame.
void wndWelcome::BuildIntroduction() {
    panMain_ = new fw::Canvas(*this);
    panMain_->Name = "panMain";
    panMain_->SetTransparent(true);
    panMain_->SetBounds(20, 14, 493, 251);

    lblWelcome_ =
        AccessGuide::SetUpLabel(new fw::Label(*this), "lblWelcome", {"System", true, kBlack, false},
                                "Getting Started with Orvanel");
    lblWelcome_->SetBounds(32, 27, 469, 17);
    lblGettingStarted_ =
        AccessGuide::SetUpLabel(new fw::Label(*this), "lblGettingStarted",
                                {"SmallSystem", false, kBlack, true}, kIntroduction);
    lblGettingStarted_->SetBounds(32, 52, 469, 126);
}

// Page 0 holds the note and button for older systems, page 1 those for an X11 desktop; AppendPanel
// must run before anything is placed on page 1. The positions are in window coordinates, not
// relative to the panel: the buttons sit at 230 although the panel is only 75 high, and 230 + 20 =
// 250 still ends above its bottom at 190 + 75 = 265.
void wndWelcome::BuildPages() {
    panOpenPrefs_ = new fw::PagePanel(*this);
    panOpenPrefs_->Name = "panOpenPrefs";
    panOpenPrefs_->SetBounds(20, 190, 493, 75);
    panOpenPrefs_->AppendPanel();

    btnOpenUniversal_ =
        AccessGuide::SetUpAccessButton(new fw::PushButton(*this, panOpenPrefs_), "btnOpenUniversal",
                                       "Open Universal Access Preferences");
    AccessGuide::PlaceOnPage(*panOpenPrefs_, *btnOpenUniversal_, 0, 146, 230, 240, 20);
    lblGettingStarted1_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted1",
                                {"SmallSystem", true, kRed, true}, kOlderSystemNote);
    AccessGuide::PlaceOnPage(*panOpenPrefs_, *lblGettingStarted1_, 0, 32, 190, 469, 28);
    lblGettingStarted11_ =
        AccessGuide::SetUpLabel(new fw::Label(*this, panOpenPrefs_), "lblGettingStarted11",
                                {"SmallSystem", true, kRed, true}, kCurrentSystemNote);
    AccessGuide::PlaceOnPage(*panOpenPrefs_, *lblGettingStarted11_, 1, 32, 190, 469, 28);
    btnOpenUniversal1_ = AccessGuide::SetUpAccessButton(new fw::PushButton(*this, panOpenPrefs_),
                                                        "btnOpenUniversal1", "Check Access Again");
    AccessGuide::PlaceOnPage(*panOpenPrefs_, *btnOpenUniversal1_, 1, 134, 230, 265, 20);
    // A defined page until OnOpen replaces it with the one for the running system.
    panOpenPrefs_->SetValue(0);
}

void wndWelcome::OnOpen() {
    panOpenPrefs_->SetValue(AccessGuide::PageForRunningSystem());
}

// The order matters, as later steps cover earlier ones: backdrop, light panel, icon, then the
// frame, which is drawn last so that the icon cannot hide its lines.
void wndWelcome::OnPaint(fw::Graphics& g) {
    g.SetForeColor(fw::Colors::RGB(232, 232, 232));
    g.FillRect(0, 0, g.Width() - 1, g.Height() - 1);
    g.SetForeColor(fw::Colors::RGB(245, 245, 245));
    // With the bounds 20, 14, 493, 251 the fill is 246 high, while the frame below runs one pixel
    // outside the bounds, from 19, 13 with a size of 495 by 253.
    g.FillRect(panMain_->Left(), panMain_->Top(), panMain_->Width(),
               panMain_->Height() - kPanelFillInset);
    PaintFadedIcon(g);
    g.SetForeColor(fw::Colors::ControlShadowColor());
    g.DrawRect(panMain_->Left() - 1, panMain_->Top() - 1, panMain_->Width() + 2,
               panMain_->Height() + 2);
}

// The faded copies are made at each paint; without the normal image there is no icon to fade.
void wndWelcome::PaintFadedIcon(fw::Graphics& g) {
    const fw::PictureRef normal = picAppIcon_384x384();
    if (!normal) return;
    const fw::PictureRef doubled = picAppIcon_384x3842x();
    // A missing double-resolution image is no obstacle: the picture is then made from the normal
    // one alone.
    const PictureTVXRef faded =
        PictureTVX::Make(ExtensionGraphics::MakeDisabledTVX(normal),
                         doubled ? ExtensionGraphics::MakeDisabledTVX(doubled) : nullptr);
    // The icon is taller than the window, so this is negative: 285 - 384 = -99, halved to about
    // -49, which cuts about the same amount off the top and the bottom.
    const auto top = (Height() - kIconSize) / 2;
    // The cast drops the fraction, so a ratio of 1.5 is drawn at scale 1.
    const auto scale = static_cast<int64_t>(devicePixelRatioF());
    ExtensionGraphics::DrawPictureTVX(g, faded, kIconLeft, top, scale);
}
