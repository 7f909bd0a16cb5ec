/*
 * Draws text, shapes and pictures with Qt, either into an image or through a painter that someone
 * else opened. A drawing call works out its geometry in local coordinates and hands a drawing step
 * to Paint, which obtains the painter, lets Prepare set origin, clip, scale and drawing state, and
 * then runs the step. Painter settings therefore last for one call, while the state in state_
 * persists between calls. Contexts made by Clip share the surface but have their own copy of the
 * state. The image or painter is borrowed and must outlive all of them.
 */
#include "fw/Graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/Font.h"
#include "fw/Picture.h"

namespace fw {

namespace {

double Whole(double value) {
    // Truncation goes toward zero on both sides: 1.7 becomes 1 and -1.7 becomes -1.
    return std::trunc(value);
}

// Position and size are cut separately, not the far edge: x 0.6 with width 1.6 gives 0 and 1, so
// the right edge is 1 although 0.6 + 1.6 is 2.2.
QRectF WholeRect(double x, double y, double width, double height) {
    return QRectF(Whole(x), Whole(y), Whole(width), Whole(height));
}

QPolygonF PolygonOf(const std::vector<double>& xy) {
    if (xy.size() % 2 != 0) throw OutOfBoundsException("a polygon needs x, y pairs");
    QPolygonF polygon;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        polygon << QPointF(Whole(xy[i]), Whole(xy[i + 1]));
    return polygon;
}

// The sign tells which way the path o, a, b turns, and 0 means the three lie on one line. For
// (0,0), (1,0), (1,1) it is 1 × 1 - 0 × 1 = 1.
double Cross(const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The convex hull (monotone chain) of a few points.
QPolygonF Hull(std::vector<QPointF> points) {
    // The chain needs the points ordered by x, then y; this also puts duplicates next to each
    // other.
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    // Neither pass adds more than one slot per point, so twice the number of points is enough.
    std::vector<QPointF> hull(2 * points.size());
    size_t k = 0;
    for (const QPointF& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The second pass walks back from the last point but one to close the other side. The limit
    // lower stops it from removing points of the finished first side. As in the first pass, <= 0
    // also drops duplicates and points along a straight edge. At least one point is required;
    // FillPenPath passes eight.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point again, so that last copy is cut off.
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

}  // namespace

// Reads the image's size at once, so the pointer must not be null. The size is not read again
// later.
Graphics::Graphics(QImage* image, QColor clearColor)
    : surface_(std::make_shared<Surface>(Surface{image, nullptr, clearColor})),
      clip_(image->rect()),
      width_(image->width()),
      height_(image->height()) {}

// The painter is only stored here; Paint tests at each drawing call whether it is usable.
Graphics::Graphics(QPainter* painter, int64_t width, int64_t height, QColor clearColor)
    : surface_(std::make_shared<Surface>(Surface{nullptr, painter, clearColor})),
      clip_(0, 0, static_cast<int>(width), static_cast<int>(height)),
      width_(width),
      height_(height) {}

Graphics::Graphics(std::shared_ptr<Surface> surface, QPoint origin, QRect clip, const State& state)
    : surface_(std::move(surface)),
      origin_(origin),
      clip_(clip),
      width_(clip.width()),
      height_(clip.height()),
      state_(state) {}

// A negative width counts as 0, and with either pen dimension at 0 DrawLine draws nothing.
void Graphics::SetPenWidth(int64_t width) {
    state_.penWidth = std::max<int64_t>(width, 0);
}

void Graphics::SetPenHeight(int64_t height) {
    state_.penHeight = std::max<int64_t>(height, 0);
}

void Graphics::SetTransparency(double percent) {
    state_.transparency = std::clamp(percent, 0.0, 100.0);
}

// The rectangle is placed in surface pixels, without this context's scale. With origin (10,10) and
// a clip reaching from 0 to 100, Clip(80, 0, 50, 20) gets origin (90,10) and a clip only 10 wide,
// but still reports a width of 50.
std::unique_ptr<Graphics> Graphics::Clip(double x, double y, double width, double height) const {
    QPoint origin = origin_ + QPoint(static_cast<int>(Whole(x)), static_cast<int>(Whole(y)));
    QRect wanted(origin, QSize(static_cast<int>(std::max(0.0, Whole(width))),
                               static_cast<int>(std::max(0.0, Whole(height)))));
    QRect clip = wanted.intersected(clip_);
    // A rectangle wholly outside still yields a usable context, with its own origin and nothing to
    // paint on.
    if (clip.isEmpty()) clip = QRect(origin, QSize(0, 0));
    std::unique_ptr<Graphics> sub(new Graphics(surface_, origin, clip, state_));
    // The constructor took the size from the cut clip; callers lay out by the size they asked for,
    // so that is put back.
    sub->width_ = wanted.width();
    sub->height_ = wanted.height();
    return sub;
}

void Graphics::WithPainter(const std::function<void(QPainter&)>& draw) {
    Paint(draw, false);
}

// Common path of the drawing calls. Qt allows one active painter per image, so a drawing step must
// not call another drawing method on the same image surface.
void Graphics::Paint(const std::function<void(QPainter&)>& draw, bool useState) {
    if (surface_->image != nullptr) {
        // This painter ends with the block, which leaves the image free for the next call.
        QPainter painter(surface_->image);
        Prepare(painter, useState);
        draw(painter);
        return;
    }
    // A painter that has already ended counts as no surface. The test comes before save(), so
    // nothing needs undoing when it throws.
    if (surface_->painter == nullptr || !surface_->painter->isActive())
        throw NilObjectException("the graphics has no surface to draw on");
    // The painter belongs to the paint event: whatever happens, it gets its state back.
    struct Restore {
        QPainter& painter;
        ~Restore() { painter.restore(); }
    };
    QPainter& painter = *surface_->painter;
    painter.save();
    Restore restore{painter};
    Prepare(painter, useState);
    draw(painter);
}

// The order matters. After the move to the origin the clip has to be given in local coordinates,
// hence the shift back: origin (90,10) with clip corner (90,10) gives (0,0). Setting the clip
// before the scale keeps it in unscaled pixels. Intersecting preserves a clip that the borrowed
// painter already had.
void Graphics::Prepare(QPainter& painter, bool useState) const {
    painter.translate(origin_);
    painter.setClipRect(clip_.translated(-origin_), Qt::IntersectClip);
    painter.scale(state_.scaleX, state_.scaleY);
    // WithPainter and ClearRect stop here, with origin, clip and scale but without opacity, pen or
    // brush.
    if (!useState) return;
    // Multiplying respects an opacity already set on a borrowed painter: 0.5 with 50 percent
    // transparency gives 0.25.
    painter.setOpacity(painter.opacity() * (1.0 - state_.transparency / 100.0));
    painter.setRenderHint(QPainter::Antialiasing, state_.antiAlias);
    painter.setRenderHint(QPainter::TextAntialiasing, state_.antiAlias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, state_.antiAlias);
    // The default is a fill in the fore colour without outline; steps that draw text or strokes
    // must set a pen themselves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Fore());
}

QFont Graphics::Font() const {
    return MakeFont(state_.textFont, state_.textSize, state_.bold, state_.italic, state_.underline);
}

QColor Graphics::Fore() const {
    return Colors::ToQColor(state_.foreColor);
}

// ---- Text ----

std::vector<std::string> Graphics::LinesOf(const std::string& text, double wrapWidth) const {
    QString all = QString::fromStdString(text);
    // Pairs are replaced first, otherwise "\r\n" would count as two line breaks.
    all.replace("\r\n", "\n").replace('\r', '\n');
    std::vector<std::string> lines;
    for (const QString& paragraph : all.split('\n')) {
        // Empty paragraphs stay as empty lines, so "a\n\nb" gives three lines and an empty text
        // gives one.
        if (wrapWidth <= 0 || paragraph.isEmpty()) {
            lines.push_back(paragraph.toStdString());
            continue;
        }
        QTextLayout layout(paragraph, Font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line has no text range until it gets a width, so this must come before its start
            // and length are read and before the next line is created.
            line.setLineWidth(wrapWidth);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).toStdString());
        }
        layout.endLayout();
    }
    return lines;
}

void Graphics::DrawString(const std::string& text, double x, double y, double wrapWidth,
                          bool condense) {
    QFont font = Font();
    QFontMetricsF metrics(font);
    std::vector<std::string> lines;
    // Condensing needs a width to fit into; without one the text is drawn line by line as usual.
    if (condense && wrapWidth > 0) {
        // simplified() turns line breaks and runs of spaces into single spaces, which is what
        // keeps the text on one line.
        QString one = QString::fromStdString(text).simplified();
        lines.push_back(metrics.elidedText(one, Qt::ElideRight, wrapWidth).toStdString());
    } else {
        lines = LinesOf(text, wrapWidth);
    }
    Paint([&](QPainter& painter) {
        painter.setFont(font);
        // Text is drawn with the pen, which Prepare has switched off.
        painter.setPen(Fore());
        double baseline = Whole(y);
        for (const std::string& line : lines) {
            painter.drawText(QPointF(Whole(x), baseline), QString::fromStdString(line));
            // The same height as in TextHeight, so the drawn lines take up the space that
            // StringHeight reports.
            baseline += metrics.height();
        }
    });
}

double Graphics::StringWidth(const std::string& text) const {
    // Measured with the font alone: ScaleX and ScaleY do not enter this or the other text
    // measurements.
    return QFontMetricsF(Font()).horizontalAdvance(QString::fromStdString(text));
}

double Graphics::StringHeight(const std::string& text, double wrapWidth) const {
    // An empty text still counts as one line, and three lines at a height of 15 give 45.
    return static_cast<double>(LinesOf(text, wrapWidth).size()) * TextHeight();
}

double Graphics::TextHeight() const {
    return QFontMetricsF(Font()).height();
}

double Graphics::TextAscent() const {
    return QFontMetricsF(Font()).ascent();
}

// ---- Shapes ----

void Graphics::FillPenPath(double x1, double y1, double x2, double y2) {
    double pw = static_cast<double>(state_.penWidth);
    double ph = static_cast<double>(state_.penHeight);
    if (pw <= 0 || ph <= 0) return;
    // The pen is a pw × ph rectangle hanging right of and below each point of the line, so the
    // line covers the hull of the pen at both ends.
    QPolygonF hull = Hull({{x1, y1},
                           {x1 + pw, y1},
                           {x1, y1 + ph},
                           {x1 + pw, y1 + ph},
                           {x2, y2},
                           {x2 + pw, y2},
                           {x2, y2 + ph},
                           {x2 + pw, y2 + ph}});
    Paint([&](QPainter& painter) {
        // Prepare may have turned smoothing on; switching it off keeps the edges of lines on whole
        // pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawPolygon(hull);
    });
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
    x1 = Whole(x1), y1 = Whole(y1), x2 = Whole(x2), y2 = Whole(y2);
    bool straight = x1 == x2 || y1 == y2;
    // For a level line from (2,3) to (6,3) with a 1 × 1 pen the hull spans x 2 to 7, five pixels
    // with both ends included. Only a slanted line with that pen takes the other way.
    if (straight || state_.penWidth != 1 || state_.penHeight != 1) {
        FillPenPath(x1, y1, x2, y2);
        return;
    }
    Paint([&](QPainter& painter) {
        // An aliased one-pixel pen with square caps sets both end pixels of a slanted line.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Fore(), 1, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    });
}

void Graphics::DrawRect(double x, double y, double width, double height) {
    QRectF r = WholeRect(x, y, width, height);
    if (r.width() <= 0 || r.height() <= 0) return;
    double pw = std::min<double>(state_.penWidth, r.width());
    double ph = std::min<double>(state_.penHeight, r.height());
    Paint([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath frame;
        // With this rule the area inside both rectangles stays unpainted. A 10 × 6 rectangle with
        // a 1 × 1 pen has an 8 × 4 hole, and the frame lies wholly inside the given size.
        frame.setFillRule(Qt::OddEvenFill);
        frame.addRect(r);
        frame.addRect(r.adjusted(pw, ph, -pw, -ph));
        painter.drawPath(frame);
    });
}

void Graphics::FillRect(double x, double y, double width, double height) {
    QRectF r = WholeRect(x, y, width, height);
    // Tested after truncation, so a width of 0.9 has become 0 and draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    Paint([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(r);
    });
}

void Graphics::FillShape(const QPainterPath& path) {
    Paint([&](QPainter& painter) { painter.drawPath(path); });
}

void Graphics::StrokeShape(const QPainterPath& path) {
    // A curve is stroked with one thickness, the larger of the two pen dimensions.
    double pen = static_cast<double>(std::max(state_.penWidth, state_.penHeight));
    if (pen <= 0) return;
    Paint([&](QPainter& painter) {
        // Without this the brush from Prepare would fill the inside of the outline.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Fore(), pen));
        painter.drawPath(path);
    });
}

namespace {

// The outline of a shape drawn with a pen of that size runs half a pen inside its rectangle,
// so the whole stroke stays within it.
QRectF StrokeRect(const QRectF& r, double pen) {
    // A pen of 2 on a 10 × 10 rectangle at 0 gives an outline from 1 to 9, whose stroke reaches
    // exactly from 0 to 10.
    return r.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
}

QPainterPath RoundRectPath(const QRectF& r, double arcWidth, double arcHeight) {
    QPainterPath path;
    // Arcs arrive as diameters and are halved into radii. The limits keep a radius within half the
    // side, so an arc of 30 on a width of 20 gives 10 and not 15, and a negative arc gives square
    // corners.
    path.addRoundedRect(r, std::clamp(Whole(arcWidth) / 2, 0.0, r.width() / 2),
                        std::clamp(Whole(arcHeight) / 2, 0.0, r.height() / 2));
    return path;
}

}  // namespace

void Graphics::DrawRoundRect(double x, double y, double width, double height, double arcWidth,
                             double arcHeight) {
    double pen = static_cast<double>(std::max(state_.penWidth, state_.penHeight));
    QRectF r = StrokeRect(WholeRect(x, y, width, height), pen);
    // Only a negative size is refused: width 1 with a pen of 1 leaves an outline of width 0, which
    // is still passed on to be stroked.
    if (r.width() < 0 || r.height() < 0) return;
    // The outline runs half a pen inside, so its arc diameter shrinks by a whole pen. Arc 10 with
    // pen 2 gives radius 4, and the outer half of the stroke brings it back to 5.
    StrokeShape(RoundRectPath(r, arcWidth - pen, arcHeight - pen));
}

void Graphics::FillRoundRect(double x, double y, double width, double height, double arcWidth,
                             double arcHeight) {
    QRectF r = WholeRect(x, y, width, height);
    if (r.width() <= 0 || r.height() <= 0) return;
    FillShape(RoundRectPath(r, arcWidth, arcHeight));
}

void Graphics::DrawOval(double x, double y, double width, double height) {
    double pen = static_cast<double>(std::max(state_.penWidth, state_.penHeight));
    QRectF r = StrokeRect(WholeRect(x, y, width, height), pen);
    if (r.width() < 0 || r.height() < 0) return;
    QPainterPath path;
    path.addEllipse(r);
    StrokeShape(path);
}

void Graphics::FillOval(double x, double y, double width, double height) {
    QRectF r = WholeRect(x, y, width, height);
    if (r.width() <= 0 || r.height() <= 0) return;
    QPainterPath path;
    path.addEllipse(r);
    FillShape(path);
}

void Graphics::DrawPolygon(const std::vector<double>& xy) {
    QPolygonF polygon = PolygonOf(xy);
    if (polygon.size() < 2) return;
    // Corner coordinates name pixels: the stroke runs through their centres.
    polygon.translate(0.5, 0.5);
    QPainterPath path;
    path.addPolygon(polygon);
    // Joins the last corner to the first, so callers need not repeat the first one.
    path.closeSubpath();
    StrokeShape(path);
}

void Graphics::FillPolygon(const std::vector<double>& xy) {
    QPolygonF polygon = PolygonOf(xy);
    // Fewer than three corners enclose no area. Unlike the outline, the fill is not moved by half
    // a pixel, since it covers the area between the coordinates.
    if (polygon.size() < 3) return;
    Paint([&](QPainter& painter) { painter.drawPolygon(polygon); });
}

void Graphics::ClearRect(double x, double y, double width, double height) {
    QRectF r = WholeRect(x, y, width, height);
    if (r.width() <= 0 || r.height() <= 0) return;
    QColor clear = surface_->clearColor;
    Paint(
        [&](QPainter& painter) {
            // Source mode overwrites the pixels including their alpha; with normal blending a
            // transparent clear colour would change nothing.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(r, clear);
        },
        false);
}

// ---- Pictures ----

void Graphics::DrawPicture(const PictureRef& picture, double x, double y) {
    // Checked here as well as in the longer form, because the picture's size is read before that
    // one is called.
    if (!picture) throw NilObjectException("DrawPicture was given no picture");
    double w = static_cast<double>(picture->Width());
    double h = static_cast<double>(picture->Height());
    // Source and target have the same size, so the whole picture is drawn unscaled apart from the
    // context's own scale.
    DrawPicture(picture, x, y, w, h, 0, 0, w, h);
}

void Graphics::DrawPicture(const PictureRef& picture, double x, double y, double width,
                           double height, double sourceX, double sourceY, double sourceWidth,
                           double sourceHeight) {
    if (!picture) throw NilObjectException("DrawPicture was given no picture");
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    QImage image = picture->ToImage();
    QRectF target(Whole(x), Whole(y), width, height);
    QRectF source(Whole(sourceX), Whole(sourceY), Whole(sourceWidth), Whole(sourceHeight));
    Paint([&](QPainter& painter) { painter.drawImage(target, image, source); });
}

}  // namespace fw
