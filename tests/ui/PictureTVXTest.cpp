/*
 * Checks a pair of pictures, one of normal and one of double size, that is drawn on and
 * transformed as a unit. The constructor makes a missing half from the other one. Text settings
 * and drawing go to both halves, with sizes and places doubled for Pic2x, while measurements read
 * Pic. Calls that derive a look, such as inverting or mirroring, return a new pair. The tests look
 * at both halves, mostly through single pixels or the box around the painted ones.
 */
#include "ui/controls/PictureTVX.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/Picture.h"
#include "support/TestPictures.h"
#include "ui/controls/ExtensionGraphics.h"

namespace {

using testsupport::PaintedBox;
using testsupport::PixelAt;

using fw::Colors::RGB;

// Make without a depth gives a picture with an alpha channel, whereas a depth of 32, used further
// down, gives one without. The fill covers the whole area, so no pixel stays transparent.
fw::PictureRef Filled(int width, int height, fw::Color color) {
    fw::PictureRef pic = fw::Picture::Make(width, height);
    pic->Graphics().SetForeColor(color);
    pic->Graphics().FillRect(0, 0, width, height);
    return pic;
}

// An alpha picture: white inside, a transparent border of border pixels.
fw::PictureRef WhiteWithBorder(int size, int border) {
    fw::PictureRef pic = fw::Picture::Make(size, size);
    pic->Graphics().SetForeColor(RGB(255, 255, 255));
    // The border is simply never painted. With size 8 and border 1 the white square is 6 × 6 and
    // covers pixels 1 to 6.
    pic->Graphics().FillRect(border, border, size - 2 * border, size - 2 * border);
    return pic;
}

// A masked picture of one colour whose left column is masked out (white).
fw::PictureRef MaskedLeftOut(int size, fw::Color color) {
    fw::PictureRef pic = fw::Picture::Make(size, size, 32);
    pic->Graphics().SetForeColor(color);
    pic->Graphics().FillRect(0, 0, size, size);
    fw::Graphics& mask = pic->Mask()->Graphics();
    // White in the mask means transparent. With size 4, column 0 disappears and columns 1 to 3
    // keep their colour.
    mask.SetForeColor(RGB(255, 255, 255));
    mask.FillRect(0, 0, 1, size);
    return pic;
}

// ---- Construction ----

struct SizeCase {
    const char* name;
    int normalSize[2];  // 0 × 0: not given
    int doubleSize[2];
    int wantNormal[2];
    int wantDouble[2];
};

// GoogleTest finds this through the type's namespace and uses it in its messages, where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// A width of 0 alone decides that the picture is missing; the height is not looked at.
fw::PictureRef Given(const int size[2]) {
    if (size[0] == 0) return nullptr;
    fw::PictureRef pic = Filled(size[0], size[1], RGB(1, 2, 3));
    // Differs from the 72 dpi expected later, so the check proves that the pair sets the
    // resolution itself, on the pictures it was given.
    pic->SetResolution(144);
    return pic;
}

class PictureTVXSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureTVXSizes, MakesTheMissingTwinAt72Dpi) {
    const SizeCase& c = GetParam();
    fw::PictureRef normal = Given(c.normalSize);
    fw::PictureRef twice = Given(c.doubleSize);
    PictureTVX pair(normal, twice);
    // Fatal checks, as both halves are dereferenced from here on.
    ASSERT_NE(pair.Pic, nullptr);
    ASSERT_NE(pair.Pic2x, nullptr);
    EXPECT_EQ(pair.Pic->Width(), c.wantNormal[0]);
    EXPECT_EQ(pair.Pic->Height(), c.wantNormal[1]);
    EXPECT_EQ(pair.Pic2x->Width(), c.wantDouble[0]);
    EXPECT_EQ(pair.Pic2x->Height(), c.wantDouble[1]);
    EXPECT_EQ(pair.WidthTVX(), c.wantNormal[0]);
    EXPECT_EQ(pair.HeightTVX(), c.wantNormal[1]);
    for (const fw::PictureRef& pic : {pair.Pic, pair.Pic2x}) {
        EXPECT_EQ(pic->HorizontalResolution(), 72);
        EXPECT_EQ(pic->VerticalResolution(), 72);
        EXPECT_TRUE(pic->HasAlphaChannel());
    }
    if (normal) {
        // The pair keeps the very object it was given and does not work on a copy.
        EXPECT_EQ(pair.Pic, normal);
    }
    if (twice) {
        EXPECT_EQ(pair.Pic2x, twice);
    }
}

// The odd case gives 16 × 9, not 16 × 10: half of 33 is cut to 16, and keeping the proportions
// gives 20 × 16 / 33 = 9.7, cut to 9. When both pictures are given they keep their sizes, even if
// one is not twice the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTVXSizes,
    testing::Values(SizeCase{"DoubleAlone", {0, 0}, {64, 64}, {32, 32}, {64, 64}},
                    SizeCase{"NormalAlone", {32, 32}, {0, 0}, {32, 32}, {64, 64}},
                    SizeCase{"OddDoubleAlone", {0, 0}, {33, 20}, {16, 9}, {33, 20}},
                    SizeCase{"BothUnchecked", {10, 10}, {7, 30}, {10, 10}, {7, 30}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(PictureTVXTest, MadeTwinIsAnAlphaPictureWhateverTheGivenKind) {
    PictureTVX pair(fw::Picture::Make(8, 8, 32), nullptr);
    EXPECT_FALSE(pair.Pic->HasAlphaChannel());
    EXPECT_TRUE(pair.Pic2x->HasAlphaChannel());
    // The last pixel of the 16 × 16 twin. The source has no alpha and shows white where nothing
    // was painted, so the scaled picture must reach right into the corner.
    EXPECT_EQ(PixelAt(pair.Pic2x, 15, 15), QColor(Qt::white));
}

TEST(PictureTVXTest, EmptyPairFailsOnFirstUse) {
    // Construction accepts two nulls; the exception comes from the first call that needs a
    // picture.
    PictureTVX pair(nullptr, nullptr);
    EXPECT_EQ(pair.Pic, nullptr);
    EXPECT_EQ(pair.Pic2x, nullptr);
    EXPECT_THROW(pair.WidthTVX(), fw::NilObjectException);
    EXPECT_THROW(pair.TextSizeTVX(12), fw::NilObjectException);
    EXPECT_THROW(pair.CloneTVX(), fw::NilObjectException);
}

TEST(PictureTVXTest, FailingOnTheDoublePictureHasChangedTheNormalOne) {
    PictureTVX pair(fw::Picture::Make(4, 4), nullptr);
    pair.ForeColorTVX(RGB(255, 0, 0));
    pair.Pic2x = nullptr;
    // The normal picture is painted first and nothing is undone when the double one fails, so the
    // two halves can differ after an exception.
    EXPECT_THROW(pair.FillRectTVX(0, 0, 2, 2), fw::NilObjectException);
    EXPECT_EQ(PixelAt(pair.Pic, 1, 1), QColor(255, 0, 0));
    EXPECT_THROW(pair.CreateDisabledTVX(), fw::NilObjectException);
}

// ---- Text and drawing on both pictures ----

TEST(PictureTVXTest, TextSettingsGoToBothContextsWithTheSizeDoubled) {
    PictureTVX pair(fw::Picture::Make(100, 40), nullptr);
    pair.TextFontTVX("SmallSystem");
    pair.TextSizeTVX(11);
    pair.BoldTVX(true);
    pair.ForeColorTVX(RGB(0, 0, 200));
    EXPECT_EQ(pair.TextFontTVX(), "SmallSystem");
    EXPECT_EQ(pair.TextSizeTVX(), 11);
    EXPECT_EQ(pair.Pic->Graphics().TextSize(), 11);
    EXPECT_EQ(pair.Pic2x->Graphics().TextSize(), 22);
    EXPECT_EQ(pair.Pic2x->Graphics().TextFont(), "SmallSystem");
    EXPECT_TRUE(pair.Pic2x->Graphics().Bold());
    EXPECT_EQ(pair.Pic2x->Graphics().ForeColor(), RGB(0, 0, 200));
    EXPECT_EQ(pair.ForeColorTVX(), RGB(0, 0, 200));

    pair.TextSizeTVX(10.3);
    // Sizes are kept in single precision: 10.3 comes back as 10.3f widened to double, which is not
    // equal to the double 10.3. The double context likewise holds 20.6f.
    EXPECT_EQ(pair.TextSizeTVX(), static_cast<double>(10.3f));
    EXPECT_EQ(pair.Pic2x->Graphics().TextSize(), static_cast<double>(20.6f));
}

TEST(PictureTVXTest, MeasurementsReadTheNormalContext) {
    PictureTVX pair(fw::Picture::Make(100, 40), nullptr);
    pair.TextSizeTVX(12);
    fw::Graphics& normal = pair.Pic->Graphics();
    EXPECT_EQ(pair.StringWidthTVX("Watcher"), normal.StringWidth("Watcher"));
    // The double context has a text size of 24 instead of 12, so reading it by mistake would give
    // a larger width.
    EXPECT_LT(pair.StringWidthTVX("Watcher"), pair.Pic2x->Graphics().StringWidth("Watcher"));
    EXPECT_EQ(pair.TextHeightTVX(), static_cast<int64_t>(normal.TextHeight()));
    EXPECT_EQ(pair.TextAscentTVX(), static_cast<int64_t>(normal.TextAscent()));
    double word = normal.StringWidth("word");
    // The wrap width holds one "word" and 2 spare pixels, so the second goes to a new line. The
    // product is cut to a whole number after doubling: a line height of 14.6 would give 29, not
    // 28.
    EXPECT_EQ(pair.StringHeightTVX("word word", static_cast<int64_t>(word) + 2),
              static_cast<int64_t>(2 * normal.TextHeight()));
}

TEST(PictureTVXTest, DrawStringDrawsAtDoubledPlacesInTheDoublePicture) {
    PictureTVX pair(fw::Picture::Make(120, 60), nullptr);
    pair.TextSizeTVX(12);
    // The 20 is the baseline, and "H" has nothing below it, so the last painted row is 19, and 39
    // with the baseline doubled to 40. The left edge gets a little room for the space before the
    // letter.
    pair.DrawStringTVX("HH", 10, 20, 0, false);
    std::array<int, 4> normal = PaintedBox(pair.Pic);
    std::array<int, 4> twice = PaintedBox(pair.Pic2x);
    EXPECT_GE(normal[0], 10);
    EXPECT_LE(normal[0], 12);
    EXPECT_EQ(normal[3], 19);
    EXPECT_GE(twice[0], 20);
    EXPECT_LE(twice[0], 24);
    EXPECT_EQ(twice[3], 39);
}

TEST(PictureTVXTest, FillRectDoublesTheRectangle) {
    PictureTVX pair(fw::Picture::Make(12, 12), nullptr);
    pair.ForeColorTVX(RGB(255, 0, 0));
    pair.FillRectTVX(1, 2, 3, 4);
    // The box holds left, top, right and bottom, with the last two inside the painted area: 1 + 3
    // - 1 = 3 and 2 + 4 - 1 = 5. Doubled to 2, 4, 6, 8, the rectangle ends at 7 and 11.
    EXPECT_EQ(PaintedBox(pair.Pic), (std::array<int, 4>{1, 2, 3, 5}));
    EXPECT_EQ(PaintedBox(pair.Pic2x), (std::array<int, 4>{2, 4, 7, 11}));
}

// ---- Derived pairs ----

TEST(PictureTVXTest, DisabledLookOfPlainPicturesIsAnUnchangedCopy) {
    fw::PictureRef normal = fw::Picture::Make(4, 4, 32);
    normal->Graphics().FillRect(0, 0, 2, 4);
    fw::PictureRef twice = fw::Picture::Make(8, 8, 32);
    twice->Graphics().FillRect(0, 0, 4, 8);
    PictureTVXRef pair = PictureTVX::Make(normal, twice);
    PictureTVXRef disabled = pair->CreateDisabledTVX();
    // Equal pixels are not enough: the result must be a separate picture, so drawing on it leaves
    // the source alone.
    EXPECT_NE(disabled->Pic, normal);
    EXPECT_EQ(disabled->Pic->ToImage(), normal->ToImage());
    EXPECT_EQ(disabled->Pic2x->ToImage(), twice->ToImage());
}

TEST(PictureTVXTest, DisabledLookThroughTheMaskMakesOpaquePartsTranslucent) {
    PictureTVX alpha(WhiteWithBorder(8, 1), WhiteWithBorder(16, 2));
    PictureTVXRef disabled = alpha.CreateDisabledTVX();
    for (const fw::PictureRef& pic : {disabled->Pic, disabled->Pic2x}) {
        // An alpha picture comes back as one with a mask, so code that goes on with the result
        // cannot count on an alpha channel.
        EXPECT_FALSE(pic->HasAlphaChannel());
        EXPECT_TRUE(pic->HasMask());
        // Opaque pixels lose 150 of 255 and end at 105, while fully transparent ones stay at 0.
        EXPECT_EQ(PixelAt(pic, 4, 4).alpha(), 255 - 150);
        EXPECT_EQ(PixelAt(pic, 0, 0).alpha(), 0);
    }

    PictureTVX masked(MaskedLeftOut(4, RGB(0, 0, 255)), MaskedLeftOut(8, RGB(0, 0, 255)));
    PictureTVXRef maskedDisabled = masked.CreateDisabledTVX();
    EXPECT_EQ(PixelAt(maskedDisabled->Pic2x, 4, 4), QColor(0, 0, 255, 105));
    EXPECT_EQ(PixelAt(maskedDisabled->Pic2x, 0, 4).alpha(), 0);
    // The source pair keeps its opaque pixels.
    EXPECT_EQ(PixelAt(masked.Pic2x, 4, 4).alpha(), 255);
}

TEST(PictureTVXTest, InvertKeepsTheTransparentBorder) {
    PictureTVX alpha(WhiteWithBorder(8, 1), WhiteWithBorder(16, 2));
    PictureTVXRef inverted = alpha.InvertTVX();
    // White turns into black with the alpha untouched; inverting the alpha as well would make the
    // inside vanish and the border appear.
    EXPECT_EQ(PixelAt(inverted->Pic, 4, 4), QColor(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(inverted->Pic, 0, 0).alpha(), 0);
    EXPECT_EQ(PixelAt(inverted->Pic2x, 8, 8), QColor(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(inverted->Pic2x, 1, 1).alpha(), 0);
    EXPECT_EQ(PixelAt(alpha.Pic, 4, 4), QColor(255, 255, 255));

    PictureTVX masked(MaskedLeftOut(4, RGB(0, 255, 0)), MaskedLeftOut(8, RGB(0, 255, 0)));
    PictureTVXRef maskedInverted = masked.InvertTVX();
    // Each channel becomes 255 minus its value, so (0, 255, 0) gives (255, 0, 255).
    EXPECT_EQ(PixelAt(maskedInverted->Pic2x, 4, 4), QColor(255, 0, 255));
    EXPECT_EQ(PixelAt(maskedInverted->Pic2x, 0, 4).alpha(), 0);
}

TEST(PictureTVXTest, MirrorsEveryKind) {
    // Paints column 0 and hands the same picture back, so the call can be nested in the
    // constructor. After mirroring, the mark belongs in column 3 of a width of 4 and column 7 of a
    // width of 8.
    auto leftMarked = [](fw::PictureRef pic) {
        pic->Graphics().SetForeColor(RGB(255, 0, 0));
        pic->Graphics().FillRect(0, 0, 1, pic->Height());
        return pic;
    };
    PictureTVX alpha(leftMarked(fw::Picture::Make(4, 4)), leftMarked(fw::Picture::Make(8, 8)));
    PictureTVXRef mirrored = alpha.HMirrorTVX();
    EXPECT_EQ(PixelAt(mirrored->Pic, 3, 0), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(mirrored->Pic, 0, 0).alpha(), 0);
    EXPECT_EQ(PixelAt(mirrored->Pic2x, 7, 7), QColor(255, 0, 0));

    PictureTVX masked(MaskedLeftOut(4, RGB(0, 0, 255)), MaskedLeftOut(8, RGB(0, 0, 255)));
    PictureTVXRef maskedMirror = masked.HMirrorTVX();
    // The mask has to be mirrored with the colours: the hole moves from column 0 to column 7, and
    // column 0 shows blue.
    EXPECT_EQ(PixelAt(maskedMirror->Pic2x, 7, 0).alpha(), 0);
    EXPECT_EQ(PixelAt(maskedMirror->Pic2x, 0, 0), QColor(0, 0, 255));

    PictureTVX plain(leftMarked(fw::Picture::Make(4, 4, 32)),
                     leftMarked(fw::Picture::Make(8, 8, 32)));
    PictureTVXRef plainMirror = plain.HMirrorTVX();
    ASSERT_NE(plainMirror->Pic2x, nullptr);
    EXPECT_EQ(PixelAt(plainMirror->Pic2x, 7, 0), QColor(255, 0, 0));
    // Pictures without alpha or mask have white, not transparency, where the mark used to be.
    EXPECT_EQ(PixelAt(plainMirror->Pic2x, 0, 0), QColor(Qt::white));
}

TEST(PictureTVXTest, ScaleMakeDisabledAndCloneGiveNewPairs) {
    fw::PictureRef normal = Filled(40, 20, RGB(0, 200, 0));
    fw::PictureRef twice = Filled(80, 40, RGB(0, 0, 200));
    PictureTVX pair(normal, twice);

    // The picture is fitted into the box with its proportions kept, so 40 × 20 in 20 × 20 gives 20
    // × 10. The double one gets a box twice as large, and 80 × 40 in 40 × 40 gives 40 × 20.
    PictureTVXRef scaled = pair.ScaleTVX(20, 20, false, false, false, false);
    EXPECT_EQ(scaled->Pic->Width(), 20);
    EXPECT_EQ(scaled->Pic->Height(), 10);
    EXPECT_EQ(scaled->Pic2x->Width(), 40);
    EXPECT_EQ(scaled->Pic2x->Height(), 20);

    PictureTVXRef faded = pair.MakeDisabledTVX();
    // A quarter of 255 is 63.75, and the tolerance of 1 covers rounding. This is a lighter look
    // than the 105 that CreateDisabledTVX leaves.
    EXPECT_NEAR(PixelAt(faded->Pic, 5, 5).alpha(), 64, 1);
    EXPECT_NEAR(PixelAt(faded->Pic2x, 5, 5).alpha(), 64, 1);

    PictureTVXRef clone = pair.CloneTVX();
    // A clone copies the pixels into new pictures and does not share the old ones.
    EXPECT_NE(clone->Pic, normal);
    EXPECT_EQ(clone->Pic->ToImage(), normal->ToImage());
    EXPECT_EQ(clone->Pic2x->ToImage(), twice->ToImage());
}

}  // namespace
