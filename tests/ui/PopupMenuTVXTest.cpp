/*
 * Checks how a PopupMenuTVX keeps its rows, finds one again and gives it an icon. Each test gets a
 * fresh window with an empty menu on it and works on the menu directly, without showing the
 * window. Texts, tags and the selected index are read back as values, while icons are rendered to
 * small images and judged by the colour of one pixel. The selection and icon tests share the same
 * five rows, so a change to those rows also changes the indexes they expect.
 */
#include "ui/controls/PopupMenuTVX.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "fw/Exceptions.h"
#include "fw/Window.h"
#include "support/SolidPicture.h"
#include "support/TestPictures.h"

namespace {

using testsupport::SolidPicture;

class PopupMenuTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        menu = new PopupMenuTVX(*window);
    }
    // Only the window is deleted. The menu was created on it, so it gets no delete of its own
    // here.
    void TearDown() override { delete window; }

    // Rows: "Alpha" (3), "beta" ("3"), "Gamma" (none), "Delta" ("x"), "Epsilon" (0)
    void FillRows() {
        menu->AddRowWithTagTVX("Alpha", fw::Variant(int64_t{3}), nullptr, false);
        menu->AddRowWithTagTVX("beta", fw::Variant("3"), nullptr, false);
        menu->AddRowWithTagTVX("Gamma", fw::Variant(), nullptr, false);
        menu->AddRowWithTagTVX("Delta", fw::Variant("x"), nullptr, false);
        menu->AddRowWithTagTVX("Epsilon", fw::Variant(int64_t{0}), nullptr, false);
    }

    fw::Window* window = nullptr;
    PopupMenuTVX* menu = nullptr;
};

// A pop-up's rows show their text as it stands: an "&" is neither lost nor doubled, escaped or
// not.
TEST_F(PopupMenuTVXTest, AddsRowsWithTagsAndLiteralTexts) {
    menu->AddRowWithTagTVX("Save & Quit", fw::Variant("sq"), nullptr, true);
    menu->AddRowWithTagTVX("Save & Quit", fw::Variant(int64_t{7}),
                           SolidPicture(16, 16, qRgb(0, 0, 255)), false);
    ASSERT_EQ(menu->ListCount(), 2);
    EXPECT_EQ(menu->List(0), "Save & Quit");
    EXPECT_EQ(menu->itemText(0), "Save & Quit");
    EXPECT_EQ(menu->List(1), "Save & Quit");
    EXPECT_EQ(menu->RowTag(0), fw::Variant("sq"));
    EXPECT_EQ(menu->RowTag(1), fw::Variant(int64_t{7}));
    EXPECT_TRUE(menu->itemIcon(0).isNull());
    const QImage icon = menu->itemIcon(1).pixmap(16, 16).toImage();
    // The mask drops the alpha byte of the QRgb value, which leaves plain red, green and blue to
    // compare.
    EXPECT_EQ(icon.pixel(8, 8) & 0xFFFFFF, 0x0000FFu);
    menu->SetListIndex(1);
    // The menu is never shown, so it has to take its preferred size itself before it is grabbed.
    menu->resize(menu->sizeHint());
    testsupport::SavePicture(menu->grab(), "popup-menu.png");
}

TEST_F(PopupMenuTVXTest, SelectsByTagOrTextWithFallbacks) {
    FillRows();
    // With searchFallback the fallback is looked up in the same way as the value, by tag or by
    // text. Without it the fallback is a row index, and -2 ends as no selection, which ListIndex
    // reports as -1.
    struct Case {
        const char* name;
        fw::Variant value;
        bool byTag;
        fw::Variant fallback;
        bool searchFallback;
        int64_t selected;
    };
    const std::vector<Case> cases = {
        {"text, other case", fw::Variant("GAMMA"), false, fw::Variant(int64_t{0}), false, 2},
        {"tag 3 meets the text 3 first", fw::Variant("3"), true, fw::Variant(), false, 0},
        {"number tag", fw::Variant(int64_t{0}), true, fw::Variant(), false, 4},
        {"text tag", fw::Variant("x"), true, fw::Variant(), false, 3},
        // A text that is no number does not equal the tag 0, nor does 0 equal a missing tag.
        {"no number", fw::Variant("y"), true, fw::Variant(int64_t{-2}), false, -1},
        {"fallback index", fw::Variant("none"), false, fw::Variant(int64_t{1}), false, 1},
        {"fallback cleared", fw::Variant("none"), false, fw::Variant(int64_t{-2}), false, -1},
        {"fallback found by text", fw::Variant("none"), false, fw::Variant("delta"), true, 3},
        {"fallback found by tag", fw::Variant(int64_t{9}), true, fw::Variant(3.0), true, 0},
        {"neither found", fw::Variant("none"), false, fw::Variant("nothing"), true, -1},
    };
    for (const Case& c : cases) {
        // Every case starts from row 2, so an expected -1 shows that the old selection was really
        // cleared.
        menu->SetListIndex(2);
        menu->SetPopupSelectionTVX(c.value, c.byTag, c.fallback, c.searchFallback);
        EXPECT_EQ(menu->ListIndex(), c.selected) << c.name;
    }
}

TEST_F(PopupMenuTVXTest, RowIconNeedsAPictureAndARow) {
    FillRows();
    EXPECT_THROW(menu->PopMenuIconTVX(1, nullptr), fw::NilObjectException);
    // The five rows have the indexes 0 to 4, so 5 lies just past the end.
    EXPECT_THROW(menu->PopMenuIconTVX(5, SolidPicture(16, 16, qRgb(0, 255, 0))),
                 fw::OutOfBoundsException);
    menu->PopMenuIconTVX(1, SolidPicture(16, 16, qRgb(0, 255, 0)));
    EXPECT_EQ(menu->iconSize(), QSize(16, 16));
    const QImage icon = menu->itemIcon(1).pixmap(16, 16).toImage();
    EXPECT_EQ(icon.pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
