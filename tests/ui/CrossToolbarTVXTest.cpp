/*
 * Checks the toolbar control from the side of the window that uses it. CreateToolbar takes a list
 * of item records, keeps them in xItems and builds a native QToolBar behind xMacToolbar; until
 * then setters do nothing and getters read empty. Afterwards both find items by identifier and act
 * on the native ones. In the other direction a click arrives as an Action event with its record,
 * or, for a drop-down item, as CreateMenuForItem and then DropDownMenuAction. The fixture collects
 * the Action events in a list, and a test hook answers the pop-up menus.
 */
#include "ui/controls/CrossToolbarTVX.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QToolBar>
#include <string>
#include <vector>

#include "StandardMenuBar.h"
#include "ToolbarFixtures.h"
#include "fw/MenuItem.h"
#include "fw/System.h"
#include "fw/Window.h"

namespace {

using testtoolbar::Pair;
using testtoolbar::ShownBy;
using Items = std::vector<CrossToolbarItemTVXRef>;

// The caption is derived from the identifier, so btnRun gets "btnRun caption" and the tests can
// tell the two apart. Of the styles used here, 2 is a toggle item and 3 a drop-down item.
CrossToolbarItemTVXRef Button(const std::string& identifier, int64_t style = 0,
                              PictureTVXRef icon = nullptr, PictureTVXRef selected = nullptr) {
    return CrossToolbarItemTVX::Make(identifier, identifier + " caption", fw::Variant(), icon,
                                     selected, style, true, false);
}

// Has an empty identifier and caption, so no lookup by name is meant to reach it.
CrossToolbarItemTVXRef Spacing(int64_t style) {
    return CrossToolbarItemTVX::Make("", "", fw::Variant(), nullptr, style, false, false);
}

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        toolbar = new CrossToolbarTVX(*window);
        toolbar->Action.Handle([this](const CrossToolbarItemTVXRef& item) {
            actions.push_back(item ? item->Identifier + "/" + item->Caption : "<none>");
        });
    }
    void TearDown() override {
        // The answer is shared by all tests and may capture locals of the test that set it, so it
        // must not outlive that test.
        fw::MenuItem::SetPopUpAnswerForTesting(nullptr);
        testmenus::CloseAllWindows();
    }

    void Build(const Items& items, int64_t mode = 1, int64_t size = 1, bool visible = true) {
        toolbar->CreateToolbar("test.toolbar", true, true, mode, size, visible, items);
    }
    // Goes through the native action, as a user's click does, and so covers the connection to the
    // control that a direct ButtonPressed call skips. The identifier must exist, since the
    // looked-up item is used unchecked.
    void Click(const std::string& identifier) {
        toolbar->GetToolbarItemMac(identifier)->NativeAction()->trigger();
    }

    fw::Window* window = nullptr;
    CrossToolbarTVX* toolbar = nullptr;
    std::vector<std::string> actions;
};

TEST_F(ToolbarTest, BeforeCreateToolbarEverythingReadsEmptyAndChangesNothing) {
    // Created before the calls below, so that it would catch a line logged by any of them: a
    // missing toolbar is passed over silently.
    fw::System::LogCapture log;
    toolbar->SetVisible(true);
    toolbar->SetViewMode(2);
    toolbar->SetViewSize(2);
    toolbar->SetButtonEnabled("btnA", false);
    toolbar->SetButtonCaption("btnA", "New");
    toolbar->SetButtonPushed("btnA", true);
    toolbar->SetButtonHighlighted("btnA", true);
    toolbar->ShowCustomizationSheet();

    EXPECT_EQ(toolbar->ViewMode(), 0);
    EXPECT_EQ(toolbar->ViewSize(), 0);
    EXPECT_FALSE(toolbar->Visible());
    EXPECT_FALSE(toolbar->IsCustomizable());
    EXPECT_FALSE(toolbar->GetButtonPushed("btnA"));
    EXPECT_EQ(toolbar->GetButtonCaption("btnA"), "");
    EXPECT_EQ(toolbar->GetToolbarItemMac("btnA"), nullptr);
    EXPECT_EQ(toolbar->GetToolbarItemCross("btnA"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(window->findChildren<QToolBar*>().isEmpty());

    // The event is raised even without a toolbar, with a null record. Action handlers therefore
    // have to expect null.
    toolbar->ButtonPressed("btnA");
    EXPECT_EQ(actions, std::vector<std::string>{"<none>"});
}

TEST_F(ToolbarTest, CreateToolbarKeepsTheRecordsAndAttachesTheNativeToolbar) {
    const int64_t width = window->Width();
    const int64_t height = window->Height();
    const Items items = {Button("btnRun"), Spacing(1), Button("btnStop"), Spacing(6)};
    Build(items, 2, 2, true);

    ASSERT_EQ(toolbar->xItems.size(), 4u);
    // The list holds the caller's own records, not copies, so a later change to a record is seen
    // on both sides. Spacings count as items too, in the records and in the native toolbar.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(toolbar->xItems[i], items[i]);
    ASSERT_EQ(toolbar->xMacToolbar->xItems.size(), 4u);
    EXPECT_EQ(toolbar->Scaling, 1);
    EXPECT_EQ(toolbar->ViewMode(), 2);
    EXPECT_EQ(toolbar->ViewSize(), 2);
    EXPECT_TRUE(toolbar->Visible());
    EXPECT_FALSE(toolbar->IsCustomizable());
    QToolBar* view = toolbar->xMacToolbar->View();
    EXPECT_EQ(view->parentWidget(), window);
    EXPECT_EQ(view->actions().size(), 4);
    EXPECT_EQ(toolbar->GetButtonCaption("btnStop"), "btnStop caption");
    // The toolbar sits outside the content area, which keeps its size.
    EXPECT_EQ(window->Width(), width);
    EXPECT_EQ(window->Height(), height);
}

TEST_F(ToolbarTest, DisplayModesAndSizesShowAsToolButtonStylesAndIconSizes) {
    struct Case {
        int64_t mode, size;
        Qt::ToolButtonStyle style;
        int iconSize;
    };
    Build({Button("btnA")});
    QToolBar* view = toolbar->xMacToolbar->View();
    // Mode 0 shows like mode 1 and size 0 like size 1, with text under a 32 pixel icon, yet the
    // getters return the 0 that was set. Size 2 gives 24 pixels.
    for (const Case c :
         {Case{1, 1, Qt::ToolButtonTextUnderIcon, 32}, Case{2, 2, Qt::ToolButtonIconOnly, 24},
          Case{3, 1, Qt::ToolButtonTextOnly, 32}, Case{0, 0, Qt::ToolButtonTextUnderIcon, 32}}) {
        toolbar->SetViewMode(c.mode);
        toolbar->SetViewSize(c.size);
        EXPECT_EQ(toolbar->ViewMode(), c.mode);
        EXPECT_EQ(toolbar->ViewSize(), c.size);
        EXPECT_EQ(view->toolButtonStyle(), c.style) << "mode " << c.mode;
        EXPECT_EQ(view->iconSize(), QSize(c.iconSize, c.iconSize)) << "size " << c.size;
    }
}

TEST_F(ToolbarTest, HidingAndShowingKeepsTheContentArea) {
    // Starts hidden, so the outer height taken below is the one without a toolbar.
    Build({Button("btnA")}, 1, 1, false);
    const int64_t height = window->Height();
    const int64_t outerHeight = window->height();
    EXPECT_FALSE(toolbar->Visible());
    toolbar->SetVisible(true);
    EXPECT_TRUE(toolbar->Visible());
    EXPECT_EQ(window->Height(), height);
    // Height() is the content area and height() is Qt's size of the whole widget. Showing the
    // toolbar must enlarge the second and leave the first alone; hiding it gives the space back.
    EXPECT_GT(window->height(), outerHeight);
    toolbar->SetVisible(false);
    EXPECT_FALSE(toolbar->Visible());
    EXPECT_EQ(window->height(), outerHeight);
}

TEST_F(ToolbarTest, ClicksReachTheWindowAsTheRecordOfTheIdentifier) {
    Build({Button("btnRun"), Button("btnToggle", 2), Spacing(5)});
    Click("btnRun");
    Click("BTNTOGGLE");
    // An unknown identifier still raises the event, with no record.
    toolbar->ButtonPressed("btnNobody");
    EXPECT_EQ(actions, (std::vector<std::string>{"btnRun/btnRun caption",
                                                 "btnToggle/btnToggle caption", "<none>"}));
    // A click on a toggle item selects it, as the native toolbar does.
    EXPECT_TRUE(toolbar->GetButtonPushed("btnToggle"));
    EXPECT_TRUE(toolbar->GetToolbarItemMac("btnToggle")->NativeAction()->isChecked());
}

// Every lookup by identifier in the control ignores letter case, in the getters, the setters and
// the click path alike.
TEST_F(ToolbarTest, IdentifiersAreFoundWhateverTheirLetterCase) {
    Build({Button("btnScope", 2, Pair(testtoolbar::kRed, testtoolbar::kBlue),
                  Pair(testtoolbar::kGreen, testtoolbar::kYellow))});
    const CrossToolbarItemTVXRef record = toolbar->xItems[0];
    EXPECT_EQ(toolbar->GetToolbarItemCross("BTNSCOPE"), record);
    EXPECT_EQ(toolbar->GetToolbarItemMac("btnscope"), toolbar->xMacToolbar->xItems[0]);
    EXPECT_EQ(toolbar->GetButtonCaption("BtnScope"), "btnScope caption");
    toolbar->SetButtonEnabled("BTNSCOPE", false);
    EXPECT_FALSE(toolbar->xMacToolbar->xItems[0]->Enabled());
    toolbar->SetButtonCaption("BTNSCOPE", "Scope");
    EXPECT_EQ(toolbar->GetButtonCaption("btnScope"), "Scope");
    toolbar->SetButtonPushed("BTNSCOPE", true);
    EXPECT_TRUE(toolbar->GetButtonPushed("btnScope"));
    toolbar->SetButtonHighlighted("BTNSCOPE", true);
    EXPECT_TRUE(record->Highlighted);
    toolbar->ButtonPressed("BTNSCOPE");
    // The event carries the stored record, so the identifier has its original spelling. The
    // caption is the original one as well: SetButtonCaption changed the label on the toolbar, not
    // the record.
    EXPECT_EQ(actions, std::vector<std::string>{"btnScope/btnScope caption"});
}

// Lookups differ when an identifier occurs twice: a click reports the last matching record, while
// GetToolbarItemCross returns the first. Setters apply to every match.
TEST_F(ToolbarTest, TwoRecordsWithOneIdentifier) {
    const Items items = {Button("btnSame"), Button("btnSame", 2)};
    // Changed before the toolbar is built, only to show which of the two records the event
    // carries.
    items[1]->Caption = "later";
    Build(items);
    toolbar->ButtonPressed("btnSame");
    EXPECT_EQ(actions, std::vector<std::string>{"btnSame/later"});
    EXPECT_EQ(toolbar->GetToolbarItemCross("btnSame"), items[0]);

    toolbar->SetButtonHighlighted("btnSame", true);
    EXPECT_TRUE(items[0]->Highlighted);
    EXPECT_TRUE(items[1]->Highlighted);
    toolbar->SetButtonEnabled("btnSame", false);
    toolbar->SetButtonCaption("btnSame", "Both");
    for (const auto& native : toolbar->xMacToolbar->xItems) {
        EXPECT_FALSE(native->Enabled());
        EXPECT_EQ(native->Label(), "Both");
        EXPECT_EQ(native->PaletteLabel(), "Both");
    }
}

// The last match wins only among ordinary items. A drop-down record that comes earlier handles the
// click and ends it, so the plain record after it raises no Action, even though the menu is
// dismissed without a choice.
TEST_F(ToolbarTest, EarlierDropDownRecordTakesTheClickOfASharedIdentifier) {
    Build({Button("btnSame", 3), Button("btnSame")});
    fw::MenuItem::SetPopUpAnswerForTesting([](fw::MenuItem&) { return nullptr; });
    toolbar->ButtonPressed("btnSame");
    EXPECT_TRUE(actions.empty());
}

// The new caption is compared without regard to letter case, so "BTNA CAPTION" counts as equal to
// "btnA caption" and nothing is set.
TEST_F(ToolbarTest, CaptionThatDiffersOnlyInLetterCaseLeavesTheLabel) {
    Build({Button("btnA")});
    toolbar->SetButtonCaption("btnA", "BTNA CAPTION");
    EXPECT_EQ(toolbar->GetButtonCaption("btnA"), "btnA caption");
    EXPECT_EQ(toolbar->xItems[0]->Caption, "btnA caption");
}

TEST_F(ToolbarTest, DropDownItemPopsUpTheMenuItsWindowFills) {
    Build({Button("btnMenu", 3)});
    std::vector<std::string> chosen;
    toolbar->CreateMenuForItem.Handle(
        [](const CrossToolbarItemTVXRef& item, std::shared_ptr<fw::MenuItem>& menu) {
            // The handler receives a menu that already exists and only has to fill it.
            menu->Append(std::make_shared<fw::MenuItem>("First"));
            menu->Append(std::make_shared<fw::MenuItem>("Second for " + item->Identifier));
        });
    toolbar->DropDownMenuAction.Handle(
        [&](const CrossToolbarItemTVXRef& item, fw::MenuItem& entry) {
            chosen.push_back(item->Identifier + ": " + entry.Text());
        });
    std::vector<std::string> offered;
    // Stands in for the user: it notes what the menu offers and picks the entry at index 1, the
    // second one, as indexes start at 0.
    fw::MenuItem::SetPopUpAnswerForTesting([&](fw::MenuItem& menu) {
        for (const auto& child : menu.Children()) offered.push_back(child->Text());
        return menu.Item(1);
    });
    Click("btnMenu");
    EXPECT_EQ(offered, (std::vector<std::string>{"First", "Second for btnMenu"}));
    EXPECT_EQ(chosen, std::vector<std::string>{"btnMenu: Second for btnMenu"});
    // A drop-down item reports the choice through DropDownMenuAction alone; the ordinary Action
    // stays silent.
    EXPECT_TRUE(actions.empty());

    // Dismissed without a choice: neither event.
    fw::MenuItem::SetPopUpAnswerForTesting([](fw::MenuItem&) { return nullptr; });
    Click("btnMenu");
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(actions.empty());
}

// The menu is passed as a reference to the shared pointer, so a handler can exchange it, and the
// toolbar pops up whatever the pointer holds afterwards.
TEST_F(ToolbarTest, ADropDownHandlerMayPutAnotherMenuInPlace) {
    Build({Button("btnMenu", 3)});
    auto replacement = std::make_shared<fw::MenuItem>();
    replacement->Append(std::make_shared<fw::MenuItem>("Replacement"));
    toolbar->CreateMenuForItem.Handle(
        [&](const CrossToolbarItemTVXRef&, std::shared_ptr<fw::MenuItem>& menu) {
            menu = replacement;
        });
    fw::MenuItem* shown = nullptr;
    fw::MenuItem::SetPopUpAnswerForTesting([&](fw::MenuItem& menu) {
        shown = &menu;
        return nullptr;
    });
    Click("btnMenu");
    // Compares addresses, so a copy of the replacement's entries would not pass.
    EXPECT_EQ(shown, replacement.get());
}

// At most one item is highlighted. Each call clears the others first, so an unknown identifier
// leaves none highlighted, and it does so without a log line as long as the toolbar has a named
// item.
TEST_F(ToolbarTest, HighlightSwitchesImagesAndLogsOnlyWithoutAnyRecord) {
    using testtoolbar::kBlue;
    using testtoolbar::kGreen;
    using testtoolbar::kRed;
    using testtoolbar::kYellow;
    Build({Button("paneA", 0, Pair(kRed, kBlue), Pair(kGreen, kYellow)),
           Button("paneB", 0, Pair(kRed, kBlue), Pair(kGreen, kYellow)), Spacing(6)});
    fw::System::LogCapture log;
    // Reads the colour from the native item's image, which shows that the switch reached the
    // toolbar and not just the record. Red is the normal picture here and green the selected one.
    const auto shownColour = [&](const std::string& identifier) {
        return ShownBy(toolbar->GetToolbarItemMac(identifier)->Image()).rgb;
    };

    toolbar->SetButtonHighlighted("PaneA", true);
    EXPECT_EQ(shownColour("paneA"), kGreen);
    EXPECT_EQ(shownColour("paneB"), kRed);
    toolbar->SetButtonHighlighted("paneB", true);
    // Nobody switched paneA off; highlighting paneB did that.
    EXPECT_FALSE(toolbar->xItems[0]->Highlighted);
    EXPECT_EQ(shownColour("paneA"), kRed);
    EXPECT_EQ(shownColour("paneB"), kGreen);
    toolbar->SetButtonHighlighted("paneUnknown", true);
    EXPECT_FALSE(toolbar->xItems[1]->Highlighted);
    EXPECT_EQ(shownColour("paneB"), kRed);
    EXPECT_TRUE(log.Lines().empty());

    // A second toolbar that holds nothing but a spacing: there is no record to go through, and
    // only this case logs.
    auto* spacingOnly = new CrossToolbarTVX(*window);
    spacingOnly->CreateToolbar("spacing.only", false, false, 1, 1, true, {Spacing(5)});
    spacingOnly->SetButtonHighlighted("paneA", true);
    // The log has been captured since before the first highlight, so this also proves that the
    // line is the only one. The text is compared in full.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to SetButtonPushed with name: paneA"});
}

// The toolbar keeps a single selected identifier, and an item is pushed when it is that one. The
// check marks of the native actions have to agree with it after each change.
TEST_F(ToolbarTest, PushedFollowsTheOneSelectedIdentifier) {
    Build({Button("btnScope", 2), Button("btnOther", 2), Button("btnPlain")});
    toolbar->SetButtonPushed("btnScope", true);
    EXPECT_TRUE(toolbar->GetButtonPushed("btnScope"));
    EXPECT_FALSE(toolbar->GetButtonPushed("btnOther"));
    EXPECT_FALSE(toolbar->GetButtonPushed("btnPlain"));
    EXPECT_TRUE(toolbar->GetToolbarItemMac("btnScope")->NativeAction()->isChecked());
    EXPECT_FALSE(toolbar->GetToolbarItemMac("btnOther")->NativeAction()->isChecked());

    toolbar->SetButtonPushed("btnOther", false);  // not the selected one: nothing changes
    EXPECT_TRUE(toolbar->GetButtonPushed("btnScope"));
    // Switching off the selected item leaves no selection at all; no other item takes its place.
    toolbar->SetButtonPushed("btnScope", false);
    EXPECT_FALSE(toolbar->GetButtonPushed("btnScope"));
    EXPECT_FALSE(toolbar->GetToolbarItemMac("btnScope")->NativeAction()->isChecked());
}

// An empty list is valid: the native toolbar is still created and attached to the window, just
// without actions.
TEST_F(ToolbarTest, EmptyItemListGivesAnAttachedEmptyToolbar) {
    Build({});
    ASSERT_TRUE(toolbar->xMacToolbar);
    EXPECT_TRUE(toolbar->xMacToolbar->View()->actions().isEmpty());
    EXPECT_EQ(toolbar->xMacToolbar->View()->parentWidget(), window);
}

// RaiseOpen first raises Open and then RequestToolbarDetails, and the second is where a window is
// expected to call CreateToolbar. The toolbar must therefore exist once RaiseOpen returns.
TEST_F(ToolbarTest, OpenAsksForDetailsAndClosingTheWindowRaisesClose) {
    std::vector<std::string> events;
    toolbar->Open.Handle([&] { events.push_back("Open"); });
    toolbar->RequestToolbarDetails.Handle([&] {
        events.push_back("RequestToolbarDetails");
        Build({Button("btnA")});
    });
    toolbar->Close.Handle([&] { events.push_back("Close"); });
    toolbar->RaiseOpen();
    EXPECT_TRUE(toolbar->xMacToolbar);
    // The window is shown first, so that Close acts on a window that is really open.
    window->Show();
    window->Close();
    EXPECT_EQ(events, (std::vector<std::string>{"Open", "RequestToolbarDetails", "Close"}));
}

TEST_F(ToolbarTest, TheNativeToolbarGoesWithItsControl) {
    Build({Button("btnA")});
    // A QPointer turns null when its object is destroyed, so it can be asked after the deletion,
    // where a plain pointer would dangle.
    QPointer<QToolBar> view = toolbar->xMacToolbar->View();
    QPointer<QAction> action = toolbar->GetToolbarItemMac("btnA")->NativeAction();
    // From here on the fixture's toolbar pointer is dangling, so the checks below use only the two
    // QPointers.
    delete toolbar;
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(action.isNull());
}

// Calling CreateToolbar again starts afresh: the old records can no longer be found.
TEST_F(ToolbarTest, ASecondCreateToolbarReplacesTheFirst) {
    Build({Button("btnOld")});
    Build({Button("btnNew")});
    // Counts the window's toolbars, so an old one that was merely hidden would be noticed.
    EXPECT_EQ(window->findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(toolbar->GetToolbarItemCross("btnOld"), nullptr);
    EXPECT_NE(toolbar->GetToolbarItemMac("btnNew"), nullptr);
}

}  // namespace
