/*
 * Builds the notice window and turns the user's answer into entries in two stored lists. The
 * button handlers do their own part and then call Close, and OnClose adds ThisUUID to the
 * acknowledged list unless remindLater_ is set. ThisUUID must therefore hold the notice's id
 * before the window closes, by whichever route.
 */
#include "windows/update/wndWebNotice.h"

#include "fw/Colors.h"
#include "fw/Graphics.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "services/update/WebNotices.h"
#include "ui/controls/HTMLViewerTVX.h"

namespace {

constexpr const char* kAcknowledgedKey = "WebNoticesAcknowledged";
constexpr const char* kIgnoredKey = "WebNoticesIgnored";

// The frame around the viewer: 20 points from the sides, 42 from the top, 60 from the bottom.
constexpr int64_t kFrameLeft = 20;
constexpr int64_t kFrameTop = 42;
// Both sizes follow from the 700 by 550 window: 700 - 20 - 20 = 660 and 550 - 42 - 60 = 448.
constexpr int64_t kFrameWidth = 660;
constexpr int64_t kFrameHeight = 448;

fw::PushButton* MakeButton(wndWebNotice& window, const std::string& name,
                           const std::string& caption, int64_t left, int64_t width) {
    auto* button = new fw::PushButton(window);
    button->Name = name;
    button->SetCaption(caption);
    button->SetBounds(left, 510, width, 20);
    return button;
}

}  // namespace

wndWebNotice::wndWebNotice() : WindowTVX(fw::Window::Frame::Document) {
    SetTitle("");
    SetWidth(700);
    SetHeight(550);
    SetMinimumSize(640, 550);
    SetMaximumSize(32000, 32000);
    BuildControls();
    SetWindowCenterTVX();
}

void wndWebNotice::BuildControls() {
    lblBigInfo_ = new fw::Label(*this);
    lblBigInfo_->Name = "lblBigInfo";
    lblBigInfo_->SetText("Important notice from Tarvex Software!");
    lblBigInfo_->SetBounds(20, 14, 660, 17);
    lblBigInfo_->SetBold(true);
    lblBigInfo_->SetTextColor(fw::Colors::RGB(0xFF, 0, 0));
    lblBigInfo_->SetTextAlignment(fw::Label::Alignment::Center);
    lblBigInfo_->SetMultiline(true);
    lblBigInfo_->SetLocks(true, true, true, false);

    htmlMessage_ = new HTMLViewerTVX(*this);
    htmlMessage_->Name = "htmlMessage";
    // The viewer sits one point inside the frame on each side (21, 43, 658 by 446), which leaves
    // the border drawn by OnPaint visible.
    htmlMessage_->SetBounds(kFrameLeft + 1, kFrameTop + 1, kFrameWidth - 2, kFrameHeight - 2);
    htmlMessage_->SetLocks(true, true, true, true);

    btnIgnore_ = MakeButton(*this, "btnIgnore", "Ignore", 20, 80);
    btnIgnore_->SetLocks(true, false, false, true);
    btnRemindMeLater_ = MakeButton(*this, "btnRemindMeLater", "Remind Later", 473, 115);
    btnRemindMeLater_->SetLocks(false, false, true, true);
    btnDone_ = MakeButton(*this, "btnDone", "Done", 600, 80);
    btnDone_->SetLocks(false, false, true, true);

    btnIgnore_->Action.Handle([this] { btnIgnore_Action(); });
    btnRemindMeLater_->Action.Handle([this] { btnRemindMeLater_Action(); });
    btnDone_->Action.Handle([this] { btnDone_Action(); });
}

void wndWebNotice::OnPaint(fw::Graphics& g) {
    const fw::Color before = g.ForeColor();
    // Taken from the viewer's present bounds, not the constants, because its locks stretch it with
    // the window. At the starting size this gives back 20, 42, 660 and 448.
    const int64_t left = htmlMessage_->Left() - 1;
    const int64_t top = htmlMessage_->Top() - 1;
    const int64_t width = htmlMessage_->Width() + 2;
    const int64_t height = htmlMessage_->Height() + 2;
    g.SetForeColor(fw::Colors::RGB(0xFF, 0xFF, 0xFF));
    g.FillRect(left, top, width, height);
    // The border comes after the fill, which covers the same rectangle and would paint over it.
    g.SetForeColor(fw::Colors::RGB(0xB3, 0xB3, 0xB3));
    g.DrawRect(left, top, width, height);
    g.SetForeColor(before);
}

void wndWebNotice::btnDone_Action() {
    Close();
}

void wndWebNotice::btnRemindMeLater_Action() {
    // Set before Close because OnClose reads it. If Close returns false the window stays open, and
    // the flag is taken back so that a later Done still records the notice.
    remindLater_ = true;
    if (!Close()) remindLater_ = false;
}

void wndWebNotice::btnIgnore_Action() {
    // Since remindLater_ is false here, OnClose also adds the id to the acknowledged list.
    WebNotices::AddToList(kIgnoredKey, ThisUUID);
    Close();
}

void wndWebNotice::OnClose() {
    if (!remindLater_) WebNotices::AddToList(kAcknowledgedKey, ThisUUID);
}
