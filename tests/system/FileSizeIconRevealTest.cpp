// Size texts, file icons from the desktop's icon theme, and revealing a file.
#include <gtest/gtest.h>

#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "fw/Exceptions.h"
#include "fw/System.h"
#include "support/TestEnv.h"
#include "system/FolderItemExtension.h"

namespace fs = std::filesystem;
namespace fie = FolderItemExtension;

namespace {

fw::FolderItemRef Item(const fs::path& path) {
    return fw::FolderItem::Make(path);
}

// Mode 0 picks the unit in steps of 1000 and mode -1 in steps of 1024, while 1 to 9 each fix one
// unit; 10 and -2 lie outside and give an empty text. A size of -1 gives two dashes, but -2048 is
// shown by its magnitude as 2 KiB.
TEST(FileSizeTest, SizeTexts) {
    struct Case {
        double size;
        int64_t mode;
        bool keepOneDecimal;
        std::string expected;
    };
    // The unit is chosen before rounding, so 999999 gives 1,000 KB and not 1 MB. Without the
    // decimal, the value is first rounded to one place and then cut: 1.94 becomes 1.9 and gives 1
    // MB, 1.99 becomes 2.0 and gives 2 MB. Terabytes are the last step, so 2.5e15 gives 2,500 TB.
    const std::vector<Case> cases = {
        {-1, 0, true, "--"},
        {-1, 5, false, "--"},
        {-2048, -1, true, "2 KiB"},
        {0, 0, true, "0 bytes"},
        {1, 0, true, "1 byte"},
        {2, 0, true, "2 bytes"},
        {999, 0, true, "999 bytes"},
        {1000, 0, true, "1 KB"},
        {1600, 0, true, "2 KB"},
        {999999, 0, true, "1,000 KB"},
        {1500000, 0, true, "1.5 MB"},
        {1500000, 0, false, "1 MB"},
        {1940000, 0, false, "1 MB"},
        {1990000, 0, false, "2 MB"},
        {1000000, 0, true, "1 MB"},
        {1000000, 0, false, "1 MB"},
        {2.5e9, 0, true, "2.5 GB"},
        {1e12, 0, true, "1 TB"},
        {2.5e15, 0, true, "2,500 TB"},
        {1023, -1, true, "1,023 bytes"},
        {1024, -1, true, "1 KiB"},
        {1.5 * 1048576, -1, true, "1.5 MiB"},
        {3.0 * 1073741824, -1, false, "3 GiB"},
        {1099511627776.0 * 2048, -1, true, "2,048 TiB"},
        {123456789, 1, true, "123,456,789 bytes"},
        {1, 1, true, "1 byte"},
        {123456789, 2, true, "123,457 KB"},
        {123456789, 3, true, "120,563 KiB"},
        {123456789, 4, true, "123.5 MB"},
        {123456789, 5, true, "117.7 MiB"},
        {123456789, 6, true, "0.1 GB"},
        {123456789, 7, false, "0 GiB"},
        {123456789, 8, true, "0 TB"},
        {123456789, 9, true, "0 TiB"},
        {1000, 10, true, ""},
        {1000, -2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(fie::FormatFileSize(c.size, c.mode, c.keepOneDecimal), c.expected);
    }
}

// A fully transparent picture would pass the checks of size and alpha channel, so at least one
// pixel with some opacity has to be found.
bool HasVisiblePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) return true;
        }
    }
    return false;
}

TEST(FileIconTest, ExistingFileGivesASquarePictureOfTheSize) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "notes.txt", "text");
    for (const int64_t size : {16, 32, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage icon = fie::IconTVX(Item(dir.Path() / "notes.txt"), size);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_TRUE(HasVisiblePixel(icon));
    }
    // A folder counts as an existing item and gets a picture too.
    EXPECT_FALSE(fie::IconTVX(Item(dir.Path()), 32).isNull());
}

TEST(FileIconTest, MissingFileGivesNoPicture) {
    testsupport::TempDir dir;
    EXPECT_TRUE(fie::IconTVX(Item(dir.Path() / "missing.txt"), 32).isNull());
    // A null item throws, unlike a path where nothing exists, which gives a null image.
    EXPECT_THROW(fie::IconTVX(nullptr, 32), fw::NilObjectException);
}

// Stands in for the desktop: the first hook records the URL and replies with accept_, the second
// counts the beeps. Both hold a pointer to the fixture, so TearDown clears them while it still
// exists.
class RevealTest : public testing::Test {
protected:
    void SetUp() override {
        fie::SetDesktopHooksForTesting({[this](const QUrl& url) {
                                            opened_.push_back(url);
                                            return accept_;
                                        },
                                        [this] { ++beeps_; }});
    }
    void TearDown() override { fie::SetDesktopHooksForTesting({}); }

    testsupport::TempDir dir_;
    std::vector<QUrl> opened_;
    int beeps_ = 0;
    bool accept_ = true;
};

TEST_F(RevealTest, ExistingFileOpensItsFolder) {
    testsupport::WriteFile(dir_.Path() / "update.zip", "zip");
    fie::RevealTVX(Item(dir_.Path() / "update.zip"));
    ASSERT_EQ(opened_.size(), 1u);
    // The request carries the folder and not update.zip itself, which a desktop would open in the
    // program for such files.
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(QString::fromStdString(dir_.Path().string())));
    EXPECT_EQ(beeps_, 0);
}

TEST_F(RevealTest, NoFileOrMissingFileOnlyBeeps) {
    // Null is accepted here, unlike in IconTVX: each of the two calls beeps once and sends no
    // request.
    fie::RevealTVX(nullptr);
    fie::RevealTVX(Item(dir_.Path() / "missing.zip"));
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(beeps_, 2);
}

TEST_F(RevealTest, RefusedRequestIsLoggedWithABeep) {
    testsupport::WriteFile(dir_.Path() / "update.zip", "zip");
    accept_ = false;
    // The capture has to exist before the reveal to catch its message. The line names the file,
    // although the request was for its folder.
    fw::System::LogCapture log;
    fie::RevealTVX(Item(dir_.Path() / "update.zip"));
    // The refusal is the reply to a request that was sent, so one URL is still recorded.
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"The file manager could not show the file: " +
                                                    (dir_.Path() / "update.zip").string()});
    EXPECT_EQ(beeps_, 1);
}

}  // namespace
