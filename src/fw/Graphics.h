// Stands in for the framework's drawing context: a surface with a persistent drawing state
// (colour, pen, text style, transparency, scale) that every drawing call applies.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fw/Variant.h"

namespace fw {

class Picture;
using PictureRef = std::shared_ptr<Picture>;

// Positions and sizes are whole pixels: fractions are truncated toward zero. Lines and
// rectangle outlines are drawn pixel-exact (a line includes both end points; a pen hangs right
// of and below the points it passes); curves, polygons, text and scaled pictures follow
// AntiAlias.
class Graphics {
public:
    // Draws into an image (a picture's pixels or its mask). ClearRect paints clearColor.
    Graphics(QImage* image, QColor clearColor);
    // Draws through a painter that a paint event opened, on an area of that size at the
    // painter's current origin. ClearRect paints clearColor.
    Graphics(QPainter* painter, int64_t width, int64_t height,
             QColor clearColor = QColor(Qt::transparent));
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int64_t Width() const { return width_; }
    int64_t Height() const { return height_; }

    // ---- Drawing state ----
    Color ForeColor() const { return state_.foreColor; }
    void SetForeColor(Color color) { state_.foreColor = color; }
    int64_t PenWidth() const { return state_.penWidth; }
    void SetPenWidth(int64_t width);
    int64_t PenHeight() const { return state_.penHeight; }
    void SetPenHeight(int64_t height);
    // Percent: 0 draws opaque, 100 draws nothing.
    double Transparency() const { return state_.transparency; }
    void SetTransparency(double percent);
    bool AntiAlias() const { return state_.antiAlias; }
    void SetAntiAlias(bool on) { state_.antiAlias = on; }
    double ScaleX() const { return state_.scaleX; }
    void SetScaleX(double scale) { state_.scaleX = scale; }
    double ScaleY() const { return state_.scaleY; }
    void SetScaleY(double scale) { state_.scaleY = scale; }

    // ---- Text style ----
    const std::string& TextFont() const { return state_.textFont; }
    void SetTextFont(const std::string& name) { state_.textFont = name; }
    // Pixels, held in single precision; 0 is the font's default size.
    double TextSize() const { return state_.textSize; }
    void SetTextSize(double size) { state_.textSize = static_cast<float>(size); }
    bool Bold() const { return state_.bold; }
    void SetBold(bool on) { state_.bold = on; }
    bool Italic() const { return state_.italic; }
    void SetItalic(bool on) { state_.italic = on; }
    bool Underline() const { return state_.underline; }
    void SetUnderline(bool on) { state_.underline = on; }

    // ---- Text ----
    // y is the baseline of the first line. With a wrap width above 0 the text wraps at that
    // width; with condense it stays on one line and ends in an ellipsis when it is wider.
    void DrawString(const std::string& text, double x, double y, double wrapWidth = 0,
                    bool condense = false);
    double StringWidth(const std::string& text) const;
    // The height of the text's lines, wrapped at the width when it is above 0.
    double StringHeight(const std::string& text, double wrapWidth) const;
    double TextHeight() const;
    double TextAscent() const;

    // ---- Shapes, in the fore colour ----
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRect(double x, double y, double width, double height);
    void FillRect(double x, double y, double width, double height);
    // Arc width and height are the diameters of the corner ellipse.
    void DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                       double arcHeight);
    void FillRoundRect(double x, double y, double width, double height, double arcWidth,
                       double arcHeight);
    void DrawOval(double x, double y, double width, double height);
    void FillOval(double x, double y, double width, double height);
    // Corners as x, y pairs; an odd count fails with an out-of-bounds error.
    void DrawPolygon(const std::vector<double>& xy);
    void FillPolygon(const std::vector<double>& xy);
    // Paints the surface's clear colour, ignoring the fore colour and the transparency.
    void ClearRect(double x, double y, double width, double height);

    // ---- Pictures ----
    // A missing picture fails with the nil-object error.
    void DrawPicture(const PictureRef& picture, double x, double y);
    // Draws the source rectangle of the picture into width × height at (x, y); the destination
    // size keeps its fractions.
    void DrawPicture(const PictureRef& picture, double x, double y, double width, double height,
                     double sourceX, double sourceY, double sourceWidth, double sourceHeight);

    // A context whose origin is that rectangle's corner and whose drawing stays inside it (and
    // inside this context's own clip); it starts with a copy of this drawing state.
    std::unique_ptr<Graphics> Clip(double x, double y, double width, double height) const;

    // Runs a drawing step with a painter set to this context's origin, clip and scale, for
    // drawing that the state above does not describe; fails with the nil-object error when the
    // context has no surface.
    void WithPainter(const std::function<void(QPainter&)>& draw);

private:
    struct Surface {
        QImage* image = nullptr;
        QPainter* painter = nullptr;
        QColor clearColor;
    };
    struct State {
        Color foreColor{0, 0};
        int64_t penWidth = 1;
        int64_t penHeight = 1;
        double transparency = 0;
        bool antiAlias = true;
        double scaleX = 1;
        double scaleY = 1;
        std::string textFont = "System";
        float textSize = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };

    Graphics(std::shared_ptr<Surface> surface, QPoint origin, QRect clip, const State& state);

    void Paint(const std::function<void(QPainter&)>& draw, bool useState = true);
    void Prepare(QPainter& painter, bool useState) const;
    QFont Font() const;
    QColor Fore() const;
    std::vector<std::string> LinesOf(const std::string& text, double wrapWidth) const;
    void FillPenPath(double x1, double y1, double x2, double y2);
    void FillShape(const QPainterPath& path);
    void StrokeShape(const QPainterPath& path);

    std::shared_ptr<Surface> surface_;
    QPoint origin_;  // of this context, in surface coordinates
    QRect clip_;     // in surface coordinates
    int64_t width_ = 0;
    int64_t height_ = 0;
    State state_;
};

}  // namespace fw
