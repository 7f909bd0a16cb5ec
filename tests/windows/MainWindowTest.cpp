// The main window: one window at a time, shown only once placed, a row with a check box per
// watcher, check boxes that switch watchers and store the list, the buttons and toolbar items
// that follow the selection, the list's keys, refills from elsewhere, and the saved state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/AppTestBundle.h"
#include "app/CoreEngineShell.h"
#include "app/MenuItemAccessors.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/MessageDialog.h"
#include "fw/PlistXml.h"
#include "fw/System.h"
#include "support/OpenEditors.h"
#include "support/OpenWindows.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"
#include "support/Watchers.h"
#include "support/WidgetInput.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/WindowPrefs.h"
#include "windows/editor/wndWindowWatcher.h"
#include "windows/main/wndMain.h"

namespace {

using testsupport::WaitUntil;

using testsupport::AddWatcher;
using testsupport::Click;
using testsupport::EditorIds;
using testsupport::SendKey;

// text, check, row tag
using Row = std::tuple<std::string, bool, int64_t>;
using Ids = std::vector<int64_t>;

// Starts with no watchers of its own: each test adds those it needs, mostly before opening the
// window through the engine's entry point. Input goes in as events or commands, and results are
// read from the list box, the engine's list, the count of stores and the preferences file.
class MainWindowTest : public testing::Test {
protected:
    // Runs before env_ and list_ are destroyed, so the windows close while the environment they
    // save into still exists.
    ~MainWindowTest() override { testsupport::CloseAllWindows(); }

    static std::vector<wndMain*> MainWindows() { return testsupport::OpenWindowsOf<wndMain>(); }

    // Opens the main window and waits until it has shown itself.
    static wndMain* OpenMain() {
        CoreEngine::ShowMainWindow();
        const auto windows = MainWindows();
        // Null stands for two failures, a number of main windows other than one and a window that
        // didn't show in time. Callers assert on it before going on.
        if (windows.size() != 1) return nullptr;
        wndMain* main = windows.front();
        return WaitUntil([main] { return main->Visible(); }) ? main : nullptr;
    }

    static std::vector<Row> Rows(const SidebarListbox& list) {
        std::vector<Row> rows;
        for (int64_t row = 0; row < list.ListCount(); ++row)
            rows.emplace_back(list.Cell(row, 0), list.CellCheck(row, 0),
                              list.RowTag(row).Int64Value());
        return rows;
    }

    // The ids come in row order, not in the order of selection. Going by id and not by row lets a
    // test follow a watcher whose row has moved.
    static Ids SelectedIds(const SidebarListbox& list) {
        Ids ids;
        for (int64_t row = 0; row < list.ListCount(); ++row)
            if (list.Selected(row)) ids.push_back(list.RowTag(row).Int64Value());
        return ids;
    }

    // Index -1 clears the selection before the rows are added, so the selection passes through
    // empty on each call, even between two calls that both select something.
    static void Select(SidebarListbox& list, const std::vector<int64_t>& rows) {
        list.SetListIndex(-1);
        for (int64_t row : rows) list.SetSelected(row, true);
    }

    // The item found is used without a check, so the identifier has to be one that the toolbar
    // really holds.
    static bool ItemEnabled(const wndMain& main, const std::string& identifier) {
        return main.xToolbar()->GetToolbarItemMac(identifier)->Enabled();
    }

    // The stored list as it stands in the preferences file: name and Enabled of each.
    std::vector<std::pair<std::string, bool>> Stored() const {
        std::vector<std::pair<std::string, bool>> stored;
        // Reads the file back from disk, so a match shows that the store got that far and didn't
        // stop at the watchers in memory.
        const fw::PlistValueRef root =
            fw::PlistXml::Read(testsupport::ReadFile(env_.PreferencesFile()));
        const fw::PlistValueRef array = root ? root->Lookup("WatchersArray") : nullptr;
        // A file that doesn't parse and one without the array both give an empty result, which a
        // test expecting entries reports as a mismatch.
        if (!array) return stored;
        for (int64_t i = 0; i < array->Count(); ++i) {
            const fw::PlistValueRef watcher = array->Item(i);
            stored.emplace_back(watcher->Lookup("Name")->Str(),
                                static_cast<bool>(watcher->Lookup("Enabled")->Value()));
        }
        return stored;
    }

    apptest::ShellEnvironment env_;
    testsupport::InstalledWatcherList list_;
};

TEST_F(MainWindowTest, OpensHiddenThenShowsEveryWatcherWithItsCheckBox) {
    // One id is used up first, because a list that tagged its rows with positions instead of ids
    // might otherwise pass.
    CoreAccessibility::GenerateNewWatcherUID();  // ids no longer match positions
    const int64_t a = AddWatcher("Editor windows");
    const int64_t b = AddWatcher("", false);
    const int64_t c = AddWatcher("Terminal", true);

    CoreEngine::ShowMainWindow();
    ASSERT_EQ(MainWindows().size(), 1u);
    wndMain* main = MainWindows().front();
    // These three checks have to come before the wait: the request returns while the window is
    // still hidden, and the wait lets the placement finish and both flags drop.
    EXPECT_FALSE(main->Visible()) << "not shown before its placement completes";
    EXPECT_TRUE(main->assigningValues);
    EXPECT_TRUE(main->PositionWindow_Waiting4Resize);

    ASSERT_TRUE(WaitUntil([main] { return main->Visible(); }));
    EXPECT_FALSE(main->assigningValues);
    EXPECT_FALSE(main->PositionWindow_Waiting4Resize);
    EXPECT_EQ(main->Title(), "Orvanel");
    EXPECT_EQ(main->Width(), 600) << "no saved frame: the design size";
    EXPECT_EQ(main->Height(), 350);

    const SidebarListbox& list = *main->lstWatchers();
    // The watcher without a name gets a placeholder as its row text, while its tag still carries
    // its own id.
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"Editor windows", true, a},
                                            {"Unnamed Watcher", false, b},
                                            {"Terminal", true, c}}));
    for (int64_t row = 0; row < list.ListCount(); ++row)
        EXPECT_EQ(list.CellType(row, 0), fw::ListBox::TypeCheckBox);
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_EQ(list_.stores, 0) << "filling the list stores nothing";

    // The list over the bar of four segments along the bottom edge.
    EXPECT_EQ(list.Height(), 327);
    EXPECT_EQ(list.Width(), 600);
    // Each segment starts where the one before it ends, at 0, 32, 64 and 96, and the last takes up
    // the rest: 96 + 504 = 600. Only that one isn't a button, and it goes without a right border.
    const std::vector<std::tuple<UtilityButtonBar*, int64_t, int64_t, bool>> bar = {
        {main->btnAdd(), 0, 32, true},
        {main->btnRemove(), 32, 32, true},
        {main->btnActions(), 64, 32, true},
        {main->cvsRightBar(), 96, 504, false},
    };
    for (const auto& [segment, left, width, isButton] : bar) {
        EXPECT_EQ(segment->Left(), left) << segment->Name;
        EXPECT_EQ(segment->Top(), 327) << segment->Name;
        EXPECT_EQ(segment->Width(), width) << segment->Name;
        EXPECT_EQ(segment->Height(), 23) << segment->Name;
        EXPECT_EQ(segment->IsButton, isButton) << segment->Name;
        EXPECT_EQ(segment->HasRightBorder, isButton) << segment->Name;
        EXPECT_TRUE(segment->HasTopBorder) << segment->Name;
    }
    EXPECT_FALSE(main->cvsRightBar()->AcceptFocus());
}

TEST_F(MainWindowTest, ASecondRequestFrontsTheOpenWindow) {
    AddWatcher("One");
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // Another window is put in front and the main window is hidden, so the second request has to
    // both show it again and bring it forward.
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    ASSERT_EQ(fw::Window::OpenWindows().front(), other);
    main->Hide();

    CoreEngine::ShowMainWindow();
    // Comparing pointers also rules out that the first window was replaced by a new one.
    EXPECT_EQ(MainWindows(), std::vector<wndMain*>{main}) << "no second main window";
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(fw::Window::OpenWindows().front(), main);
}

TEST_F(MainWindowTest, ClickingACheckBoxSwitchesThatWatcherAndStoresTheListOnce) {
    CoreAccessibility::GenerateNewWatcherUID();
    AddWatcher("First");
    const int64_t second = AddWatcher("Second");
    const int64_t third = AddWatcher("Third", false);
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    SidebarListbox& list = *main->lstWatchers();
    // Two rows are selected so that the click can be seen to switch the clicked row alone and not
    // the whole selection.
    Select(list, {1, 2});

    // The check box of the second row, in the list's own coordinates.
    Click(list.viewport(), QPoint(10, 20 + 10));
    EXPECT_FALSE(CoreAccessibility::xWatchers[1]->Enabled);
    EXPECT_TRUE(CoreAccessibility::xWatchers[0]->Enabled) << "only the clicked row's watcher";
    EXPECT_EQ(list_.stores, 1);
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, bool>>{
                            {"First", true}, {"Second", false}, {"Third", false}}));
    EXPECT_EQ(SelectedIds(list), (Ids{second, third})) << "the refill keeps the selection";
    EXPECT_FALSE(list.CellCheck(1, 0));

    // y = 50 falls in the third row, 40 to 59. That watcher began switched off, so this click
    // covers the other direction and brings the count of stores to two.
    Click(list.viewport(), QPoint(10, 40 + 10));
    EXPECT_TRUE(CoreAccessibility::xWatchers[2]->Enabled);
    EXPECT_EQ(list_.stores, 2);
    EXPECT_EQ(Stored().back(), (std::pair<std::string, bool>{"Third", true}));
}

TEST_F(MainWindowTest, ARefillNeitherChangesWatchersNorStoresAndKeepsTheGuard) {
    AddWatcher("On", true);
    AddWatcher("Off", false);
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);

    // Both values are tried because a refill has to put back the guard it found. Clearing it at
    // the end would pass with false but fail with true, where a caller is still assigning values.
    for (const bool guard : {false, true}) {
        main->assigningValues = guard;
        main->ReloadList();
        EXPECT_EQ(main->assigningValues, guard);
    }
    EXPECT_TRUE(CoreAccessibility::xWatchers[0]->Enabled);
    EXPECT_FALSE(CoreAccessibility::xWatchers[1]->Enabled);
    EXPECT_EQ(list_.stores, 0);
}

TEST_F(MainWindowTest, RemoveButtonAndToolbarEditDeleteFollowTheSelection) {
    for (const char* name : {"A", "B", "C"}) AddWatcher(name);
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->btnRemove()->Enabled());
    EXPECT_TRUE(main->btnAdd()->Enabled());
    EXPECT_TRUE(main->btnActions()->Enabled());
    // The toolbar is built with every item enabled; the selection takes over at its first change.
    EXPECT_TRUE(ItemEnabled(*main, "btnEditWatcher"));
    EXPECT_TRUE(ItemEnabled(*main, "btnDeleteWatcher"));

    SidebarListbox& list = *main->lstWatchers();
    // The steps go from one row to two, then none, then one again, so the controls are seen to
    // switch off and to come back on.
    const std::vector<std::pair<std::vector<int64_t>, bool>> steps = {
        {{0}, true}, {{0, 2}, true}, {{}, false}, {{1}, true}};
    for (const auto& [rows, any] : steps) {
        Select(list, rows);
        EXPECT_EQ(main->btnRemove()->Enabled(), any) << rows.size() << " rows";
        EXPECT_EQ(ItemEnabled(*main, "btnEditWatcher"), any) << rows.size() << " rows";
        EXPECT_EQ(ItemEnabled(*main, "btnDeleteWatcher"), any) << rows.size() << " rows";
        // New needs no selection, so its item stays enabled in each step.
        EXPECT_TRUE(ItemEnabled(*main, "btnNewWatcher"));
    }
}

TEST_F(MainWindowTest, DeleteAndEditKeysRunTheirCommandsOtherKeysSearch) {
    const int64_t alpha = AddWatcher("Alpha");
    AddWatcher("Beta");
    const int64_t gamma = AddWatcher("Gamma");
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    SidebarListbox& list = *main->lstWatchers();
    // No answer is queued, so each question is recorded and nothing is confirmed, which keeps all
    // three watchers for the rest of the test.
    fw::MessageDialogCapture dialogs;

    Select(list, {0, 2});
    // Two keys make two questions. Rows 0 and 2 are both selected, hence the plural wording.
    for (const int key : {Qt::Key_Backspace, Qt::Key_Delete}) SendKey(&list, key);
    ASSERT_EQ(dialogs.Shown().size(), 2u) << "each delete key asks once";
    EXPECT_EQ(dialogs.Shown()[0].Message,
              "Are you sure you wish to disable and delete the selected watchers?");
    EXPECT_EQ(CoreAccessibility::xWatchers.size(), 3u) << "unanswered: nothing deleted";

    // Both keys run the edit command on the same two rows, and the total stays at two editors
    // because the second run finds them open.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) SendKey(&list, key);
    EXPECT_EQ(EditorIds(), (Ids{alpha, gamma})) << "the second key fronts the open editors";
    EXPECT_EQ(SelectedIds(list), (Ids{alpha, gamma}));

    // Only text is sent, with no key code. The lower-case letter finds "Beta" in row 1, and the
    // checks after it show that typing neither asks nor opens anything.
    SendKey(&list, 0, "b");
    EXPECT_EQ(list.ListIndex(), 1) << "type-to-select found \"Beta\"";
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(EditorIds(), (Ids{alpha, gamma}));
}

TEST_F(MainWindowTest, DoubleClickOpensEditorsForTheSelectedRows) {
    AddWatcher("Alpha");
    const int64_t beta = AddWatcher("Beta");
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    SidebarListbox& list = *main->lstWatchers();

    // x = 200 is well to the right of the check box and y = 30 is in the second row, so the click
    // selects Beta and doesn't switch it.
    const QPoint onBeta(200, 20 + 10);
    // The plain click comes first, as it does with a real mouse, and leaves the row selected for
    // the double-click to act on.
    Click(list.viewport(), onBeta);
    QMouseEvent twice(QEvent::MouseButtonDblClick, onBeta, list.viewport()->mapToGlobal(onBeta),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &twice);
    EXPECT_EQ(EditorIds(), (Ids{beta}));
}

TEST_F(MainWindowTest, AChangeFromElsewhereRefillsKeepingSelectionAndScroll) {
    std::vector<int64_t> ids;
    // Forty rows of 20 make 800, far more than the 327 the list can show, so there is room to
    // scroll down to row 10.
    for (int i = 0; i < 40; ++i) ids.push_back(AddWatcher("Watcher " + std::to_string(i)));
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    SidebarListbox& list = *main->lstWatchers();
    Select(list, {3, 20, 21});
    list.SetScrollPosition(10);
    ASSERT_EQ(list.ScrollPosition(), 10);

    // Another window removes one selected watcher, renames and switches off another, and adds
    // one at the end.
    auto& watchers = CoreAccessibility::xWatchers;
    // Removing entry 3 moves the later ones up by one, so watchers[19] is now the one with
    // ids[20]. With the one added below, the count is 39 + 1 = 40 again.
    watchers.erase(watchers.begin() + 3);
    watchers[19]->Name = "Renamed";
    watchers[19]->Enabled = false;
    const int64_t added = AddWatcher("Added");
    // The edits above went straight into the engine's list. This call announces them, which makes
    // the one store and leads to the refill.
    CoreAccessibility::WatcherDetailsChanged();

    EXPECT_EQ(list_.stores, 1) << "the change's one store; the refill adds none";
    ASSERT_EQ(list.ListCount(), 40);
    EXPECT_EQ(Rows(list)[19], (Row{"Renamed", false, ids[20]}));
    EXPECT_EQ(Rows(list).back(), (Row{"Added", true, added}));
    // The selection is matched by id. Kept by row number, rows 3, 20 and 21 would now mean ids[4],
    // ids[21] and ids[22]. The removed watcher simply drops out.
    EXPECT_EQ(SelectedIds(list), (Ids{ids[20], ids[21]}));
    EXPECT_EQ(list.ScrollPosition(), 10);
    EXPECT_FALSE(main->assigningValues);
    EXPECT_FALSE(watchers[19]->Enabled) << "the refilled check boxes changed no watcher";
}

TEST_F(MainWindowTest, ClosingIsRefusedWhileTheDeleteConfirmationIsUp) {
    const int64_t kept = AddWatcher("Kept");
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    main->lstWatchers()->SetListIndex(0);

    std::vector<bool> closed;
    std::string asked;
    // Scheduled before the command because DeleteWatchers blocks on its question, and the timer
    // fires from the event loop that the question runs. The locals captured by reference are still
    // alive then, as this function hasn't moved on.
    QTimer::singleShot(50, [&] {
        // Both ways of closing have to be tried while the box is still up, so the Cancel click
        // comes last.
        closed.push_back(main->Close());
        closed.push_back(main->CloseForQuit());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a message box, asked stays empty and the comparison after the command reports
        // it.
        if (box == nullptr) return;
        asked = box->text().toStdString();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Cancel") button->click();
    });
    main->DeleteWatchers();

    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_EQ(asked, "Are you sure you wish to disable and delete the watcher \"Kept\"?");
    EXPECT_EQ(main->wMsg, nullptr);
    ASSERT_EQ(CoreAccessibility::xWatchers.size(), 1u) << "cancelled";
    EXPECT_EQ(CoreAccessibility::xWatchers[0]->UniqueID, kept);
    EXPECT_EQ(list_.stores, 0);
    // The refusal lasts only as long as the question: with wMsg null again, the same call
    // succeeds.
    EXPECT_TRUE(main->Close()) << "once answered, the window closes";
}

TEST_F(MainWindowTest, ClosingSavesFrameAndToolbarStateThatTheNextWindowRestores) {
    AddWatcher("One");
    wndMain* first = OpenMain();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->xToolbar()->Visible()) << "no saved state: toolbar shown";
    EXPECT_EQ(first->xToolbar()->ViewMode(), 1);
    EXPECT_EQ(first->xToolbar()->ViewSize(), 1);
    EXPECT_EQ(ViewHideShowToolbar()->Text(), "Hide Toolbar");

    // Size, position and the three toolbar settings are all moved away from their first values, so
    // that a second window which merely opened with defaults would fail.
    first->SetTop(180);
    first->SetLeft(140);
    first->SetWidth(720);
    first->SetHeight(410);
    ASSERT_TRUE(first->HandleMenuCommand("ViewHideShowToolbar"));
    ASSERT_TRUE(first->HandleMenuCommand("ToolbarViewIcons"));
    ASSERT_TRUE(first->HandleMenuCommand("ToolbarViewSmall"));
    // Lets pending move and resize events arrive before the position is read.
    QApplication::processEvents();
    const int64_t firstHandle = first->Handle();
    // The position is read back instead of being taken as 180 and 140, since the windowing system
    // may place a window elsewhere than asked.
    const int64_t top = first->Top();
    const int64_t left = first->Left();
    ASSERT_TRUE(first->HandleMenuCommand("FileClose"));
    EXPECT_TRUE(MainWindows().empty());
    // Qt puts off deleteLater until an event loop gets to it. Sending those events now gets rid of
    // the first window before the second one opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue("WindowMain");
    // The frame is saved as text, and the toolbar settings as a flag and numbers, so the two
    // groups are compared with different types.
    EXPECT_EQ(saved.Width, "720");
    EXPECT_EQ(saved.Height, "410");
    EXPECT_EQ(saved.Top, std::to_string(top));
    EXPECT_EQ(saved.Left, std::to_string(left));
    EXPECT_FALSE(saved.ToolbarVisible);
    EXPECT_EQ(saved.ToolbarViewMode, 2);
    EXPECT_EQ(saved.ToolbarViewSize, 2);
    EXPECT_EQ(saved.LastPanel, 0);

    wndMain* second = OpenMain();
    ASSERT_NE(second, nullptr);
    // A new handle shows that the values below were restored into another window and not left over
    // in the first.
    EXPECT_NE(second->Handle(), firstHandle);
    EXPECT_EQ(second->Width(), 720);
    EXPECT_EQ(second->Height(), 410);
    EXPECT_EQ(second->Top(), top);
    EXPECT_EQ(second->Left(), left);
    EXPECT_FALSE(second->xToolbar()->Visible());
    EXPECT_EQ(second->xToolbar()->ViewMode(), 2);
    EXPECT_EQ(second->xToolbar()->ViewSize(), 2);
    EXPECT_EQ(ViewHideShowToolbar()->Text(), "Show Toolbar");
    EXPECT_EQ(second->lstWatchers()->ListCount(), 1);

    ASSERT_TRUE(second->HandleMenuCommand("ViewHideShowToolbar"));
    // The menu's text and enabled state are brought up to date here, so they are checked after
    // this call and not straight after the toggle.
    second->RaiseEnableMenuItems();
    EXPECT_TRUE(second->xToolbar()->Visible());
    EXPECT_EQ(ViewHideShowToolbar()->Text(), "Hide Toolbar");
    EXPECT_TRUE(ViewHideShowToolbar()->Enabled());
}

// What a person sees: toolbar, rows with check boxes and names, and the glyphs of the bar.
TEST_F(MainWindowTest, RendersToolbarRowsAndButtonBar) {
    AddWatcher("Editor windows");
    // An unnamed, disabled watcher puts the placeholder text and an empty check box into the
    // picture.
    AddWatcher("", false);
    AddWatcher("Terminal");
    wndMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    main->lstWatchers()->SetListIndex(1);
    // Handles the outstanding events first, so the picture shows the new selection.
    QApplication::processEvents();
    const QImage image = main->grab().toImage();
    testsupport::SavePicture(image, "main-window.png");

    // Segment positions count from the content area, but the picture covers the whole window with
    // its toolbar, so this offset has to be added to each pixel looked up.
    const QPoint content = main->ContentArea()->mapTo(main, QPoint(0, 0));
    // Counts pixels in the darker half of the 0 to 255 lightness scale. In a segment 23 high, y
    // runs from 2 to 21, which leaves out the top border and the bottom line, so they can't be
    // taken for a glyph.
    const auto darkPixels = [&](const UtilityButtonBar& segment) {
        int dark = 0;
        for (int x = 0; x < segment.Width(); ++x)
            for (int y = 2; y < segment.Height() - 1; ++y)
                if (image
                        .pixelColor(content + QPoint(static_cast<int>(segment.Left()) + x,
                                                     static_cast<int>(segment.Top()) + y))
                        .lightness() < 128)
                    ++dark;
        return dark;
    };
    // A low threshold tells a drawn glyph from an empty segment without depending on its exact
    // shape. The empty bar allows no dark pixel at all.
    EXPECT_GT(darkPixels(*main->btnAdd()), 5) << "the + glyph";
    EXPECT_GT(darkPixels(*main->btnActions()), 5) << "the action glyph";
    EXPECT_EQ(darkPixels(*main->cvsRightBar()), 0) << "the rest of the bar is empty";
}

}  // namespace
