/*
 * Builds a fixed-size window with an icon and four centred labels, and fills in the texts when it
 * opens. The constructor sizes the window, adds the controls and positions it last, when its size
 * is final. Opening takes the version and the rights text from the application and puts the
 * current year into the rights line. The version template and the year replacement are static and
 * need no window.
 */
#include "windows/about/wndAbout.h"

#include <QKeyEvent>
#include <cstdio>

#include "app/App.h"
#include "core/GlobalLocalization.h"
#include "fw/Colors.h"
#include "fw/Control.h"
#include "fw/Date.h"
#include "fw/Keys.h"
#include "fw/Label.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "windows/welcome/FrontScreenPlacement.h"

namespace {

constexpr int64_t kWidth = 284;
constexpr int64_t kHeight = 226;
const std::string kYearMark = "[THIS_YEAR]";

// The caller still has to set the bounds and the text.
fw::Label* MakeLabel(wndAbout& window, const std::string& name, const std::string& font,
                     int64_t size, bool multiline) {
    auto* label = new fw::Label(window);
    label->Name = name;
    label->SetTextFont(font);
    label->SetTextSize(size);
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    label->SetTextAlignment(fw::Label::Alignment::Center);
    label->SetMultiline(multiline);
    label->SetSelectable(true);
    return label;
}

// Shorter years are padded with zeros, so 987 gives "0987"; a longer one keeps all its digits. The
// buffer holds the longest 64-bit value with its sign and terminator.
std::string FourDigits(int64_t year) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(year));
    return digits;
}

}  // namespace

wndAbout::wndAbout() : WindowTVX(fw::Window::Frame::Document) {
    HideMenuBarTVX();
    LayOutWindow();
    BuildControls();
    FrontScreenPlacement::CenterOnFrontWindowScreen(*this);
}

std::string wndAbout::kLocal_Version(const std::string&) {
    return "Version ^0";
}

std::string wndAbout::RightsForYear(const std::string& rights, int64_t year) {
    const std::string digits = FourDigits(year);
    std::string filled = rights;
    // Each search resumes behind the digits just inserted, so they are not scanned again. With the
    // mark at 4, the four digits fill 4 to 7 and the search goes on at 8. Text without the mark
    // comes back unchanged.
    for (size_t at = filled.find(kYearMark); at != std::string::npos;
         at = filled.find(kYearMark, at + digits.size())) {
        filled.replace(at, kYearMark.size(), digits);
    }
    return filled;
}

void wndAbout::LayOutWindow() {
    SetTitle("");
    MakeFixedSizeTVX(kWidth, kHeight);
}

void wndAbout::BuildControls() {
    cvsAppIcon_ = new ApplicationIconCanvas(*this);
    cvsAppIcon_->Name = "cvsAppIcon";
    cvsAppIcon_->SetAcceptFocus(false);
    cvsAppIcon_->SetBounds(110, 8, 64, 64);
    lblAppName_ = MakeLabel(*this, "lblAppName", "System", 14, false);
    lblAppName_->SetBold(true);
    lblAppName_->SetBounds(24, 84, 236, 18);
    lblAppVersion_ = MakeLabel(*this, "lblAppVersion", "SmallSystem", 10, false);
    lblAppVersion_->SetBounds(24, 110, 236, 13);
    lblAppInfo_ = MakeLabel(*this, "lblAppInfo", "SmallSystem", 0, true);
    lblAppInfo_->SetBounds(24, 131, 236, 42);
    lblCopyright_ = MakeLabel(*this, "lblCopyright", "SmallSystem", 10, true);
    lblCopyright_->SetBounds(24, 180, 236, 26);
}

void wndAbout::OnOpen() {
    // The year is read at opening, so a window left open past New Year keeps the old one.
    const fw::DateRef now = fw::Date::Now();
    IncludeInWindowMenu = false;
    lblAppVersion_->SetText(
        GlobalLocalization::LocalizeTVX(kLocal_Version(), {App::Current().ShortVersion()}));
    lblAppName_->SetText("Orvanel");
    lblCopyright_->SetText(RightsForYear(App::Current().LongVersion(), now->Year()));
    lblAppInfo_->SetText(
        "Automatically position application windows to predefined positions to maintain order "
        "during your user experience.");
}

void wndAbout::keyPressEvent(QKeyEvent* event) {
    const std::string key = fw::KeyText(*event);
    // Some keys, such as Shift alone, carry no text, so the length is checked before the first
    // character is read.
    if (!key.empty() && key[0] == fw::keys::kEscape) {
        Close();
        return;
    }
    WindowTVX::keyPressEvent(event);
}
