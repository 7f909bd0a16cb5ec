/*
 * Draws gradients and picture pairs into a graphics context and makes faded, scaled or copied
 * pictures. Gradients step through line positions, turn each into a pair of weights and mix the
 * two end colours with them; a plain RGB band can be painted natively instead, with the lines as
 * fallback. The picture functions share a helper that rejects a missing picture, except for
 * scaling, which passes null through. Several of them set the resolution of the picture they are
 * given to 72, a change its other holders see too.
 */
#include "ui/controls/ExtensionGraphics.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

#include "fw/Colors.h"
#include "fw/Exceptions.h"

namespace ExtensionGraphics {

namespace {

using fw::Colors::Blue;
using fw::Colors::Green;
using fw::Colors::Red;

// Fails before any member of the picture is touched, so callers can use the reference without
// further checks.
fw::Picture& Need(const fw::PictureRef& picture) {
    if (!picture) throw fw::NilObjectException("the picture is missing");
    return *picture;
}

struct Weights {
    double first;
    double second;
};

// At step i of n; the undefined 0 / 0 of a single step gives the first colour.
Weights WeightsAt(int64_t i, int64_t n) {
    if (n == 0) return {1, 0};
    double steps = static_cast<double>(n);
    // The two weights add up to 1: step 1 of 4 gives 0.75 and 0.25.
    return {static_cast<double>(n - i) / steps, static_cast<double>(i) / steps};
}

int64_t Mix(int64_t a, int64_t b, Weights w) {
    // The sum is truncated, not each part: 10 and 21 at equal weights give 15.5, hence 15.
    return static_cast<int64_t>(
        std::trunc(static_cast<double>(a) * w.first + static_cast<double>(b) * w.second));
}

fw::Color MixRGB(fw::Color first, fw::Color second, Weights w) {
    return fw::Colors::RGB(Mix(Red(first), Red(second), w), Mix(Green(first), Green(second), w),
                           Mix(Blue(first), Blue(second), w));
}

fw::Color MixHSV(fw::Color first, fw::Color second, Weights w) {
    // Hue is mixed as a plain number like the other two, so the blend passes through the hues
    // between both values and never wraps round the colour circle.
    auto mix = [w](double a, double b) { return a * w.first + b * w.second; };
    return fw::Colors::HSV(mix(fw::Colors::Hue(first), fw::Colors::Hue(second)),
                           mix(fw::Colors::Saturation(first), fw::Colors::Saturation(second)),
                           mix(fw::Colors::Value(first), fw::Colors::Value(second)));
}

int64_t RightEnd(const fw::Graphics& g, int64_t left, int64_t width) {
    // A width of -1 reaches to the context's edge wherever left is. Otherwise the end is
    // inclusive: left 10 and width 5 end at 14.
    return width == -1 ? g.Width() : left + width - 1;
}

void HorizontalLines(fw::Graphics& g, int64_t from, int64_t last, int64_t height, int64_t top,
                     fw::Color first, fw::Color second, int64_t left, int64_t right) {
    // The weights depend on height while last only ends the loop. With height 4, a last of 4
    // finishes on the pure second colour, but a last of 3 stops at three quarters of it.
    for (int64_t i = from; i <= last; ++i) {
        g.SetForeColor(MixRGB(first, second, WeightsAt(i, height)));
        g.DrawLine(static_cast<double>(left), static_cast<double>(top + i),
                   static_cast<double>(right), static_cast<double>(top + i));
    }
}

// One smooth band from y to y + height across the context's whole width.
void PaintNativeBand(fw::Graphics& g, int64_t y, int64_t height, fw::Color first,
                     fw::Color second) {
    // Rebuilding the colour from its three channels drops anything else it carries, just as MixRGB
    // does for the lines.
    QColor top = fw::Colors::ToQColor(fw::Colors::RGB(Red(first), Green(first), Blue(first)));
    QColor bottom = fw::Colors::ToQColor(fw::Colors::RGB(Red(second), Green(second), Blue(second)));
    double width = static_cast<double>(g.Width());
    g.WithPainter([&](QPainter& painter) {
        // Both points share one x, so the colour changes only downwards.
        QLinearGradient gradient(QPointF(width / 2, static_cast<double>(y)),
                                 QPointF(width / 2, static_cast<double>(y + height)));
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.fillRect(QRectF(0, static_cast<double>(y), width, static_cast<double>(height)),
                         gradient);
    });
}

fw::PictureRef NewAlphaPictureAt72(int64_t width, int64_t height) {
    fw::PictureRef picture = fw::Picture::Make(width, height);
    picture->SetResolution(72);
    return picture;
}

fw::PictureRef NewMaskedPictureAt72(int64_t width, int64_t height, int64_t depth) {
    fw::PictureRef picture = fw::Picture::Make(width, height, depth);
    picture->SetResolution(72);
    return picture;
}

void DrawIntoMask(fw::Picture& target, const fw::PictureRef& mask) {
    target.Mask(true)->Graphics().DrawPicture(mask, 0, 0);
}

}  // namespace

void PaintGradientTVX(fw::Graphics& g, int64_t start, int64_t height, int64_t top, fw::Color first,
                      fw::Color second, int64_t left, int64_t width, bool hsv) {
    if (!hsv) {
        HorizontalLines(g, start, height, height, top, first, second, left,
                        RightEnd(g, left, width));
        return;
    }
    // In HSV mode the blend runs left to right instead of downwards, over width + 1 columns when
    // start is 0. Width counts the steps here, so -1 does not mean the full width.
    for (int64_t i = start; i <= width; ++i) {
        g.SetForeColor(MixHSV(first, second, WeightsAt(i, width)));
        g.DrawLine(static_cast<double>(left + i), static_cast<double>(top),
                   static_cast<double>(left + i), static_cast<double>(height - top - 1));
    }
}

void PaintGradientNewTVX(fw::Graphics& g, bool hsv, int64_t x, int64_t y, int64_t width,
                         int64_t height, fw::Color first, fw::Color second, int64_t start,
                         bool native) {
    // Lines are one unit apart, so a thicker pen would paint over its neighbours. The HSV case is
    // tested first and therefore ignores native.
    g.SetPenWidth(1);
    g.SetPenHeight(1);
    if (hsv) {
        for (int64_t i = start; i <= width; ++i) {
            g.SetForeColor(MixHSV(first, second, WeightsAt(i, width)));
            g.DrawLine(static_cast<double>(x + i), static_cast<double>(y),
                       static_cast<double>(x + i), static_cast<double>(y + height));
        }
        return;
    }
    if (native) {
        try {
            // The native band takes no account of x, width or start; those matter only to the
            // drawn lines.
            PaintNativeBand(g, y, height, first, second);
            return;
        } catch (const fw::NilObjectException&) {
            // No native surface: the lines below paint the same band.
        }
    }
    // Ending at height - 1 keeps the band to exactly height lines when start is 0, so a second
    // band can begin at y + height. A height of 0 draws nothing.
    HorizontalLines(g, start, height - 1, height, y, first, second, x, RightEnd(g, x, width));
}

void DrawPictureTVX(fw::Graphics& g, const PictureTVXRef& pair, int64_t x, int64_t y,
                    int64_t scale) {
    if (!pair) return;
    // Above scale 1 only Pic2x is considered; there is no fallback to Pic, so a pair without it
    // draws nothing.
    fw::PictureRef picture = scale > 1 ? pair->Pic2x : pair->Pic;
    if (!picture) return;
    picture->SetResolution(72);
    // Scale factors are whole and at least 1; anything less draws the picture at its size.
    double factor = static_cast<double>(std::max<int64_t>(scale, 1));
    double width = static_cast<double>(picture->Width());
    double height = static_cast<double>(picture->Height());
    // The whole picture is fitted into its size divided by the scale: a 128-pixel Pic2x at scale 2
    // covers 64 units.
    g.DrawPicture(picture, static_cast<double>(x), static_cast<double>(y), width / factor,
                  height / factor, 0, 0, width, height);
}

void PaintGlassTVX(fw::Graphics& g, int64_t x, int64_t y, int64_t width, int64_t height,
                   fw::Color topStart, fw::Color topEnd, fw::Color bottomStart, fw::Color bottomEnd,
                   bool native) {
    // The lower part takes the odd line: a height of 25 splits into 12 and 13, and the second band
    // starts at y + 12, leaving no gap.
    auto half = static_cast<int64_t>(std::floor(static_cast<double>(height) / 2));
    PaintGradientNewTVX(g, false, x, y, width, half, topStart, topEnd, 0, native);
    PaintGradientNewTVX(g, false, x, y + half, width, height - half, bottomStart, bottomEnd, 0,
                        native);
}

fw::PictureRef MakeDisabledTVX(const fw::PictureRef& picture) {
    fw::Picture& source = Need(picture);
    fw::PictureRef faded = fw::Picture::Make(source.Width(), source.Height());
    faded->SetHorizontalResolution(source.HorizontalResolution());
    faded->SetVerticalResolution(source.VerticalResolution());
    // Transparency has to be set before the drawing it is to affect. The fading happens in the new
    // picture, so the source keeps its pixels.
    faded->Graphics().SetTransparency(75);
    faded->Graphics().DrawPicture(picture, 0, 0);
    return faded;
}

fw::PictureRef ScaleTVX(const fw::PictureRef& picture, int64_t width, int64_t height, bool enlarge,
                        [[maybe_unused]] bool centre, bool exactSize,
                        [[maybe_unused]] bool fourth) {
    if (!picture) return nullptr;
    int64_t w = picture->Width();
    int64_t h = picture->Height();
    // The result's ownership depends on the case: an equal size gives a separate copy, whereas a
    // picture that already fits, with neither enlarge nor exactSize, is returned itself. Drawing
    // on that result would alter the original.
    if (w == width && h == height) return CloneTVX(picture);
    // The smaller ratio keeps the proportions inside the box: 200 × 100 into 50 × 50 has ratios
    // 0.25 and 0.5, giving 50 × 25. Raising a zero side to 1 avoids a division by zero.
    double ratio =
        std::min(static_cast<double>(width) / static_cast<double>(std::max<int64_t>(w, 1)),
                 static_cast<double>(height) / static_cast<double>(std::max<int64_t>(h, 1)));
    if (w <= width && h <= height && !enlarge && !exactSize) return picture;
    int64_t drawnWidth = width;
    int64_t drawnHeight = height;
    if (!exactSize) {
        // Rounding down could lose a thin side: 1000 × 2 into 100 × 100 would be 0.2 high, so at
        // least 1 is kept.
        drawnWidth =
            std::max<int64_t>(static_cast<int64_t>(std::floor(static_cast<double>(w) * ratio)), 1);
        drawnHeight =
            std::max<int64_t>(static_cast<int64_t>(std::floor(static_cast<double>(h) * ratio)), 1);
    }
    // The new picture has exactly the drawn size, so centring it moves nothing.
    fw::PictureRef scaled = fw::Picture::Make(drawnWidth, drawnHeight);
    scaled->Graphics().DrawPicture(picture, 0, 0, static_cast<double>(drawnWidth),
                                   static_cast<double>(drawnHeight), 0, 0, static_cast<double>(w),
                                   static_cast<double>(h));
    return scaled;
}

fw::PictureRef MakeLegacyPictureTVX(const fw::PictureRef& picture) {
    fw::Picture& source = Need(picture);
    // The copy is made with an explicit depth, so a source reporting 0 gets 32; any other depth is
    // kept.
    int64_t depth = source.Depth() == 0 ? 32 : source.Depth();
    source.SetResolution(72);
    fw::PictureRef legacy = NewMaskedPictureAt72(source.Width(), source.Height(), depth);
    if (source.HasAlphaChannel()) {
        legacy->Graphics().DrawPicture(picture, 0, 0);
        // The alpha channel is carried over as a separate mask, since the copy is the masked kind
        // of picture.
        DrawIntoMask(*legacy, source.CopyMask());
        return legacy;
    }
    // A plain picture (without a mask) keeps its colour pixels too.
    legacy->Graphics().DrawPicture(source.CopyWithoutMask(), 0, 0);
    if (source.HasMask()) DrawIntoMask(*legacy, source.CopyMask());
    return legacy;
}

fw::PictureRef CloneTVX(const fw::PictureRef& picture) {
    fw::Picture& source = Need(picture);
    source.SetResolution(72);
    // The copy keeps the source's kind: alpha stays alpha, and other pictures keep their depth
    // and, where present, their mask.
    if (source.HasAlphaChannel()) {
        fw::PictureRef copy = NewAlphaPictureAt72(source.Width(), source.Height());
        copy->Graphics().DrawPicture(picture, 0, 0);
        return copy;
    }
    fw::PictureRef copy = NewMaskedPictureAt72(source.Width(), source.Height(), source.Depth());
    // Colours are drawn without the mask, which would otherwise already affect them here; it is
    // copied separately below.
    copy->Graphics().DrawPicture(source.CopyWithoutMask(), 0, 0);
    if (source.HasMask()) DrawIntoMask(*copy, source.CopyMask());
    return copy;
}

}  // namespace ExtensionGraphics
