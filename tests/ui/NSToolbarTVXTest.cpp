/*
 * Checks how toolbar records become native items, and how the finished toolbar answers questions,
 * passes on clicks and sits in a window. Each record given to AddItemTVX adds one entry to xItems;
 * the identifier lists and the lookup follow the order of those entries, and AttachTo shows their
 * actions at the top of the window. The owner is passed along with the record, and its Scaling
 * decides between the normal and the double picture, so it has to be set before an item is added.
 */
#include "ui/controls/NSToolbarTVX.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <string>
#include <vector>

#include "StandardMenuBar.h"
#include "ToolbarFixtures.h"
#include "fw/Window.h"
#include "ui/controls/CrossToolbarTVX.h"

namespace {

using testtoolbar::Pair;
using testtoolbar::ShownBy;
using Ids = std::vector<std::string>;

// Keeps the identifiers in the order of the clicks, repeats included, so a test can check both the
// text and the number of calls.
class RecordingReceiver : public ButtonInterfaceTVX {
public:
    void ButtonPressed(const std::string& identifier) override { pressed.push_back(identifier); }
    Ids pressed;
};

class NativeToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        owner = new CrossToolbarTVX(*window);
        // A known starting value; the image test sets another one for each case.
        owner->Scaling = 1;
    }
    // The toolbar is a member and is destroyed after this, when the window it was attached to has
    // already been closed.
    void TearDown() override { testmenus::CloseAllWindows(); }

    // The caption is derived from the identifier, "btnA" giving "btnA caption", so expected labels
    // can be worked out. An empty identifier still leaves " caption", which shows that space items
    // drop the caption they are given.
    CrossToolbarItemTVX Record(const std::string& identifier, int64_t style) {
        return CrossToolbarItemTVX(identifier, identifier + " caption", fw::Variant(), nullptr,
                                   style, true, false);
    }

    fw::Window* window = nullptr;
    CrossToolbarTVX* owner = nullptr;
    NSToolbarTVX toolbar{"test.native"};
};

TEST_F(NativeToolbarTest, StyleDecidesTheKindOfItem) {
    struct Case {
        int64_t style;
        // For a button this is both the record's identifier and the expected one. For a space it
        // is just the expected one, as its record is added with an empty identifier.
        std::string identifier;
        bool button, toggle;
    };
    const std::vector<Case> cases = {
        {6, NSToolbarTVX::kFlexibleSpaceItemIdentifier, false, false},
        // Every version gate takes its newest road here: a separator record gives a space.
        {1, NSToolbarTVX::kSpaceItemIdentifier, false, false},
        {5, NSToolbarTVX::kSpaceItemIdentifier, false, false},
        {2, "btnToggle", true, true},
        {3, "btnDropDown", true, false},
        {0, "btnPlain", true, false},
        {4, "btnOther", true, false},
    };
    for (const Case& c : cases) {
        NSToolbarTVX native("styles");
        native.AddItemTVX(*owner, Record(c.button ? c.identifier : "", c.style));
        ASSERT_EQ(native.xItems.size(), 1u);
        const NSToolbarItemTVX& item = *native.xItems[0];
        EXPECT_EQ(item.ItemIdentifier(), c.identifier) << "style " << c.style;
        EXPECT_EQ(item.IsToggleButton, c.toggle) << "style " << c.style;
        // Adding a button also connects a receiver for its clicks; spaces stay without one.
        EXPECT_EQ(item.ButtonInterface != nullptr, c.button) << "style " << c.style;
        EXPECT_EQ(item.Label(), c.button ? c.identifier + " caption" : "");
        EXPECT_EQ(item.PaletteLabel(), item.Label());
        if (c.button) {
            EXPECT_FALSE(item.Autovalidates());
        }
        // Selectable means toggle: the other kinds give an empty list.
        EXPECT_EQ(native.toolbarSelectableItemIdentifiers(), c.toggle ? Ids{c.identifier} : Ids{});
    }
}

TEST_F(NativeToolbarTest, ButtonItemsTakeTheRecordsEnabledState) {
    CrossToolbarItemTVX off = Record("btnOff", 0);
    // Changed before adding, since the test covers the state an item takes over at that moment.
    off.Enabled = false;
    toolbar.AddItemTVX(*owner, off);
    toolbar.AddItemTVX(*owner, Record("btnOn", 0));
    EXPECT_FALSE(toolbar.xItems[0]->Enabled());
    EXPECT_TRUE(toolbar.xItems[1]->Enabled());
}

TEST_F(NativeToolbarTest, DelegateAnswersComeFromTheItemsInRecordOrder) {
    // Without items the answers are empty lists and null, not failures.
    EXPECT_EQ(toolbar.toolbarAllowedItemIdentifiers(), Ids{});
    EXPECT_EQ(toolbar.toolbarDefaultItemIdentifiers(), Ids{});
    EXPECT_EQ(toolbar.toolbarSelectableItemIdentifiers(), Ids{});
    EXPECT_EQ(toolbar.itemForItemIdentifier("btnAny", true), nullptr);

    // Holds a repeated space and a repeated button. Both stay repeated in the allowed and default
    // lists, but "btnTwice" is selectable once, because just its first record has the toggle style
    // 2.
    for (const auto& [identifier, style] : std::vector<std::pair<std::string, int64_t>>{
             {"btnA", 0}, {"", 5}, {"btnTwice", 2}, {"", 5}, {"btnTwice", 0}, {"", 6}}) {
        toolbar.AddItemTVX(*owner, Record(identifier, style));
    }
    const Ids expected = {"btnA",     NSToolbarTVX::kSpaceItemIdentifier,
                          "btnTwice", NSToolbarTVX::kSpaceItemIdentifier,
                          "btnTwice", NSToolbarTVX::kFlexibleSpaceItemIdentifier};
    EXPECT_EQ(toolbar.toolbarAllowedItemIdentifiers(), expected);
    EXPECT_EQ(toolbar.toolbarDefaultItemIdentifiers(), expected);
    EXPECT_EQ(toolbar.toolbarSelectableItemIdentifiers(), Ids{"btnTwice"});

    // The lookup ignores case and returns the first match, entry 2 and not entry 4. The second
    // argument makes no difference to these results.
    EXPECT_EQ(toolbar.itemForItemIdentifier("BTNTWICE", false), toolbar.xItems[2]);
    EXPECT_EQ(toolbar.itemForItemIdentifier("btntwice", true), toolbar.xItems[2]);
    EXPECT_EQ(toolbar.itemForItemIdentifier("btnMissing", true), nullptr);
}

TEST_F(NativeToolbarTest, ImageChoiceOfNewItemsAndOfRefreshedImages) {
    struct Case {
        bool icon, selectedIcon, highlighted;
        int64_t scaling;
        // The first is the image a newly added item has, the second what CreateImageTVX gives for
        // the same record. An empty value means no image.
        testtoolbar::Shown added, created;
    };
    using testtoolbar::kBlue;
    using testtoolbar::kGreen;
    using testtoolbar::kRed;
    using testtoolbar::kYellow;
    // Scaling 2 takes the double picture of 32 pixels, 1 and 0 the normal one of 16. The selected
    // pair is used when it exists and the record is highlighted: the fourth row gives green, the
    // sixth is not highlighted and stays blue, the seventh has no selected pair and stays red.
    const std::vector<Case> cases = {
        {true, false, false, 1, {kRed, 16}, {kRed, 16}},
        {true, false, false, 2, {kBlue, 32}, {kBlue, 32}},
        {true, false, false, 0, {kRed, 16}, {kRed, 16}},
        {true, true, true, 1, {kGreen, 16}, {kGreen, 16}},
        {true, true, true, 2, {kYellow, 32}, {kYellow, 32}},
        {true, true, false, 2, {kBlue, 32}, {kBlue, 32}},
        {true, false, true, 1, {kRed, 16}, {kRed, 16}},
        // Without Icon a new item gets no image, but a refresh shows the selected picture.
        {false, true, true, 1, {}, {kGreen, 16}},
        {false, true, false, 1, {}, {}},
        {false, false, true, 2, {}, {}},
    };
    for (const Case& c : cases) {
        CrossToolbarItemTVX record = Record("btnImage", 0);
        if (c.icon) record.Icon = Pair(kRed, kBlue);
        if (c.selectedIcon) record.SelectedIcon = Pair(kGreen, kYellow);
        record.Highlighted = c.highlighted;
        owner->Scaling = c.scaling;
        NSToolbarTVX native("images");
        native.AddItemTVX(*owner, record);

        const testtoolbar::Shown added = ShownBy(native.xItems[0]->Image());
        const testtoolbar::Shown created =
            ShownBy(NSToolbarTVX::CreateImageTVX(static_cast<double>(c.scaling), record));
        // The row number comes from the element's address, so c has to stay a reference into the
        // vector; a copy would give a meaningless number.
        const std::string where = "case " + std::to_string(&c - cases.data());
        EXPECT_EQ(added.rgb, c.added.rgb) << where;
        EXPECT_EQ(added.pixels, c.added.pixels) << where;
        EXPECT_EQ(created.rgb, c.created.rgb) << where;
        EXPECT_EQ(created.pixels, c.created.pixels) << where;
    }
}

TEST_F(NativeToolbarTest, AClickPassesTheItemsOwnIdentifierToItsReceiver) {
    toolbar.AddItemTVX(*owner, Record("btnMixedCase", 0));
    RecordingReceiver receiver;
    // Takes the place of the receiver set while adding. It is a local, and the pointer is set to
    // null below before the local goes away.
    toolbar.xItems[0]->ButtonInterface = &receiver;
    toolbar.xItems[0]->NativeAction()->trigger();
    EXPECT_EQ(receiver.pressed, Ids{"btnMixedCase"});

    // Without a receiver a click does nothing, so the count stays at 1.
    toolbar.xItems[0]->ButtonInterface = nullptr;
    toolbar.xItems[0]->NativeAction()->trigger();
    EXPECT_EQ(receiver.pressed.size(), 1u);
}

TEST_F(NativeToolbarTest, AttachedToolbarShowsEveryRecordInOrderAndKeepsTheContentSize) {
    // Taken before attaching, to show that the tool bar does not take its room from the content.
    const int64_t width = window->Width();
    const int64_t height = window->Height();
    for (const auto& [identifier, style] : std::vector<std::pair<std::string, int64_t>>{
             {"btnA", 0}, {"", 1}, {"", 6}, {"btnB", 2}, {"btnA", 0}}) {
        toolbar.AddItemTVX(*owner, Record(identifier, style));
    }
    toolbar.AttachTo(*window);

    QToolBar* view = toolbar.View();
    ASSERT_EQ(view->parentWidget(), window);
    EXPECT_EQ(window->toolBarArea(view), Qt::TopToolBarArea);
    const QList<QAction*> actions = view->actions();
    // The second "btnA" is the same item as the first: a toolbar shows an item once.
    ASSERT_EQ(actions.size(), 4);
    // The places no longer match beyond this point by chance alone: xItems has five entries and
    // the view four actions, but the one left out is the last, so 0 to 3 still agree.
    EXPECT_EQ(actions[0], toolbar.xItems[0]->NativeAction());
    EXPECT_NE(view->widgetForAction(actions[1]), nullptr);  // the space
    // An expanding width lets this space take up the spare room between its neighbours.
    EXPECT_EQ(view->widgetForAction(actions[2])->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
    EXPECT_EQ(actions[3], toolbar.xItems[3]->NativeAction());
    EXPECT_EQ(window->Width(), width);
    EXPECT_EQ(window->Height(), height);
    EXPECT_TRUE(toolbar.Visible());
}

TEST_F(NativeToolbarTest, VisibilityChosenBeforeAttachingHoldsOnceAttached) {
    toolbar.AddItemTVX(*owner, Record("btnA", 0));
    // There is no window yet, so the choice has to be remembered and applied by AttachTo.
    toolbar.SetVisible(false);
    EXPECT_FALSE(toolbar.Visible());
    EXPECT_FALSE(toolbar.View()->isVisible());  // never a window of its own
    toolbar.AttachTo(*window);
    EXPECT_FALSE(toolbar.Visible());
    // Showing a window also shows its children unless they were hidden explicitly, so this is
    // where a forgotten choice would become visible.
    window->Show();
    EXPECT_FALSE(toolbar.View()->isVisible());
    toolbar.SetVisible(true);
    EXPECT_TRUE(toolbar.View()->isVisible());
}

}  // namespace
