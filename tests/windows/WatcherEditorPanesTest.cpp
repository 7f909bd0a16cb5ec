// The watcher editor's window: its state before it is filled, its control sets and number
// fields, the toolbar that switches the four panes and fits the height to each, and the sample
// window's frame written into the size and position fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/AppTestBundle.h"
#include "app/PendingServices.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "engine/CoreAccessibility.h"
#include "fw/BevelButton.h"
#include "fw/CheckBox.h"
#include "fw/Dictionary.h"
#include "fw/Label.h"
#include "fw/PagePanel.h"
#include "fw/PushButton.h"
#include "fw/RadioButton.h"
#include "fw/Separator.h"
#include "fw/TextField.h"
#include "support/ModalMessageAnswerer.h"
#include "support/OpenWindows.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "windows/editor/WindowSelectionTimer.h"
#include "windows/editor/wndWindowWatcher.h"

namespace {

using Texts = std::vector<std::string>;
using Pages = std::vector<int64_t>;

// The members are built before the constructor's body, so the preferences are loaded inside the
// test's environment. The destructor's body in turn closes the windows while that environment and
// the message answerer still exist.
class WatcherEditorPanesTest : public testing::Test {
protected:
    WatcherEditorPanesTest() { CorePreferences::Load(); }
    ~WatcherEditorPanesTest() override { testsupport::CloseAllWindows(); }

    // Opens the editor the way the program does, on a new watcher with the standard values and on
    // the Basics pane. The result is looked up among the open windows and is null if none opened,
    // so callers check it first.
    static wndWindowWatcher* OpenNew() {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->PopulateStandards();
        PendingServices::OpenWatcherEditor(watcher, wndWindowWatcher::kPaneBasics);
        return fw::Window::FirstOpen<wndWindowWatcher>();
    }

    static CrossToolbarItemTVXRef Item(const wndWindowWatcher& editor, const std::string& id) {
        return editor.xToolbar()->GetToolbarItemCross(id);
    }

    // The pages that panMain showed while the action ran, in order.
    static Pages PagesShownDuring(wndWindowWatcher& editor, const std::function<void()>& action) {
        Pages pages;
        // The handler writes into a local list, so it has to be cleared before this function
        // returns. Only changes of the page are noted: an action that leaves the page alone gives
        // an empty list.
        editor.panMain()->Change.Handle([&] { pages.push_back(editor.panMain()->Value()); });
        action();
        editor.panMain()->Change.Clear();
        return pages;
    }

    static void Type(QWidget* field, const std::string& text) {
        for (const char c : text) {
            // Carries the character as text with a key code of 0, and is sent directly, so the
            // field has dealt with it when sendEvent returns. One event is made for each byte,
            // which suits ASCII text only.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(field, &press);
        }
    }

    apptest::ShellEnvironment env_;
    // Answers the program's modal messages, noting their headers.
    testsupport::ModalMessageAnswerer answerer_;
};

TEST_F(WatcherEditorPanesTest, BeforeFillingTheEditorHoldsItsDesignValues) {
    // Created directly and not through OpenNew, so no watcher is loaded and the window is not
    // shown.
    auto* editor = fw::Window::Create<wndWindowWatcher>();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(editor->Title(), "Edit Window Watcher");
    EXPECT_EQ(editor->Width(), 456);
    EXPECT_EQ(editor->Height(), 304);
    EXPECT_EQ(editor->panMain()->Value(), 0);
    // Four panes and one blank page, number 4, which is shown for a moment between two panes.
    EXPECT_EQ(editor->panMain()->PanelCount(), 5);
    EXPECT_FALSE(editor->Resizeable());
    EXPECT_TRUE(editor->CloseButton());
    EXPECT_TRUE(editor->MinimizeButton());
    EXPECT_FALSE(editor->MaximizeButton());
    EXPECT_TRUE(editor->IncludeInWindowMenu);

    int checkBoxes = 0;
    Texts enabledFields;
    // Walks over all controls instead of naming them, so a box that starts ticked or a field that
    // starts with text is found even if it was added later. The count below then has to be
    // adjusted along with the new box.
    for (int64_t i = 0; i < editor->ControlCount(); ++i) {
        fw::Control* control = editor->ControlAt(i);
        if (auto* box = dynamic_cast<fw::CheckBox*>(control)) {
            ++checkBoxes;
            EXPECT_FALSE(box->Value()) << box->Name;
        } else if (auto* radio = dynamic_cast<fw::RadioButton*>(control)) {
            EXPECT_FALSE(radio->Value()) << radio->Index;
        } else if (auto* field = dynamic_cast<fw::TextField*>(control)) {
            EXPECT_EQ(field->Text(), "") << field->Name;
            if (field->Enabled()) enabledFields.push_back(field->Name);
        }
    }
    EXPECT_EQ(checkBoxes, 23);
    EXPECT_EQ(enabledFields, Texts{"txtName"}) << "the six value fields start disabled";
    EXPECT_EQ(editor->lstWindowTitlesSkipThese()->ListCount(), 0);
    EXPECT_EQ(editor->lstWindowTitlesAllowOnly()->ListCount(), 0);
    EXPECT_EQ(editor->tmrSelectWindow()->RunMode(), fw::Timer::Mode::Off);
    EXPECT_EQ(editor->tmrSelectWindow()->Period(), 100);
    EXPECT_FALSE(editor->ContentsChanged());
}

TEST_F(WatcherEditorPanesTest, ControlSetsHaveExactlyTheirMembers) {
    auto* editor = fw::Window::Create<wndWindowWatcher>();
    // The sets have gaps in their numbering. An index without a member gives null, which is what
    // the checks for the missing numbers rely on.
    for (int64_t index : {0, 1, 2, 4}) EXPECT_NE(editor->sepMain(index), nullptr) << index;
    EXPECT_EQ(editor->sepMain(3), nullptr);
    const std::vector<std::pair<int64_t, std::string>> labels = {
        {2, "Where"}, {4, "Name"}, {6, "pixels"}, {7, "pixels"}, {8, "pixels"}, {9, "pixels"}};
    for (const auto& [index, text] : labels) {
        // Stops the test here, as the next line goes through the pointer.
        ASSERT_NE(editor->lblBigInfo(index), nullptr) << index;
        EXPECT_EQ(editor->lblBigInfo(index)->Text(), text);
    }
    for (int64_t index : {0, 1, 3, 5}) EXPECT_EQ(editor->lblBigInfo(index), nullptr) << index;
    EXPECT_EQ(editor->radWhere(0)->Caption(), "Process windows in a specific application:");
    EXPECT_EQ(editor->radWhere(1)->Caption(), "Process windows in all open applications");
    EXPECT_EQ(editor->radWhere(2), nullptr);

    // The first button is turned on only to be turned off again by the second; without this step
    // the check below would hold from the start.
    editor->radWhere(0)->click();
    editor->radWhere(1)->click();
    EXPECT_FALSE(editor->radWhere(0)->Value()) << "turning one on turns the other off";
    // Without a focus policy the button does not take the keyboard focus from a field when it is
    // clicked.
    EXPECT_EQ(editor->btnShowOpenApps()->focusPolicy(), Qt::NoFocus);
}

TEST_F(WatcherEditorPanesTest, NumberFieldsTakeSevenDigitsAndNothingElse) {
    auto* editor = fw::Window::Create<wndWindowWatcher>();
    for (fw::TextField* field : {editor->txtNewSizeWidth(), editor->txtNewSizeHeight(),
                                 editor->txtNewPositionTop(), editor->txtNewPositionLeft()}) {
        // These fields start disabled, and a disabled Qt widget ignores key events, so nothing
        // would arrive.
        field->SetEnabled(true);
        // The minus, the letter and the point are refused one by one, which leaves the digits 1 to
        // 8. The first seven fill the field and the 8 is turned away, giving "1234567".
        Type(field, "-a1234.5678");
        EXPECT_EQ(field->Text(), "1234567") << field->Name;
    }
    // The name field takes the same kind of characters unchanged, so the filter belongs to the
    // number fields alone.
    Type(editor->txtName(), "-a1");
    EXPECT_EQ(editor->txtName()->Text(), "-a1");
}

TEST_F(WatcherEditorPanesTest, EachButtonStripRunsExactlyAlongTheFootOfItsList) {
    auto* editor = fw::Window::Create<wndWindowWatcher>();
    const std::vector<
        std::tuple<SidebarListbox*, UtilityButtonBar*, UtilityButtonBar*, UtilityButtonBar*>>
        strips = {{editor->lstWindowTitlesSkipThese(), editor->btnWindowTitlesSkipTheseAdd(),
                   editor->btnWindowTitlesSkipTheseRemove(), editor->barWindowTitlesSkipThese()},
                  {editor->lstWindowTitlesAllowOnly(), editor->btnWindowTitlesAllowOnlyAdd(),
                   editor->btnWindowTitlesAllowOnlyRemove(), editor->barWindowTitlesAllowOnly()}};
    for (const auto& [list, add, remove, filler] : strips) {
        // The strip has to start exactly here, without a gap or an overlap. From left to right the
        // two buttons and the filler each begin where the one before ends, and the filler closes
        // flush with the list's right edge.
        const int64_t bottom = list->Top() + list->Height();
        EXPECT_EQ(add->Left(), list->Left()) << list->Name;
        EXPECT_EQ(remove->Left(), add->Left() + add->Width()) << list->Name;
        EXPECT_EQ(filler->Left(), remove->Left() + remove->Width()) << list->Name;
        EXPECT_EQ(filler->Left() + filler->Width(), list->Left() + list->Width()) << list->Name;
        for (UtilityButtonBar* segment : {add, remove, filler}) {
            EXPECT_EQ(segment->Top(), bottom) << segment->Name;
            // Also checked as a fixed number, since a list and its strip that moved together would
            // still pass the comparison with the list.
            EXPECT_EQ(segment->Top(), 167) << segment->Name;
            EXPECT_FALSE(segment->HasTopBorder) << segment->Name;
        }
        // The filler only completes the strip and must not act as a button.
        EXPECT_TRUE(add->IsButton && remove->IsButton && !filler->IsButton);
    }
}

TEST_F(WatcherEditorPanesTest, TheToolbarHoldsTheFourPanesInItsOwnOrder) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    Texts identifiers;
    for (const auto& item : editor->xToolbar()->xItems) {
        identifiers.push_back(item->Identifier);
        EXPECT_EQ(item->Style, CrossToolbarItemTVX::kStyleToggle);
    }
    // The toolbar's order is not that of the pages: Size & Position is second here but page 2,
    // while Triggers is third but page 1. An item's place must therefore not be used as its page
    // number.
    EXPECT_EQ(identifiers, (Texts{"btnBasics", "btnSizePosition", "btnTriggers", "btnScope"}));
    EXPECT_TRUE(editor->xToolbar()->Visible());
    EXPECT_FALSE(editor->xToolbar()->IsCustomizable());
    EXPECT_TRUE(editor->xToolbar()->GetButtonPushed("btnBasics"));
    EXPECT_EQ(editor->xToolbar()->ViewMode(), 1) << "nothing stored: icon and label";
    EXPECT_EQ(editor->xToolbar()->ViewSize(), 1);
}

TEST_F(WatcherEditorPanesTest, TheToolbarTakesTheModesThePreferencesWindowSaved) {
    auto record = fw::Dictionary::Make();
    // Both values differ from the 1 that is used when nothing is stored, so a toolbar that ignored
    // the record would be noticed. The record is saved before the editor opens, because the modes
    // are expected to be in place right after opening.
    record->SetValue("ToolbarViewMode", fw::Variant(int64_t{3}));
    record->SetValue("ToolbarViewSize", fw::Variant(int64_t{2}));
    CorePreferences::SetPrefsDictionaryValue("WindowPreferences", record);
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->xToolbar()->ViewMode(), 3);
    EXPECT_EQ(editor->xToolbar()->ViewSize(), 2);
}

TEST_F(WatcherEditorPanesTest, ClickingAnItemShowsItsPaneThroughTheBlankPageAtItsHeight) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* identifier;
        int64_t page;
        const char* title;
        int64_t height;
    };
    // The editor opens on Basics, so that pane comes last and each click really changes the page.
    // The identifier in capitals shows that the lookup does not depend on case.
    const Case cases[] = {
        {"btnTriggers", 1, "Triggers", 246},
        {"btnSizePosition", 2, "Size & Position", 197},
        {"BTNSCOPE", 3, "Scope", 284},
        {"btnBasics", 0, "Basics", 304},
    };
    for (const Case& c : cases) {
        const Pages pages = PagesShownDuring(
            *editor, [&] { editor->xToolbar_Action(Item(*editor, c.identifier)); });
        // Two changes for each click: first the blank page 4, then the wanted pane. The title and
        // the height follow the pane, while the width stays at 456.
        EXPECT_EQ(pages, (Pages{4, c.page})) << c.identifier;
        EXPECT_EQ(editor->Title(), c.title);
        EXPECT_EQ(editor->Height(), c.height) << c.identifier;
        EXPECT_EQ(editor->Width(), 456);
        EXPECT_TRUE(editor->xToolbar()->GetButtonPushed(c.identifier));
    }

    // The pane already shown: nothing moves.
    const Pages again =
        PagesShownDuring(*editor, [&] { editor->xToolbar_Action(Item(*editor, "btnBasics")); });
    // The last case left Basics showing, so a click on it must not even pass through the blank
    // page.
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(editor->Height(), 304);
    EXPECT_TRUE(answerer_.headers.empty());
}

TEST_F(WatcherEditorPanesTest, AnItemWithoutAPaneIsReportedAndChangesNothing) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    // Moves away from the opening pane first. If the failed action fell back to Basics, the title,
    // height and pushed button would now show it.
    editor->xToolbar_Action(Item(*editor, "btnScope"));
    // Made on its own and never added to the toolbar, so its identifier belongs to none of the
    // four panes.
    auto stray = CrossToolbarItemTVX::Make("btnElsewhere", "Elsewhere", fw::Variant(), nullptr,
                                           CrossToolbarItemTVX::kStyleToggle, true, false);
    const Pages pages = PagesShownDuring(*editor, [&] { editor->xToolbar_Action(stray); });
    EXPECT_TRUE(pages.empty());
    // The message is modal and would hold up the test; the answerer dismisses it and keeps the
    // header for this comparison.
    EXPECT_EQ(answerer_.headers,
              (Texts{"Event was not handled for this toolbar item. Please contact "
                     "Tarvex Software."}));
    EXPECT_EQ(editor->Title(), "Scope");
    EXPECT_EQ(editor->Height(), 284);
    EXPECT_TRUE(editor->xToolbar()->GetButtonPushed("btnScope"));
}

TEST_F(WatcherEditorPanesTest, APickedWindowFillsSizeAndPositionAndMarksTheEditorChanged) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    editor->btnChooseSampleWindow()->Push();
    // The button only starts the timer, which keeps running until a window is picked or the editor
    // closes.
    EXPECT_EQ(editor->tmrSelectWindow()->RunMode(), fw::Timer::Mode::Multiple);

    // Delivers a pick by hand instead of waiting for a real one. As the fields below show, the
    // numbers after the window's own, 77, are left, top, width and height.
    editor->tmrSelectWindow()->GotWindow(77, 30, 50, 640, 480, fw::Dictionary::Make());
    EXPECT_EQ(editor->txtNewSizeWidth()->Text(), "640");
    EXPECT_EQ(editor->txtNewSizeHeight()->Text(), "480");
    // The field counts from below the menu bar, so the bar's height is taken off the 50 on the
    // screen. The left edge is copied as it is.
    EXPECT_EQ(editor->txtNewPositionTop()->Text(),
              std::to_string(50 - GlobalMethods::GetMenuBarHeight()));
    EXPECT_EQ(editor->txtNewPositionLeft()->Text(), "30");
    EXPECT_TRUE(editor->ContentsChanged());
    EXPECT_FALSE(editor->chkResizeWidth()->Value()) << "the switches stay as they were";
    // Filling in the values does not switch the resizing on, so the field keeps its text but stays
    // disabled.
    EXPECT_FALSE(editor->txtNewSizeWidth()->Enabled());

    // A second pick may take the same window again: it does not start from the last one.
    editor->tmrSelectWindow()->LastWindowNumber = 77;
    editor->btnChooseSampleWindow()->Push();
    EXPECT_EQ(editor->tmrSelectWindow()->LastWindowNumber, 0);

    // Closing ends a running pick.
    editor->SetContentsChanged(false);
    // Fetched while the editor is still open, so the check after Close does not have to go through
    // the editor. The second press left the timer running, so its stop is the work of Close.
    WindowSelectionTimer* timer = editor->tmrSelectWindow();
    ASSERT_TRUE(editor->Close());
    EXPECT_EQ(timer->RunMode(), fw::Timer::Mode::Off);
}

}  // namespace
