// The accessibility notice: shown by the engine whenever it finds that windows cannot be moved,
// it says why the access is needed and how to give it.
#pragma once

#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
class PagePanel;
class PushButton;
class Separator;
}  // namespace fw
class ApplicationIconCanvas;

class wndUniversal : public WindowTVX {
public:
    // Built hidden; its opener shows it.
    wndUniversal();

    // The one notice window: the open one, else a new hidden one.
    static wndUniversal* Shared();
    // Shows the notice unless one is open; an open one is left where it is, not brought
    // forward, so that the engine's repeated requests do not keep raising it.
    static void ShowNotice();

    ApplicationIconCanvas* ApplicationIconCanvas1() const { return ApplicationIconCanvas1_; }
    fw::PagePanel* panOpenPrefs() const { return panOpenPrefs_; }
    fw::Label* lblGettingStarted11() const { return lblGettingStarted11_; }
    fw::Label* lblGettingStarted111() const { return lblGettingStarted111_; }
    fw::PushButton* btnOpenUniversal11() const { return btnOpenUniversal11_; }
    fw::Label* lblGettingStarted1112() const { return lblGettingStarted1112_; }
    fw::Label* lblGettingStarted1111() const { return lblGettingStarted1111_; }
    fw::PushButton* btnOpenUniversal() const { return btnOpenUniversal_; }
    fw::Label* Label3() const { return Label3_; }
    fw::Label* Label4() const { return Label4_; }
    fw::Separator* Separator1() const { return Separator1_; }

protected:
    void OnOpen() override;

private:
    void LayOutWindow();
    void BuildPages();
    void BuildCurrentSystemPage();
    void BuildOlderSystemPage();
    void BuildExplanation();

    ApplicationIconCanvas* ApplicationIconCanvas1_ = nullptr;
    fw::PagePanel* panOpenPrefs_ = nullptr;
    fw::Label* lblGettingStarted11_ = nullptr;
    fw::Label* lblGettingStarted111_ = nullptr;
    fw::PushButton* btnOpenUniversal11_ = nullptr;
    fw::Label* lblGettingStarted1112_ = nullptr;
    fw::Label* lblGettingStarted1111_ = nullptr;
    fw::PushButton* btnOpenUniversal_ = nullptr;
    fw::Label* Label3_ = nullptr;
    fw::Label* Label4_ = nullptr;
    fw::Separator* Separator1_ = nullptr;
};
