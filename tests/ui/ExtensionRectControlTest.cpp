// The label's best height and the dotted path of a control.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>
#include <limits>

#include "fw/ContainerControl.h"
#include "fw/Exceptions.h"
#include "fw/GroupBox.h"
#include "fw/Label.h"
#include "fw/PushButton.h"
#include "ui/window/ExtensionRectControl.h"
#include "ui/window/WindowTVX.h"

namespace {

class PathWindow : public WindowTVX {};

class ExtensionRectControlTest : public testing::Test {
protected:
    void TearDown() override { window_->Close(); }

    fw::Label* MakeLabel(const std::string& text, const char* font = "System") {
        auto* label = new fw::Label(*window_);
        label->SetTextFont(font);
        label->SetMultiline(true);
        label->SetText(text);
        return label;
    }

    double OneLineWidth(const fw::Label& label) {
        return QFontMetricsF(label.font())
            .boundingRect(QRectF(0, 0, std::numeric_limits<int>::max(), 999999), 0, label.text())
            .width();
    }

    double LineSpacing(const fw::Label& label) { return QFontMetricsF(label.font()).lineSpacing(); }

    PathWindow* window_ = fw::Window::Create<PathWindow>();
};

TEST_F(ExtensionRectControlTest, TextThatFitsIsMeasuredOnOneLine) {
    fw::Label* label = MakeLabel("The watcher moves windows of this application");
    const double width = OneLineWidth(*label);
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
    paragraph->SetWidth(2000);
    EXPECT_GT(narrow, ExtensionRectControl::GetBestHeightTVX(paragraph));
}

TEST_F(ExtensionRectControlTest, MeasuresInTheLabelsOwnFont) {
    fw::Label* regular = MakeLabel("Same text");
    fw::Label* small = MakeLabel("Same text", "SmallSystem");
    regular->SetBounds(0, 0, 300, 5);
    small->SetBounds(0, 0, 300, 5);
    EXPECT_GT(ExtensionRectControl::GetBestHeightTVX(regular),
              ExtensionRectControl::GetBestHeightTVX(small));
}

TEST_F(ExtensionRectControlTest, BestHeightIsEnoughForTheLabelToShowItsText) {
    fw::Label* label = MakeLabel(
        "A description that is long enough to wrap over several lines of a narrow label, so "
        "that the measurement has to follow the word wrapping of the label itself.");
    label->SetBounds(0, 0, 200, 5);
    const int64_t best = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GE(best + 1, label->heightForWidth(200));
}

TEST_F(ExtensionRectControlTest, PathNamesWindowClassContainersAndControl) {
    auto* button = new fw::PushButton(*window_);
    button->Name = "btnSave";
    auto* group = new fw::GroupBox(*window_);
    group->Name = "grpOptions";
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
    EXPECT_THROW(ExtensionRectControl::GetBestHeightTVX(nullptr), fw::NilObjectException);
    EXPECT_THROW(ExtensionRectControl::PathToControlTVX(nullptr), fw::NilObjectException);
}

}  // namespace
