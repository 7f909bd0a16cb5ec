// The web notice window: a red headline, the notice's page in a framed viewer, and Ignore,
// Remind Later and Done. Closing records the notice as seen; Ignore also as ignored; Remind
// Later closes without recording it, so the next check shows it again.
#pragma once

#include <cstdint>

#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
class PushButton;
}  // namespace fw
class HTMLViewerTVX;

class wndWebNotice : public WindowTVX {
public:
    // Built hidden; the notice checker fills and shows it.
    wndWebNotice();

    // The id of the notice shown.
    int64_t ThisUUID = 0;

    fw::Label* lblBigInfo() const { return lblBigInfo_; }
    HTMLViewerTVX* htmlMessage() const { return htmlMessage_; }
    fw::PushButton* btnIgnore() const { return btnIgnore_; }
    fw::PushButton* btnRemindMeLater() const { return btnRemindMeLater_; }
    fw::PushButton* btnDone() const { return btnDone_; }

    void btnDone_Action();
    void btnRemindMeLater_Action();
    void btnIgnore_Action();

protected:
    // The white, grey-bordered rectangle that frames the viewer.
    void OnPaint(fw::Graphics& g) override;
    void OnClose() override;

private:
    void BuildControls();

    fw::Label* lblBigInfo_ = nullptr;
    HTMLViewerTVX* htmlMessage_ = nullptr;
    fw::PushButton* btnIgnore_ = nullptr;
    fw::PushButton* btnRemindMeLater_ = nullptr;
    fw::PushButton* btnDone_ = nullptr;
    bool remindLater_ = false;
};
