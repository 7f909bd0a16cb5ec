/*
 * Builds a small fixed-size prompt, fills in its texts when it opens and turns each of its three
 * buttons into a stored answer or a plain close. The constructor lays out the window and creates
 * the controls with ^0 and ^1 marks in their texts; OnOpen later replaces the marks with the
 * product name and the days of use. Two of the buttons write a preference before closing, while
 * the third closes without writing one.
 */
#include "windows/rate/wndRate.h"

#include <cmath>
#include <string>

#include "app/App.h"
#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "fw/Colors.h"
#include "fw/Date.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "ui/controls/ApplicationIconCanvas.h"

namespace {

constexpr int64_t kWidth = 500;
constexpr int64_t kHeight = 205;
constexpr const char* kProductName = "Orvanel";

fw::Label* MakeLabel(wndRate& window, const std::string& name, const std::string& font, bool bold,
                     const std::string& text) {
    auto* label = new fw::Label(window);
    label->Name = name;
    label->SetTextFont(font);
    label->SetBold(bold);
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    label->SetTextAlignment(fw::Label::Alignment::Left);
    label->SetMultiline(true);
    label->SetSelectable(false);
    label->SetText(text);
    return label;
}

}  // namespace

// The size is set in LayOutWindow before the window is centred, since the centre position depends
// on it.
wndRate::wndRate() : WindowTVX(fw::Window::Frame::Document) {
    HideMenuBarTVX();
    LayOutWindow();
    BuildControls();
    SetWindowCenterTVX();
}

int64_t wndRate::DaysOfUse(double firstUseSeconds, double nowSeconds) {
    // Seconds to minutes, hours, then days. 1,252,800 seconds make 14.5 days and give 14; a first
    // use 43,200 seconds ahead makes -0.5 and gives 0.
    const double days = (nowSeconds - firstUseSeconds) / 60 / 60 / 24;
    return static_cast<int64_t>(std::trunc(days));
}

void wndRate::LayOutWindow() {
    SetTitle("");
    MakeFixedSizeTVX(kWidth, kHeight);
}

void wndRate::BuildControls() {
    cvsAppIcon_ = new ApplicationIconCanvas(*this);
    cvsAppIcon_->Name = "cvsAppIcon";
    cvsAppIcon_->SetBounds(20, 14, 64, 64);
    lblBigInfo_ = MakeLabel(*this, "lblBigInfo", "System", true,
                            "If you enjoy using ^0, would you mind taking a moment to rate it? It "
                            "won't take more than a minute. Thanks for your support!");
    lblBigInfo_->SetBounds(96, 14, 384, 51);
    lblSmallInfo_ = MakeLabel(*this, "lblSmallInfo", "SmallSystem", false,
                              "You have been using ^0 for ^1 days.");
    lblSmallInfo_->SetBounds(96, 77, 372, 14);
    btnDontAskAgain_ =
        MakeButton("btnDontAskAgain", "Don't Ask Again", &wndRate::btnDontAskAgain_Action);
    btnDontAskAgain_->SetBounds(20, 165, 134, 20);
    btnNotNow_ = MakeButton("btnNotNow", "Not Now", &wndRate::btnNotNow_Action);
    btnNotNow_->SetBounds(302, 165, 86, 20);
    btnNotNow_->SetCancel(true);
    btnRate_ = MakeButton("btnRate", "Rate", &wndRate::btnRate_Action);
    btnRate_->SetBounds(400, 165, 80, 20);
    btnRate_->SetDefault(true);
}

fw::PushButton* wndRate::MakeButton(const char* name, const char* caption,
                                    void (wndRate::*handler)(fw::PushButton&)) {
    auto* button = new fw::PushButton(*this);
    button->Name = name;
    button->SetTextFont("System");
    button->SetCaption(caption);
    // The handler is a member pointer, so one builder serves all three buttons. The lambda holds
    // plain pointers to the window and the button and must not run after either is gone.
    button->Action.Handle([this, button, handler] { (this->*handler)(*button); });
    return button;
}

void wndRate::OnOpen() {
    const fw::DateRef now = fw::Date::Now();
    // The fallback for a first-use date that is not stored is the current moment. It is read just
    // after now, so the difference is about zero and the day count is cut to 0.
    const fw::DateRef firstUse =
        CorePreferences::GetPrefsDateValue(CorePreferences::kFirstUseDateKey, fw::Date::Now());
    const int64_t days = DaysOfUse(firstUse->TotalSeconds(), now->TotalSeconds());
    // The label's own text serves as the template, so the marks can be replaced only once per
    // window.
    lblBigInfo_->SetText(GlobalLocalization::LocalizeTVX(lblBigInfo_->Text(), {kProductName}));
    lblSmallInfo_->SetText(GlobalLocalization::LocalizeTVX(lblSmallInfo_->Text(),
                                                           {kProductName, std::to_string(days)}));
}

void wndRate::btnRate_Action(fw::PushButton&) {
    App::OpenURL(kReviewAddress);
    // Recorded on the click itself, whether or not a review is then written in the browser.
    CorePreferences::SetPrefsValue("HasRated", true, false);
    Close();
}

// Stores no answer, unlike the other two buttons.
void wndRate::btnNotNow_Action(fw::PushButton&) {
    Close();
}

void wndRate::btnDontAskAgain_Action(fw::PushButton&) {
    CorePreferences::SetPrefsValue("AppStoreRateDontAskAgain", true, false);
    Close();
}
