// The watcher editor's work on its copy: what it shows when it opens, every field back and
// forth through Save, where Save puts the watcher in the engine's list, which user edits mark
// the editor changed, one editor per saved watcher, and the question before a changed editor
// closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestBundle.h"
#include "app/MenuItemAccessors.h"
#include "app/PendingServices.h"
#include "app/SettingsProblems.h"
#include "core/CorePreferences.h"
#include "engine/CoreAccessibility.h"
#include "engine/LocalPreferences.h"
#include "fw/Application.h"
#include "fw/BevelButton.h"
#include "fw/CheckBox.h"
#include "fw/MenuCommands.h"
#include "fw/MenuItem.h"
#include "fw/MessageDialog.h"
#include "fw/PagePanel.h"
#include "fw/RadioButton.h"
#include "fw/TextField.h"
#include "platform/prefs/Preferences.h"
#include "support/OpenWindows.h"
#include "support/Watchers.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "windows/editor/wndWindowWatcher.h"

namespace {

using Codes = std::vector<int64_t>;
using Texts = std::vector<std::string>;
using Choice = fw::MessageDialog::Choice;

// Each value gets its own brackets, so empty and blank texts stay countable in a failure message:
// {"Preferences*", "", "  "} gives [Preferences*][][  ], and an empty vector gives an empty
// string.
template <typename T>
std::string Join(const std::vector<T>& values) {
    std::ostringstream out;
    for (const T& value : values) out << "[" << value << "]";
    return out.str();
}

// Every field that the editor shows, plus the id.
std::string Describe(const WindowWatcherTVX& w) {
    // Folding the whole watcher into one string lets a single EXPECT_EQ compare it and print both
    // sides. A field that is missing here is not covered by the round-trip test, so extend this
    // chain when the editor learns a new field.
    std::ostringstream out;
    out << "id " << w.UniqueID << " name [" << w.Name << "] enabled " << w.Enabled << " allApps "
        << w.ProcessAllApps << " matchName " << w.MatchAppNameEnabled << "[" << w.MatchApp->Name
        << "] matchBundle " << w.MatchAppBundleIDEnabled << "[" << w.MatchApp->BundleID
        << "] allWindows " << w.AllAppWindows << " events " << Join(w.DuringEvents) << " width "
        << w.ResizeWidth << ":" << w.NewSize->Width << " height " << w.ResizeHeight << ":"
        << w.NewSize->Height << " top " << w.MoveTop << ":" << w.NewPosition->Y << " left "
        << w.MoveLeft << ":" << w.NewPosition->X << " skip " << w.SkipWindowsWithTitles
        << Join(w.WindowTitlesSkipThese) << " only " << w.OnlyAllowWindowsWithTitles
        << Join(w.WindowTitlesAllowOnly) << " types " << Join(w.WindowTypes);
    return out.str();
}

// A watcher with every field away from its default.
WindowWatcherRef FullWatcher() {
    // The id is not set here; AddWatcher gives one when the watcher enters the list. Each call
    // builds a separate object, so a test may change its copy freely.
    auto w = std::make_shared<WindowWatcherTVX>();
    w->Name = "Terminal windows";
    w->Enabled = false;
    w->ProcessAllApps = false;
    w->MatchAppNameEnabled = true;
    w->MatchApp->Name = "Terminal";
    w->MatchAppBundleIDEnabled = true;
    w->MatchApp->BundleID = "org.example.terminal";
    w->AllAppWindows = false;
    // The order is deliberately not ascending. The round-trip case that changes nothing expects
    // exactly this sequence back, so it has to match the order in which the editor collects its
    // event boxes. Sorting these numbers would make that case fail.
    w->DuringEvents = {0, 2, 1, 3, 4, 6, 7, 8, 5};
    w->ResizeWidth = true;
    w->NewSize->Width = 1280;
    w->ResizeHeight = true;
    w->NewSize->Height = 1234567;
    w->MoveTop = true;
    // The position covers a negative number, and X below is 0 with its switch on. A zero that the
    // user asked for must come back with the switch still on, not be taken for a field left unset.
    w->NewPosition->Y = -22;
    w->MoveLeft = true;
    w->NewPosition->X = 0;
    w->SkipWindowsWithTitles = true;
    // The empty text, the two blanks and the repeated pattern show that title rows are neither
    // trimmed, dropped nor merged on their way through the list box.
    w->WindowTitlesSkipThese = {"Preferences*", "", "  ", "Preferences*"};
    w->OnlyAllowWindowsWithTitles = true;
    w->WindowTitlesAllowOnly = {"*.txt"};
    // Here -1 is a real code that must survive a save. Among the event codes it is unknown and
    // gets dropped, as the case with unknown and repeated codes shows.
    w->WindowTypes = {0, 1, 2, -1};
    return w;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own environment and
// watcher list. The helpers are static because they work on the application's shared state, not on
// the fixture's members.
class WatcherEditorTest : public testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the windows go away while
    // env_ and list_ still exist. This also clears up after a test that an ASSERT ended early.
    ~WatcherEditorTest() override { testsupport::CloseAllWindows(); }

    // Any id that the watcher already had is overwritten. The list keeps the same shared object
    // that the caller holds, so a later change through the caller's pointer also changes the
    // entry, until a save puts another object in its place.
    static int64_t AddWatcher(const WindowWatcherRef& watcher) {
        watcher->UniqueID = CoreAccessibility::GenerateNewWatcherUID();
        CoreAccessibility::xWatchers.push_back(watcher);
        return watcher->UniqueID;
    }

    // Apart from the name, the watcher keeps the defaults of its constructor. PopulateStandards is
    // not called, so it differs from what OpenNew puts into an editor.
    static int64_t AddWatcher(const std::string& name) {
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->Name = name;
        return AddWatcher(watcher);
    }

    static std::vector<wndWindowWatcher*> Editors() {
        return testsupport::OpenWindowsOf<wndWindowWatcher>();
    }

    // Opens the editor as the main window's commands do and returns it.
    static wndWindowWatcher* OpenNew() {
        // The watcher goes to the editor without entering the list and still has the id -1, which
        // a first save replaces. The open call hands back no window, so the editor is looked up by
        // its type afterwards.
        auto watcher = std::make_shared<WindowWatcherTVX>();
        watcher->PopulateStandards();
        PendingServices::OpenWatcherEditor(watcher, wndWindowWatcher::kPaneBasics);
        return fw::Window::FirstOpen<wndWindowWatcher>();
    }

    static wndWindowWatcher* OpenExisting(int64_t id) {
        // The id must belong to a watcher in the list, because the position is used as an index
        // straight away. The editor receives a duplicate, so its edits cannot reach the list entry
        // before a save.
        const int64_t position = CoreAccessibility::ReturnWatcherArrayPosFromUID(id);
        PendingServices::OpenWatcherEditor(
            CoreAccessibility::xWatchers[static_cast<size_t>(position)]->DuplicateMe(),
            wndWindowWatcher::kPaneBasics);
        return fw::Window::FirstOpen<wndWindowWatcher>();
    }

    static Texts Names() {
        // The names come in list order, so one comparison checks the number of watchers, their
        // places and a rename together.
        Texts names;
        for (const WindowWatcherRef& watcher : CoreAccessibility::xWatchers)
            names.push_back(watcher->Name);
        return names;
    }

    static Texts Rows(const SidebarListbox& list) {
        // The rows are read from the control, not from the watcher, so this tells what the user
        // would see in the first column.
        Texts rows;
        for (int64_t row = 0; row < list.ListCount(); ++row) rows.push_back(list.Cell(row, 0));
        return rows;
    }

    static void Type(QWidget* field, const std::string& text) {
        // The key presses go directly to the widget and take the path of real typing, which
        // SetText would bypass. The text lands at the cursor: "!" after "Shared" gives "Shared!",
        // so a test that wants to replace the content selects it first. One char makes one QChar,
        // so keep the text to ASCII.
        for (const char c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(field, &press);
        }
    }

    static bool SaveEnabled(wndWindowWatcher& editor) {
        // The state of the menu item is worked out by an enabling pass for a given window. Without
        // running the pass first, the answer could date from an earlier moment or from another
        // editor.
        fw::MenuCommands::RunEnablingPass(*fw::Application::Current()->MenuBar(), &editor);
        return ::FileSave()->Enabled();
    }

    // Declared before list_, so it is built first and destroyed last, and the watcher list lives
    // wholly inside the environment's lifetime.
    apptest::ShellEnvironment env_;
    // Its stores member counts how often the watcher list was written out. Tests compare it to
    // prove that an action saved once, or not at all.
    testsupport::InstalledWatcherList list_;
};

TEST_F(WatcherEditorTest, ANewEditorShowsTheStandardWatcherUnchangedOnBasics) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Title(), "Basics");
    EXPECT_EQ(editor->panMain()->Value(), 0);
    EXPECT_FALSE(editor->ContentsChanged());
    EXPECT_FALSE(SaveEnabled(*editor)) << "nothing to save yet";

    EXPECT_EQ(editor->txtName()->Text(), "");
    EXPECT_TRUE(editor->chkEnabled()->Value());
    // The second radio button stands for all applications. A watcher with ProcessAllApps off, like
    // the one from FullWatcher, selects button 0 instead.
    EXPECT_TRUE(editor->radWhere(1)->Value());
    EXPECT_FALSE(editor->radWhere(0)->Value());
    EXPECT_TRUE(editor->chkAllAppWindows()->Value());
    // Each pair is a switch and the text field that it enables. With the switch off, the field of
    // a new watcher is disabled and blank, and the number fields show no 0 either.
    const std::vector<std::pair<fw::CheckBox*, fw::TextField*>> dependents = {
        {editor->chkMatchAppNameEnabled(), editor->txtMatchAppNameEnabled()},
        {editor->chkMatchAppBundleIDEnabled(), editor->txtMatchAppBundleIDEnabled()},
        {editor->chkResizeWidth(), editor->txtNewSizeWidth()},
        {editor->chkResizeHeight(), editor->txtNewSizeHeight()},
        {editor->chkMoveTop(), editor->txtNewPositionTop()},
        {editor->chkMoveLeft(), editor->txtNewPositionLeft()},
    };
    for (const auto& [box, field] : dependents) {
        EXPECT_FALSE(box->Value()) << box->Name;
        EXPECT_FALSE(field->Enabled()) << field->Name;
        EXPECT_EQ(field->Text(), "") << field->Name;
    }
    // The boxes that are on match what an untouched new watcher saves: event codes 0, 4 and 6 and
    // window type 0. If PopulateStandards changes, this table and the test of the first save have
    // to change together.
    const std::vector<std::pair<fw::CheckBox*, bool>> triggers = {
        {editor->chkDuringEventsAppGotFocus(), true},
        {editor->chkDuringEventsAppLostFocus(), false},
        {editor->chkDuringEventsAppHidden(), false},
        {editor->chkDuringEventsShown(), false},
        {editor->chkDuringEventsWindowOpened(), true},
        {editor->chkDuringEventsGotFocus(), true},
        {editor->chkDuringEventsWindowMoved(), false},
        {editor->chkDuringEventsWindowResized(), false},
        {editor->chkDuringEventsDeminiaturized(), false},
        {editor->chkWindowTypesNormal(), true},
        {editor->chkWindowTypesFloating(), false},
        {editor->chkWindowTypesModal(), false},
        {editor->chkWindowTypesOther(), false},
    };
    for (const auto& [box, on] : triggers) EXPECT_EQ(box->Value(), on) << box->Name;
    EXPECT_EQ(editor->lstWindowTitlesSkipThese()->ListCount(), 0);
    EXPECT_EQ(editor->lstWindowTitlesAllowOnly()->ListCount(), 0);

    // While the capture lives, message dialogs are recorded instead of waiting for a user. An
    // empty record therefore proves that Close asked nothing.
    fw::MessageDialogCapture capture;
    EXPECT_TRUE(editor->Close()) << "a clean editor closes without asking";
    EXPECT_TRUE(capture.Shown().empty());
    EXPECT_TRUE(CoreAccessibility::xWatchers.empty());
    EXPECT_EQ(list_.stores, 0);
}

// Saved unchanged, a watcher comes back as the editor understands it: numbers whose switch is
// off become 0, codes follow the boxes' order without repeats or unknown codes, and title rows
// stay exactly as stored.
TEST_F(WatcherEditorTest, SavingUnchangedWritesEveryFieldBackAsTheControlsShowIt) {
    // The first function changes the full watcher before it is opened. The second changes a
    // duplicate of that stored watcher into the expected result, so a case names just the
    // differences. An empty second function means that the watcher must come back exactly as
    // stored.
    struct Case {
        const char* label;
        std::function<void(WindowWatcherTVX&)> stored;
        std::function<void(WindowWatcherTVX&)> expectedChange;
    };
    const std::vector<Case> cases = {
        {"every field set", [](WindowWatcherTVX&) {}, [](WindowWatcherTVX&) {}},
        {"switched-off numbers are kept",
         [](WindowWatcherTVX& w) {
             // With both switches off, the width 1280 and the top -22 must still be there after
             // the save, since the expected watcher is left unchanged.
             w.ResizeWidth = false;
             w.MoveTop = false;
         },
         [](WindowWatcherTVX&) {}},
        {"unknown and repeated codes",
         [](WindowWatcherTVX& w) {
             // The editor has one box for each known code and writes one code for each ticked box.
             // So {8, 0, 0, -1} ticks two boxes and returns as {0, 8}, and the types {2, 0, 2, 5}
             // return as {0, 2}.
             w.DuringEvents = {8, 0, 0, -1};
             w.WindowTypes = {2, 0, 2, 5};
         },
         [](WindowWatcherTVX& w) {
             w.DuringEvents = {0, 8};
             w.WindowTypes = {0, 2};
         }},
        {"empty name and lists",
         [](WindowWatcherTVX& w) {
             // The switches that go with these values stay on. A title filter without patterns and
             // a bundle match without text must be saved as they are, and the editor must not turn
             // the switches off.
             w.Name = "";
             w.WindowTitlesSkipThese.clear();
             w.WindowTitlesAllowOnly.clear();
             w.MatchApp->BundleID = "";
         },
         [](WindowWatcherTVX&) {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list with a neighbour on either side, which puts the
        // watcher under test at index 1. A save that appended it or replaced the wrong entry would
        // show up in the size or in that slot.
        CoreAccessibility::xWatchers.clear();
        AddWatcher("Before");
        WindowWatcherRef stored = FullWatcher();
        c.stored(*stored);
        const int64_t id = AddWatcher(stored);
        AddWatcher("After");
        // The duplicate is made after AddWatcher, so it carries the id that Describe prints, and
        // before the save, which replaces the list entry.
        WindowWatcherRef expected = stored->DuplicateMe();
        c.expectedChange(*expected);

        wndWindowWatcher* editor = OpenExisting(id);
        ASSERT_NE(editor, nullptr) << c.label;
        EXPECT_FALSE(editor->ContentsChanged()) << c.label;
        editor->SaveWatcher();
        ASSERT_EQ(CoreAccessibility::xWatchers.size(), 3u) << c.label;
        EXPECT_EQ(Describe(*CoreAccessibility::xWatchers[1]), Describe(*expected)) << c.label;
        EXPECT_NE(CoreAccessibility::xWatchers[1], editor->xThisWatcher)
            << "the list holds a copy, not the editor's own watcher";
        // Deleting the window directly skips the close question and leaves no open editor, so the
        // lookup in the next OpenExisting finds the new one.
        delete editor;
    }
}

TEST_F(WatcherEditorTest, FillingShowsStoredValuesEnablesOnlySwitchedOnFieldsAndMarksNothing) {
    WindowWatcherRef stored = FullWatcher();
    // Two switches go off while their values stay in the watcher, so that a field can be seen
    // filled and disabled at the same time.
    stored->ResizeHeight = false;
    stored->MatchAppBundleIDEnabled = false;
    wndWindowWatcher* editor = OpenExisting(AddWatcher(stored));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->ContentsChanged());
    // The flag has to be down again once filling is done. While it is up, the editor ignores
    // clicks such as the one on the button that lists open applications.
    EXPECT_FALSE(editor->assigning_values);
    EXPECT_EQ(editor->txtNewSizeWidth()->Text(), "1280");
    EXPECT_TRUE(editor->txtNewSizeWidth()->Enabled());
    EXPECT_EQ(editor->txtNewSizeHeight()->Text(), "1234567")
        << "its switch is off, and the stored value stays";
    EXPECT_FALSE(editor->txtNewSizeHeight()->Enabled());
    EXPECT_EQ(editor->txtNewPositionTop()->Text(), "-22");
    EXPECT_EQ(editor->txtMatchAppBundleIDEnabled()->Text(), "org.example.terminal")
        << "the application's texts are shown whatever their boxes say";
    EXPECT_FALSE(editor->txtMatchAppBundleIDEnabled()->Enabled());
    EXPECT_TRUE(editor->radWhere(0)->Value());
    EXPECT_EQ(Rows(*editor->lstWindowTitlesSkipThese()),
              (Texts{"Preferences*", "", "  ", "Preferences*"}));
    EXPECT_EQ(Rows(*editor->lstWindowTitlesAllowOnly()), (Texts{"*.txt"}));
    editor->SaveWatcher();
    EXPECT_EQ(CoreAccessibility::xWatchers[0]->NewSize->Height, 1234567)
        << "opening and saving loses no value";
}

TEST_F(WatcherEditorTest, NumbersAreReadAsWholeDecimalsAndAnythingElseAsZero) {
    // Reading stops at the first character that does not fit a whole number: "12.9" ends at the
    // point and gives 12, "42px" gives 42, and "abc" has no leading digits and gives 0. Leading
    // zeros do not change the base, so "0007" is 7.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"", 0}, {"12.9", 12}, {"abc", 0}, {"42px", 42}, {"-7", -7}, {"0007", 7},
    };
    // One editor serves all cases. Its first save appends the watcher and the later ones replace
    // that entry, so back() is this editor's watcher each time. The width switch is off
    // throughout, and the number is stored all the same.
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    for (const auto& [text, number] : cases) {
        editor->txtNewSizeWidth()->SetText(text);
        editor->SaveWatcher();
        EXPECT_EQ(editor->xThisWatcher->NewSize->Width, number) << "\"" << text << "\"";
        EXPECT_EQ(CoreAccessibility::xWatchers.back()->NewSize->Width, number);
    }
}

TEST_F(WatcherEditorTest, EveryUserEditMarksTheEditorChangedAndEnablesSave) {
    wndWindowWatcher* editor = OpenExisting(AddWatcher(FullWatcher()));
    ASSERT_NE(editor, nullptr);
    std::vector<std::pair<std::string, std::function<void()>>> edits;
    const std::vector<fw::CheckBox*> boxes = {
        editor->chkEnabled(),
        editor->chkMatchAppNameEnabled(),
        editor->chkMatchAppBundleIDEnabled(),
        editor->chkAllAppWindows(),
        editor->chkDuringEventsAppGotFocus(),
        editor->chkDuringEventsAppLostFocus(),
        editor->chkDuringEventsAppHidden(),
        editor->chkDuringEventsShown(),
        editor->chkDuringEventsWindowOpened(),
        editor->chkDuringEventsGotFocus(),
        editor->chkDuringEventsWindowMoved(),
        editor->chkDuringEventsWindowResized(),
        editor->chkDuringEventsDeminiaturized(),
        editor->chkResizeWidth(),
        editor->chkResizeHeight(),
        editor->chkMoveTop(),
        editor->chkMoveLeft(),
        editor->chkSkipWindowsWithTitles(),
        editor->chkOnlyAllowWindowsWithTitles(),
        editor->chkWindowTypesNormal(),
        editor->chkWindowTypesFloating(),
        editor->chkWindowTypesModal(),
        editor->chkWindowTypesOther(),
    };
    // The edits are collected as functions and run later in one loop. click() toggles the box and
    // raises its handlers as a mouse click would, so the test does not depend on whether a box
    // starts on or off.
    for (fw::CheckBox* box : boxes) edits.emplace_back(box->Name, [box] { box->click(); });
    const std::vector<fw::TextField*> fields = {
        editor->txtName(),
        editor->txtMatchAppNameEnabled(),
        editor->txtMatchAppBundleIDEnabled(),
        editor->txtNewSizeWidth(),
        editor->txtNewSizeHeight(),
        editor->txtNewPositionTop(),
        editor->txtNewPositionLeft(),
    };
    for (fw::TextField* field : fields) {
        edits.emplace_back(field->Name, [field] {
            // The box clicks come earlier in the list and have switched off some of these fields.
            // The width box, for example, starts on, so its click disables the width field. A
            // disabled field takes no key presses, hence it is enabled again before typing.
            field->SetEnabled(true);
            field->selectAll();
            Type(field, "5");
        });
    }
    // The order matters: the full watcher opens with button 0 selected, and clicking a selected
    // radio button changes nothing. Button 1 goes first, which makes the click on button 0 a real
    // change too.
    edits.emplace_back("radWhere 1", [editor] { editor->radWhere(1)->click(); });
    edits.emplace_back("radWhere 0", [editor] { editor->radWhere(0)->click(); });

    for (const auto& [name, edit] : edits) {
        // The mark is taken away before each edit, so every edit has to set it by itself and
        // cannot lean on the one before.
        editor->SetContentsChanged(false);
        edit();
        EXPECT_TRUE(editor->ContentsChanged()) << name;
    }
    EXPECT_TRUE(SaveEnabled(*editor));
    EXPECT_EQ(list_.stores, 0) << "edits stay in the editor until saved";
}

TEST_F(WatcherEditorTest, ASwitchedOffValueKeepsItsNumberInTheDisabledFieldAndIsSaved) {
    wndWindowWatcher* editor = OpenExisting(AddWatcher(FullWatcher()));
    ASSERT_NE(editor, nullptr);
    editor->chkResizeWidth()->click();
    EXPECT_FALSE(editor->txtNewSizeWidth()->Enabled());
    EXPECT_EQ(editor->txtNewSizeWidth()->Text(), "1280");
    editor->chkResizeWidth()->click();
    EXPECT_TRUE(editor->txtNewSizeWidth()->Enabled());
    // The third click leaves the switch off for the save. The clicks go off, on, off, and the
    // field holds 1280 all the way.
    editor->chkResizeWidth()->click();
    editor->SaveWatcher();
    EXPECT_FALSE(CoreAccessibility::xWatchers[0]->ResizeWidth);
    EXPECT_EQ(CoreAccessibility::xWatchers[0]->NewSize->Width, 1280);
}

TEST_F(WatcherEditorTest, FileSaveReplacesTheWatcherInPlaceAndStoresTheListOnce) {
    AddWatcher("First");
    const int64_t id = AddWatcher("Second");
    AddWatcher("Third");
    wndWindowWatcher* editor = OpenExisting(id);
    ASSERT_NE(editor, nullptr);
    // With the whole name selected, the first typed letter replaces "Second" and the rest follow
    // it.
    editor->txtName()->setFocus();
    editor->txtName()->selectAll();
    Type(editor->txtName(), "Renamed");
    ASSERT_TRUE(editor->ContentsChanged());

    // Save is run as the menu runs it, with the editor as the target window, so the link between
    // command and editor is tested as well as the saving.
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*::FileSave(), editor));
    EXPECT_EQ(Names(), (Texts{"First", "Renamed", "Third"}));
    EXPECT_EQ(CoreAccessibility::xWatchers[1]->UniqueID, id);
    EXPECT_EQ(list_.stores, 1);
    EXPECT_FALSE(editor->ContentsChanged());
    EXPECT_FALSE(SaveEnabled(*editor));
    EXPECT_TRUE(editor->Visible()) << "the editor stays open after Save";

    // Later edits go on in the same copy and replace the same entry.
    editor->chkEnabled()->click();
    editor->SaveWatcher();
    EXPECT_EQ(Names(), (Texts{"First", "Renamed", "Third"}));
    EXPECT_FALSE(CoreAccessibility::xWatchers[1]->Enabled);
    EXPECT_EQ(list_.stores, 2);
}

TEST_F(WatcherEditorTest, ASaveThatDidNotReachTheDiskLeavesTheEditorChangedAndTellsOnce) {
    const int64_t id = AddWatcher("Before");
    wndWindowWatcher* editor = OpenExisting(id);
    ASSERT_NE(editor, nullptr);
    editor->txtName()->setFocus();
    editor->txtName()->selectAll();
    Type(editor->txtName(), "After");
    // The reporter is installed first, so that the failing writes below have somewhere to be
    // announced. Two saves fail in a row, and one message is expected for both.
    SettingsProblems::Install();
    platform::Preferences::SetWriteFailureForTesting(true);
    editor->SaveWatcher();
    editor->SaveWatcher();
    platform::Preferences::SetWriteFailureForTesting(false);

    EXPECT_EQ(Names(), (Texts{"After"})) << "the change lives on in memory";
    EXPECT_TRUE(editor->ContentsChanged()) << "not reported as saved";
    // The event loop has to turn before the messages are counted, since the report is not expected
    // to be there when SaveWatcher returns.
    QCoreApplication::processEvents();
    ASSERT_EQ(env_.messages.size(), 1u);
    EXPECT_EQ(env_.messages[0].rfind("Orvanel could not save its settings.", 0), 0u);
    EXPECT_NE(env_.messages[0].find("No space left on device"), std::string::npos);

    // Writing works again here. The changed mark goes away once a save has reached the disk, which
    // the preferences file then confirms.
    editor->SaveWatcher();
    EXPECT_FALSE(editor->ContentsChanged());
    EXPECT_NE(testsupport::ReadFile(env_.PreferencesFile()).find("After"), std::string::npos);
}

TEST_F(WatcherEditorTest, ANewWatcherGetsAnIdOnItsFirstSaveAndIsAppendedOnce) {
    const int64_t existing = AddWatcher("Existing");
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    // An id of -1 marks a watcher that has never been saved.
    EXPECT_EQ(editor->xThisWatcher->UniqueID, -1);
    Type(editor->txtName(), "Fresh");
    editor->SaveWatcher();
    ASSERT_EQ(CoreAccessibility::xWatchers.size(), 2u);
    // This reference is good until the next save, which puts another object into the slot. All
    // reads through it therefore come before the second SaveWatcher.
    const WindowWatcherTVX& saved = *CoreAccessibility::xWatchers[1];
    EXPECT_GT(saved.UniqueID, existing);
    // The new id must also reach the editor's own copy. Without it, the second save would find no
    // matching entry and append the watcher again.
    EXPECT_EQ(editor->xThisWatcher->UniqueID, saved.UniqueID);
    EXPECT_EQ(saved.Name, "Fresh");
    EXPECT_EQ(saved.DuringEvents, (Codes{0, 4, 6}));
    EXPECT_EQ(saved.WindowTypes, (Codes{0}));

    editor->SaveWatcher();
    EXPECT_EQ(Names(), (Texts{"Existing", "Fresh"})) << "the second save replaces the first";
    EXPECT_EQ(list_.stores, 2);
}

TEST_F(WatcherEditorTest, AWatcherDeletedWhileItsEditorIsOpenComesBackAtTheEnd) {
    const int64_t id = AddWatcher("Doomed");
    AddWatcher("Other");
    wndWindowWatcher* editor = OpenExisting(id);
    ASSERT_NE(editor, nullptr);
    // This removes "Doomed", the first entry, behind the editor's back. The list is then Other,
    // Newer, and the save finds no entry with the editor's id, so it appends the watcher under its
    // old id instead of dropping the edits.
    CoreAccessibility::xWatchers.erase(CoreAccessibility::xWatchers.begin());
    AddWatcher("Newer");
    editor->SaveWatcher();
    EXPECT_EQ(Names(), (Texts{"Other", "Newer", "Doomed"}));
    EXPECT_EQ(CoreAccessibility::xWatchers.back()->UniqueID, id);
}

TEST_F(WatcherEditorTest, EditingAWatcherWithAnOpenEditorFrontsThatEditor) {
    const int64_t id = AddWatcher("Shared");
    wndWindowWatcher* first = OpenExisting(id);
    ASSERT_NE(first, nullptr);
    Type(first->txtName(), "!");
    // Another window is put in front first, so that bringing the editor forward makes a visible
    // difference.
    auto* other = fw::Window::Create<fw::Window>();
    other->Show();
    ASSERT_EQ(fw::Window::OpenWindows().front(), other);

    // The call passes a fresh duplicate of the watcher, but the open editor has the same id and is
    // used instead. Its typed text must win over that duplicate.
    EXPECT_EQ(OpenExisting(id), first);
    EXPECT_EQ(Editors().size(), 1u);
    EXPECT_EQ(fw::Window::OpenWindows().front(), first);
    EXPECT_EQ(first->txtName()->Text(), "Shared!") << "unsaved changes stay";

    // Editors of new watchers never match one another.
    OpenNew();
    OpenNew();
    EXPECT_EQ(Editors().size(), 3u);
}

TEST_F(WatcherEditorTest, ClosingAChangedEditorAsksAndFollowsTheAnswer) {
    // The answers map to the dialog's buttons: Action saves and closes, Alternate closes without
    // saving, and Cancel keeps the editor open and unsaved.
    struct Case {
        Choice answer;
        bool closes;
        bool saves;
    };
    const std::vector<Case> cases = {
        {Choice::Action, true, true},
        {Choice::Alternate, true, false},
        {Choice::Cancel, false, false},
    };
    for (const Case& c : cases) {
        CoreAccessibility::xWatchers.clear();
        const int64_t id = AddWatcher("Kept");
        wndWindowWatcher* editor = OpenExisting(id);
        ASSERT_NE(editor, nullptr);
        Type(editor->txtName(), "!");
        // The counter lives as long as the fixture, so it is reset to count just what this close
        // stores.
        list_.stores = 0;

        fw::MessageDialogCapture capture;
        // The answer has to be lined up before Close, because Close asks the question and uses the
        // answer before it returns.
        capture.AnswerNext(c.answer);
        EXPECT_EQ(editor->Close(), c.closes);
        ASSERT_EQ(capture.Shown().size(), 1u);
        const fw::MessageDialog& shown = capture.Shown().front();
        EXPECT_EQ(shown.Message,
                  "Do you want to save the changes you made to the watcher "
                  "\"Kept!\"?")
            << "the name as typed";
        EXPECT_EQ(shown.Explanation, "Your changes will be lost if you don\u2019t save them.");
        EXPECT_EQ(shown.Icon, fw::MessageDialog::IconKind::Stop);
        EXPECT_EQ(shown.ActionButton.Caption, "&Save Changes");
        EXPECT_EQ(shown.AlternateButton.Caption, "&Discard Changes");
        EXPECT_EQ(shown.CancelButton.Caption, "Cancel");
        EXPECT_TRUE(shown.ActionButton.Visible && shown.AlternateButton.Visible &&
                    shown.CancelButton.Visible);

        EXPECT_EQ(Names(), (Texts{c.saves ? "Kept!" : "Kept"}));
        EXPECT_EQ(list_.stores, c.saves ? 1 : 0);
        // After Cancel the editor must be fully usable again. wMsg has to be empty, since a
        // question still held there makes further closes be refused. The second close discards the
        // changes, which also leaves no editor behind for the next case.
        if (!c.closes) {
            EXPECT_TRUE(editor->ContentsChanged());
            EXPECT_EQ(editor->wMsg, nullptr);
            EXPECT_TRUE(SaveEnabled(*editor));
            capture.AnswerNext(Choice::Alternate);
            EXPECT_TRUE(editor->Close()) << "the next close asks again";
            EXPECT_EQ(capture.Shown().size(), 2u);
        }
        // Qt frees a closed window through a deferred delete, which is carried out here so that no
        // old editor reaches the next pass.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Editors().empty());
    }
}

// Undo and Select All from the Edit menu act on the text field that has the focus, as their keys
// do.
TEST_F(WatcherEditorTest, EditMenuUndoAndSelectAllReachTheFocusedField) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    fw::TextField* name = editor->txtName();
    name->setFocus();
    ASSERT_EQ(editor->FocusedControl(), name);
    Type(name, "Mail");
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*::EditSelectAll(), editor));
    EXPECT_EQ(name->SelText(), "Mail");
    // A single undo takes back all four typed letters, not just the last one.
    EXPECT_TRUE(fw::MenuCommands::Dispatch(*::EditUndo(), editor));
    EXPECT_EQ(name->Text(), "");
}

// A title pattern still being typed in its row when the user saves or closes is what the user
// sees, so it is saved and counts as a change.
TEST_F(WatcherEditorTest, SaveAndCloseKeepATitlePatternStillBeingTyped) {
    struct Case {
        const char* label;
        bool newRow;  // typed into a row that Add opened, else into the existing row
        bool byClose;
    };
    const std::vector<Case> cases = {
        {"edited row, Save", false, false},
        {"edited row, close", false, true},
        {"added row, Save", true, false},
    };
    for (const Case& c : cases) {
        CoreAccessibility::xWatchers.clear();
        auto stored = std::make_shared<WindowWatcherTVX>();
        stored->OnlyAllowWindowsWithTitles = true;
        stored->WindowTitlesAllowOnly = {"Inbox"};
        wndWindowWatcher* editor = OpenExisting(AddWatcher(stored));
        ASSERT_NE(editor, nullptr);
        SidebarListbox& list = *editor->lstWindowTitlesAllowOnly();
        if (c.newRow) {
            // Raising the button's event directly opens a new row for editing without a mouse
            // click, while EditCell does the same for the row that is already there.
            editor->btnWindowTitlesAllowOnlyAdd()->Action.Raise(0, 0);
        } else {
            list.EditCell(0, 0);
        }
        // While a cell is being edited, its line edit is a child of the list's viewport. The text
        // set in it stays in that line edit and is not yet in the row, which is the state that
        // saving and closing have to cope with.
        auto* cell = list.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(cell, nullptr) << c.label;
        cell->setText(c.newRow ? "Untitled*" : "Inbox - Work");
        const Texts expected = c.newRow ? Texts{"Inbox", "Untitled*"} : Texts{"Inbox - Work"};

        if (c.byClose) {
            // Nothing else was edited, so the question appears only if the editor takes in the
            // open cell before it decides whether it has changes.
            fw::MessageDialogCapture capture;
            capture.AnswerNext(Choice::Action);
            EXPECT_TRUE(editor->Close()) << c.label;
            EXPECT_EQ(capture.Shown().size(), 1u) << c.label << ": the close asks first";
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_TRUE(fw::MenuCommands::Dispatch(*::FileSave(), editor)) << c.label;
            EXPECT_FALSE(editor->ContentsChanged()) << c.label;
            // Saving leaves the window open, so it is removed by hand before the next case opens
            // its own.
            delete editor;
        }
        ASSERT_EQ(CoreAccessibility::xWatchers.size(), 1u);
        EXPECT_EQ(CoreAccessibility::xWatchers[0]->WindowTitlesAllowOnly, expected) << c.label;
    }
}

TEST_F(WatcherEditorTest, TheQuestionNamesTheWatcherAsTypedAndRefusesFurtherCloses) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    Type(editor->txtName(), "Typed");
    fw::MessageDialogCapture capture;
    capture.AnswerNext(Choice::Cancel);
    EXPECT_FALSE(editor->Close());
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0].Message,
              "Do you want to save the changes you made to the watcher \"Typed\"?");

    // While the question is up, a further close is refused without a second question.
    editor->wMsg = std::make_unique<fw::MessageDialog>();
    EXPECT_FALSE(editor->CloseForQuit());
    EXPECT_EQ(capture.Shown().size(), 1u);
    EXPECT_TRUE(editor->Visible());
}

TEST_F(WatcherEditorTest, TheApplicationButtonFillsBothMatchFieldsButNotWhileFilling) {
    wndWindowWatcher* editor = OpenNew();
    ASSERT_NE(editor, nullptr);
    int popUps = 0;
    // The hook stands in for the user's choice: the item's text is the application's name and its
    // value is the bundle id. The counter tells whether the menu was opened at all.
    fw::MenuItem::SetPopUpAnswerForTesting([&popUps](fw::MenuItem&) {
        ++popUps;
        return std::make_shared<fw::MenuItem>("Notes",
                                              fw::Variant(std::string("org.example.notes")));
    });
    // Raising the flag by hand puts the editor in the state it has while it copies a watcher into
    // its controls.
    editor->assigning_values = true;
    editor->btnShowOpenApps()->click();
    EXPECT_EQ(popUps, 0) << "a click raised by filling is ignored";
    editor->assigning_values = false;

    editor->btnShowOpenApps()->click();
    // The hook is global, so it is taken out right after use and cannot answer menus in later
    // tests.
    fw::MenuItem::SetPopUpAnswerForTesting(nullptr);
    EXPECT_EQ(popUps, 1);
    EXPECT_EQ(editor->txtMatchAppNameEnabled()->Text(), "Notes");
    EXPECT_EQ(editor->txtMatchAppBundleIDEnabled()->Text(), "org.example.notes");
    EXPECT_FALSE(editor->chkMatchAppNameEnabled()->Value()) << "the boxes stay as they were";
    EXPECT_TRUE(editor->ContentsChanged());
}

}  // namespace
