/*
 * Checks both kinds of picture: made without a depth they carry an alpha channel, made with one
 * they start opaque and may have a separate mask. Pixels are painted through the picture's drawing
 * context and read back through At, which works on the final image with the mask already turned
 * into alpha. Mask levels count the other way round from alpha, so grey 128 gives alpha 127.
 * Copies are separate pictures, which is proved by painting on one and reading the other.
 */
#include "fw/Picture.h"

#include <gtest/gtest.h>

#include <QImage>

#include "fw/Colors.h"
#include "fw/Exceptions.h"
#include "fw/FolderItem.h"
#include "support/TestEnv.h"

namespace {

using fw::Colors::RGB;

QColor At(const fw::PictureRef& picture, int x, int y) {
    return picture->ToImage().pixelColor(x, y);
}

// A 3 × 1 masked picture: red, green, blue, with mask levels black, grey, white.
fw::PictureRef RedGreenBlueMasked() {
    fw::PictureRef pic = fw::Picture::Make(3, 1, 32);
    fw::Graphics& g = pic->Graphics();
    const fw::Color colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int x = 0; x < 3; ++x) {
        g.SetForeColor(colours[x]);
        g.FillRect(x, 0, 1, 1);
    }
    // A new mask is black, which means opaque, so pixel 0 needs no painting and stays fully
    // visible.
    fw::Graphics& mask = pic->Mask(true)->Graphics();
    mask.SetForeColor(RGB(128, 128, 128));
    mask.FillRect(1, 0, 1, 1);
    mask.SetForeColor(RGB(255, 255, 255));
    mask.FillRect(2, 0, 1, 1);
    return pic;
}

TEST(PictureTest, NewPicturesOfBothKinds) {
    fw::PictureRef alpha = fw::Picture::Make(5, 4);
    EXPECT_TRUE(alpha->HasAlphaChannel());
    EXPECT_EQ(alpha->Depth(), 32);
    EXPECT_EQ(alpha->Width(), 5);
    EXPECT_EQ(alpha->Height(), 4);
    // A fresh alpha picture is fully transparent, while a masked one starts out opaque white.
    EXPECT_EQ(At(alpha, 0, 0).alpha(), 0);
    EXPECT_EQ(alpha->HorizontalResolution(), 72);
    EXPECT_EQ(alpha->VerticalResolution(), 72);

    fw::PictureRef masked = fw::Picture::Make(5, 4, 16);
    EXPECT_FALSE(masked->HasAlphaChannel());
    EXPECT_FALSE(masked->HasMask());
    EXPECT_EQ(masked->Depth(), 16);
    EXPECT_EQ(At(masked, 4, 3), QColor(Qt::white));

    // Width and height must both be at least 1 and stay within a limit that 40000 exceeds.
    EXPECT_THROW(fw::Picture::Make(0, 4), fw::OutOfBoundsException);
    EXPECT_THROW(fw::Picture::Make(4, -1, 32), fw::OutOfBoundsException);
    EXPECT_THROW(fw::Picture::Make(40000, 4), fw::OutOfBoundsException);
}

TEST(PictureTest, ResolutionIsItsOwnAndExact) {
    fw::PictureRef pic = fw::Picture::Make(2, 2);
    pic->SetHorizontalResolution(144);
    pic->SetVerticalResolution(72.5);
    EXPECT_EQ(pic->HorizontalResolution(), 144);
    EXPECT_EQ(pic->VerticalResolution(), 72.5);
    EXPECT_EQ(pic->Copy()->HorizontalResolution(), 144);
    pic->SetResolution(72);
    EXPECT_EQ(pic->HorizontalResolution(), 72);
    EXPECT_EQ(pic->VerticalResolution(), 72);
}

TEST(PictureTest, TheDrawingContextKeepsItsState) {
    fw::PictureRef pic = fw::Picture::Make(4, 4);
    // Each call to Graphics() must give the same object; with a new one the colour and text size
    // set here would be lost.
    pic->Graphics().SetForeColor(RGB(0, 0, 255));
    pic->Graphics().SetTextSize(13);
    EXPECT_EQ(&pic->Graphics(), &pic->Graphics());
    EXPECT_EQ(pic->Graphics().ForeColor(), RGB(0, 0, 255));
    EXPECT_EQ(pic->Graphics().TextSize(), 13);
}

TEST(PictureTest, MaskIsGreyWithBlackOpaqueAndWhiteTransparent) {
    fw::PictureRef pic = RedGreenBlueMasked();
    EXPECT_TRUE(pic->HasMask());
    EXPECT_EQ(At(pic, 0, 0), QColor(255, 0, 0, 255));
    EXPECT_NEAR(At(pic, 1, 0).alpha(), 127, 1);
    EXPECT_EQ(At(pic, 2, 0).alpha(), 0);

    fw::PictureRef fresh = fw::Picture::Make(2, 2, 32);
    // Asking with false doesn't create a mask; asking with true does, and a later call returns
    // that same object.
    EXPECT_EQ(fresh->Mask(false), nullptr);
    fw::PictureRef mask = fresh->Mask(true);
    EXPECT_EQ(At(mask, 0, 0), QColor(Qt::black));
    EXPECT_EQ(fresh->Mask(), mask);
    EXPECT_EQ(At(fresh, 1, 1).alpha(), 255);

    fresh->SetMask(nullptr);
    EXPECT_FALSE(fresh->HasMask());
}

TEST(PictureTest, AssignedMaskIsACopyOfItsGreyLevels) {
    fw::PictureRef pic = fw::Picture::Make(2, 1, 32);
    fw::PictureRef mask = fw::Picture::Make(2, 1, 32);
    mask->Graphics().SetForeColor(RGB(0, 0, 0));
    mask->Graphics().FillRect(0, 0, 1, 1);
    pic->SetMask(mask);
    // Painted on the source after the assignment. Pixel 1 was still white when the levels were
    // copied, so it stays transparent in pic.
    mask->Graphics().FillRect(1, 0, 1, 1);
    EXPECT_EQ(At(pic, 0, 0).alpha(), 255);
    EXPECT_EQ(At(pic, 1, 0).alpha(), 0);
    EXPECT_THROW(pic->SetMask(fw::Picture::Make(3, 1, 32)), fw::OutOfBoundsException);
}

TEST(PictureTest, AlphaPicturesHaveTheirAlphaChannelAsMask) {
    fw::PictureRef pic = fw::Picture::Make(2, 1);
    // The fourth value is transparency, not opacity: 0x40 comes back as mask level 0x40, where 0
    // would be opaque.
    pic->Graphics().SetForeColor(RGB(0, 0, 255, 0x40));
    pic->Graphics().FillRect(0, 0, 1, 1);
    EXPECT_FALSE(pic->HasMask());
    EXPECT_THROW(pic->Mask(), fw::UnsupportedOperationException);

    fw::PictureRef mask = pic->CopyMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->HasAlphaChannel());
    EXPECT_NEAR(At(mask, 0, 0).red(), 0x40, 1);
    EXPECT_EQ(At(mask, 1, 0), QColor(Qt::white));

    fw::PictureRef opaqueLeft = fw::Picture::Make(2, 1, 32);
    opaqueLeft->Graphics().FillRect(0, 0, 1, 1);
    pic->SetMask(opaqueLeft->CopyWithoutMask());
    // An assigned mask replaces the alpha and isn't combined with it: pixel 0 goes from about 191
    // to 255.
    EXPECT_EQ(At(pic, 0, 0).alpha(), 255);
    EXPECT_EQ(At(pic, 1, 0).alpha(), 0);
    // An alpha picture has no separate mask to drop, so null makes its pixels opaque instead.
    pic->SetMask(nullptr);
    EXPECT_EQ(At(pic, 1, 0).alpha(), 255);
}

TEST(PictureTest, CopiesKeepKindDepthAndMask) {
    fw::PictureRef pic = RedGreenBlueMasked();
    fw::PictureRef copy = pic->Copy();
    EXPECT_FALSE(copy->HasAlphaChannel());
    EXPECT_EQ(copy->Depth(), 32);
    EXPECT_EQ(copy->ToImage(), pic->ToImage());
    copy->Mask()->Graphics().FillRect(0, 0, 3, 1);
    EXPECT_EQ(At(pic, 2, 0).alpha(), 0);

    fw::PictureRef bare = pic->CopyWithoutMask();
    EXPECT_FALSE(bare->HasMask());
    EXPECT_EQ(At(bare, 2, 0), QColor(0, 0, 255));
    EXPECT_EQ(fw::Picture::Make(2, 2, 32)->CopyMask(), nullptr);
}

TEST(PictureTest, MirrorInvertAndLightenKeepTransparency) {
    fw::PictureRef pic = RedGreenBlueMasked();
    fw::PictureRef mirrored = pic->Mirrored();
    EXPECT_EQ(At(mirrored, 0, 0).alpha(), 0);
    EXPECT_EQ(At(mirrored, 2, 0), QColor(255, 0, 0));

    fw::PictureRef inverted = pic->Inverted();
    // Each colour channel is taken from 255, so 255, 0, 0 becomes 0, 255, 255, and the alpha is
    // kept.
    EXPECT_EQ(At(inverted, 0, 0), QColor(0, 255, 255));
    EXPECT_NEAR(At(inverted, 1, 0).alpha(), 127, 1);

    // The amount is added to each channel and stops at 255: 0 gives 150, and 128 + 150 = 278 gives
    // 255.
    fw::PictureRef lighter = pic->CopyMask()->Lightened(150);
    EXPECT_EQ(At(lighter, 0, 0), QColor(150, 150, 150));
    EXPECT_EQ(At(lighter, 1, 0), QColor(255, 255, 255));

    fw::PictureRef alpha = fw::Picture::Make(2, 1);
    alpha->Graphics().SetForeColor(RGB(10, 20, 30, 0x80));
    alpha->Graphics().FillRect(0, 0, 1, 1);
    QColor inv = At(alpha->Inverted(), 0, 0);
    EXPECT_NEAR(inv.red(), 245, 2);
    EXPECT_NEAR(inv.alpha(), 127, 1);
    EXPECT_EQ(At(alpha->Mirrored(), 1, 0).alpha(), At(alpha, 0, 0).alpha());
}

TEST(PictureTest, OpensImageFiles) {
    testsupport::TempDir dir;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 0, 255));
    image.setPixelColor(2, 1, QColor(0, 0, 0, 0));
    std::string path = (dir.Path() / "pic.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    fw::PictureRef pic = fw::Picture::Open(fw::FolderItem::Make(path));
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->HasAlphaChannel());
    EXPECT_EQ(pic->Width(), 3);
    EXPECT_EQ(At(pic, 0, 0), QColor(0, 128, 0));
    EXPECT_EQ(At(pic, 2, 1).alpha(), 0);

    EXPECT_EQ(fw::Picture::Open(fw::FolderItem::Make(dir.Path() / "missing.png")), nullptr);
    testsupport::WriteFile(dir.Path() / "broken.png", "not a picture");
    // The name is that of an image but the content isn't one. That yields null just as a missing
    // file does, while a null argument throws.
    EXPECT_EQ(fw::Picture::Open(fw::FolderItem::Make(dir.Path() / "broken.png")), nullptr);
    EXPECT_THROW(fw::Picture::Open(nullptr), fw::NilObjectException);
}

}  // namespace
