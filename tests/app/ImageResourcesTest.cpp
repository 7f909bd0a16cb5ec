/*
 * Checks that each image accessor finds its picture in the test bundle, holds it after the first
 * successful load and gives nil otherwise. The table is generated from the same ORVANEL_IMAGES
 * list that names the accessors, so it follows that list by itself. The loader and the held
 * pictures outlive a single test, so the fixture resets both when a test ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/AppTestBundle.h"
#include "app/ImageResources.h"

namespace {

struct Image {
    const char* name;
    fw::PictureRef (*accessor)();
    const char* file;
};

// The row takes the accessor's name twice, as text for failure messages and as the function's
// address.
#define ORVANEL_IMAGE_ROW(name, file) Image{#name, &name, file},
const Image kImages[] = {ORVANEL_IMAGES(ORVANEL_IMAGE_ROW)};
#undef ORVANEL_IMAGE_ROW

class ImageResourcesTest : public ::testing::Test {
protected:
    // This body runs before env_ is destroyed. Without it, a later test could get a held 4 by 4
    // picture or call a loader whose captured locals are gone.
    ~ImageResourcesTest() override {
        ImageResources::SetLoaderForTesting(nullptr);
        ImageResources::ForgetAllForTesting();
    }
    apptest::ShellEnvironment env_;
};

TEST_F(ImageResourcesTest, EveryImageLoadsFromTheBundleAndIsListedInTheInventory) {
    // The count is fixed by hand, so it has to change together with the ORVANEL_IMAGES list.
    EXPECT_EQ(std::size(kImages), 62u);
    std::ifstream inventory(env_.Resources() / "ResourceInventory.txt");
    std::set<std::string> listed;
    for (std::string line; std::getline(inventory, line);) listed.insert(line);
    for (const Image& image : kImages) {
        EXPECT_TRUE(listed.count(image.file)) << image.file;
        const fw::PictureRef picture = image.accessor();
        ASSERT_NE(picture, nullptr) << image.name;
        EXPECT_EQ(image.accessor(), picture) << "held and shared: " << image.name;
    }
}

TEST_F(ImageResourcesTest, TwinsAreTwiceTheSizeAtTheSameScale) {
    EXPECT_EQ(picGlyphAdd2x()->Width(), 2 * picGlyphAdd()->Width());
    EXPECT_EQ(picAppIcon_384x3842x()->Height(), 2 * picAppIcon_384x384()->Height());
    EXPECT_EQ(picReportABug2x()->Width(), 2 * picReportABug()->Width());
    EXPECT_EQ(picAppIcon_384x384()->Width(), 384);
    // The 2x picture is a larger picture at ratio 1.0, so its width counts in plain pixels.
    EXPECT_EQ(picMenuIcon2x()->ToImage().devicePixelRatio(), 1.0);
}

TEST_F(ImageResourcesTest, AMissingFileGivesNilAndIsTriedAgain) {
    // A picture that is already held would be returned without asking the loader.
    ImageResources::ForgetAllForTesting();
    std::vector<std::string> asked;
    fw::PictureRef next;
    ImageResources::SetLoaderForTesting([&](const std::string& file) {
        asked.push_back(file);
        return next;
    });
    EXPECT_EQ(picReportABug(), nullptr);
    EXPECT_EQ(picReportABug(), nullptr);
    next = fw::Picture::Make(4, 4);
    EXPECT_EQ(picReportABug(), next);
    EXPECT_EQ(picReportABug(), next);
    EXPECT_EQ(picGlyphAdd2x(), next);
    // Five calls lead to four requests: two failures are not remembered, the third call loads the
    // picture, and the fourth is answered from the held one. The last request is for the twin,
    // which has a file of its own.
    EXPECT_EQ(asked, (std::vector<std::string>{"picReportABug", "picReportABug", "picReportABug",
                                               "picGlyphAdd@2x.png"}));
}

TEST_F(ImageResourcesTest, AnUnreadableFileGivesNil) {
    // Opening the stream empties the real file first, so only this text is left. The twin below
    // covers the other case, a file that is gone.
    std::ofstream(env_.Resources() / "picGlyphMenu.png") << "not a picture";
    EXPECT_EQ(picGlyphMenu(), nullptr);
    std::filesystem::remove(env_.Resources() / "picGlyphMenu@2x.png");
    EXPECT_EQ(picGlyphMenu2x(), nullptr);
}

}  // namespace
