/*
 * Checks that the check box raises one Action for an assignment, even one that leaves the state as
 * it was, and one for a click. The fixture puts a new box in a window and lets an Action handler
 * append the box's state to a shared list. The length of that list counts the actions, and its
 * entries show that the new state was in place before the handler ran. Arranging a state raises
 * actions too, so the tests clear the list before the step they measure.
 */
#include "ui/controls/CheckboxTVX.h"

#include <gtest/gtest.h>

#include <vector>

#include "fw/Window.h"
#include "support/TestPictures.h"

namespace {

using State = fw::CheckBox::CheckedState;

class CheckboxTVXTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        box = new CheckboxTVX(*window);
        box->Action.Handle([this] { seen.push_back(box->State()); });
    }
    void TearDown() override { delete window; }

    fw::Window* window = nullptr;
    CheckboxTVX* box = nullptr;
    // The state as each Action handler saw it.
    std::vector<State> seen;
};

TEST_F(CheckboxTVXTest, EveryAssignmentRaisesOneActionWithTheNewState) {
    struct Case {
        const char* name;
        State initial;
        void (*assign)(CheckboxTVX&);
        State after;
    };
    const std::vector<Case> cases = {
        {"true on checked", State::Checked, [](CheckboxTVX& b) { b.SetValue(true); },
         State::Checked},
        {"false on checked", State::Checked, [](CheckboxTVX& b) { b.SetValue(false); },
         State::Unchecked},
        {"true on unchecked", State::Unchecked, [](CheckboxTVX& b) { b.SetValue(true); },
         State::Checked},
        {"indeterminate", State::Checked, [](CheckboxTVX& b) { b.SetIndeterminate(); },
         State::Indeterminate},
        {"same state", State::Unchecked, [](CheckboxTVX& b) { b.SetState(State::Unchecked); },
         State::Unchecked},
    };
    for (const Case& c : cases) {
        box->SetState(c.initial);
        seen.clear();
        c.assign(*box);
        EXPECT_EQ(seen, std::vector<State>{c.after}) << c.name;
        // Value is true for checked alone, so an indeterminate box reads as false.
        EXPECT_EQ(box->Value(), c.after == State::Checked) << c.name;
    }
}

TEST_F(CheckboxTVXTest, OneClickRaisesOneAction) {
    box->click();
    EXPECT_EQ(seen, std::vector<State>{State::Checked});
    box->SetCaption("Check for updates at launch");
    box->resize(box->sizeHint());
    testsupport::SavePicture(box->grab(), "checkbox.png");
    box->SetIndeterminate();
    seen.clear();
    box->click();  // a click leaves the indeterminate state for checked
    box->click();
    EXPECT_EQ(seen, (std::vector<State>{State::Checked, State::Unchecked}));
}

TEST_F(CheckboxTVXTest, NestedAssignmentRaisesItsOwnActionAndClicksStillReport) {
    int depth = 0;
    // This handler takes the place of the fixture's; if both ran, each action would be recorded
    // twice.
    box->Action.Handle([&] {
        seen.push_back(box->State());
        // Only the first action assigns again. The nested one finds depth at 1, which ends the
        // recursion.
        if (depth++ == 0) box->SetValue(false);
    });
    box->SetValue(true);
    EXPECT_EQ(seen, (std::vector<State>{State::Checked, State::Unchecked}));

    seen.clear();
    box->click();
    EXPECT_EQ(seen, std::vector<State>{State::Checked});
}

}  // namespace
