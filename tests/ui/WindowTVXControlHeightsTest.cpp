// The control size check: while debugging is on, a control whose height is not the standard
// height of its kind is reported by one log line that names it by its path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "fw/BevelButton.h"
#include "fw/Canvas.h"
#include "fw/CheckBox.h"
#include "fw/ComboBox.h"
#include "fw/GroupBox.h"
#include "fw/Label.h"
#include "fw/PopupMenu.h"
#include "fw/PushButton.h"
#include "fw/RadioButton.h"
#include "fw/System.h"
#include "ui/window/ExtensionRectControl.h"
#include "ui/window/WindowTVX.h"

namespace {

// Gives controls a font and a height, runs the size check and compares the captured log with the
// expected lines. Make and MakeLabel build controls in the fixture's window, Check collects what
// is written for one of them, and Line spells the expected text. The last test opens a window of
// its own instead, because opening runs the check over the window's controls. The tests depend on
// the debug flag that SetUp turns on. CheckWindow adds nothing to its base but its name, which
// starts the path in a line, as in CheckWindow.ctl.
class CheckWindow : public WindowTVX {};

class ControlHeightsTest : public testing::Test {
protected:
    void SetUp() override {
        App::Current();  // its hooks let the model read the debug flag
        Startup::CachedDebugMode = true;
    }
    void TearDown() override {
        // The flag is static and would otherwise stay on for tests that run later in the same
        // process.
        Startup::CachedDebugMode = false;
        window_->Close();
    }

    // The lines the check writes for the control.
    std::vector<std::string> Check(fw::Control& control) {
        // The capture covers this one call, so lines written while the control was being built are
        // not counted.
        fw::System::LogCapture log;
        WindowTVX::DebugCheckControlHeightsMacTVX(control);
        return log.Lines();
    }

    template <class C>
    C* Make(const char* font, int64_t height) {
        auto* control = new C(*window_);
        // Line has this name built in, so its text fits controls made here and placed directly in
        // the window.
        control->Name = "ctl";
        control->SetTextFont(font);
        control->SetBounds(10, 10, 120, height);
        return control;
    }

    fw::Label* MakeLabel(const char* font, int64_t size, int64_t height) {
        auto* label = Make<fw::Label>(font, height);
        // Size 0 means no explicit size. The difference matters to the check, which accepts whole
        // system lines for size 0 but not for a size such as 13.
        label->SetTextSize(size);
        label->SetText("Watch windows");
        return label;
    }

    // Runs while the fixture is constructed, which is before SetUp turns debugging on.
    CheckWindow* window_ = fw::Window::Create<CheckWindow>();
};

std::string Line(int64_t is, int64_t should) {
    return "Invalid Control Height (is: " + std::to_string(is) +
           "; should be: " + std::to_string(should) + ") on CheckWindow.ctl";
}

struct HeightCase {
    const char* name;
    // A function and not a finished control, so that a control comes into being only when its case
    // runs.
    std::function<fw::Control*()> make;
    std::string expected;  // empty: no line
};

TEST_F(ControlHeightsTest, StandardHeightsOfTheControlKinds) {
    // A push button in the system font passes even at 31, while in the small font it has to be 19
    // high, with the font name matched in any case. A pop-up menu goes from 20 to 19 with the
    // small font. Canvas and group box pass at 7, as no standard height is applied to them.
    const std::vector<HeightCase> cases = {
        {"push button, system font", [&] { return Make<fw::PushButton>("System", 31); }, ""},
        {"push button, small font", [&] { return Make<fw::PushButton>("SmallSystem", 20); },
         Line(20, 19)},
        {"push button, small font, any case",
         [&] { return Make<fw::PushButton>("smallsystem", 20); }, Line(20, 19)},
        {"bevel button, small, no caption",
         [&] { return Make<fw::BevelButton>("SmallSystem", 30); }, ""},
        {"bevel button, small, caption",
         [&] {
             // The same button without a caption passes at 30 in the row above; the caption is
             // what makes 20 its required height.
             auto* bevel = Make<fw::BevelButton>("SmallSystem", 30);
             bevel->SetCaption("Add");
             return bevel;
         },
         Line(30, 20)},
        {"combo box", [&] { return Make<fw::ComboBox>("System", 22); }, Line(22, 20)},
        {"combo box at its height", [&] { return Make<fw::ComboBox>("System", 20); }, ""},
        {"check box", [&] { return Make<fw::CheckBox>("System", 18); }, Line(18, 20)},
        {"pop-up menu, system font", [&] { return Make<fw::PopupMenu>("System", 19); },
         Line(19, 20)},
        {"pop-up menu, small font", [&] { return Make<fw::PopupMenu>("SmallSystem", 20); },
         Line(20, 19)},
        {"radio button", [&] { return Make<fw::RadioButton>("System", 20); }, ""},
        {"radio button too small", [&] { return Make<fw::RadioButton>("System", 16); },
         Line(16, 20)},
        {"canvas", [&] { return Make<fw::Canvas>("System", 7); }, ""},
        {"group box", [&] { return Make<fw::GroupBox>("System", 7); }, ""},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        fw::Control* control = c.make();
        const std::vector<std::string> lines = Check(*control);
        if (c.expected.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            // Comparing the whole list also fails when the line is written twice.
            EXPECT_EQ(lines, std::vector<std::string>{c.expected});
        }
        delete control;
    }
}

TEST_F(ControlHeightsTest, LabelsPassAtTheirBestHeightOrWholeSystemLines) {
    EXPECT_TRUE(Check(*MakeLabel("System", 0, 34)).empty());
    EXPECT_TRUE(Check(*MakeLabel("SmallSystem", 0, 28)).empty());
    fw::Label* atBest = MakeLabel("System", 13, 5);
    // The best height is measured at run time, so the label is made with a throwaway height of 5
    // and then corrected.
    atBest->SetHeight(ExtensionRectControl::GetBestHeightTVX(atBest));
    EXPECT_TRUE(Check(*atBest).empty());

    fw::Label* wrong = MakeLabel("System", 0, 40);
    // Asks the same function as the check, so the expected line holds with whatever fonts are
    // installed. A label's line also ends with its text.
    const int64_t best = ExtensionRectControl::GetBestHeightTVX(wrong);
    EXPECT_EQ(Check(*wrong),
              std::vector<std::string>{Line(40, best) + "; Contents: Watch windows"});
    // An explicit size gets no tolerance for whole lines.
    fw::Label* sized = MakeLabel("System", 13, 34);
    // With some fonts the best height may happen to be 34, and then no line is due.
    if (ExtensionRectControl::GetBestHeightTVX(sized) != 34) {
        EXPECT_EQ(Check(*sized).size(), 1u);
    }
}

TEST_F(ControlHeightsTest, NothingIsMeasuredOrWrittenWhileDebuggingIsOff) {
    Startup::CachedDebugMode = false;
    // With the flag on, this button would be reported as 40 instead of 19.
    EXPECT_TRUE(Check(*Make<fw::PushButton>("SmallSystem", 40)).empty());
    EXPECT_TRUE(Check(*MakeLabel("System", 0, 40)).empty());
}

TEST_F(ControlHeightsTest, PathNamesTheGroupBoxAndWindowOpenChecksEveryControlInOrder) {
    fw::System::LogCapture log;
    auto* window = new CheckWindow();
    auto* group = new fw::GroupBox(*window);
    group->Name = "grpKeys";
    // Passing the group box as parent is what puts grpKeys into the path. The combo box has no
    // such parent, so its path goes straight from window to control.
    auto* first = new fw::CheckBox(*window, group);
    first->Name = "chkFirst";
    first->SetBounds(0, 20, 100, 15);
    auto* second = new fw::ComboBox(*window);
    second->Name = "cmbSecond";
    second->SetBounds(0, 50, 100, 25);
    // Raises the open event after the controls exist. The two lines follow the order in which the
    // controls were made, and the group box adds none.
    window->RaiseOpen();
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "Invalid Control Height (is: 15; should be: 20) on CheckWindow.grpKeys.chkFirst",
                  "Invalid Control Height (is: 25; should be: 20) on CheckWindow.cmbSecond"}));
    window->Close();
}

}  // namespace
