// The undoable text field's history, its Edit and Speech menu commands and its replacing.
#include "ui/text/TextFieldUndo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fw/Application.h"
#include "fw/MenuCommands.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "support/TestEnv.h"
#include "ui/text/DateFieldTVX.h"
#include "ui/window/ControlWalksTVX.h"

namespace {

// The name is what FindItem and the tests look an item up by. Automatic enabling is off, so the
// state the tests read comes from the enabling pass.
std::shared_ptr<fw::MenuItem> Item(const std::string& text, const std::string& name,
                                   const std::string& shortcut = "") {
    auto item = std::make_shared<fw::MenuItem>(text);
    item->SetName(name);
    item->SetAutoEnable(false);
    item->SetShortcut(shortcut);
    return item;
}

// The Edit menu items the field works with, under the application's names.
std::shared_ptr<fw::MenuItem> EditMenuBar() {
    auto root = std::make_shared<fw::MenuItem>();
    auto edit = Item("Edit", "EditMenu");
    edit->SetAutoEnable(true);
    // The first entry spells out std::tuple because the list's element type is deduced from it;
    // the plain braces after it are converted to that type. Only Undo has a shortcut, the one the
    // undo key test dispatches.
    for (const auto& [text, name, keys] : {std::tuple{"Undo", "EditUndo", "Ctrl+Z"},
                                           {"Cut", "EditCut", ""},
                                           {"Copy", "EditCopy", ""},
                                           {"Paste", "EditPaste", ""},
                                           {"Delete", "EditClear", ""},
                                           {"Select All", "EditSelectAll", ""},
                                           {"Start Speaking", "SpeechStartSpeaking", ""},
                                           {"Stop Speaking", "SpeechStopSpeaking", ""}}) {
        edit->Append(Item(text, name, keys));
    }
    root->Append(edit);
    return root;
}

class TextFieldUndoTest : public ::testing::Test {
protected:
    // The application and the window share one menu bar, so the items the tests look up are the
    // ones the commands run through. The handlers are attached before the open event. The focus is
    // asserted because the menu commands are meant to reach this field.
    void SetUp() override {
        app.SetMenuBar(bar);
        window = fw::Window::Create<fw::Window>();
        window->SetMenuBar(bar);
        window->Show();
        QApplication::setActiveWindow(window);
        field = new TextFieldUndo(*window);
        field->TextChange.Handle([this] { heard.push_back("TextChange " + field->Text()); });
        field->Action.Handle([this] { heard.push_back("Action"); });
        field->RaiseOpen();
        field->SetFocus();
        ASSERT_EQ(window->FocusedControl(), field);
    }
    void TearDown() override { testsupport::CloseAllWindows(); }

    // The enabling pass runs on every call, so the answer fits the field's present text, selection
    // and focus and not the state at an earlier check.
    bool Enabled(const std::string& name) {
        fw::MenuCommands::RunEnablingPass(*bar, window);
        return bar->FindItem(name)->Enabled();
    }
    // Dispatches without an enabling pass or a look at the item's state, so a test can also choose
    // a disabled command. The result says whether the command was handled, not whether the text
    // changed.
    bool Choose(const std::string& name) {
        return fw::MenuCommands::Dispatch(*bar->FindItem(name), window);
    }
    // Undoes while the Edit menu offers it; the number of steps taken.
    int UndoAll() {
        // The limit of 100 stops a history that keeps offering Undo from hanging the test; it lies
        // well above the 20 steps the field keeps.
        int steps = 0;
        while (Enabled("EditUndo") && steps < 100) {
            EXPECT_TRUE(Choose("EditUndo"));
            ++steps;
        }
        return steps;
    }
    // Qt's codes for letter keys equal the upper-case characters, so "a" is sent with the code of
    // "A" and the text "a". Each character is a change of its own and so an undo step of its own.
    void Type(const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }

    fw::Application app;
    std::shared_ptr<fw::MenuItem> bar = EditMenuBar();
    fw::Window* window = nullptr;
    TextFieldUndo* field = nullptr;
    // The events in the order they were raised. A TextChange entry holds the text at the moment
    // its handler ran.
    std::vector<std::string> heard;
};

// Typing 25 letters makes 25 changes. Undoing the 20 that are kept leaves the first five, "abcde",
// as the oldest text that can be reached.
TEST_F(TextFieldUndoTest, HistoryKeepsTheLastTwentyUndoSteps) {
    EXPECT_FALSE(Enabled("EditUndo"));  // a fresh field holds its text only
    Type("abcdefghijklmnopqrstuvwxy");
    ASSERT_EQ(field->Text(), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(UndoAll(), 20);
    EXPECT_EQ(field->Text(), "abcde");
    EXPECT_EQ(field->SelStart(), 5);  // the caret at the end
}

TEST_F(TextFieldUndoTest, CodeChangesAreCapturedUntilAReset) {
    field->SetText("one");
    field->SetText("two");
    EXPECT_TRUE(Enabled("EditUndo"));
    // A reset drops the earlier texts but keeps the present one as the new starting point, so
    // undoing "three" ends at "two" and not at the empty text.
    field->ResetHistory();
    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_EQ(field->LastText(), "two");
    field->SetText("three");
    EXPECT_EQ(UndoAll(), 1);
    EXPECT_EQ(field->Text(), "two");
}

// "ABC" takes the place of "abc" as the last text without adding a step, so a single undo goes
// from "ABC" straight back to the empty text.
TEST_F(TextFieldUndoTest, ACaseOnlyChangeIsNoUndoStepButStillAChange) {
    field->SetText("abc");
    field->SetText("ABC");
    EXPECT_EQ(heard, (std::vector<std::string>{"TextChange abc", "TextChange ABC"}));
    EXPECT_EQ(field->LastText(), "ABC");
    EXPECT_EQ(UndoAll(), 1);
    EXPECT_EQ(field->Text(), "");
}

// Read-only blocks the undoing, not the recording: the change made meanwhile can be undone once
// the field is writable again.
TEST_F(TextFieldUndoTest, AReadOnlyFieldRecordsChangesButDoesNotUndo) {
    field->SetReadOnly(true);
    field->SetText("x");
    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_TRUE(Choose("EditUndo"));  // handled all the same
    EXPECT_EQ(field->Text(), "x");
    field->SetReadOnly(false);
    EXPECT_EQ(UndoAll(), 1);
    EXPECT_EQ(field->Text(), "");
}

TEST_F(TextFieldUndoTest, APastedLineEndIsRemovedWithAnAction) {
    QApplication::clipboard()->setText("abc\r\n");
    field->paste();
    // Both TextChange handlers already see the text without its line end, although the text with
    // it still takes up an undo step of its own.
    EXPECT_EQ(field->Text(), "abc");
    EXPECT_EQ(field->SelStart(), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"TextChange abc", "Action", "TextChange abc"}));
    // Both the text with its line end and the text without it were recorded.
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(field->Text(), "");
}

// "\r\n" counts as one line end, but "\n\r" counts as two because the characters are not in that
// order. A line end inside the text, as in "a\rb", stays and raises no Action.
TEST_F(TextFieldUndoTest, EachTrailingLineEndIsRemovedWithItsOwnAction) {
    const struct {
        const char* text;
        int actions;
    } cases[] = {{"abc\r", 1}, {"abc\n", 1}, {"abc\r\n\r\n", 2}, {"abc\n\r", 2}, {"a\rb", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The field is emptied before the record is cleared, so the change made by emptying it is
        // not mixed up with the case's own events.
        field->SetText("");
        heard.clear();
        field->SetText(c.text);
        const std::string expected = c.actions == 0 ? c.text : "abc";
        EXPECT_EQ(field->Text(), expected);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Action"), c.actions);
    }
}

// A widget that accepts a ShortcutOverride keeps the key for itself and the menu shortcut does not
// fire. The field therefore has to leave it unaccepted, and must also do nothing when the key
// press reaches it directly.
TEST_F(TextFieldUndoTest, UndoKeysAreLeftToTheEditMenu) {
    field->SetText("one");
    field->SetText("two");
    QKeyEvent undoKeys(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    QApplication::sendEvent(field, &undoKeys);
    EXPECT_FALSE(undoKeys.isAccepted());
    // The text field's own undo would go back to "one" through its own record.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "\x1a");
    QApplication::sendEvent(field, &press);
    EXPECT_EQ(field->Text(), "two");
    EXPECT_TRUE(window->DispatchShortcut("Ctrl+Z"));
    EXPECT_EQ(field->Text(), "one");
}

TEST_F(TextFieldUndoTest, TheStandardContextMenuUndoesThroughTheFieldsHistory) {
    bool ownerAsked = false;
    // This handler would claim the request if it were asked; the flag staying false shows that the
    // field put up its standard menu without it.
    field->ConstructContextualMenu.Handle(
        [&](fw::MenuItem&, int64_t, int64_t) { return ownerAsked = true; });
    field->SetText("one");
    field->SetText("two");
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &request);
    EXPECT_FALSE(ownerAsked);
    QMenu* menu = field->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* undo = nullptr;
    // Captions may carry the shortcut after a tab, so only the part before it is compared, with
    // Qt's own translated captions. Redo must be gone, as the field's history goes backwards only.
    for (QAction* action : menu->actions()) {
        const QString caption = action->text().section('\t', 0, 0);
        EXPECT_NE(caption, QLineEdit::tr("&Redo"));
        if (caption == QLineEdit::tr("&Undo")) undo = action;
    }
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(field->Text(), "one");
    menu->close();
}

// Select All is off for an empty text and when the whole text is selected already; with "b" alone
// selected in "abc" it is on.
TEST_F(TextFieldUndoTest, SelectAllIsOfferedWhileSomethingIsLeftToSelect) {
    EXPECT_FALSE(Enabled("EditSelectAll"));
    field->SetText("abc");
    field->SetSelection(1, 1);
    EXPECT_TRUE(Enabled("EditSelectAll"));
    EXPECT_TRUE(Choose("EditSelectAll"));
    EXPECT_EQ(field->SelLength(), 3);
    EXPECT_FALSE(Enabled("EditSelectAll"));
}

// Cutting "b" gives "acd", pasting it at 3 gives "acdb", and clearing the first two gives "db".
// Copying changes no text, so these make three undo steps.
TEST_F(TextFieldUndoTest, ClipboardCommandsEditTheTextAsUndoableChanges) {
    field->SetText("abcd");
    field->ResetHistory();
    field->SetSelection(1, 1);
    EXPECT_TRUE(Choose("EditCut"));
    EXPECT_EQ(field->Text(), "acd");
    EXPECT_EQ(QApplication::clipboard()->text(), "b");
    field->SetSelection(3, 0);
    EXPECT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(field->Text(), "acdb");
    field->SetSelection(0, 2);
    EXPECT_TRUE(Choose("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "ac");
    EXPECT_TRUE(Choose("EditClear"));
    EXPECT_EQ(field->Text(), "db");
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(field->Text(), "abcd");
}

// Each replacement is an undo step of its own. With "a" replaced by "aa", searching the inserted
// text again would find a match every time and not end, so the search goes on behind it.
TEST_F(TextFieldUndoTest, ReplacingGoesThroughTheSelectionAndCanBeUndone) {
    const struct {
        const char* text;
        bool all;
        const char* find;
        const char* replacement;
        const char* expected;
        int steps;
    } cases[] = {
        {"aXa", true, "a", "aa", "aaXaa", 2},  // resumes after each inserted replacement
        {"AxA", true, "a", "b", "bxb", 2},     // the search ignores case
        {"aXa", false, "A", "b", "bXa", 1},
        {"abc", true, "", "z", "abc", 0},  // nothing to search for
        {"abc", true, "q", "z", "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.find);
        field->SetText(c.text);
        // Resetting here makes the setup text the oldest one, so UndoAll counts the replacements
        // alone and has to end at that text.
        field->ResetHistory();
        if (c.all) {
            field->StyleReplaceAll(c.find, c.replacement);
        } else {
            field->StyleReplace(c.find, c.replacement);
        }
        EXPECT_EQ(field->Text(), c.expected);
        EXPECT_EQ(UndoAll(), c.steps);
        EXPECT_EQ(field->Text(), c.text);
    }
    // The last case left "abc" in the field, so there is an "a" to replace and only the read-only
    // state holds it back.
    field->SetReadOnly(true);
    field->StyleReplaceAll("a", "b");
    field->StyleReplace("a", "b");
    EXPECT_EQ(field->Text(), "abc");
}

// The menu state is checked for one field at a time, so the focus moves to the date field before
// its history is checked.
TEST_F(TextFieldUndoTest, TheUndoResetWalkReachesFieldsAndDateFields) {
    auto* date = new DateFieldTVX(*window);
    date->RaiseOpen();
    field->SetText("changed");
    date->SetCurrentDate(std::make_shared<fw::Date>(2020, 1, 2));
    ControlWalksTVX::ResetUndo(*window);
    EXPECT_FALSE(Enabled("EditUndo"));
    date->SetFocus();
    EXPECT_FALSE(Enabled("EditUndo"));
}

// A speech command that writes each run's arguments, one per line, into a file.
class FakeSpeechCommand {
public:
    // PATH is set to the temporary directory alone, so a command looked up there finds this script
    // and not an installed one. The script appends, so the file collects the arguments of
    // successive runs.
    FakeSpeechCommand() : path_("PATH", dir_.Path().string()) {
        const auto script = dir_.Path() / "spd-say";
        testsupport::WriteFile(script,
                               "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Spoken().string() + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::filesystem::path Spoken() const { return dir_.Path() / "spoken"; }
    // Waits for the file to hold the lines (the command runs on its own).
    std::string WaitFor(const std::string& expected) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string seen;
        while (std::chrono::steady_clock::now() < deadline) {
            seen = testsupport::ReadFile(Spoken());
            if (seen == expected) break;
            QThread::msleep(20);
        }
        return seen;
    }

private:
    // The directory must be declared before the environment change, since members are initialised
    // in this order and path_ takes its value from dir_.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv path_;
};

// The "--" ends the options, so a text such as "-abcd" is spoken and not read as an option.
// Selecting 2 characters from position 2 speaks "bc"; an empty selection speaks everything.
// Stopping cancels and speaks a single space.
TEST_F(TextFieldUndoTest, SpeechSpeaksTheSelectionOrElseTheWholeText) {
    FakeSpeechCommand speech;
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));  // nothing to speak
    EXPECT_TRUE(Enabled("SpeechStopSpeaking"));
    field->SetText("-abcd");
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));

    field->SetSelection(2, 2);
    EXPECT_TRUE(Choose("SpeechStartSpeaking"));
    std::string expected = "--cancel\n--\nbc\n";
    // Waiting here before the next command keeps the runs in order in the shared file, which
    // `expected` follows by growing with each one.
    EXPECT_EQ(speech.WaitFor(expected), expected);
    field->SetSelection(0, 0);
    EXPECT_TRUE(Choose("SpeechStartSpeaking"));
    expected += "--cancel\n--\n-abcd\n";
    EXPECT_EQ(speech.WaitFor(expected), expected);
    EXPECT_TRUE(Choose("SpeechStopSpeaking"));
    expected += "--cancel\n--\n \n";
    EXPECT_EQ(speech.WaitFor(expected), expected);
}

// The field has text, so the missing command is the reason both items are off.
TEST_F(TextFieldUndoTest, SpeechStaysOffWithoutASpeechCommand) {
    testsupport::TempDir empty;
    testsupport::ScopedEnv path("PATH", empty.Path().string());
    field->SetText("abc");
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));
    EXPECT_FALSE(Enabled("SpeechStopSpeaking"));
    EXPECT_TRUE(Choose("SpeechStartSpeaking"));  // handled, though there is nobody to speak
}

}  // namespace
