/*
 * Paints one bar segment and passes its mouse and key input on as events, with the role flags
 * deciding which ones. A press stores its point and notes in iDownMode whether it was a double
 * click; a handle's drag uses both to propose positions, which the owner has to apply. A paint
 * first settles the icon and its disabled copy, then lays background, triangle, icon, caption and
 * borders over one another. PaintIcon returns the room it took at the left, and PaintCaption
 * places the text from that.
 */
#include "ui/controls/UtilityButtonBar.h"

#include <QCursor>

#include <cmath>

#include "app/ImageResources.h"
#include "fw/Clock.h"
#include "fw/Colors.h"
#include "fw/Keys.h"
#include "fw/Window.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/window/CoreBasicUI.h"

namespace {

// Longest gap between two presses of a double click, in the unit of fw::Ticks; a gap of exactly 30
// still counts.
constexpr double kDoubleClickTicks = 30;

// The upper band runs from a to b, the lower one from c to d.
struct BandColors {
    fw::Color a, b, c, d;
};

BandColors BackgroundColors(bool pressed, bool dark) {
    auto rgb = [](uint32_t value) { return fw::Color{value, 0}; };
    if (pressed) {
        return dark ? BandColors{rgb(0x161616), rgb(0x151515), rgb(0x131313), rgb(0x1C1C1C)}
                    : BandColors{rgb(0xC5C5C5), rgb(0xC1C1C1), rgb(0xBABABA), rgb(0xBABABA)};
    }
    return dark ? BandColors{rgb(0x262626), rgb(0x171717), rgb(0x121212), rgb(0x000000)}
                : BandColors{rgb(0xFEFEFE), rgb(0xF6F6F6), rgb(0xEBEBEB), rgb(0xEBEBEB)};
}

int64_t Trunc(double value) {
    return static_cast<int64_t>(std::trunc(value));
}

}  // namespace

UtilityButtonBar::UtilityButtonBar(fw::ControlOwner& owner, fw::Control* parent)
    : CanvasTVX(owner, parent) {}

void UtilityButtonBar::SetCaption(const std::string& caption) {
    mCaption = caption;
    Invalidate(false);
}

void UtilityButtonBar::SetTextItalic(bool on) {
    mTextItalic = on;
    Invalidate(false);
}

void UtilityButtonBar::SetTextUnderline(bool on) {
    mTextUnderline = on;
    Invalidate(false);
}

void UtilityButtonBar::SetTextBold(bool on) {
    mTextBold = on;
    Invalidate(false);
}

void UtilityButtonBar::SetDrawPressed(bool on) {
    // Setting the same state again costs no repaint.
    if (on == mDrawPressed) return;
    mDrawPressed = on;
    Invalidate(false);
}

// A null icon brings ProvideIcons back into use; a resizer handle shows its own picture whatever
// is set here.
void UtilityButtonBar::SetIcon(PictureTVXRef icon) {
    mIcon = std::move(icon);
    Invalidate(false);
}

void UtilityButtonBar::Push() {
    if (IsButton) Action.Raise(0, 0);
}

bool UtilityButtonBar::OnKeyDown(const std::string& key) {
    if (!IsButton || !fw::keys::IsPushKey(key)) return false;
    Push();
    return true;
}

// ---- Mouse ----

bool UtilityButtonBar::CanvasMouseDown(int64_t x, int64_t y) {
    xMouseDown = x;
    yMouseDown = y;
    const auto now = static_cast<double>(fw::Ticks());
    // The test of iDownMode keeps a third quick press from counting as a second double click:
    // presses at ticks 100, 110, 120 and 130 are single, double, single, double.
    const bool doubleClick = lastClickTicks + kDoubleClickTicks >= now && iDownMode == 0;
    lastClickTicks = now;
    iDownMode = doubleClick ? 1 : 0;
    // The second press raises DoubleClick first and then MouseDown as well.
    if (doubleClick) DoubleClick.Raise(x, y);
    if (IsButton) {
        repaint();
        MouseDown.Raise(x, y);
        return true;
    }
    if (IsResizerHandle) {
        MouseDown.Raise(x, y);
        return true;
    }
    // Buttons and handles take every press; for the other segments the handler's answer decides.
    return MouseDown.Raise(x, y);
}

void UtilityButtonBar::CanvasMouseDrag(int64_t x, int64_t y) {
    if (IsButton) {
        // Painted at each move, because the pressed look depends on whether the pointer is still
        // inside.
        repaint();
    } else if (IsResizerHandle && iDownMode == 0) {
        ProposePosition();
    }
    MouseDrag.Raise(x, y);
}

// The shape gives the direction: a handle wider than high moves vertically, any other
// horizontally. With the pointer at window y 250 and the press 4 below the handle's top, the
// proposal is 246. Window coordinates are needed because the handle's own ones shift as it is
// moved during the drag.
void UtilityButtonBar::ProposePosition() {
    const QPoint pointer = PointerInWindow();
    if (Height() < Width()) {
        const int64_t proposed = pointer.y() - yMouseDown;
        // A pointer that has not moved along this axis raises nothing.
        if (proposed != Top()) RequestNewPosition.Raise(proposed);
    } else {
        const int64_t proposed = pointer.x() - xMouseDown;
        if (proposed != Left()) RequestNewPosition.Raise(proposed);
    }
}

QPoint UtilityButtonBar::PointerInWindow() const {
    const fw::Window* window = TrueWindow();
    if (window == nullptr) return mapFromGlobal(QCursor::pos());
    return window->ContentArea()->mapFromGlobal(QCursor::pos());
}

void UtilityButtonBar::CanvasMouseUp(int64_t x, int64_t y) {
    if (!IsButton) {
        MouseUp.Raise(x, y);
        return;
    }
    // The order is repaint, MouseUp, Action, so a MouseUp handler has finished before the action
    // starts.
    repaint();
    MouseUp.Raise(x, y);
    // A release outside, where the button already looks unpressed, cancels the press.
    if (MouseIsWithin) Action.Raise(x, y);
}

// ---- Open and activation ----

void UtilityButtonBar::CanvasOpen() {
    // Chosen once, from the shape at opening, by the same test that ProposePosition makes during a
    // drag.
    if (IsResizerHandle) setCursor(Height() < Width() ? Qt::SplitVCursor : Qt::SplitHCursor);
    if (IsButton) SetAcceptFocus(CoreBasicUI::ButtonsAcceptFocus());
    Open.Raise();
}

// The enabled look depends on the window being active.
void UtilityButtonBar::CanvasActivate() {
    Invalidate(false);
    Activate.Raise();
}

void UtilityButtonBar::CanvasDeactivate() {
    Invalidate(false);
    Deactivate.Raise();
}

// ---- Paint ----

void UtilityButtonBar::ChooseIcons() {
    if (IsResizerHandle) {
        fw::PictureRef pic = picBorderlessResizer();
        pIcon = pic ? PictureTVX::Make(pic, picBorderlessResizer2x()) : nullptr;
    } else {
        // An icon set by SetIcon goes before the one from the event.
        pIcon = mIcon ? mIcon : ProvideIcons.Raise();
    }
    // Made again whenever the icon changes, so the disabled look shows the current icon.
    if (pIcon && pIcon != pIconDisabledSource) {
        pIconDisabled = PictureTVX::Make(ExtensionGraphics::MakeDisabledTVX(pIcon->Pic),
                                         ExtensionGraphics::MakeDisabledTVX(pIcon->Pic2x));
        // Holding the source also keeps its address from being given to a later icon, which the
        // comparison of pointers above would then take for the same one.
        pIconDisabledSource = pIcon;
    }
}

void UtilityButtonBar::CanvasPaint(fw::Graphics& g) {
    ChooseIcons();
    if (g.Width() < 1 || g.Height() < 1) return;
    // The text settings come first because Baseline and the centring of the caption measure with
    // them.
    g.SetTextFont(TextFont);
    g.SetTextSize(static_cast<double>(TextSize));
    g.SetBold(mTextBold);
    g.SetItalic(mTextItalic);
    g.SetUnderline(mTextUnderline);
    PaintBackground(g);
    if (IsPopupButton) PaintTriangle(g);
    const bool enabled = LooksEnabled();
    // Set after PaintTriangle, which leaves its own colour in the graphics; the caption is drawn
    // in this one.
    g.SetForeColor(enabled ? fw::Colors::TextColor() : fw::Colors::DisabledTextColor());
    const int64_t textLeft = PaintIcon(g, enabled);
    PaintCaption(g, textLeft);
    PaintBorders(g);
}

void UtilityButtonBar::PaintBackground(fw::Graphics& g) {
    const bool pressed = (MouseIsWithin && MouseIsDown) || mDrawPressed;
    const BandColors colors = BackgroundColors(pressed, fw::Colors::IsDarkMode());
    const int64_t top = HasTopBorder ? 1 : 0;
    ExtensionGraphics::PaintGradientTVX(g, 0, 9, top, colors.a, colors.b, 0, -1, false);
    // The upper band takes 10 rows and the lower one follows directly: with a top border and a
    // height of 23, rows 1 to 10 and then 11 to 22.
    const int64_t lowerTop = top + 10;
    ExtensionGraphics::PaintGradientTVX(g, 0, Height() - 1 - lowerTop, lowerTop, colors.c, colors.d,
                                        0, -1, false);
}

void UtilityButtonBar::PaintTriangle(fw::Graphics& g) {
    // The triangle points down, 6 wide and 3 high, and ends 8 from the right edge. In a control of
    // 100 × 24 its corners are (86, 11) and (92, 11) and its tip is (89, 14).
    const auto middle = static_cast<double>(Height() / 2 - 1);
    const auto width = static_cast<double>(Width());
    g.SetForeColor(fw::Colors::IsDarkMode() ? fw::Colors::TextColor() : fw::Color{0, 0});
    g.FillPolygon({width - 14, middle, width - 8, middle, width - 11, middle + 3});
}

int64_t UtilityButtonBar::Baseline(fw::Graphics& g) const {
    // Only a top border without a bottom one changes the centring, by counting one more point of
    // height. With ascent 12 and text height 15, a height of 22 gives baseline 15, and 16 with
    // that extra point. A bottom border alone gives -1, which is ignored.
    const int64_t v = (HasTopBorder ? 1 : 0) - (HasBottomBorder ? 1 : 0);
    const auto height = static_cast<double>(Height() + (v == 1 ? v : 0));
    return Trunc(g.TextAscent() + (height - g.TextHeight()) / 2);
}

// Returns the caption's offset: with a caption the icon stands 8 from the left, so one 16 wide
// returns 24. Without a caption or a picture it is 0, and an icon alone is centred.
int64_t UtilityButtonBar::PaintIcon(fw::Graphics& g, bool enabled) {
    const PictureTVXRef icon = enabled ? pIcon : pIconDisabled;
    if (!icon || !icon->Pic) return 0;
    const int64_t iconWidth = icon->Pic->Width();
    const int64_t iconHeight = icon->Pic->Height();
    const int64_t y = Trunc(static_cast<double>(Height() - iconHeight) / 2);
    if (!mCaption.empty()) {
        ExtensionGraphics::DrawPictureTVX(g, icon, 8, y, WindowScale());
        return iconWidth + 8;
    }
    const int64_t x = Trunc(static_cast<double>(Width() - iconWidth) / 2);
    ExtensionGraphics::DrawPictureTVX(g, icon, x, y, WindowScale());
    return 0;
}

void UtilityButtonBar::PaintCaption(fw::Graphics& g, int64_t textLeft) {
    const auto baseline = static_cast<double>(Baseline(g));
    // A pop-up button ignores the alignment and the side borders and starts its text 8 after the
    // icon.
    if (IsPopupButton) {
        g.DrawString(mCaption, static_cast<double>(textLeft + 8), baseline,
                     static_cast<double>(Width() - 14), true);
        return;
    }
    if (mCaption.empty()) return;
    const int64_t left = HasLeftBorder ? 1 : 0;
    const int64_t right = HasRightBorder ? 1 : 0;
    if (mCaptionAlignment == 1) {
        // After an icon 16 wide the text starts at 24 + 4 = 28, without an icon at 12; a left
        // border adds 1.
        const int64_t x = (pIcon ? textLeft + 4 : 12) + left;
        const int64_t available = Width() - 24 - left - right;
        if (available <= 0) return;
        g.DrawString(mCaption, static_cast<double>(x), baseline, static_cast<double>(available),
                     true);
        return;
    }
    // The text is centred in the whole width and then moved right by the icon's room: 40 wide in
    // 100 with an icon of 16 starts at 30 + 24 = 54. Borders on both sides cancel out.
    const int64_t x = Trunc((static_cast<double>(Width()) - g.StringWidth(mCaption)) / 2) + left -
                      right + textLeft;
    g.DrawString(mCaption, static_cast<double>(x), baseline);
}

void UtilityButtonBar::PaintBorders(fw::Graphics& g) {
    // In dark mode the colour from SetBorderColor is not used.
    g.SetForeColor(fw::Colors::IsDarkMode() ? fw::Colors::FillColor() : mBorderColor);
    // The last column and row lie at size minus 1; a line at the full width would fall outside the
    // control.
    const auto right = static_cast<double>(Width() - 1);
    const auto bottom = static_cast<double>(Height() - 1);
    if (HasTopBorder) g.DrawLine(0, 0, right, 0);
    if (HasLeftBorder) g.DrawLine(0, 0, 0, bottom);
    if (HasRightBorder) g.DrawLine(right, 0, right, bottom);
    if (HasBottomBorder) g.DrawLine(0, bottom, right, bottom);
}
