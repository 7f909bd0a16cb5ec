/*
 * Builds menu items from a caption, a tag, flags and a picture pair, then reads the new children
 * back through their getters. Each test starts from a bare item of its own, so none depends on
 * another. The two halves of a picture pair have different colours, so the colour an icon shows
 * tells which half it was drawn from.
 */
#include "ui/window/ExtensionMenu.h"

#include <gtest/gtest.h>

#include "ToolbarFixtures.h"

namespace {

using testtoolbar::Pair;
using testtoolbar::ShownBy;

TEST(ExtensionMenuTest, AppendTVXDescribesTheNewLastChild) {
    fw::MenuItem parent("Actions");
    ExtensionMenu::AppendTVX(parent, "First", fw::Variant(int64_t{7}), false);
    ExtensionMenu::AppendTVX(parent, "Second", fw::Variant("tag"), true, nullptr, true,
                             "ActionSecond", false, 3);

    // A fatal check, because the items at 0 and 1 are dereferenced below.
    ASSERT_EQ(parent.Count(), 2);
    const auto first = parent.Item(0);
    EXPECT_EQ(first->Text(), "First");
    EXPECT_EQ(first->Tag().Int64Value(), 7);
    EXPECT_FALSE(first->Enabled());
    EXPECT_FALSE(first->Checked());
    EXPECT_TRUE(first->Name().empty());
    EXPECT_TRUE(first->AutoEnable());
    EXPECT_EQ(first->Index(), -1);
    EXPECT_TRUE(first->Icon().isNull());

    const auto second = parent.Item(1);
    EXPECT_EQ(second->Text(), "Second");
    EXPECT_TRUE(second->Enabled());
    EXPECT_TRUE(second->Checked());
    EXPECT_EQ(second->Name(), "ActionSecond");
    EXPECT_FALSE(second->AutoEnable());
    EXPECT_EQ(second->Index(), 3);
    EXPECT_EQ(second->Parent(), &parent);
}

TEST(ExtensionMenuTest, IndexZeroIsSetAndMinusOneLeavesTheIndexAlone) {
    fw::MenuItem parent;
    // Passes 0 explicitly: an append that took zero for "no index given" would leave the -1 seen
    // in the test above.
    ExtensionMenu::AppendTVX(parent, "Zero", fw::Variant(), true, nullptr, false, "", true, 0);
    EXPECT_EQ(parent.Item(0)->Index(), 0);
}

TEST(ExtensionMenuTest, IconComesFromACopyOfTheDoublePictureAt144Dpi) {
    const PictureTVXRef pair = Pair(testtoolbar::kRed, testtoolbar::kBlue);
    fw::MenuItem parent;
    ExtensionMenu::AppendTVX(parent, "With icon", fw::Variant(), true, pair);

    const QIcon icon = parent.Item(0)->Icon();
    ASSERT_FALSE(icon.isNull());
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);  // 144 dpi: drawn at half its pixel size
    EXPECT_EQ(ShownBy(icon).rgb, testtoolbar::kBlue);
    EXPECT_EQ(ShownBy(icon).pixels, 32);
    // The pair still reads 72 dpi, so the 144 dpi went onto a copy and other users of the pair are
    // not affected.
    EXPECT_EQ(pair->Pic2x->HorizontalResolution(), 72);
    EXPECT_EQ(pair->Pic2x->VerticalResolution(), 72);
}

TEST(ExtensionMenuTest, IconTVXSetsAndRemovesTheIcon) {
    fw::MenuItem item("Item");
    ExtensionMenu::IconTVX(item, Pair(testtoolbar::kRed, testtoolbar::kGreen));
    EXPECT_EQ(ShownBy(item.Icon()).rgb, testtoolbar::kGreen);
    // A null pair is a valid argument and takes the icon off again.
    ExtensionMenu::IconTVX(item, nullptr);
    EXPECT_TRUE(item.Icon().isNull());
}

TEST(ExtensionMenuTest, SeparatorIsADisabledDashWithoutAutomaticEnabling) {
    fw::MenuItem parent;
    ExtensionMenu::AppendTVX(parent, "Before", fw::Variant(), true);
    ExtensionMenu::AddSeparatorTVX(parent);
    ASSERT_EQ(parent.Count(), 2);
    const auto separator = parent.Item(1);
    EXPECT_EQ(separator->Text(), "-");
    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_FALSE(separator->Enabled());
    EXPECT_FALSE(separator->AutoEnable());
}

}  // namespace
