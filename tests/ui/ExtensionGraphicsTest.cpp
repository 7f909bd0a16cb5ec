/*
 * Paints gradients, glass bands and picture pairs into small pictures in memory, derives faded,
 * scaled, legacy and cloned pictures, and checks the results pixel by pixel. A picture made
 * without a depth starts out transparent, so an alpha of 0 tells the tests that nothing was
 * painted there. One made with depth 32 has no alpha channel and starts out white. The last test
 * puts the same calls together as a control would, saves the result as a PNG and probes a few of
 * its pixels.
 */
#include "ui/controls/ExtensionGraphics.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>

#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/Picture.h"
#include "support/TestPictures.h"

namespace {

using testsupport::PixelAt;

using fw::Colors::RGB;

// The two colours differ in all three channels, and red rises while green and blue fall. Swapped
// ends or channels would therefore show.
const fw::Color kFirst = RGB(0x10, 0x80, 0xF0);
const fw::Color kSecond = RGB(0xF0, 0x20, 0x40);

// Gives the pixel in the form that RGB returns, so both can be compared directly. Tests that need
// the alpha value use PixelAt.
fw::Color ColorAt(const fw::PictureRef& picture, int x, int y) {
    return fw::Colors::FromQColor(PixelAt(picture, x, y));
}

// The painted rows of column x, as the first and last painted y (-1, -1 for none).
std::pair<int, int> PaintedRows(const fw::PictureRef& picture, int x) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture->Height(); ++y) {
        // Works only on pictures with an alpha channel, since on an opaque one every row would
        // count as painted. Only the outermost rows are kept, so a gap between them goes
        // unnoticed.
        if (PixelAt(picture, x, y).alpha() == 0) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

// The picture has an alpha channel but is opaque all over.
fw::PictureRef Filled(int width, int height, fw::Color color) {
    fw::PictureRef pic = fw::Picture::Make(width, height);
    pic->Graphics().SetForeColor(color);
    pic->Graphics().FillRect(0, 0, width, height);
    return pic;
}

// ---- Gradients ----

TEST(PaintGradientTVX, LineRoadDrawsHeightPlusOneLinesWithExactEnds) {
    fw::PictureRef pic = fw::Picture::Make(20, 24);
    // Height 10 from y = 5 gives the eleven rows 5 to 15. Left 2 and width 6 give the columns 2 to
    // 7, which the checks at 1, 7 and 8 pin down.
    ExtensionGraphics::PaintGradientTVX(pic->Graphics(), 0, 10, 5, kFirst, kSecond, 2, 6, false);
    EXPECT_EQ(PaintedRows(pic, 4), std::make_pair(5, 15));
    EXPECT_EQ(ColorAt(pic, 4, 5), kFirst);
    EXPECT_EQ(ColorAt(pic, 4, 15), kSecond);
    // Line 3 of 10: each channel 0.7 × first + 0.3 × second, truncated.
    auto mix = [](int a, int b) { return static_cast<int64_t>(a * 0.7 + b * 0.3); };
    EXPECT_EQ(ColorAt(pic, 4, 8), RGB(mix(0x10, 0xF0), mix(0x80, 0x20), mix(0xF0, 0x40)));
    EXPECT_EQ(PaintedRows(pic, 1).first, -1);
    EXPECT_EQ(PaintedRows(pic, 7).first, 5);
    EXPECT_EQ(PaintedRows(pic, 8).first, -1);
    // The call leaves the context in the colour of its last line. A caller has to set its own
    // colour again before it draws on.
    EXPECT_EQ(pic->Graphics().ForeColor(), kSecond);
}

TEST(PaintGradientTVX, WidthMinusOneReachesTheContextsRightEdge) {
    fw::PictureRef pic = fw::Picture::Make(20, 4);
    // A width of -1 means up to the right edge: from left 3 in a picture 20 wide, columns 3 to 19.
    ExtensionGraphics::PaintGradientTVX(pic->Graphics(), 0, 2, 0, kFirst, kSecond, 3, -1, false);
    EXPECT_EQ(PaintedRows(pic, 2).first, -1);
    EXPECT_EQ(PaintedRows(pic, 3), std::make_pair(0, 2));
    EXPECT_EQ(PaintedRows(pic, 19), std::make_pair(0, 2));
}

TEST(PaintGradientTVX, AlphaBytesOfTheColoursAreIgnored) {
    fw::PictureRef pic = fw::Picture::Make(4, 4);
    // The fourth values differ, yet both ends come out fully opaque.
    ExtensionGraphics::PaintGradientTVX(pic->Graphics(), 0, 2, 0, RGB(0, 0, 255, 0xFF),
                                        RGB(255, 0, 0, 0x80), 0, -1, false);
    EXPECT_EQ(PixelAt(pic, 0, 0), QColor(0, 0, 255, 255));
    EXPECT_EQ(PixelAt(pic, 0, 2), QColor(255, 0, 0, 255));
}

TEST(PaintGradientTVX, ZeroHeightDrawsOneLineInTheFirstColour) {
    fw::PictureRef pic = fw::Picture::Make(4, 4);
    // Height plus one lines still holds at height 0 and gives the single row 1. A share counted as
    // line / height would be 0 / 0 here, so the first colour has to come out without it.
    ExtensionGraphics::PaintGradientTVX(pic->Graphics(), 0, 0, 1, kFirst, kSecond, 0, -1, false);
    EXPECT_EQ(PaintedRows(pic, 0), std::make_pair(1, 1));
    EXPECT_EQ(ColorAt(pic, 0, 1), kFirst);
}

TEST(PaintGradientTVX, HsvRoadRunsLeftToRightWithTopAsInset) {
    fw::PictureRef pic = fw::Picture::Make(16, 12);
    fw::Color grey = RGB(128, 128, 128);
    fw::Color red = RGB(255, 0, 0);
    // With the last argument true the colours run from left to right, and the top value 2 is taken
    // off at both ends: of 12 rows, 8 are left. Width 10 gives eleven lines.
    ExtensionGraphics::PaintGradientTVX(pic->Graphics(), 0, 12, 2, grey, red, 3, 10, true);
    // Vertical lines x = 3 ... 13, each from y = 2 to 12 - 2 - 1.
    EXPECT_EQ(PaintedRows(pic, 2).first, -1);
    EXPECT_EQ(PaintedRows(pic, 3), std::make_pair(2, 9));
    EXPECT_EQ(PaintedRows(pic, 13), std::make_pair(2, 9));
    EXPECT_EQ(PaintedRows(pic, 14).first, -1);
    EXPECT_EQ(ColorAt(pic, 3, 2), grey);
    EXPECT_EQ(ColorAt(pic, 13, 2), red);
    // Grey has hue 0, so the middle stays a pale red rather than turning cyan.
    QColor middle = PixelAt(pic, 8, 5);
    EXPECT_GT(middle.red(), middle.green() + 40);
    EXPECT_EQ(middle.green(), middle.blue());
}

TEST(PaintGradientNewTVX, LineRoadDrawsExactlyHeightLines) {
    fw::PictureRef pic = fw::Picture::Make(20, 24);
    fw::Graphics& g = pic->Graphics();
    // A pen of 3 would spill each line over its neighbours. Setting it here shows that the call
    // goes back to 1, and it leaves the pen at 1 afterwards.
    g.SetPenWidth(3);
    g.SetPenHeight(3);
    ExtensionGraphics::PaintGradientNewTVX(g, false, 2, 5, 6, 10, kFirst, kSecond, 0, false);
    EXPECT_EQ(g.PenWidth(), 1);
    EXPECT_EQ(g.PenHeight(), 1);
    EXPECT_EQ(PaintedRows(pic, 4), std::make_pair(5, 14));
    EXPECT_EQ(ColorAt(pic, 4, 5), kFirst);
    EXPECT_NE(ColorAt(pic, 4, 14), kSecond);
    EXPECT_EQ(PaintedRows(pic, 7).first, 5);
    EXPECT_EQ(PaintedRows(pic, 8).first, -1);
}

TEST(PaintGradientNewTVX, NativeRoadPaintsOneBandAcrossTheWholeContext) {
    fw::PictureRef pic = fw::Picture::Make(20, 30);
    // Left 6 and width 3 have no effect on this road, as columns 0 and 19 are painted too. Top and
    // height still count: 5 and 20 give rows 5 to 24.
    ExtensionGraphics::PaintGradientNewTVX(pic->Graphics(), false, 6, 5, 3, 20, kFirst, kSecond, 0,
                                           true);
    EXPECT_EQ(PaintedRows(pic, 0), std::make_pair(5, 24));
    EXPECT_EQ(PaintedRows(pic, 19), std::make_pair(5, 24));
    QColor top = PixelAt(pic, 10, 5);
    QColor bottom = PixelAt(pic, 10, 24);
    // The end rows only come close to the given colours, hence the tolerance of 8.
    EXPECT_NEAR(top.red(), 0x10, 8);
    EXPECT_NEAR(bottom.red(), 0xF0, 8);
    EXPECT_LT(top.red(), PixelAt(pic, 10, 15).red());
}

TEST(PaintGradientNewTVX, HsvRoadDrawsVerticalLinesOfHeightPlusOne) {
    fw::PictureRef pic = fw::Picture::Make(12, 12);
    // Here both sides count one more: width 4 from x = 2 gives columns 2 to 6, and height 5 from y
    // = 3 gives rows 3 to 8. The last column has exactly the second colour.
    ExtensionGraphics::PaintGradientNewTVX(pic->Graphics(), true, 2, 3, 4, 5, RGB(255, 0, 0),
                                           RGB(0, 0, 255), 0, false);
    EXPECT_EQ(PaintedRows(pic, 1).first, -1);
    EXPECT_EQ(PaintedRows(pic, 2), std::make_pair(3, 8));
    EXPECT_EQ(PaintedRows(pic, 6), std::make_pair(3, 8));
    EXPECT_EQ(PaintedRows(pic, 7).first, -1);
    EXPECT_EQ(ColorAt(pic, 6, 3), RGB(0, 0, 255));
}

TEST(PaintGlassTVX, SplitsIntoTwoBandsAtHalfTheHeightRoundedDown) {
    fw::PictureRef pic = fw::Picture::Make(10, 12);
    fw::Color c1 = RGB(0x44, 0x44, 0x44);
    fw::Color c3 = RGB(0x22, 0x22, 0x22);
    // Height 9 from y = 1 splits at 9 / 2 = 4. The upper band takes rows 1 to 4, and the lower one
    // starts at row 5 with the third colour. The width of -1 reaches the right edge at x = 9.
    ExtensionGraphics::PaintGlassTVX(pic->Graphics(), 0, 1, -1, 9, c1, RGB(0x2B, 0x2B, 0x2B), c3,
                                     RGB(0x2A, 0x2A, 0x2A), false);
    EXPECT_EQ(PaintedRows(pic, 9), std::make_pair(1, 9));
    EXPECT_EQ(ColorAt(pic, 5, 1), c1);
    EXPECT_EQ(ColorAt(pic, 5, 5), c3);
    EXPECT_NE(ColorAt(pic, 5, 4), c3);
}

// ---- Drawing a pair ----

class DrawPictureTVXTest : public testing::Test {
protected:
    // Red stands for the normal picture and blue for the double one, so one pixel tells which of
    // them was drawn.
    fw::PictureRef normal = Filled(32, 32, RGB(255, 0, 0));
    fw::PictureRef twice = Filled(64, 64, RGB(0, 0, 255));
    PictureTVXRef pair = PictureTVX::Make(normal, twice);
    fw::PictureRef target = fw::Picture::Make(80, 80);
};

TEST_F(DrawPictureTVXTest, ScaleTwoDrawsTheDoublePictureAtHalfSize) {
    // An odd resolution to start from, so that the check at the end proves that drawing sets it to
    // 72. The picture in the pair itself is changed, not a copy.
    twice->SetResolution(144);
    ExtensionGraphics::DrawPictureTVX(target->Graphics(), pair, 4, 6, 2);
    EXPECT_EQ(PixelAt(target, 4, 6), QColor(0, 0, 255));
    // 64 pixels at half size cover 32, so from (4, 6) the last painted pixel is (35, 37).
    EXPECT_EQ(PixelAt(target, 35, 37), QColor(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 36, 38).alpha(), 0);
    EXPECT_EQ(twice->HorizontalResolution(), 72);
}

TEST_F(DrawPictureTVXTest, ScaleOneDrawsTheNormalPictureAtItsSize) {
    ExtensionGraphics::DrawPictureTVX(target->Graphics(), pair, 0, 0, 1);
    EXPECT_EQ(PixelAt(target, 31, 31), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 32, 32).alpha(), 0);
}

TEST_F(DrawPictureTVXTest, MissingPairOrPictureDrawsNothing) {
    ExtensionGraphics::DrawPictureTVX(target->Graphics(), nullptr, 0, 0, 2);
    // The normal picture is still there but is not used in place of the missing one at scale 2.
    pair->Pic2x = nullptr;
    ExtensionGraphics::DrawPictureTVX(target->Graphics(), pair, 0, 0, 2);
    // The target is shared by both calls, so a single transparent pixel clears them both.
    EXPECT_EQ(PixelAt(target, 10, 10).alpha(), 0);
}

// ---- Derived pictures ----

TEST(MakeDisabledTVX, DrawsAtAQuarterOfTheOpacity) {
    fw::PictureRef source = Filled(6, 4, RGB(0, 128, 0));
    source->SetHorizontalResolution(144);
    fw::PictureRef faded = ExtensionGraphics::MakeDisabledTVX(source);
    EXPECT_TRUE(faded->HasAlphaChannel());
    EXPECT_EQ(faded->Width(), 6);
    EXPECT_EQ(faded->Height(), 4);
    EXPECT_EQ(faded->HorizontalResolution(), 144);
    // A quarter of 255 is 63.75, so 64 give or take one.
    EXPECT_NEAR(PixelAt(faded, 3, 2).alpha(), 64, 1);
    EXPECT_NEAR(PixelAt(faded, 3, 2).green(), 128, 3);
    // The fading is done on a new picture; the source stays opaque.
    EXPECT_EQ(PixelAt(source, 3, 2).alpha(), 255);
    EXPECT_THROW(ExtensionGraphics::MakeDisabledTVX(nullptr), fw::NilObjectException);
}

// One row of the table below: the source size, the box, the two flags and the size that should
// come out.
struct ScaleCase {
    const char* name;
    int64_t width, height, boxWidth, boxHeight;
    bool enlarge, exact;
    int64_t wantWidth, wantHeight;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ScaleCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleTVXTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTVXTest, FitsTheBox) {
    const ScaleCase& c = GetParam();
    fw::PictureRef source =
        Filled(static_cast<int>(c.width), static_cast<int>(c.height), RGB(200, 0, 0));
    fw::PictureRef scaled = ExtensionGraphics::ScaleTVX(source, c.boxWidth, c.boxHeight, c.enlarge,
                                                        false, c.exact, false);
    ASSERT_NE(scaled, nullptr);
    // Holds for the same size as well: with these flags the caller gets a picture of its own.
    EXPECT_NE(scaled, source);
    EXPECT_TRUE(scaled->HasAlphaChannel());
    EXPECT_EQ(scaled->Width(), c.wantWidth);
    EXPECT_EQ(scaled->Height(), c.wantHeight);
    EXPECT_EQ(PixelAt(scaled, 0, 0), QColor(200, 0, 0));
}

// The smaller of the two ratios sets the size: 40 × 20 in a box of 20 has 0.5 and gives 20 × 10.
// Products are cut, not rounded, so 22 × (15 / 22) falls just short of 15 and gives 14. A side
// that would come to 0 is raised to 1, as with 100 × 1. An exact size ignores the proportions and
// enlarges even without the enlarge flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleTVXTest,
    testing::Values(ScaleCase{"HalvesAWidePicture", 40, 20, 20, 20, false, false, 20, 10},
                    ScaleCase{"FloorsTheProduct", 22, 22, 15, 15, false, false, 14, 14},
                    ScaleCase{"EnlargesOnRequest", 10, 10, 20, 20, true, false, 20, 20},
                    ScaleCase{"EnlargesKeepingProportions", 10, 5, 30, 30, true, false, 30, 15},
                    ScaleCase{"StretchesToExactSize", 10, 10, 30, 7, false, true, 30, 7},
                    ScaleCase{"NeverEmpty", 100, 1, 10, 10, false, false, 10, 1},
                    ScaleCase{"SameSizeGivesACopy", 12, 8, 12, 8, false, false, 12, 8}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(ScaleTVX, FittingPictureComesBackItselfAndNoneStaysNone) {
    fw::PictureRef source = fw::Picture::Make(10, 10, 32);
    // The very same picture comes back, not a copy, so a later change to the result would also
    // change the source.
    EXPECT_EQ(ExtensionGraphics::ScaleTVX(source, 20, 20, false, true, false, true), source);
    EXPECT_EQ(ExtensionGraphics::ScaleTVX(nullptr, 20, 20, true, false, false, false), nullptr);
    fw::PictureRef sameSize =
        ExtensionGraphics::ScaleTVX(source, 10, 10, false, false, false, false);
    EXPECT_NE(sameSize, source);
    // The source has depth 32 and no alpha channel, and its copy does not gain one.
    EXPECT_FALSE(sameSize->HasAlphaChannel());
}

// A 4 × 2 alpha picture: opaque blue on the left half, transparent on the right.
fw::PictureRef HalfBlue() {
    fw::PictureRef pic = fw::Picture::Make(4, 2);
    pic->Graphics().SetForeColor(RGB(0, 0, 255));
    pic->Graphics().FillRect(0, 0, 2, 2);
    return pic;
}

TEST(MakeLegacyPictureTVX, AlphaBecomesColourOnWhitePlusMask) {
    fw::PictureRef source = HalfBlue();
    source->SetResolution(144);
    fw::PictureRef legacy = ExtensionGraphics::MakeLegacyPictureTVX(source);
    EXPECT_FALSE(legacy->HasAlphaChannel());
    EXPECT_TRUE(legacy->HasMask());
    EXPECT_EQ(legacy->Depth(), 32);
    EXPECT_EQ(legacy->HorizontalResolution(), 72);
    // The call sets the source's resolution to 72 as well, so the picture passed in does not come
    // back unchanged.
    EXPECT_EQ(source->HorizontalResolution(), 72);
    EXPECT_EQ(PixelAt(legacy->CopyWithoutMask(), 3, 0), QColor(Qt::white));
    // In a mask black means opaque and white means transparent.
    EXPECT_EQ(PixelAt(legacy->CopyMask(), 0, 0), QColor(Qt::black));
    EXPECT_EQ(PixelAt(legacy->CopyMask(), 3, 0), QColor(Qt::white));
    // Colour and mask put together again have to give the same image as the alpha picture did.
    EXPECT_EQ(legacy->ToImage(), source->ToImage());
}

TEST(MakeLegacyPictureTVX, DepthZeroGivesThirtyTwoAndMaskedSourcesKeepTheirMask) {
    fw::PictureRef source = fw::Picture::Make(3, 3, 0);
    source->Mask()->Graphics().SetForeColor(RGB(255, 255, 255));
    // White in the first column of the mask makes that column transparent, which the copied image
    // has to show too.
    source->Mask()->Graphics().FillRect(0, 0, 1, 3);
    fw::PictureRef legacy = ExtensionGraphics::MakeLegacyPictureTVX(source);
    EXPECT_EQ(legacy->Depth(), 32);
    EXPECT_EQ(legacy->ToImage(), source->ToImage());
    EXPECT_THROW(ExtensionGraphics::MakeLegacyPictureTVX(nullptr), fw::NilObjectException);
}

TEST(CloneTVX, KeepsTheKindDepthAndMask) {
    fw::PictureRef masked = fw::Picture::Make(3, 2, 16);
    masked->Graphics().SetForeColor(RGB(9, 8, 7));
    masked->Graphics().FillRect(0, 0, 2, 2);
    masked->Mask()->Graphics().SetForeColor(RGB(100, 100, 100));
    // The grey covers columns 1 and 2, the colour columns 0 and 1. So there is one column with
    // colour only, one with both and one with mask only. The grey of 100 is neither black nor
    // white and shows whether half-transparent values survive.
    masked->Mask()->Graphics().FillRect(1, 0, 2, 2);
    masked->SetResolution(144);
    fw::PictureRef copy = ExtensionGraphics::CloneTVX(masked);
    EXPECT_NE(copy, masked);
    EXPECT_FALSE(copy->HasAlphaChannel());
    EXPECT_EQ(copy->Depth(), 16);
    EXPECT_EQ(copy->CopyMask()->ToImage(), masked->CopyMask()->ToImage());
    EXPECT_EQ(copy->ToImage(), masked->ToImage());
    EXPECT_EQ(copy->HorizontalResolution(), 72);
    // As with the legacy picture, the source is set to 72 along with the copy.
    EXPECT_EQ(masked->VerticalResolution(), 72);

    // A picture without a mask must not gain one by being cloned.
    EXPECT_FALSE(ExtensionGraphics::CloneTVX(fw::Picture::Make(2, 2, 32))->HasMask());
    fw::PictureRef alpha = HalfBlue();
    fw::PictureRef alphaCopy = ExtensionGraphics::CloneTVX(alpha);
    EXPECT_TRUE(alphaCopy->HasAlphaChannel());
    EXPECT_EQ(alphaCopy->ToImage(), alpha->ToImage());
    EXPECT_THROW(ExtensionGraphics::CloneTVX(nullptr), fw::NilObjectException);
}

// ---- A sample as the custom-drawn controls paint ----

// A selection pill the way the lists draw one: a gradient picture at twice the size, a
// translucent white outline, a rounded mask, drawn back at half size.
void DrawPill(fw::Graphics& g, int64_t width, int64_t height, int64_t top) {
    fw::PictureRef pill = fw::Picture::Make(width * 2, height * 2, 32);
    ExtensionGraphics::PaintGradientNewTVX(pill->Graphics(), false, 0, 0, width * 2, height * 2,
                                           RGB(0x31, 0x67, 0xC2), RGB(0x1C, 0x42, 0x84), 0, false);
    fw::Graphics& pg = pill->Graphics();
    pg.SetForeColor(RGB(255, 255, 255, 0xBC));
    // The pill is drawn back at half size, so a pen of 2 ends up as an outline one pixel wide.
    pg.SetPenWidth(2);
    pg.SetPenHeight(2);
    // The arcs are as wide as the pill is high, which turns both ends into half circles.
    pg.DrawRoundRect(0, 0, width * 2, height * 2, height * 2, height * 2);
    fw::Graphics& mask = pill->Mask(true)->Graphics();
    // Clearing first makes the whole mask transparent; the shape filled afterwards is the only
    // part of the pill that shows. In the other order nothing would be left of it.
    mask.ClearRect(0, 0, width * 2, height * 2);
    mask.FillRoundRect(0, 0, width * 2, height * 2, height * 2, height * 2);
    g.DrawPicture(pill, 0, static_cast<double>(top), static_cast<double>(width),
                  static_cast<double>(height), 0, 0, static_cast<double>(width * 2),
                  static_cast<double>(height * 2));
}

// A dark disc with a white plus. The bars are worked out by whole-number division and stay centred
// for sizes divisible by 16: at 16 the upright bar covers columns 7 and 8, at 32 columns 14 to 17.
fw::PictureRef Glyph(int size) {
    fw::PictureRef pic = fw::Picture::Make(size, size);
    fw::Graphics& g = pic->Graphics();
    g.SetForeColor(RGB(0x20, 0x20, 0x20));
    g.FillOval(0, 0, size, size);
    g.SetForeColor(RGB(255, 255, 255));
    g.FillRect(size / 4, size / 2 - size / 16, size / 2, size / 8);
    g.FillRect(size / 2 - size / 16, size / 4, size / 8, size / 2);
    return pic;
}

TEST(GraphicsSample, RendersControlsLooksToPng) {
    fw::PictureRef sample = fw::Picture::Make(240, 120, 32);
    fw::Graphics& g = sample->Graphics();
    ExtensionGraphics::PaintGradientTVX(g, 0, 19, 0, RGB(0xF2, 0xF2, 0xF2), RGB(0xD0, 0xD0, 0xD0),
                                        -1, -1, false);
    g.SetForeColor(RGB(0x30, 0x30, 0x30));
    g.SetTextFont("SmallSystem");
    // Text is placed by its baseline, so the ascent is added to bring its top to about y = 4.
    g.DrawString("Window Watchers", 8, static_cast<int64_t>(4 + g.TextAscent()));
    ExtensionGraphics::PaintGlassTVX(g, 0, 22, 120, 23, RGB(0x44, 0x44, 0x44),
                                     RGB(0x2B, 0x2B, 0x2B), RGB(0x22, 0x22, 0x22),
                                     RGB(0x2A, 0x2A, 0x2A), false);
    // The clip has its own origin: (0, 0) in the row is (0, 50) in the sample. The pill at top 1
    // therefore starts at y = 51, and the icon at (6, 2) lands at (6, 52).
    std::unique_ptr<fw::Graphics> row = g.Clip(0, 50, 240, 20);
    DrawPill(*row, 236, 18, 1);
    row->SetForeColor(RGB(255, 255, 255));
    // The caption may take 200 pixels from x = 28 and so ends by 228, which keeps it clear of the
    // pixel probed at 232.
    row->DrawString("A selected row with a long caption that gets shortened", 28,
                    static_cast<int64_t>(2 + row->TextAscent()), 200, true);
    PictureTVXRef icon = PictureTVX::Make(Glyph(16), Glyph(32));
    ExtensionGraphics::DrawPictureTVX(*row, icon, 6, 2, 2);
    ExtensionGraphics::DrawPictureTVX(g, icon, 8, 80, 1);
    ExtensionGraphics::DrawPictureTVX(g, icon->MakeDisabledTVX(), 32, 80, 1);
    ExtensionGraphics::DrawPictureTVX(g, icon->InvertTVX(), 56, 80, 1);
    ExtensionGraphics::DrawPictureTVX(g, icon->CreateDisabledTVX(), 80, 80, 1);
    g.SetForeColor(RGB(0x42, 0x89, 0xD6));
    g.FillRoundRect(110, 80, 30, 16, 16, 16);
    g.SetForeColor(RGB(255, 255, 255));
    g.DrawString("12", 119, 92);

    // Saved before the checks, so the picture is there to look at when one of them fails.
    testsupport::SavePicture(sample->ToImage(), "graphics-sample.png");

    // The last column has the first colour, which shows that the header gradient reaches the right
    // edge.
    EXPECT_EQ(ColorAt(sample, 239, 0), RGB(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(ColorAt(sample, 5, 22), RGB(0x44, 0x44, 0x44));
    // The pill: its rounded end leaves the row's corner white; its middle shows the gradient.
    EXPECT_EQ(ColorAt(sample, 0, 51), RGB(255, 255, 255));
    QColor middle = PixelAt(sample, 232, 60);
    // Blue exceeds red by 145 at the top of the gradient and by 104 at the bottom, so 60 holds
    // anywhere in between.
    EXPECT_GT(middle.blue(), middle.red() + 60);
    // The pair drawn at scale 2 lands in 16 × 16 at (6, 52); the faded copy keeps little ink.
    EXPECT_EQ(ColorAt(sample, 6 + 8, 52 + 8), RGB(255, 255, 255));
    // Column 3 of the glyph lies inside the disc but left of the plus, whose bar starts at column
    // 4.
    EXPECT_EQ(ColorAt(sample, 8 + 3, 80 + 8), RGB(0x20, 0x20, 0x20));
    // A quarter of 0x20 over white gives 8 + 191 = 199, or 0xC7, well above the limit.
    EXPECT_GT(PixelAt(sample, 32 + 3, 80 + 8).red(), 0xB0);
    // Inverting 0x20 gives 255 - 32 = 223, which is 0xDF.
    EXPECT_EQ(ColorAt(sample, 56 + 3, 80 + 8), RGB(0xDF, 0xDF, 0xDF));
}

}  // namespace
