// The rating prompt: after two weeks of use it asks the user to rate the product on the
// maker's review page, and records an answer that ends the asking.
#pragma once

#include <cstdint>

#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
class PushButton;
}  // namespace fw
class ApplicationIconCanvas;

class wndRate : public WindowTVX {
public:
    // The review page in the user's browser.
    static constexpr const char* kReviewAddress =
        "https://www.tarvexsw.com/products/review.php?family_sku=orvanel";

    // Built hidden; its opener shows it.
    wndRate();

    // Whole days of 86,400 seconds from the first use to now, cut toward zero: negative when
    // the first use lies ahead (the clock was set back).
    static int64_t DaysOfUse(double firstUseSeconds, double nowSeconds);

    ApplicationIconCanvas* cvsAppIcon() const { return cvsAppIcon_; }
    fw::Label* lblBigInfo() const { return lblBigInfo_; }
    fw::Label* lblSmallInfo() const { return lblSmallInfo_; }
    fw::PushButton* btnDontAskAgain() const { return btnDontAskAgain_; }
    fw::PushButton* btnNotNow() const { return btnNotNow_; }
    fw::PushButton* btnRate() const { return btnRate_; }

    void btnRate_Action(fw::PushButton& button);
    void btnNotNow_Action(fw::PushButton& button);
    void btnDontAskAgain_Action(fw::PushButton& button);

protected:
    void OnOpen() override;

private:
    void LayOutWindow();
    void BuildControls();
    fw::PushButton* MakeButton(const char* name, const char* caption,
                               void (wndRate::*handler)(fw::PushButton&));

    ApplicationIconCanvas* cvsAppIcon_ = nullptr;
    fw::Label* lblBigInfo_ = nullptr;
    fw::Label* lblSmallInfo_ = nullptr;
    fw::PushButton* btnDontAskAgain_ = nullptr;
    fw::PushButton* btnNotNow_ = nullptr;
    fw::PushButton* btnRate_ = nullptr;
};
