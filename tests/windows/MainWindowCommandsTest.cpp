// The main window's commands: the action menu and what its items do to the engine's list,
// the delete confirmation, new and edit through the editor, the toolbar dispatch and where the
// action menu drops from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestBundle.h"
#include "app/CoreEngineShell.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/Label.h"
#include "fw/MenuItem.h"
#include "fw/MessageDialog.h"
#include "fw/PushButton.h"
#include "fw/System.h"
#include "support/ModalMessageAnswerer.h"
#include "support/OpenEditors.h"
#include "support/OpenWindows.h"
#include "support/WaitUntil.h"
#include "support/Watchers.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/ccMsgBox.h"
#include "ui/window/wndMsgBoxModal.h"
#include "windows/editor/wndWindowWatcher.h"
#include "windows/log/wndProgramLog.h"
#include "windows/main/wndMain.h"
#include "windows/prefs/wndPreferences.h"

namespace {

using testsupport::AddWatcher;
using testsupport::EditorIds;
using testsupport::WaitUntil;

using Ids = std::vector<int64_t>;
using Texts = std::vector<std::string>;

// A main window that notes where the action menu was asked for instead of popping it up.
class MenuPointMain : public wndMain {
public:
    void ShowActionMenu(int64_t x, int64_t y) override { points.emplace_back(x, y); }
    // Points are kept in the order they were asked for, x before y, so a test that compares the
    // vector also notices a request too many, too few or out of turn.
    std::vector<std::pair<int64_t, int64_t>> points;
};

// Four watchers stand in the engine's list before a test body runs, and the test opens the window
// itself, so it can still change a watcher first. Commands then go in through the window, and
// results are read back from the engine's list, the list box and the count of stores.
class MainWindowCommandsTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the environment and the installed list are
    // already in place when the watchers are added. Afterwards ids_[i] is the id of the watcher at
    // position i, such as ids_[1] for Beta.
    MainWindowCommandsTest() {
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
            ids_.push_back(AddWatcher(name));
    }
    // The pop-up answer is a static hook that captures this fixture, so it has to be cleared
    // before the fixture goes. The windows are closed here because env_ and list_ are destroyed
    // only after this body has finished.
    ~MainWindowCommandsTest() override {
        fw::MenuItem::SetPopUpAnswerForTesting(nullptr);
        testsupport::CloseAllWindows();
    }

    // Opens the main window as its opener does and waits until it has shown itself.
    template <class W = wndMain>
    static W* Open() {
        auto* main = fw::Window::Create<W>();
        main->ToolbarInitialize();
        main->ConfigureControls();
        // The window shows itself some time after it is configured. If that doesn't happen within
        // the wait the result is null, which is why the tests assert on it before using the
        // window.
        return WaitUntil([main] { return main->Visible(); }) ? main : nullptr;
    }

    // Setting the index to -1 empties the selection first, so rows chosen by an earlier call don't
    // linger. The rows are then added one at a time, and an empty vector leaves nothing selected.
    static void Select(wndMain& main, const std::vector<int64_t>& rows) {
        main.lstWatchers()->SetListIndex(-1);
        for (int64_t row : rows) main.lstWatchers()->SetSelected(row, true);
    }

    // Walks the rows from the top, so the ids come in list order whatever order they were selected
    // in: after selecting {3, 1} this gives ids_[1], ids_[3].
    static Ids SelectedIds(const wndMain& main) {
        Ids ids;
        const SidebarListbox& list = *main.lstWatchers();
        for (int64_t row = 0; row < list.ListCount(); ++row)
            if (list.Selected(row)) ids.push_back(list.RowTag(row).Int64Value());
        return ids;
    }

    // Read from the engine's list and not from the list box, so an unnamed watcher shows up here
    // as an empty string and not as the text its row displays.
    static Texts Names() {
        Texts names;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            names.push_back(watcher->Name);
        return names;
    }

    static Ids EngineIds() {
        Ids ids;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            ids.push_back(watcher->UniqueID);
        return ids;
    }

    static std::vector<bool> EnabledStates() {
        std::vector<bool> states;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            states.push_back(watcher->Enabled);
        return states;
    }

    // Answers the next pop-up with the item of that text (none dismisses it) and records the
    // texts the menu offered.
    void AnswerMenuWith(const std::string& choice) {
        // The hook stays installed until it is replaced or cleared, so one call can serve several
        // pop-ups. The choice is captured by value because the menu opens after this function has
        // returned.
        fw::MenuItem::SetPopUpAnswerForTesting([this, choice](fw::MenuItem& menu) {
            // Cleared on each pop-up, so offered_ describes the latest menu only.
            offered_.clear();
            std::shared_ptr<fw::MenuItem> chosen;
            for (const auto& item : menu.Children()) {
                offered_.push_back(item->Text());
                if (item->Text() == choice) chosen = item;
            }
            // Still null when no text matched, which dismisses the menu. An empty choice relies on
            // this, since no offered item has an empty text.
            return chosen;
        });
    }

    apptest::ShellEnvironment env_;
    testsupport::InstalledWatcherList list_;
    Ids ids_;
    Texts offered_;
    // Answers the program's modal messages, noting their headers.
    testsupport::ModalMessageAnswerer answerer_;
};

TEST_F(MainWindowCommandsTest, ActionMenuOffersNewAloneUntilARowIsSelected) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    AnswerMenuWith("");

    main->ShowActionMenu(100, 100);
    EXPECT_EQ(offered_, (Texts{"New"}));

    // Beta is switched off so that the three selections below cover an enabled watcher, a disabled
    // one and a mixture. The call that announces the change makes the single store counted at the
    // end.
    CoreAccessibility::xWatchers[1]->Enabled = false;
    CoreAccessibility::WatcherDetailsChanged();
    for (const std::vector<int64_t>& rows :
         {std::vector<int64_t>{0}, std::vector<int64_t>{1}, std::vector<int64_t>{0, 1}}) {
        Select(*main, rows);
        main->ShowActionMenu(100, 100);
        EXPECT_EQ(offered_,
                  (Texts{"New", "Edit", "Delete...", "-", "Duplicate", "-", "Disable", "Enable"}))
            << "both Enable and Disable, whatever the watchers' states";
    }
    EXPECT_EQ(list_.stores, 1) << "dismissing the menu runs nothing";
}

TEST_F(MainWindowCommandsTest, EnableAndDisableSetTheSelectedWatchersAndStoreOnce) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* item;
        std::vector<bool> before;
        std::vector<bool> after;
    };
    // Rows 1 and 3 are selected in every case.
    const std::vector<Case> cases = {
        {"Disable", {true, true, true, true}, {true, false, true, false}},
        {"Enable", {false, false, false, false}, {false, true, false, true}},
        {"Enable", {true, true, true, true}, {true, true, true, true}},
        {"Disable", {true, false, false, true}, {true, false, false, false}},
    };
    // In the first case rows 1 and 3 go from true to false while rows 0 and 2 stay true. The third
    // case changes no state and still expects one store; in the last, row 1 is already off and
    // only row 3 changes.
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.before.size(); ++i)
            CoreAccessibility::xWatchers[i]->Enabled = c.before[i];
        // The states were written straight into the watchers, so the list has to be refilled
        // before its check boxes agree with them.
        main->ReloadList();
        Select(*main, {1, 3});
        // Set to zero just before the command, so stores from the previous case don't add up.
        list_.stores = 0;
        AnswerMenuWith(c.item);
        main->ShowActionMenu(0, 0);
        EXPECT_EQ(EnabledStates(), c.after) << c.item;
        EXPECT_EQ(list_.stores, 1) << c.item << ": one store for all rows";
        // The engine's states alone would not show that the list was refilled, so each row's check
        // box is compared as well.
        for (int64_t row = 0; row < 4; ++row)
            EXPECT_EQ(main->lstWatchers()->CellCheck(row, 0), c.after[static_cast<size_t>(row)])
                << c.item << " row " << row;
        EXPECT_EQ(SelectedIds(*main), (Ids{ids_[1], ids_[3]}));
    }
}

TEST_F(MainWindowCommandsTest, DuplicateAppendsCopiesInSourceOrderWithNewIds) {
    // One source is disabled so that its copy can be seen to take over the state instead of
    // starting out enabled.
    CoreAccessibility::xWatchers[3]->Enabled = false;
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    // Delta is selected before Alpha on purpose: the copies must follow list order, Alpha then
    // Delta, and not the order of selection.
    Select(*main, {3, 0});
    // Taken before the command, because duplicating moves the counter on. The two copies get the
    // next two ids in turn.
    const int64_t lastGiven = CoreAccessibility::iLastWatcherUID;

    AnswerMenuWith("Duplicate");
    main->ShowActionMenu(0, 0);

    EXPECT_EQ(Names(), (Texts{"Alpha", "Beta", "Gamma", "Delta", "Alpha", "Delta"}));
    EXPECT_EQ(EnabledStates(), (std::vector<bool>{true, true, true, false, true, false}));
    const Ids ids = EngineIds();
    EXPECT_EQ(ids[4], lastGiven + 1);
    EXPECT_EQ(ids[5], lastGiven + 2);
    // Compares the references and not the contents: a list holding the same watcher twice would
    // have matching names and states too.
    EXPECT_NE(CoreAccessibility::xWatchers[4], CoreAccessibility::xWatchers[0]) << "a copy";
    EXPECT_EQ(list_.stores, 1);
    EXPECT_EQ(main->lstWatchers()->ListCount(), 6);
    EXPECT_EQ(SelectedIds(*main), (Ids{ids_[0], ids_[3]})) << "copies come unselected";
}

TEST_F(MainWindowCommandsTest, DeleteAsksByNameOrInPluralAndRemovesOnlyOnDelete) {
    // With an empty name the question has to fall back to the placeholder text.
    CoreAccessibility::xWatchers[2]->Name = "";
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    fw::MessageDialogCapture dialogs;

    Select(*main, {2});
    // The answer is queued first because the command doesn't return until its question has been
    // answered.
    dialogs.AnswerNext(fw::MessageDialog::Choice::Cancel);
    main->ToolbarHandleClickTVX("btnDeleteWatcher");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const fw::MessageDialog& one = dialogs.Shown()[0];
    EXPECT_EQ(one.Message,
              "Are you sure you wish to disable and delete the watcher \"Unnamed Watcher\"?");
    EXPECT_EQ(one.Explanation, "This action cannot be undone.");
    EXPECT_EQ(one.Icon, fw::MessageDialog::IconKind::Stop);
    EXPECT_EQ(one.ActionButton.Caption, "Delete");
    EXPECT_TRUE(one.CancelButton.Visible);
    EXPECT_EQ(one.CancelButton.Caption, "Cancel");
    EXPECT_FALSE(one.AlternateButton.Visible);
    EXPECT_EQ(EngineIds(), ids_) << "cancelled";
    EXPECT_EQ(list_.stores, 0);
    // The window's reference to the question is null again after an answer. The same check follows
    // the confirmed delete below.
    EXPECT_EQ(main->wMsg, nullptr);

    // Rows 0 and 2 go, which leaves Beta and Delta with their own ids, ids_[1] and ids_[3]. Two
    // selected rows also switch the question to its plural wording.
    Select(*main, {0, 2});
    dialogs.AnswerNext(fw::MessageDialog::Choice::Action);
    AnswerMenuWith("Delete...");
    main->ShowActionMenu(0, 0);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].Message,
              "Are you sure you wish to disable and delete the selected watchers?");
    EXPECT_EQ(EngineIds(), (Ids{ids_[1], ids_[3]}));
    EXPECT_EQ(Names(), (Texts{"Beta", "Delta"}));
    EXPECT_EQ(EnabledStates(), (std::vector<bool>{true, true}));
    EXPECT_EQ(list_.stores, 1);
    EXPECT_EQ(main->lstWatchers()->ListCount(), 2);
    EXPECT_EQ(main->lstWatchers()->SelCount(), 0);
    EXPECT_FALSE(main->btnRemove()->Enabled()) << "nothing left selected";
    EXPECT_EQ(main->wMsg, nullptr);
}

TEST_F(MainWindowCommandsTest, CommandsOnTheSelectionDoNothingWithoutOne) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    fw::MessageDialogCapture dialogs;
    fw::System::LogCapture log;

    // The handlers are called directly because the menu doesn't offer these items without a
    // selection. Each has to check for itself, and neither a question, a log line nor a store may
    // result.
    main->EditWatchers();
    main->DeleteWatchers();
    main->Handle_EnableWatchers();
    main->Handle_DisableWatchers();
    main->Handle_DuplicateWatchers();
    main->ToolbarHandleClickTVX("btnEditWatcher");
    main->btnRemove()->Push();

    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(list_.stores, 0);
    EXPECT_EQ(EngineIds(), ids_);
}

TEST_F(MainWindowCommandsTest, NewAndEditOpenEditorsWithoutTouchingTheList) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    // Four routes to the same command: the dispatcher, the add button, the action menu and a press
    // on the toolbar. Each opens its own editor, and an editor for a new watcher reports the id
    // -1.
    main->ToolbarHandleClickTVX("btnNewWatcher");
    main->btnAdd()->Push();
    AnswerMenuWith("New");
    main->ShowActionMenu(0, 0);
    main->xToolbar()->ButtonPressed("btnNewWatcher");
    EXPECT_EQ(EditorIds(), Ids(4, -1)) << "one new editor per request";

    Select(*main, {3, 1});
    AnswerMenuWith("Edit");
    main->ShowActionMenu(0, 0);
    main->xToolbar()->ButtonPressed("btnEditWatcher");
    Ids expected{-1, -1, -1, -1, ids_[1], ids_[3]};
    // The comparison is by position, so the expected ids are put in ascending order, with the four
    // -1 entries first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EditorIds(), expected) << "a second Edit fronts the open editors";
    EXPECT_EQ(EngineIds(), ids_);
    EXPECT_EQ(list_.stores, 0);
}

TEST_F(MainWindowCommandsTest, DispatchIgnoresCaseAndFrontsTheOpenWindows) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);

    main->ToolbarHandleClickTVX("BTNPROGRAMLOG");
    main->xToolbar()->ButtonPressed("btnProgramLog");
    // Windows are counted by their actual type, since the main window is in the same list of open
    // windows.
    int logs = 0;
    for (fw::Window* window : fw::Window::OpenWindows())
        if (dynamic_cast<wndProgramLog*>(window) != nullptr) ++logs;
    EXPECT_EQ(logs, 1) << "the second request fronts the first window";
    EXPECT_NE(dynamic_cast<wndProgramLog*>(fw::Window::OpenWindows().front()), nullptr);

    main->ToolbarHandleClickTVX("btnpreferences");
    EXPECT_NE(fw::Window::FirstOpen<wndPreferences>(), nullptr);
    EXPECT_TRUE(answerer_.headers.empty());
}

TEST_F(MainWindowCommandsTest, AnUnknownIdentifierShowsTheMessageOncePerClick) {
    wndMain* main = Open();
    ASSERT_NE(main, nullptr);
    // The empty identifier takes the same path as an unknown one. Comparing the whole vector of
    // headers fails on no message as well as on two.
    for (const std::string identifier : {"btnSomethingNew", ""}) {
        answerer_.headers.clear();
        main->ToolbarHandleClickTVX(identifier);
        EXPECT_EQ(answerer_.headers,
                  (Texts{"Event was not handled for this toolbar item. Please contact "
                         "Tarvex Software."}))
            << "\"" << identifier << "\"";
    }
    EXPECT_EQ(list_.stores, 0);
}

TEST_F(MainWindowCommandsTest, ActionMenuDropsFromTheButtonAndTheListMenuFromTheMouse) {
    auto* main = Open<MenuPointMain>();
    ASSERT_NE(main, nullptr);
    UtilityButtonBar& button = *main->btnActions();
    // The expected point is worked out from the button's own place on the screen, so the test
    // doesn't depend on where the window was put.
    const QPoint buttonOnScreen = button.mapToGlobal(QPoint(0, 0));

    // A click inside the button: the menu drops from its lower-left corner.
    const QPoint inside(5, 7);
    QCursor::setPos(buttonOnScreen + inside);
    // A release reports no button as still held, which is why the held buttons differ between the
    // two events while the button that caused them is the left one in both.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, inside, buttonOnScreen + inside, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    // Pushed from the keyboard (0, 0): the mouse moved down by the button's height less one.
    QCursor::setPos(QPoint(400, 300));
    button.Push();
    // The list's contextual menu: at the mouse.
    QCursor::setPos(QPoint(250, 260));
    // The request goes to the viewport, the child widget of a Qt scroll area that receives the
    // mouse events over its contents.
    QWidget* viewport = main->lstWatchers()->viewport();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 20), QPoint(250, 260));
    QApplication::sendEvent(viewport, &request);

    // The button is 23 high, so the first menu drops 22 below its top edge, with no trace of the
    // (5, 7) offset of the click. The keyboard push gives 300 + 22 = 322, and the list's menu uses
    // the screen position and not the local (20, 20).
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {buttonOnScreen.x(), buttonOnScreen.y() + 22}, {400, 322}, {250, 260}};
    EXPECT_EQ(main->points, expected);
}

}  // namespace
