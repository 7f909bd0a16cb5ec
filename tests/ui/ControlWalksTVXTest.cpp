// The undo reset walk over the undoable text controls of a window: areas and combo boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <string>
#include <vector>

#include "fw/MenuItem.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/window/ControlWalksTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

class ControlWalksTVXTest : public testing::Test {
protected:
    ~ControlWalksTVXTest() override {
        fw::MenuItem::SetPopUpAnswerForTesting({});
        delete window_;
    }

    // Whether the combo box's own menu offers Undo.
    bool CanUndo(ComboBoxUndo& combo) {
        bool enabled = false;
        // Undo is the menu's first item. The answer chooses nothing, so asking leaves the text
        // alone. It writes to a local variable, which works because the menu is answered before
        // DeliverInput returns.
        fw::MenuItem::SetPopUpAnswerForTesting([&](fw::MenuItem& menu) {
            enabled = menu.Item(0)->Enabled();
            return nullptr;
        });
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
        combo.DeliverInput(&request);
        return enabled;
    }

    WindowTVX* window_ = fw::Window::Create<WindowTVX>();
};

TEST_F(ControlWalksTVXTest, ResetRestartsAreasAndCombosAndReportsUnreportedComboChanges) {
    auto* singleLine = new TextAreaUndo(*window_);
    singleLine->SetMultiLine(false);
    auto* multiLine = new TextAreaUndo(*window_);
    auto* combo = new ComboBoxUndo(*window_);
    std::vector<std::string> heard;
    combo->TextChanged.Handle([&] { heard.push_back(combo->Text()); });

    singleLine->SetText("typed");
    multiLine->SetText("more");
    combo->SetText("one");
    combo->SetText("two");
    heard.clear();
    ASSERT_TRUE(CanUndo(*combo));

    window_->ResetUndo();
    // After a reset the single-line area remembers its present text as the last one, while the
    // multi-line area remembers an empty text.
    EXPECT_EQ(singleLine->LastText(), "typed");
    EXPECT_EQ(multiLine->LastText(), "");
    EXPECT_FALSE(CanUndo(*combo));
    EXPECT_TRUE(heard.empty());

    combo->blockSignals(true);
    // "TWO" differs from "two" in case alone, which the combo box does not count as a change, so
    // the reset reports nothing.
    combo->SetText("TWO");
    combo->blockSignals(false);
    ControlWalksTVX::ResetUndo(*window_);
    EXPECT_TRUE(heard.empty());

    combo->blockSignals(true);
    // This is a real change that nobody heard of. The reset first reports it, then restarts the
    // history, so there is no way back to "two".
    combo->SetText("three");
    combo->blockSignals(false);
    ControlWalksTVX::ResetUndo(*window_);
    EXPECT_EQ(heard, (std::vector<std::string>{"three"}));
    EXPECT_FALSE(CanUndo(*combo));
}

}  // namespace
