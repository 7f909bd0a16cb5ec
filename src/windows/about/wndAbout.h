// The about window: the application icon, the product name, its version, what it does and the
// rights line. It is filled once when it opens and closes with Escape.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window/WindowTVX.h"

namespace fw {
class Label;
}
class ApplicationIconCanvas;
class QKeyEvent;

class wndAbout : public WindowTVX {
public:
    // Built hidden; its opener shows it.
    wndAbout();

    // The version line's template for the language ("" for the user's own); "^0" stands for
    // the short version. The program ships its English texts only, so every language gets them.
    static std::string kLocal_Version(const std::string& language = "");
    // The rights text with every "[THIS_YEAR]" replaced by the year as four digits.
    static std::string RightsForYear(const std::string& rights, int64_t year);

    ApplicationIconCanvas* cvsAppIcon() const { return cvsAppIcon_; }
    fw::Label* lblAppName() const { return lblAppName_; }
    fw::Label* lblAppVersion() const { return lblAppVersion_; }
    fw::Label* lblAppInfo() const { return lblAppInfo_; }
    fw::Label* lblCopyright() const { return lblCopyright_; }

protected:
    void OnOpen() override;
    // Escape closes the window; every other key goes on to the usual handling.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOutWindow();
    void BuildControls();

    ApplicationIconCanvas* cvsAppIcon_ = nullptr;
    fw::Label* lblAppName_ = nullptr;
    fw::Label* lblAppVersion_ = nullptr;
    fw::Label* lblAppInfo_ = nullptr;
    fw::Label* lblCopyright_ = nullptr;
};
