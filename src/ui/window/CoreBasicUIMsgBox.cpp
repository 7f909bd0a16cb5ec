/*
 * Turns one text into a message window. The text is converted to UTF-8, its line endings are
 * unified and it is split into header and description; these fill the panel's labels, the button
 * goes below them and the window's height follows from the button. MsgBoxTVX chooses between
 * sheet, modal and plain window, and each goes through FilledPanel while still hidden. The layout
 * runs from top to bottom, so every step needs the positions set by the step before it, and
 * centring comes last because it needs the final height.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/UniversalExtension.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "fw/Screen.h"
#include "fw/Text.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/ExtensionRectControl.h"
#include "ui/window/WindowTVX.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "ui/window/wndMsgBoxSheet.h"

namespace CoreBasicUI {

namespace {

// Alert-panel animation.
constexpr int64_t kMessageAnimation = 2;
constexpr int64_t kHeaderGap = 8;
constexpr int64_t kButtonGap = 12;
constexpr int64_t kBottomMargin = 20;

// CR LF, CR and LF each become one LF.
std::string UnifyLineEndings(const std::string& text) {
    std::string unified;
    unified.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skipping the LF of a CR LF pair keeps it one line break: "a\r\n\r\nb" becomes
            // "a\n\nb", the blank line that SplitParagraph looks for.
            unified += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            unified += text[i];
        }
    }
    return unified;
}

// The header ends at the first blank line; the description starts right after it.
std::pair<std::string, std::string> SplitParagraph(const std::string& text) {
    const size_t separator = text.find("\n\n");
    // Without a blank line the whole text is the header. A text that begins with one gives an
    // empty header, which FillLabels hides.
    if (separator == std::string::npos) return {text, ""};
    return {text.substr(0, separator), text.substr(separator + 2)};
}

std::string PreparedText(const std::string& text, bool replaceQuotes) {
    std::string prepared = UniversalExtension::EnsureUTF8EncodingTVX(fw::Text(text));
    // Replacing single bytes cannot break a multi-byte character, because in UTF-8 the
    // apostrophe's value does not occur inside one.
    if (replaceQuotes) std::replace(prepared.begin(), prepared.end(), '\'', '"');
    return UnifyLineEndings(prepared);
}

fw::Screen ScreenOf(WindowTVX& window) {
    const int64_t index = window.ScreenIndexTVX();
    // An index outside 0 to Count() - 1 falls back to screen 0.
    return fw::Screen::At(index >= 0 && index < fw::Screen::Count() ? index : 0);
}

// The tallest content area whose window still fits the screen's available height.
int64_t TallestContentHeight(WindowTVX& window, const fw::Screen& screen) {
    return screen.AvailableHeight - window.GetWindowFrameHeight();
}

void FitLabelToText(fw::Label& label, const std::string& text) {
    label.SetText(text);
    // The measurement reads the label's own text, so the new text has to be set first.
    label.SetHeight(ExtensionRectControl::GetBestHeightTVX(&label));
}

// The framework's placement "centred on the parent's screen", by hand.
void CentreOnScreen(WindowTVX& window, const fw::Screen& screen) {
    const int64_t frameHeight = window.GetWindowFrameHeight();
    window.SetLeft(screen.AvailableLeft + (screen.AvailableWidth - window.Width()) / 2);
    // Top is the content's edge, so the frame height is added above it. With 1000 available from
    // 0, a frame of 28 and a window of 300, 672 are spare and the top is 28 + 336 = 364. A window
    // that is too tall has its frame start at the top of the available area.
    window.SetTop(screen.AvailableTop + frameHeight +
                  std::max<int64_t>(0, screen.AvailableHeight - window.Height() - frameHeight) / 2);
}

void FillLabels(ccMsgBox& panel, const std::string& header, const std::string& description) {
    fw::Label& lblHeader = *panel.lblHeader();
    fw::Label& lblDescription = *panel.lblDescription();
    if (!header.empty()) {
        FitLabelToText(lblHeader, header);
        lblDescription.SetTop(lblHeader.Top() + lblHeader.Height() + kHeaderGap);
    } else {
        lblHeader.SetVisible(false);
        // With no header the description moves up into its place.
        lblDescription.SetTop(lblHeader.Top());
    }
    FitLabelToText(lblDescription, description);
}

// Below the text and the icon; when that would take the window past the screen's available
// height, the text scrolls above the button instead.
int64_t ButtonTop(ccMsgBox& panel) {
    const fw::Label& description = *panel.lblDescription();
    const ApplicationIconCanvas& icon = *panel.cvsAppIcon();
    const int64_t belowIcon = icon.Top() + icon.Height() + kButtonGap;
    const int64_t belowText = description.Top() + description.Height() + kButtonGap;
    // The lower of the two wins: an icon ending at 84 asks for 96, a description ending at 160
    // asks for 172, so the button goes to 172.
    const int64_t buttonTop = std::max(belowText, belowIcon);
    auto* window = dynamic_cast<WindowTVX*>(panel.TrueWindow());
    if (window == nullptr) return buttonTop;
    // With 800 available, a frame of 28 and a button of 22, the lowest top is 772 - 22 - 20 = 730.
    const int64_t lowest = TallestContentHeight(*window, ScreenOf(*window)) -
                           panel.btnDismiss()->Height() - kBottomMargin;
    if (buttonTop <= lowest) return buttonTop;
    // The button stays below the icon even if the window then exceeds the available height.
    const int64_t reachable = std::max(lowest, belowIcon);
    panel.ScrollTextAbove(reachable - kButtonGap);
    return reachable;
}

template <class Host>
ccMsgBox& FilledPanel(Host& host, const std::string& text, bool replaceQuotes,
                      const fw::Screen& screen) {
    ccMsgBox& panel = *host.ctnMsgBox();
    try {
        MsgBoxTVX_Setup(panel, text, replaceQuotes);
        CentreOnScreen(host, screen);
    } catch (...) {
        // No hidden message window stays behind.
        host.Close();
        throw;
    }
    return panel;
}

}  // namespace

void MsgBoxTVX(const std::string& text, bool replaceQuotes, bool modal, bool asSheet,
               WindowTVX* parent) {
    // A sheet needs a parent; without one the request falls through to the modal or plain window
    // on screen 0.
    const bool sheet = asSheet && parent != nullptr;
    const fw::Screen screen = sheet ? ScreenOf(*parent) : fw::Screen::At(0);
    if (sheet) {
        auto* host = fw::Window::Create<wndMsgBoxSheet>();
        FilledPanel(*host, text, replaceQuotes, screen);
        if (modal) {
            host->ShowModalWithin(*parent);
        } else {
            host->ShowWithin(*parent);
        }
    } else if (modal) {
        auto* host = fw::Window::Create<wndMsgBoxModal>();
        host->SetAnimationStyle(kMessageAnimation);
        FilledPanel(*host, text, replaceQuotes, screen);
        host->ShowModal();
    } else {
        auto* host = fw::Window::Create<wndMsgBox>();
        host->SetAnimationStyle(kMessageAnimation);
        FilledPanel(*host, text, replaceQuotes, screen);
        host->Show("", false);
    }
}

void MsgBoxTVX_Setup(ccMsgBox& panel, const std::string& text, bool replaceQuotes) {
    const auto [header, description] = SplitParagraph(PreparedText(text, replaceQuotes));
    FillLabels(panel, header, description);
    fw::PushButton& button = *panel.btnDismiss();
    button.SetTop(ButtonTop(panel));
    if (auto* window = dynamic_cast<WindowTVX*>(panel.TrueWindow())) {
        // A button at 172 with height 22 gives a window height of 214. A panel outside a WindowTVX
        // leaves the height alone.
        window->SetHeight(button.Top() + button.Height() + kBottomMargin);
    }
}

}  // namespace CoreBasicUI
