// The label's best height and the dotted path of a control.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fw/Colors.h"
#include "fw/ContainerControl.h"
#include "fw/Exceptions.h"
#include "fw/GroupBox.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "ui/window/ExtensionRectControl.h"
#include "ui/window/WindowTVX.h"

namespace {

// Gives the window a class name of its own, which the path test expects as the first part of its
// paths.
class PathWindow : public WindowTVX {};

class ExtensionRectControlTest : public testing::Test {
protected:
    // The tests create controls with new and do not delete them; they are handed to the window or
    // to a container in it.
    void TearDown() override { window_->Close(); }

    // Multiline has to be on for the text to wrap. The label has no useful width yet, so a test
    // sets its bounds before measuring.
    fw::Label* MakeLabel(const std::string& text, const char* font = "System") {
        auto* label = new fw::Label(*window_);
        label->SetTextFont(font);
        label->SetMultiline(true);
        label->SetText(text);
        return label;
    }

    // Measures in a rectangle too wide to force a wrap, in the label's own font, so the result is
    // the width at which the text just fits on one line.
    double OneLineWidth(const fw::Label& label) {
        return QFontMetricsF(label.font())
            .boundingRect(QRectF(0, 0, std::numeric_limits<int>::max(), 999999), 0, label.text())
            .width();
    }

    double LineSpacing(const fw::Label& label) { return QFontMetricsF(label.font()).lineSpacing(); }

    // GoogleTest makes a new fixture object for each test, so each one gets a fresh window.
    PathWindow* window_ = fw::Window::Create<PathWindow>();
};

TEST_F(ExtensionRectControlTest, TextThatFitsIsMeasuredOnOneLine) {
    fw::Label* label = MakeLabel("The watcher moves windows of this application");
    const double width = OneLineWidth(*label);
    // Rounding up makes the label at least as wide as its text: 250.3 becomes 251. Further down,
    // floor minus one gives 249 and forces a wrap. The height of 5 is less than a line, so a
    // result that just echoed the current height would fail the wrapped check.
    label->SetBounds(0, 0, static_cast<int64_t>(std::ceil(width)), 5);
    const int64_t oneLine = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GT(oneLine, 0);
    EXPECT_LT(oneLine, 2 * LineSpacing(*label));

    label->SetWidth(static_cast<int64_t>(std::floor(width)) - 1);
    const int64_t wrapped = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GE(wrapped, 2 * static_cast<int64_t>(LineSpacing(*label)));
}

TEST_F(ExtensionRectControlTest, LineBreaksAndNarrowLabelsAddLines) {
    fw::Label* label = MakeLabel("one\ntwo\nthree");
    label->SetBounds(0, 0, 300, 5);
    const int64_t threeLines = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GE(threeLines, 3 * static_cast<int64_t>(LineSpacing(*label)));

    fw::Label* paragraph = MakeLabel(std::string(40, 'w') + " " + std::string(40, 'w'));
    paragraph->SetBounds(0, 0, 120, 5);
    const int64_t narrow = ExtensionRectControl::GetBestHeightTVX(paragraph);
    // Only the width changes between the two measurements, so the smaller height must come from
    // fewer lines.
    paragraph->SetWidth(2000);
    EXPECT_GT(narrow, ExtensionRectControl::GetBestHeightTVX(paragraph));
}

TEST_F(ExtensionRectControlTest, MeasuresInTheLabelsOwnFont) {
    fw::Label* regular = MakeLabel("Same text");
    fw::Label* small = MakeLabel("Same text", "SmallSystem");
    regular->SetBounds(0, 0, 300, 5);
    small->SetBounds(0, 0, 300, 5);
    // Text and width are the same for both labels, which leaves the font as the sole cause of a
    // difference.
    EXPECT_GT(ExtensionRectControl::GetBestHeightTVX(regular),
              ExtensionRectControl::GetBestHeightTVX(small));
}

TEST_F(ExtensionRectControlTest, BestHeightIsEnoughForTheLabelToShowItsText) {
    fw::Label* label = MakeLabel(
        "A description that is long enough to wrap over several lines of a narrow label, so "
        "that the measurement has to follow the word wrapping of the label itself.");
    label->SetBounds(0, 0, 200, 5);
    const int64_t best = ExtensionRectControl::GetBestHeightTVX(label);
    // The label's own layout gives the lower bound. The best height may be larger, but a smaller
    // one would cut off the last line.
    EXPECT_GE(best, label->heightForWidth(200));
}

// Every line's full height, descenders included, at sizes where the font's height is not a
// whole number of pixels.
TEST_F(ExtensionRectControlTest, BestHeightHoldsEveryLinesFullHeightAtEverySize) {
    for (const int64_t size : {9, 13, 17}) {
        for (const int lines : {1, 3}) {
            fw::Label* label = MakeLabel(lines == 1 ? "Syncing gjpqy" : "gjpqy\nSyncing\ngjpqy");
            label->SetTextSize(size);
            label->SetBounds(0, 0, 300, 5);
            const QFontMetricsF metrics(label->font());
            // Leading lies between lines, so n lines need n heights and n - 1 leadings. With a
            // height of 15.5 and a leading of 0.5, three lines need 46.5 + 1 = 47.5, and a result
            // cut down to 47 would fail.
            const double needed = lines * metrics.height() + (lines - 1) * metrics.leading();
            EXPECT_GE(static_cast<double>(ExtensionRectControl::GetBestHeightTVX(label)), needed)
                << size << " pt, " << lines << " lines";
        }
    }
}

// A word wider than the label (a path) breaks inside and goes on on the next line, and the
// best height makes room for it.
TEST_F(ExtensionRectControlTest, AWordWiderThanTheLabelWrapsAnywhere) {
    fw::Label* label =
        MakeLabel("/home/someone/Documents/a-long-folder-name/another-folder/settings.plist");
    label->SetBounds(0, 0, 120, 5);
    const int64_t best = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GE(best, 2 * static_cast<int64_t>(LineSpacing(*label)));
    // Applied before the label is drawn, so the picture shows what really fits into the measured
    // height.
    label->SetHeight(best);
    // Black text is what the grey threshold below counts as ink.
    label->SetTextColor(fw::Colors::RGB(0, 0, 0));
    const QImage drawn = label->grab().toImage();
    const int lineHeight = static_cast<int>(LineSpacing(*label));
    int inkOnSecondLine = 0;
    // Looks at the band where a second line would be: with a line height of 16 these are rows 16
    // to 31, or fewer if the picture ends earlier.
    for (int y = lineHeight; y < std::min(drawn.height(), 2 * lineHeight); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 128) ++inkOnSecondLine;
    EXPECT_GT(inkOnSecondLine, 0) << "the path goes on below its first line";
}

TEST_F(ExtensionRectControlTest, PathNamesWindowClassContainersAndControl) {
    auto* button = new fw::PushButton(*window_);
    button->Name = "btnSave";
    auto* group = new fw::GroupBox(*window_);
    group->Name = "grpOptions";
    // Here the container is an extra argument beside the window, while the label further down is
    // made directly on its pane. Both ways must put the container's name into the path.
    auto* inGroup = new fw::PushButton(*window_, group);
    inGroup->Name = "btnApply";
    auto* pane = new fw::ContainerControl(*window_);
    pane->Name = "ctnPane";
    auto* inPane = new fw::Label(*pane);
    inPane->Name = "lblNote";

    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(button), "PathWindow.btnSave");
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(inGroup), "PathWindow.grpOptions.btnApply");
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(inPane), "PathWindow.ctnPane.lblNote");
}

TEST_F(ExtensionRectControlTest, MissingObjectsFailAsNilObjects) {
    // A null control raises an exception rather than giving a height of 0 or an empty path, so
    // callers cannot mistake it for a result.
    EXPECT_THROW(ExtensionRectControl::GetBestHeightTVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(ExtensionRectControl::PathToControlTVX(nullptr), fw::NilObjectException);
}

}  // namespace
