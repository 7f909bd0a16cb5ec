// The undoable combo box: its history of whole texts, its contextual edit menu (enabling and
// commands), clicks and focus, and the unreported-change check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fw/MenuItem.h"
#include "fw/TextArea.h"
#include "fw/Window.h"
#include "support/FakeSpeech.h"
#include "support/TestEnv.h"
#include "ui/text/ComboBoxUndo.h"

namespace {

using testsupport::FakeSpeech;
using testsupport::ScopedEnv;
using States = std::map<std::string, bool>;

// The text area is there to take the focus away from the combo box and to give it back.
class ComboBoxUndoTest : public testing::Test {
protected:
    ComboBoxUndoTest() {
        window_->SetWidth(400);
        window_->SetHeight(200);
        combo_->SetBounds(10, 10, 250, 26);
        elsewhere_->SetBounds(10, 60, 200, 60);
        window_->RaiseOpen();
        window_->Show();
        // Qt gives the keyboard focus only to widgets of the active window, so the focus tests
        // depend on this.
        QApplication::setActiveWindow(window_);
    }
    ~ComboBoxUndoTest() override {
        // The installed answer captures this fixture, so it is removed before the fixture goes
        // away.
        fw::MenuItem::SetPopUpAnswerForTesting({});
        delete window_;
    }

    // A right click on the typed text; the menu shown answers with the item of that text, or
    // with none. The states of the menu's items are kept.
    void RightClick(const std::string& choice = "") {
        // The choice is captured by value because the answer stays installed after this call
        // returns.
        fw::MenuItem::SetPopUpAnswerForTesting(
            [this, choice](fw::MenuItem& menu) { return Answer(menu, choice); });
        QLineEdit* edit = combo_->lineEdit();
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        // The press goes to the inner line edit, where a real click on the text lands. sendEvent
        // returns after the event was handled, so the menu has been answered and shown_ is filled
        // by then.
        QApplication::sendEvent(edit, &press);
    }

    States MenuStates() {
        RightClick();
        return shown_;
    }

    // Blocked Qt signals keep the combo box from reporting this change. Its text then differs from
    // the last one it reported, until something makes it check.
    void SetUnreported(const std::string& text) {
        combo_->blockSignals(true);
        combo_->SetText(text);
        combo_->blockSignals(false);
    }

    std::shared_ptr<fw::MenuItem> Answer(fw::MenuItem& menu, const std::string& choice) {
        shown_.clear();
        std::shared_ptr<fw::MenuItem> chosen;
        // The walk also passes the menu itself, which is skipped, and it enters the submenu. Items
        // of both levels therefore land in one map under their texts.
        menu.Walk([&](fw::MenuItem& item) {
            if (item.IsSeparator() || &item == &menu) return;
            shown_[item.Text()] = item.Enabled();
            // A disabled item can be chosen as well, which lets a test show that its command then
            // does nothing.
            if (item.Text() == choice) chosen = item.shared_from_this();
        });
        return chosen;
    }

    // Members are initialised in the order of their declaration, so the window has to stand before
    // the two controls built on it.
    fw::Window* window_ = new fw::Window();
    ComboBoxUndo* combo_ = new ComboBoxUndo(*window_);
    fw::TextArea* elsewhere_ = new fw::TextArea(*window_);
    States shown_;
};

TEST_F(ComboBoxUndoTest, UndoStepsBackThroughTheEditsOneTextAtATime) {
    EXPECT_FALSE(MenuStates()["Undo"]);
    // Undo is disabled here and is chosen all the same; the text has to stay empty.
    RightClick("Undo");
    EXPECT_EQ(combo_->Text(), "");

    int changes = 0;
    combo_->TextChanged.Handle([&] { ++changes; });
    combo_->SetFocus();
    for (const char* key : {"a", "b", "C"}) {
        // The key code is the same for the three presses. What gets typed is the event's text,
        // which gives "abC".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, key);
        QApplication::sendEvent(combo_, &press);
    }
    EXPECT_EQ(combo_->Text(), "abC");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(MenuStates()["Undo"]);

    RightClick("Undo");
    EXPECT_EQ(combo_->Text(), "ab");
    // Undo puts the caret at the end of the restored text, here behind the two characters of "ab".
    // It also counts as a change, the fourth after three keys.
    EXPECT_EQ(combo_->SelStart(), 2);
    EXPECT_EQ(changes, 4);
    RightClick("Undo");
    // Two more steps go from "ab" to "a" and on to the empty text the combo box started with,
    // where the history ends.
    RightClick("Undo");
    EXPECT_EQ(combo_->Text(), "");
    EXPECT_FALSE(MenuStates()["Undo"]);
}

TEST_F(ComboBoxUndoTest, HistoryKeepsTheLastTwentyOneTexts) {
    // With the empty text at the start, 26 texts pass through the history. The last 21 have 5 to
    // 25 characters, so 20 undos lead from 25 characters back to 5.
    for (int i = 1; i <= 25; ++i) combo_->SetText(std::string(i, 'x'));
    int undos = 0;
    while (MenuStates()["Undo"]) {
        RightClick("Undo");
        ++undos;
    }
    EXPECT_EQ(undos, 20);
    EXPECT_EQ(combo_->Text(), "xxxxx");
}

TEST_F(ComboBoxUndoTest, MenuEnablingFollowsSelectionClipboardAndText) {
    struct Case {
        const char* text;
        int start, length;
        const char* clipboard;
        States expected;
    };
    FakeSpeech speech;
    // The cases are an empty combo box, a caret without a selection, and a fully selected text.
    // Select All is off in the last one because nothing is left to select.
    for (const Case& c : {
             Case{"",
                  0,
                  0,
                  "",
                  {{"Cut", false},
                   {"Copy", false},
                   {"Paste", false},
                   {"Delete", false},
                   {"Select All", false},
                   {"Start Speaking", false},
                   {"Stop Speaking", true}}},
             Case{"word",
                  2,
                  0,
                  "clip",
                  {{"Cut", false},
                   {"Copy", false},
                   {"Paste", true},
                   {"Delete", false},
                   {"Select All", true},
                   {"Start Speaking", true},
                   {"Stop Speaking", true}}},
             Case{"word",
                  0,
                  4,
                  "",
                  {{"Cut", true},
                   {"Copy", true},
                   {"Paste", false},
                   {"Delete", true},
                   {"Select All", false},
                   {"Start Speaking", true},
                   {"Stop Speaking", true}}},
         }) {
        SCOPED_TRACE(c.text);
        combo_->SetText(c.text);
        combo_->SetSelection(c.start, c.length);
        if (*c.clipboard) {
            QApplication::clipboard()->setText(c.clipboard);
        } else {
            QApplication::clipboard()->clear();
        }
        States states = MenuStates();
        // Undo depends on the texts that earlier cases left in the history, and Speech is the
        // title of the submenu. Both are dropped so that the rest can be compared as a whole map.
        states.erase("Undo");
        states.erase("Speech");
        EXPECT_EQ(states, c.expected);
    }
}

TEST_F(ComboBoxUndoTest, WithoutASpeechCommandTheSpeechItemsAreDisabled) {
    // The speech command is looked up through PATH, so a folder that does not exist leaves none to
    // be found.
    ScopedEnv noCommand("PATH", "/nonexistent");
    combo_->SetText("words");
    States states = MenuStates();
    EXPECT_FALSE(states["Start Speaking"]);
    EXPECT_FALSE(states["Stop Speaking"]);
}

TEST_F(ComboBoxUndoTest, EditCommandsWorkOnTheSelection) {
    struct Case {
        const char* command;
        int start, length;
        const char* text;
        // A negative caret skips the checks of caret and selection.
        int caret;
        const char* clipboard;
    };
    // Cut at 4 with length 4 takes "two " and leaves "one three". Paste over the three characters
    // of "two" puts the caret at 4 + 6 = 10. Delete leaves the clipboard as it was.
    for (const Case& c : {
             Case{"Cut", 4, 4, "one three", 4, "two "},
             Case{"Copy", 4, 4, "one two three", -1, "two "},
             Case{"Paste", 4, 3, "one PASTED three", 10, "PASTED"},
             Case{"Paste", 0, 0, "PASTEDone two three", 6, "PASTED"},
             Case{"Delete", 0, 4, "two three", 0, "PASTED"},
         }) {
        SCOPED_TRACE(c.command);
        // Cut and Copy overwrite the clipboard, so it is filled again for each case.
        QApplication::clipboard()->setText("PASTED");
        combo_->SetText("one two three");
        combo_->SetSelection(c.start, c.length);
        RightClick(c.command);
        EXPECT_EQ(combo_->Text(), c.text);
        if (c.caret >= 0) {
            EXPECT_EQ(combo_->SelStart(), c.caret);
            EXPECT_EQ(combo_->SelLength(), 0);
        }
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard);
    }
    combo_->SetText("one two three");
    combo_->SetSelection(2, 1);
    RightClick("Select All");
    EXPECT_EQ(combo_->SelStart(), 0);
    EXPECT_EQ(combo_->SelLength(), 13);
}

TEST_F(ComboBoxUndoTest, SpeechSpeaksExactlyTheSelectionOrTheWholeText) {
    FakeSpeech speech;
    combo_->SetText("say -this");
    combo_->SetSelection(4, 5);
    RightClick("Start Speaking");
    // Each argument of the command is shown in brackets. The "--" ends the options; without it the
    // selected "-this" would be read as an option instead of as text.
    EXPECT_EQ(speech.Spoken(1), "[--cancel][--][-this]\n");
    // Without a selection the whole text is spoken. The record keeps growing, so the expected
    // string repeats the earlier lines.
    combo_->SetSelection(0, 0);
    RightClick("Start Speaking");
    EXPECT_EQ(speech.Spoken(2), "[--cancel][--][-this]\n[--cancel][--][say -this]\n");
    RightClick("Stop Speaking");
    // Stopping is done by cancelling the current speech and speaking a single space.
    EXPECT_EQ(speech.Spoken(3),
              "[--cancel][--][-this]\n[--cancel][--][say -this]\n[--cancel][--][ ]\n");
}

TEST_F(ComboBoxUndoTest, ClicksTakeTheFocusAndContextualClicksStayWithTheControl) {
    std::vector<std::pair<int64_t, int64_t>> ownerClicks;
    combo_->MouseDown.Handle([&](int64_t x, int64_t y) {
        ownerClicks.emplace_back(x, y);
        return false;
    });
    // The focus starts elsewhere, so that the click alone can have brought it to the combo box.
    elsewhere_->SetFocus();
    combo_->SetText("kept");
    RightClick();
    EXPECT_TRUE(combo_->HasFocus());
    // A contextual click opens the menu and is not passed on to the MouseDown handler, unlike the
    // left click below.
    EXPECT_TRUE(ownerClicks.empty());
    EXPECT_EQ(combo_->Text(), "kept");

    elsewhere_->SetFocus();
    QLineEdit* edit = combo_->lineEdit();
    const QPointF at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(combo_->HasFocus());
    // The press is given in the line edit's coordinates, but the handler hears it in those of the
    // combo box, so the expected point is mapped.
    const QPoint inCombo = edit->mapTo(combo_, QPoint(4, 4));
    EXPECT_EQ(ownerClicks, (std::vector<std::pair<int64_t, int64_t>>{{inCombo.x(), inCombo.y()}}));
}

TEST_F(ComboBoxUndoTest, KeyboardContextMenuOffersTheSameCommands) {
    combo_->SetText("all of it");
    combo_->SetSelection(0, 0);
    fw::MenuItem::SetPopUpAnswerForTesting(
        [this](fw::MenuItem& menu) { return Answer(menu, "Select All"); });
    // A menu asked for by keyboard reaches the combo box itself, not its line edit, and so takes
    // another way in than the right click.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), QPoint(4, 4));
    QApplication::sendEvent(combo_, &request);
    EXPECT_TRUE(shown_["Select All"]);
    EXPECT_EQ(combo_->SelLength(), 9);
}

TEST_F(ComboBoxUndoTest, LosingTheFocusReportsAnUnreportedChangeFirst) {
    std::vector<std::string> heard;
    combo_->TextChanged.Handle([&] { heard.push_back("TextChanged " + combo_->Text()); });
    combo_->LostFocus.Handle([&] { heard.push_back("LostFocus"); });
    combo_->SetText("before");
    combo_->SetFocus();
    SetUnreported("after");
    // On losing the focus the combo box compares its text with the last one it knows and reports
    // the difference before LostFocus.
    elsewhere_->SetFocus();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"TextChanged before", "TextChanged after", "LostFocus"}));
    // The late report also entered "after" into the history, so one undo leads back to "before".
    RightClick("Undo");
    EXPECT_EQ(combo_->Text(), "before");

    heard.clear();
    combo_->SetFocus();
    // The check ignores case: "BEFORE" against "before" is no change, so LostFocus comes alone.
    SetUnreported("BEFORE");
    elsewhere_->SetFocus();
    EXPECT_EQ(heard, (std::vector<std::string>{"LostFocus"}));
}

TEST_F(ComboBoxUndoTest, AddRowWithTagTagsTheNewLastRow) {
    combo_->AddRowWithTagTVX("first", fw::Variant(int64_t{7}));
    combo_->AddRowWithTagTVX("second", fw::Variant("two"));
    ASSERT_EQ(combo_->ListCount(), 2);
    EXPECT_EQ(combo_->RowTag(0).Int64Value(), 7);
    EXPECT_EQ(combo_->RowTag(1).StringValue(), "two");
    EXPECT_EQ(combo_->List(1), "second");
}

}  // namespace
