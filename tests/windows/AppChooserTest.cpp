// The running-application chooser on a plain window: a real click on the button pops up the
// menu built from a fake workspace, answered through the menu's test seam.
#include "windows/editor/AppChooserTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "fw/BevelButton.h"
#include "fw/MenuItem.h"
#include "fw/TextField.h"
#include "platform/workspace/Workspace.h"
#include "support/OpenWindows.h"
#include "support/TestEnv.h"
#include "support/WidgetInput.h"
#include "ui/window/WindowTVX.h"

namespace {

using testsupport::Click;

using platform::workspace::RunningApplication;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// The list is read anew at each call, so a test can change running between two clicks. Observers
// are dropped, so a change to the list is announced to nobody and shows up at the next request.
class FakeWorkspace : public platform::workspace::Service {
public:
    std::vector<RunningApplication> RunningApplications() override { return running; }
    void AddObserver(const std::string&, Handler) override {}

    std::vector<RunningApplication> running;
};

class AppChooserTest : public testing::Test {
protected:
    void SetUp() override {
        // The order differs from the one expected in the menu, which goes by name and then by
        // identifier: Helper, Notes (org.notes.one), Notes (org.notes.two), Orvanel. The last
        // entry has no identifier at all.
        workspace->running = {
            {21, "org.tarvex.orvanel", "Orvanel", ""},
            {22, "org.notes.two", "Notes", ""},
            {23, "org.notes.one", "Notes", ""},
            {24, "", "Helper", ""},
        };
        // The fixture keeps its own shared pointer, so tests can still change the list after it is
        // installed.
        platform::workspace::Install(workspace);
        window = fw::Window::Create<WindowTVX>();
        window->SetWidth(460);
        window->SetHeight(120);
        name = Field(20);
        bundleId = Field(50);
        button = new fw::BevelButton(*window);
        button->SetBounds(412, 35, 24, 22);
        // The handler looks up the fields when the button is clicked, not now. The callback counts
        // choices reported by the chooser, apart from the text changes counted in the fields.
        button->Action.Handle(
            [this] { AppChooserTVX::Choose(*button, *name, *bundleId, [this] { ++changes; }); });
        button->RaiseOpen();
        window->Show("", false);
    }
    // The pop-up answer captures this fixture, so it has to be removed before the fixture goes.
    // The windows are closed while the fake workspace is still installed.
    void TearDown() override {
        fw::MenuItem::SetPopUpAnswerForTesting(nullptr);
        testsupport::CloseAllWindows();
        platform::workspace::Install(nullptr);
    }

    fw::TextField* Field(int64_t top) {
        auto* field = new fw::TextField(*window);
        field->SetBounds(154, top, 246, 22);
        // A SetText in a test's own preparation can be counted here too, so tests that check
        // textChanges set it back to 0 first.
        field->TextChange.Handle([this] { ++textChanges; });
        field->RaiseOpen();
        return field;
    }

    // The menu's texts and tags are recorded; the item of that text is chosen, none for "".
    void AnswerWith(const std::string& text) {
        // The list of shown items is cleared at each pop-up and holds the last menu, while popUps
        // goes on counting.
        fw::MenuItem::SetPopUpAnswerForTesting([this, text](fw::MenuItem& menu) {
            ++popUps;
            shown.clear();
            std::shared_ptr<fw::MenuItem> chosen;
            for (const auto& item : menu.Children()) {
                shown.push_back(item->Text() + "|" + item->Tag().StringValue());
                // The first item with that text wins, so "Notes" picks org.notes.one, which stands
                // before org.notes.two. Without a match the answer is null, which stands for
                // dismissing the menu.
                if (!chosen && !text.empty() && item->Text() == text) chosen = item;
            }
            return chosen;
        });
    }

    // Must stay ahead of the two variables below: members are initialised in order of declaration,
    // and both read its path. Neither subfolder is created here, so data folders of the machine
    // running the test play no part.
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", (dir.Path() / "data").string()};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", (dir.Path() / "none").string()};
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    WindowTVX* window = nullptr;
    fw::TextField* name = nullptr;
    fw::TextField* bundleId = nullptr;
    fw::BevelButton* button = nullptr;
    int changes = 0;
    int textChanges = 0;
    int popUps = 0;
    std::vector<std::string> shown;
};

TEST_F(AppChooserTest, AChoiceReplacesBothFieldsEvenADisabledOneAndMarksAChange) {
    name->SetText("Typed by hand");
    bundleId->SetText("typed.by.hand");
    // A disabled field is closed to the user's typing, yet the choice must still reach it and
    // leave it disabled.
    name->SetEnabled(false);
    textChanges = 0;
    AnswerWith("Orvanel");

    Click(button);

    EXPECT_EQ(popUps, 1);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Helper|", "Notes|org.notes.one", "Notes|org.notes.two",
                                        "Orvanel|org.tarvex.orvanel"}));
    EXPECT_EQ(name->Text(), "Orvanel");
    EXPECT_EQ(bundleId->Text(), "org.tarvex.orvanel");
    EXPECT_FALSE(name->Enabled());
    // One text change for each of the two fields, but a single report of the change as a whole.
    EXPECT_EQ(textChanges, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(AppChooserTest, AnApplicationWithoutBundleIdentifierEmptiesThatField) {
    name->SetText("Notes");
    bundleId->SetText("org.notes.one");
    AnswerWith("Helper");

    Click(button);

    EXPECT_EQ(name->Text(), "Helper");
    // The old identifier must not stay behind, or the name Helper would be paired with
    // org.notes.one.
    EXPECT_EQ(bundleId->Text(), "");
    EXPECT_EQ(changes, 1);
}

TEST_F(AppChooserTest, DismissingTheMenuChangesNothingAndTheButtonSpringsBack) {
    // A toggling button keeps its pressed state after a click, so the false value at the end shows
    // that it was put back although nothing was chosen.
    button->SetButtonType(fw::BevelButton::Type::Toggles);
    name->SetText("Mail");
    bundleId->SetText("org.mail");
    textChanges = 0;
    AnswerWith("");

    Click(button);

    EXPECT_EQ(popUps, 1);
    EXPECT_EQ(name->Text(), "Mail");
    EXPECT_EQ(bundleId->Text(), "org.mail");
    EXPECT_EQ(textChanges, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(button->Value());
}

TEST_F(AppChooserTest, TheMenuIsBuiltAnewForEveryClick) {
    AnswerWith("Notes");
    Click(button);
    EXPECT_EQ(bundleId->Text(), "org.notes.one");

    // Replaced after the first click: a menu kept from then would still list the four earlier
    // applications.
    workspace->running = {{31, "org.later", "Later", ""}};
    AnswerWith("Later");
    Click(button);

    EXPECT_EQ(shown, std::vector<std::string>{"Later|org.later"});
    EXPECT_EQ(name->Text(), "Later");
    EXPECT_EQ(bundleId->Text(), "org.later");
}

}  // namespace
