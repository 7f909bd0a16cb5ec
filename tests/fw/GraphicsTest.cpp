/*
 * Draws into small pictures and checks the resulting pixels, from lines and shapes through
 * clipping, text and picture copying to fonts, colours and palette lookups. Geometry tests compare
 * a whole picture as rows of text; others probe single pixels or the box around the painted area.
 * A graphics context carries state such as colour, pen and scale from one call to the next, so the
 * order of setters and drawing calls matters. The palette tests change application-wide state and
 * put it back afterwards.
 */
#include "fw/Graphics.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/Font.h"
#include "fw/Picture.h"
#include "support/TestPictures.h"

namespace {

using testsupport::PaintedBox;
using testsupport::PixelAt;

using fw::Colors::RGB;

const fw::Color kRed = RGB(255, 0, 0);

// Counts a pixel as painted from about half coverage (128 of 255), so faint smoothed edges do not
// disturb the shapes.
bool Painted(const fw::PictureRef& picture, int x, int y) {
    return PixelAt(picture, x, y).alpha() > 127;
}

// The rows and columns of an alpha picture that hold painted pixels, as text rows of '#' and
// '.', so a failing shape shows itself.
std::string Shape(const fw::PictureRef& picture) {
    std::string rows;
    for (int y = 0; y < picture->Height(); ++y) {
        for (int x = 0; x < picture->Width(); ++x) rows += Painted(picture, x, y) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// A fresh 12 × 8 picture is made for each test, matching the eight rows of twelve characters in
// the expected shapes. The picture must be declared before the reference, since members are
// initialised in that order and g is taken from pic.
class GraphicsTest : public testing::Test {
protected:
    fw::PictureRef pic = fw::Picture::Make(12, 8);
    fw::Graphics& g = pic->Graphics();
    void SetUp() override { g.SetForeColor(kRed); }
};

TEST_F(GraphicsTest, LinesIncludeBothEndPoints) {
    // From x = 2 to x = 9 inclusive is eight pixels, not seven.
    g.DrawLine(2, 1, 9, 1);
    g.DrawLine(1, 3, 1, 6);
    g.DrawLine(4, 3, 7, 6);
    EXPECT_EQ(Shape(pic),
              "............\n"
              "..########..\n"
              "............\n"
              ".#..#.......\n"
              ".#...#......\n"
              ".#....#.....\n"
              ".#.....#....\n"
              "............\n");
}

TEST_F(GraphicsTest, PenHangsRightAndBelowThePoints) {
    g.SetPenWidth(3);
    g.SetPenHeight(2);
    // The pen adds its size to the end point: x runs from 2 to 5 + 3 - 1 = 7, and y covers rows 1
    // and 2.
    g.DrawLine(2, 1, 5, 1);
    // A rectangle keeps the pen inside its bounds. At height 4 the two-pixel top and bottom edges
    // meet, so the outline comes out solid.
    g.DrawRect(1, 4, 10, 4);
    EXPECT_EQ(Shape(pic),
              "............\n"
              "..######....\n"
              "..######....\n"
              "............\n"
              ".##########.\n"
              ".##########.\n"
              ".##########.\n"
              ".##########.\n");
}

TEST_F(GraphicsTest, RectanglesCoverExactlyTheirPixels) {
    // Here the last two numbers are a size, unlike the end point of a line: x covers 1 to 5 and y
    // covers 1 to 4.
    g.DrawRect(1, 1, 5, 4);
    g.FillRect(7, 2, 3, 2);
    EXPECT_EQ(Shape(pic),
              "............\n"
              ".#####......\n"
              ".#...#.###..\n"
              ".#...#.###..\n"
              ".#####......\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST_F(GraphicsTest, FractionsAreTruncatedTowardZero) {
    // Becomes 1, 2, 2, 1 when position and size are each cut. Rounding would give 2, 3, 3, 2, and
    // cutting the far edge instead (1.9 + 2.9 = 4.8) would make it three pixels wide.
    g.FillRect(1.9, 2.99, 2.9, 1.5);
    g.DrawLine(6.7, 5.2, 9.9, 5.8);
    EXPECT_EQ(Shape(pic),
              "............\n"
              "............\n"
              ".##.........\n"
              "............\n"
              "............\n"
              "......####..\n"
              "............\n"
              "............\n");
}

TEST_F(GraphicsTest, ScaleStretchesWhatIsDrawnFromTheOrigin) {
    g.SetScaleX(2);
    g.SetScaleY(3);
    // Position and size are both multiplied: x 1 and width 2 become 2 and 4, y 1 and height 1
    // become 3 and 3.
    g.FillRect(1, 1, 2, 1);
    EXPECT_EQ(Shape(pic),
              "............\n"
              "............\n"
              "............\n"
              "..####......\n"
              "..####......\n"
              "..####......\n"
              "............\n"
              "............\n");
}

TEST(GraphicsShapes, RoundRectCornersStayOpenAndSidesClosed) {
    fw::PictureRef pic = fw::Picture::Make(20, 20);
    fw::Graphics& g = pic->Graphics();
    g.FillRoundRect(0, 0, 20, 20, 10, 10);
    EXPECT_FALSE(Painted(pic, 0, 0));
    EXPECT_FALSE(Painted(pic, 19, 19));
    EXPECT_TRUE(Painted(pic, 10, 0));
    EXPECT_TRUE(Painted(pic, 0, 10));
    EXPECT_TRUE(Painted(pic, 10, 10));
    // A 10 × 10 arc leaves the corner pixel next to the diagonal open but fills just past it.
    EXPECT_FALSE(Painted(pic, 1, 1));
    EXPECT_TRUE(Painted(pic, 3, 3));

    fw::PictureRef outline = fw::Picture::Make(20, 20);
    outline->Graphics().SetPenWidth(2);
    outline->Graphics().SetPenHeight(2);
    outline->Graphics().DrawRoundRect(0, 0, 20, 20, 8, 8);
    // Rows 0 and 1 are the two-pixel top edge and row 2 is already inside. Column 19 being painted
    // shows that the right edge stays within the 20-pixel width.
    EXPECT_TRUE(Painted(outline, 10, 0));
    EXPECT_TRUE(Painted(outline, 10, 1));
    EXPECT_FALSE(Painted(outline, 10, 2));
    EXPECT_TRUE(Painted(outline, 19, 10));
    EXPECT_FALSE(Painted(outline, 10, 10));
    EXPECT_FALSE(Painted(outline, 0, 0));
}

TEST(GraphicsShapes, OvalsAndPolygons) {
    fw::PictureRef pic = fw::Picture::Make(20, 20);
    fw::Graphics& g = pic->Graphics();
    g.FillOval(0, 0, 20, 10);
    EXPECT_TRUE(Painted(pic, 10, 5));
    EXPECT_FALSE(Painted(pic, 0, 0));
    EXPECT_FALSE(Painted(pic, 10, 12));
    // A triangle pointing up, as the list headers draw their sort mark.
    g.FillPolygon({2, 18, 10, 18, 6, 12});
    EXPECT_TRUE(Painted(pic, 6, 16));
    EXPECT_FALSE(Painted(pic, 2, 12));
    // Three numbers leave an x without its y, which must be refused.
    EXPECT_THROW(g.FillPolygon({1, 2, 3}), fw::OutOfBoundsException);
}

TEST(GraphicsColour, TransparencyByteAndTransparencyPercent) {
    fw::PictureRef pic = fw::Picture::Make(4, 1);
    fw::Graphics& g = pic->Graphics();
    g.SetForeColor(RGB(0, 0, 255, 0));
    g.FillRect(0, 0, 1, 1);
    // The fourth channel counts transparency, so 0xC0 leaves 255 - 192 = 63 (0x3F) of opacity.
    g.SetForeColor(RGB(0, 0, 255, 0xC0));
    g.FillRect(1, 0, 1, 1);
    // Back to an opaque colour, so that the percentage alone decides the result: 25 % of 255 is
    // about 64.
    g.SetForeColor(RGB(0, 0, 255, 0));
    g.SetTransparency(75);
    g.FillRect(2, 0, 1, 1);
    EXPECT_EQ(PixelAt(pic, 0, 0).alpha(), 255);
    EXPECT_NEAR(PixelAt(pic, 1, 0).alpha(), 0x3F, 1);
    EXPECT_NEAR(PixelAt(pic, 2, 0).alpha(), 64, 1);
    EXPECT_EQ(PixelAt(pic, 2, 0).blue(), 255);
    EXPECT_EQ(PixelAt(pic, 3, 0).alpha(), 0);
}

TEST(GraphicsClip, SubContextHasItsOriginAndStaysInside) {
    fw::PictureRef pic = fw::Picture::Make(12, 8);
    fw::Graphics& g = pic->Graphics();
    g.SetForeColor(kRed);
    // Covers x 2 to 5 and y 1 to 3 of the picture and takes over the current colour, so the setter
    // must come first.
    std::unique_ptr<fw::Graphics> clip = g.Clip(2, 1, 4, 3);
    EXPECT_EQ(clip->Width(), 4);
    EXPECT_EQ(clip->Height(), 3);
    EXPECT_EQ(clip->ForeColor(), kRed);
    clip->DrawLine(-5, 0, 50, 0);
    // Offsets add up: the inner origin is (2 + 3, 1 + 1) = (5, 2). The requested 10 × 10 is cut by
    // the outer area to one column and two rows.
    std::unique_ptr<fw::Graphics> inner = clip->Clip(3, 1, 10, 10);
    inner->FillRect(0, 0, 100, 100);
    EXPECT_EQ(Shape(pic),
              "............\n"
              "..####......\n"
              ".....#......\n"
              ".....#......\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST(GraphicsClear, ClearsToTheSurfacesBackground) {
    fw::PictureRef alpha = fw::Picture::Make(3, 1);
    alpha->Graphics().FillRect(0, 0, 3, 1);
    // Clearing must ignore transparency; otherwise the pixel would keep half of its paint instead
    // of dropping to alpha 0.
    alpha->Graphics().SetTransparency(50);
    alpha->Graphics().ClearRect(1, 0, 1, 1);
    EXPECT_EQ(PixelAt(alpha, 0, 0).alpha(), 255);
    EXPECT_EQ(PixelAt(alpha, 1, 0).alpha(), 0);

    // With an explicit depth of 32 the picture has an opaque background, so clearing gives white
    // rather than a transparent pixel.
    fw::PictureRef masked = fw::Picture::Make(3, 1, 32);
    masked->Graphics().FillRect(0, 0, 3, 1);
    masked->Graphics().ClearRect(1, 0, 1, 1);
    EXPECT_EQ(PixelAt(masked, 0, 0), QColor(Qt::black));
    EXPECT_EQ(PixelAt(masked, 1, 0), QColor(Qt::white));
}

TEST(GraphicsText, StateIsKeptInSinglePrecisionAndTextIsMeasured) {
    fw::PictureRef pic = fw::Picture::Make(200, 60);
    fw::Graphics& g = pic->Graphics();
    EXPECT_EQ(g.TextFont(), "System");
    g.SetTextSize(11.1);
    // 11.1 has no exact binary form, so the value widened from float differs from the double 11.1.
    // An exact comparison therefore needs the same cast.
    EXPECT_EQ(g.TextSize(), static_cast<double>(11.1f));
    g.SetTextSize(20);
    double plain = g.StringWidth("Window Watcher");
    g.SetBold(true);
    EXPECT_GT(g.StringWidth("Window Watcher"), plain);
    EXPECT_GT(g.TextAscent(), 0);
    EXPECT_GE(g.TextHeight(), g.TextAscent());
    EXPECT_EQ(g.StringHeight("one", 0), g.TextHeight());
    // Both "\n" and "\r\n" count as one break, giving three lines. A width of 0 turns wrapping
    // off.
    EXPECT_EQ(g.StringHeight("one\ntwo\r\nthree", 0), 3 * g.TextHeight());
    double word = g.StringWidth("wrapping");
    // The width has room for one word but not for two, so each of the three words takes its own
    // line.
    EXPECT_EQ(g.StringHeight("wrapping wrapping wrapping", word + 2), 3 * g.TextHeight());
}

TEST(GraphicsText, DrawStringSitsOnItsBaselineWrapsAndCondenses) {
    fw::PictureRef line = fw::Picture::Make(200, 60);
    line->Graphics().SetTextSize(20);
    line->Graphics().DrawString("HHH", 10, 30);
    std::array<int, 4> box = PaintedBox(line);
    EXPECT_GE(box[0], 10);
    // Leaves up to three pixels for the blank space a font may put before its first letter.
    EXPECT_LE(box[0], 13);
    // The letter H has no part below the baseline, so with the baseline at y = 30 the last painted
    // row is 29.
    EXPECT_EQ(box[3], 29);

    fw::PictureRef wrapped = fw::Picture::Make(200, 100);
    fw::Graphics& g = wrapped->Graphics();
    g.SetTextSize(20);
    double width = g.StringWidth("HHH");
    // The extra pixel lets one "HHH" fit but not both, which pushes the second one line height
    // further down.
    g.DrawString("HHH HHH", 10, 30, width + 1);
    box = PaintedBox(wrapped);
    EXPECT_LE(box[2], 10 + static_cast<int>(width));
    EXPECT_EQ(box[3], 29 + static_cast<int>(g.TextHeight()));

    fw::PictureRef condensed = fw::Picture::Make(400, 60);
    condensed->Graphics().SetTextSize(20);
    // The final argument squeezes the text into 60 pixels instead of wrapping it: the right edge
    // stays within 10 + 60, and the bottom row is still that of a single line.
    condensed->Graphics().DrawString("HHHHHHHHHHHHHHHHHHHH", 10, 30, 60, true);
    box = PaintedBox(condensed);
    EXPECT_LE(box[2], 70);
    EXPECT_EQ(box[3], 29);
}

TEST(GraphicsPictures, DrawsSourceRectangleScaled) {
    fw::PictureRef source = fw::Picture::Make(4, 4);
    source->Graphics().SetForeColor(RGB(0, 0, 255));
    source->Graphics().FillRect(2, 0, 2, 2);
    fw::PictureRef target = fw::Picture::Make(10, 10);
    // Takes the blue 2 × 2 corner of the source and enlarges it fourfold to cover pixels 1 to 8.
    // Choosing any other part of the source would bring in transparent pixels.
    target->Graphics().DrawPicture(source, 1, 1, 8, 8, 2, 0, 2, 2);
    EXPECT_EQ(PixelAt(target, 1, 1), QColor(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 8, 8), QColor(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 9, 9).alpha(), 0);
    EXPECT_EQ(PixelAt(target, 0, 0).alpha(), 0);
    EXPECT_THROW(target->Graphics().DrawPicture(nullptr, 0, 0), fw::NilObjectException);
}

TEST(GraphicsPainter, DrawsThroughAnOpenPainterAndLeavesItsState) {
    QImage surface(10, 10, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the alpha checks below need this fill.
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    painter.translate(2, 2);
    QPen pen(Qt::green);
    painter.setPen(pen);
    // The 4 × 4 area starts at the painter's translated origin, so the oversized fill below
    // reaches pixels 2 to 5 and no further.
    fw::Graphics g(&painter, 4, 4);
    g.SetForeColor(kRed);
    g.FillRect(0, 0, 10, 10);
    // The caller's pen and translation must survive, because the caller goes on drawing with the
    // same painter.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.transform().dx(), 2);
    painter.end();
    EXPECT_EQ(surface.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(surface.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(surface.pixelColor(6, 6).alpha(), 0);
    EXPECT_EQ(surface.pixelColor(1, 1).alpha(), 0);
}

TEST(GraphicsPainter, NoSurfaceIsANilObjectFailure) {
    // Construction without a painter is allowed; the exception comes with the first use, whether
    // by drawing or by asking for the painter.
    fw::Graphics g(static_cast<QPainter*>(nullptr), 4, 4);
    EXPECT_THROW(g.FillRect(0, 0, 1, 1), fw::NilObjectException);
    EXPECT_THROW(g.WithPainter([](QPainter&) {}), fw::NilObjectException);
}

TEST(FontTest, SystemNamesAndSizes) {
    double normal = fw::DefaultTextSize("System");
    EXPECT_GT(normal, 0);
    EXPECT_LT(fw::DefaultTextSize("SmallSystem"), normal);
    EXPECT_EQ(fw::DefaultTextSize("smallsystem"), fw::DefaultTextSize("SmallSystem"));
    // Size 0 stands for the font name's default size, so it must agree with DefaultTextSize.
    EXPECT_EQ(fw::MakeFont("System", 0, false, false, false).pixelSize(), static_cast<int>(normal));
    QFont font = fw::MakeFont("Helvetica Neue", 13, true, true, true);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.families().contains("Helvetica Neue"));
    EXPECT_EQ(fw::MakeFont("SmallSystem", 0, false, false, false).family(),
              fw::MakeFont("System", 0, false, false, false).family());
}

// ---- Colours ----

TEST(ColorsTest, BuildsAndReadsChannels) {
    fw::Color c = RGB(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.rgb, 0x123456u);
    EXPECT_EQ(c.alpha, 0x78);
    // Channels are clamped to 0 to 255, not wrapped: 300 becomes FF and -4 becomes 00.
    EXPECT_EQ(RGB(300, -4, 7).rgb, 0xFF0007u);
    // Qt stores opacity while this type stores transparency, so conversion flips the byte: 0x78
    // (120) becomes 135.
    EXPECT_EQ(fw::Colors::ToQColor(c), QColor(0x12, 0x34, 0x56, 255 - 0x78));
    EXPECT_EQ(fw::Colors::FromQColor(QColor(1, 2, 3, 255)), RGB(1, 2, 3));
    EXPECT_EQ(fw::Colors::HSV(0, 1, 1), RGB(255, 0, 0));
    // Hue is a fraction of the colour circle rather than degrees: red is at 0, green at 1/3 and
    // blue at 2/3. A grey has no hue and reports 0.
    EXPECT_EQ(fw::Colors::HSV(1.0 / 3, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(fw::Colors::Hue(RGB(128, 128, 128)), 0.0);
    EXPECT_NEAR(fw::Colors::Hue(RGB(0, 0, 255)), 2.0 / 3, 1e-3);
    EXPECT_NEAR(fw::Colors::Value(RGB(128, 128, 128)), 128.0 / 255, 1e-3);
}

// The palette belongs to the whole application, so it is saved before a test changes it. TearDown
// also runs after a failed check, which keeps later tests on the original colours.
class PaletteTest : public testing::Test {
protected:
    QPalette saved = QGuiApplication::palette();
    void TearDown() override { QGuiApplication::setPalette(saved); }
};

TEST_F(PaletteTest, DarkAppearanceAndSystemColoursFollowThePalette) {
    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    light.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x60, 0xC0));
    light.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x30, 0x60, 0xC0));
    light.setColor(QPalette::Active, QPalette::Text, QColor(0x10, 0x10, 0x10));
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(fw::Colors::IsDarkMode());
    EXPECT_EQ(fw::Colors::AlternateSelectedControlColor(), RGB(0x30, 0x60, 0xC0));
    EXPECT_EQ(fw::Colors::TextColor(), RGB(0x10, 0x10, 0x10));
    // One selection colour for both states: the unfocused one becomes a grey.
    fw::Color secondary = fw::Colors::SecondarySelectedControlColor();
    // Equal red and blue are enough to show the change here, since the highlight itself has 0x30
    // and 0xC0.
    EXPECT_EQ(fw::Colors::Red(secondary), fw::Colors::Blue(secondary));

    QPalette dark = light;
    // The text colour keeps its dark 0x10 from the light palette, so the switch to dark mode
    // cannot come from it.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x22));
    dark.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(fw::Colors::IsDarkMode());
    // The inactive highlight now differs from the active one, so it is returned as it is, with no
    // substitute grey.
    EXPECT_EQ(fw::Colors::SecondarySelectedControlColor(), RGB(0x50, 0x50, 0x50));
}

}  // namespace
