// The welcome window of the first launch: it introduces the program, says where it lives and
// tells what access it needs to move windows, over a faded application icon.
#pragma once

#include "ui/window/WindowTVX.h"

namespace fw {
class Canvas;
class Label;
class PagePanel;
class PushButton;
}  // namespace fw

class wndWelcome : public WindowTVX {
public:
    // Built hidden; its opener shows it.
    wndWelcome();

    // The one welcome window: the open one, else a new hidden one.
    static wndWelcome* Shared();

    fw::Canvas* panMain() const { return panMain_; }
    fw::Label* lblWelcome() const { return lblWelcome_; }
    fw::Label* lblGettingStarted() const { return lblGettingStarted_; }
    fw::PagePanel* panOpenPrefs() const { return panOpenPrefs_; }
    fw::PushButton* btnOpenUniversal() const { return btnOpenUniversal_; }
    fw::Label* lblGettingStarted1() const { return lblGettingStarted1_; }
    fw::Label* lblGettingStarted11() const { return lblGettingStarted11_; }
    fw::PushButton* btnOpenUniversal1() const { return btnOpenUniversal1_; }

protected:
    void OnOpen() override;
    void OnPaint(fw::Graphics& g) override;

private:
    void LayOutWindow();
    void BuildIntroduction();
    void BuildPages();
    void PaintFadedIcon(fw::Graphics& g);

    fw::Canvas* panMain_ = nullptr;
    fw::Label* lblWelcome_ = nullptr;
    fw::Label* lblGettingStarted_ = nullptr;
    fw::PagePanel* panOpenPrefs_ = nullptr;
    fw::PushButton* btnOpenUniversal_ = nullptr;
    fw::Label* lblGettingStarted1_ = nullptr;
    fw::Label* lblGettingStarted11_ = nullptr;
    fw::PushButton* btnOpenUniversal1_ = nullptr;
};
