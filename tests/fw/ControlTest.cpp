/*
 * Drives the framework's controls as real Qt widgets and checks the geometry, values and events
 * that other code relies on. The fixture makes a 400 x 300 window for each test. A control is
 * created with new and handed its window or container, which lists it; a second argument, or
 * PlaceOnPage, gives it a parent control. Tests act through setters, Push or Qt events and then
 * read the framework's properties or the widget beneath. Handlers are lambdas that count or record
 * into locals, so order and number of events can be compared. The key test at the end needs no
 * window.
 */
#include "fw/Control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <QValidator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fw/Application.h"
#include "fw/Canvas.h"
#include "fw/CheckBox.h"
#include "fw/ComboBox.h"
#include "fw/ContainerControl.h"
#include "fw/Exceptions.h"
#include "fw/Font.h"
#include "fw/GroupBox.h"
#include "fw/Keys.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/PagePanel.h"
#include "fw/PopupMenu.h"
#include "fw/ProgressBar.h"
#include "fw/PushButton.h"
#include "fw/RadioButton.h"
#include "fw/TabPanel.h"
#include "fw/TextArea.h"
#include "fw/TextField.h"
#include "fw/Window.h"
#include "support/ExceptionSink.h"
#include "support/OpenWindows.h"

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->SetWidth(400);
        window->SetHeight(300);
    }
    // Goes beyond the fixture's own window, so one that a test opened itself does not stay for the
    // next test.
    void TearDown() override { testsupport::CloseAllWindows(); }
    fw::Window* window = nullptr;
};

TEST_F(ControlTest, ControlListKeepsCreationOrderAndParentChain) {
    auto* group = new fw::GroupBox(*window);
    group->Name = "grpOptions";
    // The first argument decides which list holds the control and the second only its parent. The
    // check box is therefore in the window's list, next to its group box.
    auto* inGroup = new fw::CheckBox(*window, group);
    inGroup->Name = "chkMove";
    auto* pane = new fw::ContainerControl(*window);
    pane->Name = "ctnPane";
    auto* inPane = new fw::Label(*pane);
    inPane->Name = "lblInPane";
    auto* last = new fw::PushButton(*window);
    last->Name = "btnLast";

    // Five controls were made but four are counted, because the label belongs to the pane's list.
    ASSERT_EQ(window->ControlCount(), 4);
    EXPECT_EQ(window->ControlAt(0), group);
    EXPECT_EQ(window->ControlAt(1), inGroup);
    EXPECT_EQ(window->ControlAt(2), pane);
    EXPECT_EQ(window->ControlAt(3), last);
    // Valid positions are 0 to 3. An index equal to the count throws instead of giving null.
    EXPECT_THROW(window->ControlAt(4), fw::OutOfBoundsException);
    EXPECT_EQ(window->FindControl("btnLast"), last);
    EXPECT_EQ(window->FindControl("lblInPane"), nullptr);  // the pane's own list holds it

    EXPECT_EQ(inGroup->Parent(), group);
    EXPECT_EQ(group->Parent(), nullptr);
    EXPECT_EQ(pane->ControlCount(), 1);
    EXPECT_EQ(inPane->Owner(), pane);
    // Owner and parent differ: the label is owned by the pane but was given no parent control, so
    // Parent is null. TrueWindow climbs through the pane to the real window.
    EXPECT_EQ(inPane->Parent(), nullptr);
    EXPECT_EQ(inPane->TrueWindow(), window);

    // Deleting a control takes it out of the window's list, so no dangling pointer is left behind.
    delete last;
    EXPECT_EQ(window->ControlCount(), 3);
}

TEST_F(ControlTest, PositionsCountFromTheParentControl) {
    auto* group = new fw::GroupBox(*window);
    group->SetBounds(20, 30, 200, 150);
    auto* check = new fw::CheckBox(*window, group);
    check->SetBounds(40, 60, 100, 20);
    EXPECT_EQ(check->Left(), 40);
    EXPECT_EQ(check->Top(), 60);
    // In the window's content area the offsets add up: 20 + 40 = 60 across and 30 + 60 = 90 down.
    EXPECT_EQ(check->Widget()->mapTo(window->ContentArea(), QPoint(0, 0)), QPoint(60, 90));
    group->SetLeft(50);
    EXPECT_EQ(check->Left(), 40);  // moves with its group box
    // The group box moved from 20 to 50, so the check box now lies at 50 + 40 = 90 while its own
    // Left is unchanged.
    EXPECT_EQ(check->Widget()->mapTo(window->ContentArea(), QPoint(0, 0)), QPoint(90, 90));
}

TEST_F(ControlTest, LocksKeepEdgeDistancesWhenTheWindowResizes) {
    struct Case {
        const char* name;
        bool left, top, right, bottom;
        fw::Rect expected;
    };
    // The window grows by 100 x 50 from 400 x 300; each control starts at 10, 20, 80 x 30.
    const Case cases[] = {
        {"left top", true, true, false, false, fw::Rect(10, 20, 80, 30)},
        {"right", false, true, true, false, fw::Rect(110, 20, 80, 30)},
        {"left right", true, true, true, false, fw::Rect(10, 20, 180, 30)},
        {"bottom", true, false, false, true, fw::Rect(10, 70, 80, 30)},
        {"all four", true, true, true, true, fw::Rect(10, 20, 180, 80)},
        {"right bottom", false, false, true, true, fw::Rect(110, 70, 80, 30)},
    };
    // Qt holds back resize events for a widget that is not shown, so the locks are checked in a
    // hidden window as well as in a visible one.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        auto* w = fw::Window::Create<fw::Window>();
        w->SetWidth(400);
        w->SetHeight(300);
        if (shown) w->Show();
        std::vector<fw::Control*> controls;
        for (const Case& c : cases) {
            auto* label = new fw::Label(*w);
            label->SetBounds(10, 20, 80, 30);
            // The locks are set while the window still has its first size, since the distances to
            // keep are those of 400 x 300.
            label->SetLocks(c.left, c.top, c.right, c.bottom);
            controls.push_back(label);
        }
        w->SetWidth(500);
        w->SetHeight(350);
        // Lets Qt deliver resize events that are still waiting before the positions are read.
        QCoreApplication::processEvents();
        for (size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(controls[i]->Left(), cases[i].expected.Left);
            EXPECT_EQ(controls[i]->Top(), cases[i].expected.Top);
            EXPECT_EQ(controls[i]->Width(), cases[i].expected.Width);
            EXPECT_EQ(controls[i]->Height(), cases[i].expected.Height);
        }
        delete w;
    }
}

TEST_F(ControlTest, LocksApplyInsideGroupBoxesAndContainers) {
    auto* group = new fw::GroupBox(*window);
    group->SetBounds(10, 10, 200, 100);
    group->SetLocks(true, true, true, true);
    auto* inGroup = new fw::PushButton(*window, group);
    inGroup->SetBounds(110, 60, 80, 30);
    inGroup->SetLocks(false, false, true, true);
    auto* pane = new fw::ContainerControl(*window);
    pane->SetBounds(220, 10, 170, 100);
    pane->SetLocks(true, true, true, false);
    auto* inPane = new fw::TextField(*pane);
    inPane->SetBounds(10, 10, 150, 24);
    inPane->SetLocks(true, true, true, false);

    // The window grows by 40 x 20, and the change has to pass down a level. The group box
    // stretches by both amounts, which moves its button from 110, 60 to 150, 80. The pane has no
    // bottom lock and only widens, to 210, and its text field widens with it from 150 to 190.
    window->SetWidth(440);
    window->SetHeight(320);
    EXPECT_EQ(group->Width(), 240);
    EXPECT_EQ(group->Height(), 120);
    EXPECT_EQ(inGroup->Left(), 150);
    EXPECT_EQ(inGroup->Top(), 80);
    EXPECT_EQ(pane->Width(), 210);
    EXPECT_EQ(inPane->Width(), 190);
}

TEST_F(ControlTest, CommonPropertiesReadBackWhatWasSet) {
    auto* field = new fw::TextField(*window);
    field->SetEnabled(false);
    field->SetVisible(false);
    field->SetHelpTag("Type a name");
    field->SetTabStop(false);
    field->Index = 2;
    EXPECT_FALSE(field->Enabled());
    EXPECT_FALSE(field->Visible());
    EXPECT_EQ(field->HelpTag(), "Type a name");
    EXPECT_FALSE(field->TabStop());
    field->SetTabStop(true);
    EXPECT_TRUE(field->TabStop());
    EXPECT_EQ(field->Index, 2);

    auto* group = new fw::GroupBox(*window);
    auto* inside = new fw::CheckBox(*window, group);
    group->SetEnabled(false);
    EXPECT_FALSE(inside->Enabled());  // a disabled parent disables what it holds

    field->SetTextFont("SmallSystem");
    // Size 0 asks for the font's own default size. The property must read back as 0 and not as the
    // size that was worked out.
    field->SetTextSize(0);
    field->SetBold(true);
    EXPECT_EQ(field->TextFont(), "SmallSystem");
    EXPECT_EQ(field->TextSize(), 0);
    EXPECT_TRUE(field->Bold());
    const QFont system = fw::MakeFont("System", 0, false, false, false);
    // QFontInfo reports the font really in use. Comparing the two sizes avoids tying the test to
    // one machine's exact pixel height.
    EXPECT_LT(QFontInfo(field->Widget()->font()).pixelSize(), QFontInfo(system).pixelSize());
}

TEST_F(ControlTest, ValueControlsRaiseTheirEventsForUserAndCode) {
    auto* button = new fw::PushButton(*window);
    int pushed = 0;
    button->Action.Handle([&] { ++pushed; });
    // Push raises Action as a user's click would, which lets tests and code press a button without
    // mouse events.
    button->Push();
    EXPECT_EQ(pushed, 1);

    auto* check = new fw::CheckBox(*window);
    int checkActions = 0;
    check->Action.Handle([&] { ++checkActions; });
    // Setting a value from code raises Action too. A handler that sets its own control's value
    // must expect to be called again.
    check->SetValue(true);
    check->SetState(fw::CheckBox::CheckedState::Indeterminate);
    EXPECT_EQ(checkActions, 2);
    EXPECT_EQ(check->State(), fw::CheckBox::CheckedState::Indeterminate);
    // The third state does not count as checked, so Value is false although the box is not
    // unchecked either. Only State tells the two apart.
    EXPECT_FALSE(check->Value());

    auto* first = new fw::RadioButton(*window);
    auto* second = new fw::RadioButton(*window);
    int secondActions = 0;
    second->Action.Handle([&] { ++secondActions; });
    first->SetValue(true);
    second->SetValue(true);
    // Radio buttons in the same window exclude each other, so choosing the second clears the
    // first.
    EXPECT_FALSE(first->Value());
    first->SetValue(true);  // deselecting the second raises nothing for it
    EXPECT_EQ(secondActions, 1);

    auto* field = new fw::TextField(*window);
    int changes = 0;
    field->TextChange.Handle([&] { ++changes; });
    field->SetText("abc");
    EXPECT_EQ(changes, 1);
    field->SetLimitText(2);
    EXPECT_EQ(field->Widget()->property("maxLength").toInt(), 2);

    auto* area = new fw::TextArea(*window);
    area->SetText("one\ntwo");
    // The arguments are start and length, counted from 0. In "one\ntwo" the line break takes
    // position 3, so "two" starts at 4.
    area->SetSelection(4, 3);
    EXPECT_EQ(area->SelText(), "two");
}

TEST_F(ControlTest, PopupMenuRowsTagsAndListIndex) {
    auto* popup = new fw::PopupMenu(*window);
    int changes = 0;
    popup->Change.Handle([&] { ++changes; });
    EXPECT_EQ(popup->ListIndex(), -1);
    popup->AddRow("Left", int64_t{1});
    // Tags of different kinds can sit in one menu, and each must come back as the kind it was
    // given.
    popup->AddRow("Right", std::string("r"));
    EXPECT_EQ(popup->ListIndex(), 0);  // the first row is chosen as it arrives
    popup->SetListIndex(1);
    EXPECT_EQ(popup->Text(), "Right");
    EXPECT_EQ(popup->RowTag(1).StringValue(), "r");
    EXPECT_EQ(popup->RowTag(0).Int64Value(), 1);
    // One change came from the first row being chosen on arrival and one from SetListIndex(1).
    // Adding the second row raised none.
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(popup->RowTag(2), fw::OutOfBoundsException);
    EXPECT_THROW(popup->SetListIndex(5), fw::OutOfBoundsException);
    // -1 is allowed and clears the choice, unlike other positions outside the rows, which throw.
    popup->SetListIndex(-1);
    EXPECT_EQ(popup->Text(), "");
    popup->DeleteAllRows();
    EXPECT_EQ(popup->ListCount(), 0);

    auto* combo = new fw::ComboBox(*window);
    int typed = 0;
    combo->TextChange.Handle([&] { ++typed; });
    combo->SetText("free text");
    EXPECT_EQ(combo->Text(), "free text");
    EXPECT_EQ(typed, 1);
    // A combo box must not pass for a popup menu. Code that sorts controls by dynamic_cast would
    // otherwise treat its free text as a row choice. The step through fw::Control leaves the
    // answer to the runtime type.
    EXPECT_EQ(dynamic_cast<fw::PopupMenu*>(static_cast<fw::Control*>(combo)), nullptr);
}

TEST_F(ControlTest, ProgressBarWithoutMaximumIsIndeterminate) {
    auto* bar = new fw::ProgressBar(*window);
    bar->SetMaximum(10);
    // 15 lies above the maximum. The Qt bar, read through the lower-case value(), stops at 10,
    // while the framework's Value keeps the 15 it was given.
    bar->SetValue(15);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(bar->Value(), 15);
    bar->SetMaximum(0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);  // Qt's busy indicator
}

TEST_F(ControlTest, PagePanelPlacesControlsOnPages) {
    auto* pages = new fw::PagePanel(*window);
    pages->SetBounds(0, 0, 300, 200);
    // A new panel already has one page, so this makes two, numbered 0 and 1.
    pages->AppendPanel();
    auto* onFirst = new fw::Label(*window, pages);
    onFirst->SetBounds(10, 10, 50, 20);
    auto* onSecond = new fw::Label(*window);
    onSecond->SetBounds(10, 40, 50, 20);
    onSecond->SetLocks(false, true, true, false);
    // The label was made on the window without a parent. Placing it on a page gives it the panel
    // as parent, and its Left and Top then count from the panel.
    pages->PlaceOnPage(*onSecond, 1);
    EXPECT_EQ(onSecond->Parent(), pages);
    EXPECT_EQ(onSecond->Left(), 10);
    EXPECT_EQ(onSecond->Top(), 40);

    int changes = 0;
    pages->Change.Handle([&] { ++changes; });
    pages->SetValue(1);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(pages->SetValue(2), fw::OutOfBoundsException);
    // The label is locked to the right edge but not to the left, so a panel wider by 50 moves it
    // from 10 to 60.
    pages->SetWidth(350);  // the hidden page follows too
    EXPECT_EQ(onSecond->Left(), 60);
}

TEST_F(ControlTest, TabPanelTakesItsTabsFromOneText) {
    auto* tabs = new fw::TabPanel(*window);
    tabs->SetBounds(10, 10, 300, 200);
    // A carriage return separates the captions, so this text makes three tabs.
    tabs->SetTabs("General\rWeb\rDebug");
    ASSERT_EQ(tabs->PanelCount(), 3);
    EXPECT_EQ(tabs->Caption(1), "Web");
    auto* onWeb = new fw::CheckBox(*window);
    onWeb->SetBounds(20, 20, 100, 20);
    tabs->PlaceOnPage(*onWeb, 1);
    EXPECT_EQ(onWeb->Parent(), tabs);
    EXPECT_EQ(onWeb->Left(), 20);
    // Two names for three tabs: the last tab goes, and the second is only renamed. Rebuilding the
    // pages instead would lose the controls placed on them.
    tabs->SetTabs("General\rInternet");  // the page keeps its control
    EXPECT_EQ(tabs->PanelCount(), 2);
    EXPECT_EQ(tabs->Caption(1), "Internet");
    // Looks at the Qt page itself, since Parent names the panel and would not show a control that
    // sits on the wrong page.
    EXPECT_EQ(onWeb->Widget()->parentWidget(), tabs->widget(1));
    int changes = 0;
    tabs->Change.Handle([&] { ++changes; });
    tabs->SetValue(1);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(tabs->SetValue(2), fw::OutOfBoundsException);
}

TEST_F(ControlTest, ControlSetMembersAreFoundByNameAndIndex) {
    for (int64_t i = 0; i < 3; ++i) {
        auto* radio = new fw::RadioButton(*window);
        // All three share this name and differ only in Index, so a lookup needs both to single one
        // out.
        radio->Name = "radWhere";
        radio->Index = i;
    }
    auto* second = window->FindControl("radWhere", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, window->ControlAt(1));
    // An index that no member has gives null, unlike ControlAt, which throws for a position
    // outside the list.
    EXPECT_EQ(window->FindControl("radWhere", 3), nullptr);
}

TEST_F(ControlTest, DigitMaskAcceptsOnlyDigitsUpToItsLength) {
    auto* field = new fw::TextField(*window);
    // Each "#" allows one digit, so seven of them accept up to seven digits, and fewer or none as
    // well.
    field->SetMask("#######");
    const QValidator* validator = field->validator();
    ASSERT_NE(validator, nullptr);
    struct Case {
        QString text;
        bool accepted;
    };
    for (const Case& c : {Case{"", true}, Case{"1234567", true}, Case{"12345678", false},
                          Case{"-1", false}, Case{"12a", false}}) {
        // validate takes the text by non-const reference and may change it, so it works on a copy.
        QString text = c.text;
        int pos = 0;
        SCOPED_TRACE(text.toStdString());
        // Only Acceptable counts. Qt's Intermediate answer is treated as not accepted.
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, c.accepted);
    }
    field->SetMask("");
    EXPECT_EQ(field->validator(), nullptr);
}

TEST_F(ControlTest, ContainerOpensItsControlsBeforeItself) {
    // Made with plain new and not with Create, so the handlers can be attached first and Open
    // raised by hand afterwards.
    auto* w = new fw::Window();
    std::vector<std::string> order;
    auto* pane = new fw::ContainerControl(*w);
    auto* inPane = new fw::Label(*pane);
    inPane->Open.Handle([&] { order.push_back("label"); });
    pane->Open.Handle([&] { order.push_back("pane"); });
    w->RaiseOpen();
    // Inner controls come first, so a container's Open handler can rely on what it holds being
    // open already.
    EXPECT_EQ(order, (std::vector<std::string>{"label", "pane"}));
}

TEST_F(ControlTest, ContextMenuOffersItemsAndReportsTheChoice) {
    auto* canvas = new fw::Canvas(*window);
    canvas->SetBounds(0, 0, 100, 100);
    canvas->ConstructContextualMenu.Handle([](fw::MenuItem& base, int64_t x, int64_t) {
        base.Append(std::make_shared<fw::MenuItem>("Copy at " + std::to_string(x)));
        base.Append(std::make_shared<fw::MenuItem>("Paste"));
        return true;
    });
    std::string chosen;
    canvas->ContextualMenuAction.Handle([&](fw::MenuItem& item) {
        chosen = item.Text();
        return true;
    });
    // Answers in place of the menu on screen, which would wait for a user. It picks the first item
    // the handler offered.
    fw::MenuItem::SetPopUpAnswerForTesting([](fw::MenuItem& menu) { return menu.Item(0); });
    // The two points differ on purpose: 12, 30 is the position in the canvas and 112, 130 the one
    // on the screen. The text "Copy at 12" shows that handlers receive the first.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(12, 30), QPoint(112, 130));
    QCoreApplication::sendEvent(canvas, &request);
    // The answer function is global, so it is taken back before another test opens a menu.
    fw::MenuItem::SetPopUpAnswerForTesting(nullptr);
    EXPECT_EQ(chosen, "Copy at 12");
}

TEST_F(ControlTest, DefaultAndCancelButtonsAnswerTheirKeys) {
    auto* ok = new fw::PushButton(*window);
    auto* cancel = new fw::PushButton(*window);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    std::vector<std::string> pressed;
    ok->Action.Handle([&] { pressed.push_back("ok"); });
    cancel->Action.Handle([&] { pressed.push_back("cancel"); });
    window->Show();
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::Key_Escape) ||
            shortcut->key() == QKeySequence(Qt::Key_Return)) {
            // Activates the shortcut directly instead of sending a key press, so the result does
            // not depend on which window has the keyboard focus.
            QMetaObject::invokeMethod(shortcut, "activated");
        }
    }
    // The order in which findChildren returns the shortcuts is not under test, so the names are
    // sorted before they are compared.
    std::sort(pressed.begin(), pressed.end());
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel", "ok"}));
}

TEST_F(ControlTest, ExceptionInAnEventHandlerStopsAtTheDispatchBoundary) {
    // Has to exist before the push, because it collects the messages of exceptions that are
    // stopped at the event boundary.
    testsupport::ExceptionSink sink;
    auto* button = new fw::PushButton(*window);
    button->Action.Handle([] { throw fw::NilObjectException("no target"); });
    // Push must return normally although the handler throws. An exception that got through would
    // end the test here, before the message is checked.
    button->Push();
    EXPECT_EQ(sink.messages, std::vector<std::string>{"no target"});
}

// Every key that types no character reaches key handlers as its code from fw/Keys.h, which the
// handlers compare against; a key that types one reaches them as that text.
TEST(KeyTextTest, KeysThatTypeNothingGiveTheirFrameworkCode) {
    struct Case {
        Qt::Key key;
        char code;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Left, fw::keys::kLeft},     {Qt::Key_Right, fw::keys::kRight},
        {Qt::Key_Up, fw::keys::kUp},         {Qt::Key_Down, fw::keys::kDown},
        {Qt::Key_Return, fw::keys::kReturn}, {Qt::Key_Enter, fw::keys::kReturn},
        {Qt::Key_Tab, fw::keys::kTab},       {Qt::Key_Backspace, fw::keys::kBackspace},
        {Qt::Key_Delete, fw::keys::kDelete}, {Qt::Key_Escape, fw::keys::kEscape},
        {Qt::Key_Home, fw::keys::kHome},     {Qt::Key_End, fw::keys::kEnd},
        {Qt::Key_PageUp, fw::keys::kPageUp}, {Qt::Key_PageDown, fw::keys::kPageDown},
    };
    for (const Case& c : cases) {
        // The event also carries a text. The test passes only if the key's code wins over it,
        // because platforms differ in the text they attach to such keys.
        const QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, "ignored");
        EXPECT_EQ(fw::KeyText(press), std::string(1, c.code)) << c.key;
    }
    const QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(fw::KeyText(typed), "a");
    EXPECT_TRUE(fw::keys::IsPushKey(" "));
    // Return and Enter have separate codes here, and both push a button, as the space does.
    // KeyText turns both Qt keys into kReturn, so kEnter is checked directly.
    EXPECT_TRUE(fw::keys::IsPushKey(std::string(1, fw::keys::kEnter)));
    EXPECT_TRUE(fw::keys::IsPushKey("\r"));
    // An empty text has no first character to compare and must simply be refused.
    EXPECT_FALSE(fw::keys::IsPushKey(""));
    EXPECT_FALSE(fw::keys::IsPushKey("x"));
    EXPECT_FALSE(fw::keys::IsPushKey(std::string(1, fw::keys::kTab)));
}

}  // namespace
