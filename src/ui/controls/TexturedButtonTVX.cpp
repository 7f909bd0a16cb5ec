/*
 * Draws a rounded push button and turns mouse and key input into Action. The press lives in two
 * flags, MousePressed and MouseIn: a mouse press sets both, a drag updates MouseIn at the edge,
 * and a release inside raises Action. A paint first lets InitializeControl settle the size form,
 * then gathers height, arc, pressed look and scale in a Face and hands it to one of the two face
 * painters and to PaintCaption. The faces are built in a picture enlarged by the scale and drawn
 * back reduced, which keeps them sharp on dense screens.
 */
#include "ui/controls/TexturedButtonTVX.h"

#include <algorithm>
#include <cmath>

#include "fw/Colors.h"
#include "fw/Keys.h"
#include "ui/controls/ExtensionGraphics.h"
#include "ui/window/CoreBasicUI.h"

namespace {

// The second member is the transparency; 0 is opaque.
fw::Color Rgb(uint32_t value) {
    return fw::Color{value, 0};
}

int64_t Trunc(double value) {
    return static_cast<int64_t>(std::trunc(value));
}

// Opaque inside the rounded rectangle only, so the picture's corners stay transparent.
void MaskToRoundRect(const fw::PictureRef& picture, int64_t arc) {
    fw::PictureRef mask = fw::Picture::Make(picture->Width(), picture->Height(), 32);
    fw::Graphics& g = mask->Graphics();
    // Black in the mask keeps the picture's pixel; what the shape leaves untouched counts as
    // transparent.
    g.SetForeColor(Rgb(0x000000));
    g.FillRoundRect(0, 0, static_cast<double>(picture->Width()),
                    static_cast<double>(picture->Height()), static_cast<double>(arc),
                    static_cast<double>(arc));
    picture->SetMask(mask);
}

// Fits the whole picture into its size divided by the scale: 200 × 44 pixels at scale 2 cover 100
// × 22 points from the left edge at y.
void DrawScaledDown(fw::Graphics& g, const fw::PictureRef& picture, double y, int64_t scale) {
    const auto width = static_cast<double>(picture->Width());
    const auto height = static_cast<double>(picture->Height());
    const auto s = static_cast<double>(scale);
    g.DrawPicture(picture, 0, y, width / s, height / s, 0, 0, width, height);
}

}  // namespace

TexturedButtonTVX::TexturedButtonTVX(fw::ControlOwner& owner, fw::Control* parent)
    : CanvasTVX(owner, parent) {}

// The setters store their value before they come here, and they come here even when it is
// unchanged.
void TexturedButtonTVX::Redraw() {
    Invalidate(EraseBackground());
}

void TexturedButtonTVX::SetCaption(const std::string& caption) {
    mCaption = caption;
    Redraw();
}

void TexturedButtonTVX::SetDrawPressed(bool on) {
    mDrawPressed = on;
    Redraw();
}

void TexturedButtonTVX::SetTextBold(bool on) {
    mTextBold = on;
    Redraw();
}

void TexturedButtonTVX::SetTextItalic(bool on) {
    mTextItalic = on;
    Redraw();
}

void TexturedButtonTVX::SetTextUnderline(bool on) {
    mTextUnderline = on;
    Redraw();
}

void TexturedButtonTVX::SetDarkButton(bool on) {
    mDarkButton = on;
    Redraw();
}

void TexturedButtonTVX::SetOnDarkBackground(bool on) {
    mOnDarkBackground = on;
    Redraw();
}

void TexturedButtonTVX::SetDynamicHeight(bool on) {
    mDynamicHeight = on;
    Redraw();
}

void TexturedButtonTVX::SetTextSize(int64_t size) {
    mTextSize = size;
    Redraw();
}

void TexturedButtonTVX::Push() {
    Action.Raise(0, 0);
}

void TexturedButtonTVX::InitializeControl() {
    if (HasInitialized) return;
    // A first paint at height 22 makes the button small for good, and one at 23 does not, whatever
    // its height becomes later.
    small_version = Height() < 23;
    HasInitialized = true;
}

void TexturedButtonTVX::CanvasOpen() {
    Open.Raise();
    // Comes after Open, so this setting stands over a focus choice made in an Open handler.
    SetAcceptFocus(CoreBasicUI::ButtonsAcceptFocus());
}

bool TexturedButtonTVX::OnKeyDown(const std::string& key) {
    if (!fw::keys::IsPushKey(key)) return false;
    Push();
    return true;
}

// ---- Mouse ----

bool TexturedButtonTVX::Inside(int64_t x, int64_t y) const {
    return x >= 0 && x <= Width() && y >= 0 && y <= Height();
}

void TexturedButtonTVX::SetMouseIn(bool inside) {
    MouseIn = inside;
    // The face has transparent corners, so Qt must not assume that the paint covers every pixel;
    // otherwise what lies behind would not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    repaint();
}

bool TexturedButtonTVX::CanvasMouseDown([[maybe_unused]] int64_t x, [[maybe_unused]] int64_t y) {
    // Set before SetMouseIn, which repaints at once and reads both flags through FaceFor.
    MousePressed = true;
    SetMouseIn(true);
    return true;
}

void TexturedButtonTVX::CanvasMouseDrag(int64_t x, int64_t y) {
    const bool inside = Inside(x, y);
    // Repaints when the pointer crosses the edge, not at each move.
    if (inside != MouseIn) SetMouseIn(inside);
}

void TexturedButtonTVX::CanvasMouseUp(int64_t x, int64_t y) {
    // Cleared before the repaint, so the button no longer looks held by the mouse when Action
    // runs. MouseIn may stay true afterwards, since it gives the pressed look only together with
    // this flag.
    MousePressed = false;
    const bool inside = Inside(x, y);
    SetMouseIn(inside);
    if (inside) Action.Raise(x, y);
}

// ---- Paint ----

TexturedButtonTVX::Face TexturedButtonTVX::FaceFor(bool dark) const {
    Face face{23, dark ? 6 : 8, (MouseIn && MousePressed) || mDrawPressed, WindowScale()};
    if (small_version) {
        // The small form goes before the dynamic height: a control exactly 18 high gets 18, any
        // other small one 19.
        face.height = Height() == 18 ? 18 : 19;
    } else if (mDynamicHeight) {
        face.height = Height();
        // The arc grows with the button: a height of 30 gives 10 in place of the fixed 6 or 8.
        face.arc = Height() / 3;
    }
    return face;
}

void TexturedButtonTVX::CanvasPaint(fw::Graphics& g) {
    // Stands before the test for an empty area, so even a paint that draws nothing settles the
    // size form.
    InitializeControl();
    const bool dark = mDarkButton || fw::Colors::IsDarkMode();
    if (g.Width() < 1 || g.Height() < 1) return;
    const Face face = FaceFor(dark);
    if (dark) {
        PaintDarkFace(g, face);
    } else {
        PaintLightFace(g, face);
    }
    PaintCaption(g, face, dark);
}

void TexturedButtonTVX::PaintDarkFace(fw::Graphics& g, const Face& face) {
    const int64_t s = face.scale;
    // One point is left for the white line below: a face of 23 at scale 2 gives 44 pixels. The
    // lower limit of 1 avoids an empty picture.
    const int64_t height = std::max<int64_t>((face.height - 1) * s, 1);
    fw::PictureRef picture = fw::Picture::Make(std::max<int64_t>(Width() * s, 1), height);
    fw::Graphics& p = picture->Graphics();
    const auto width = static_cast<double>(picture->Width());
    if (face.pressed) {
        ExtensionGraphics::PaintGlassTVX(p, 0, 0, picture->Width(), height, Rgb(0x161616),
                                         Rgb(0x151515), Rgb(0x131313), Rgb(0x1C1C1C), false);
    } else {
        ExtensionGraphics::PaintGlassTVX(p, 0, 0, picture->Width(), height, Rgb(0x444444),
                                         Rgb(0x2B2B2B), Rgb(0x222222), Rgb(0x2A2A2A), false);
    }
    // Pen and positions are in picture pixels, so they are multiplied by the scale to come out as
    // single points after the reduction.
    p.SetPenWidth(s);
    p.SetPenHeight(s);
    p.SetForeColor(face.pressed ? Rgb(0x131313) : Rgb(0x626262));
    p.DrawLine(0, static_cast<double>(s), width, static_cast<double>(s));
    p.SetForeColor(Rgb(0x2F2F2F));
    const auto lowLine = static_cast<double>(height - 2 * s);
    p.DrawLine(0, lowLine, width, lowLine);
    p.SetForeColor(Rgb(0x000000));
    p.DrawRoundRect(0, 0, width, static_cast<double>(height), static_cast<double>(face.arc * s),
                    static_cast<double>(face.arc * s));
    // Masked after the drawing, so the rounded corners also cut the two lines, which run the full
    // width.
    MaskToRoundRect(picture, face.arc * s);
    DrawScaledDown(g, picture, 0, s);
    // A faint white line under the face; this graphics always takes translucent colours.
    g.SetForeColor(fw::Color{0xFFFFFF, 0xEE});
    const auto y = static_cast<double>(face.height - 1);
    // Half an arc is left out at each end, 3 points for an arc of 6, so the line does not run out
    // under the round corners.
    const auto halfArc = static_cast<double>(face.arc / 2);
    g.DrawLine(halfArc, y, static_cast<double>(g.Width()) - halfArc, y);
}

void TexturedButtonTVX::PaintLightFace(fw::Graphics& g, const Face& face) {
    const int64_t s = face.scale;
    // Two points less than the face and drawn from y 1, which leaves the first and last row to the
    // outline: a face of 23 gets a gradient 21 points high, or 42 pixels at scale 2.
    const int64_t height = std::max<int64_t>((face.height - 2) * s, 1);
    fw::PictureRef picture = fw::Picture::Make(std::max<int64_t>(g.Width() * s, 1), height);
    const fw::Color top = face.pressed ? Rgb(0x7A787A) : Rgb(0xFDFEFD);
    const fw::Color bottom = face.pressed ? Rgb(0xB2B3B3) : Rgb(0xBBB9B9);
    ExtensionGraphics::PaintGradientNewTVX(picture->Graphics(), false, 0, 0, picture->Width(),
                                           height, top, bottom, 0, false);
    MaskToRoundRect(picture, face.arc * s);
    DrawScaledDown(g, picture, 1, s);
    // The outline goes straight onto the control after the gradient, so the gradient cannot cover
    // it.
    g.SetForeColor(Rgb(0x6A6A6A));
    g.DrawRoundRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(face.height),
                    static_cast<double>(face.arc), static_cast<double>(face.arc));
}

void TexturedButtonTVX::PaintCaption(fw::Graphics& g, const Face& face, bool dark) {
    g.SetAntiAlias(true);
    g.SetTextFont(small_version ? "SmallSystem" : "System");
    g.SetTextSize(static_cast<double>(mTextSize));
    const bool enabled = LooksEnabled();
    fw::Color color = fw::Colors::TextColor();
    if (dark) {
        color = enabled ? Rgb(0xE5E5E5) : Rgb(0x666666);
    } else if (!enabled) {
        color = Rgb(0x606060);
    }
    // Centres the line of text in the face, not in the control, and needs the font and size set
    // above. With ascent 12, text height 15 and face height 23 the baseline is 12 + 4 = 16.
    int64_t y = Trunc(g.TextAscent() + (static_cast<double>(face.height) - g.TextHeight()) / 2);
    if (small_version) y -= 1;
    if (mCaption.empty()) return;
    // The style is set before StringWidth, so that the centring measures the text as it will be
    // drawn.
    g.SetBold(mTextBold);
    g.SetItalic(mTextItalic);
    g.SetUnderline(mTextUnderline);
    // A caption 40 wide in a width of 100 starts at 30; one too wide to centre starts at the arc
    // instead.
    const int64_t x =
        std::max(Trunc((static_cast<double>(g.Width()) - g.StringWidth(mCaption)) / 2), face.arc);
    const int64_t available = g.Width() - 2 * face.arc;
    // A button 16 wide with an arc of 8 has no room between its corners and shows no caption.
    if (available <= 0) return;
    // The lighter copy lies one point lower and is drawn first, so the caption covers all but its
    // lower rim. The dark and disabled looks go without it.
    if (!dark && enabled) {
        g.SetForeColor(face.pressed ? Rgb(0xC5C5C5) : Rgb(0xDCDCDC));
        g.DrawString(mCaption, static_cast<double>(x), static_cast<double>(y + 1),
                     static_cast<double>(available), true);
    }
    g.SetForeColor(color);
    g.DrawString(mCaption, static_cast<double>(x), static_cast<double>(y),
                 static_cast<double>(available), true);
}
