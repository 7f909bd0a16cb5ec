// The undoable text area: the text view's own undo and find panel on a multi-line editable
// area, the one-snapshot history of a single-line area, line ends, key filters, validation,
// focus, double-clicks, the Edit and Speech commands and the text operations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuBarMain.h"
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/MenuCommands.h"
#include "fw/MenuItem.h"
#include "fw/Window.h"
#include "support/FakeSpeech.h"
#include "support/TestEnv.h"
#include "support/WidgetInput.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextAreaUndoFindPanel.h"

namespace {

using testsupport::FakeSpeech;
using testsupport::ScopedEnv;
using testsupport::SendKey;

// Holds an application with its menu bar, a window that shares that bar, and a second text area
// that takes the focus away from the one under test. Menu tests go through Enabled, which runs the
// enabling pass, and Choose, which sends the command; the two are independent, so a command can be
// sent while its item is disabled.
class TextAreaUndoTest : public testing::Test {
protected:
    TextAreaUndoTest() {
        // The bar must be set before Item can look anything up, and the window gets the same bar
        // so that both work on the same items.
        app_.SetMenuBar(std::make_shared<MenuBarMain>());
        // Undo enables itself in the application's bar; here the area alone decides.
        Item("EditUndo")->SetAutoEnable(false);
        window_->SetMenuBar(app_.MenuBar());
        window_->SetWidth(400);
        window_->SetHeight(300);
        elsewhere_->SetBounds(10, 200, 100, 40);
    }
    ~TextAreaUndoTest() override {
        // The clock source is global: an empty function takes back what SetTicks installed, so
        // that the next test does not inherit a frozen time. The window is deleted in this body
        // because app_ is destroyed right after it.
        fw::SetMicrosecondsSourceForTesting({});
        delete window_;
    }

    // The line mode is set before the text, so the text already arrives under the rules of that
    // mode.
    TextAreaUndo* NewArea(bool multiLine, const std::string& text = "") {
        auto* area = new TextAreaUndo(*window_);
        area->SetBounds(10, 10, 300, 150);
        area->SetMultiLine(multiLine);
        area->SetText(text);
        return area;
    }

    void Open() { window_->RaiseOpen(); }

    // HasFocus needs an active window, so showing and activating come first. The assertion is
    // fatal only for this helper: a test goes on after it fails.
    void Focus(fw::Control& control) {
        window_->Show();
        QApplication::setActiveWindow(window_);
        control.SetFocus();
        ASSERT_TRUE(control.HasFocus());
    }

    std::shared_ptr<fw::MenuItem> Item(const std::string& name) {
        return app_.MenuBar()->FindItem(name);
    }

    bool Enabled(const std::string& name) {
        fw::MenuCommands::RunEnablingPass(*app_.MenuBar(), window_);
        return Item(name)->Enabled();
    }

    bool Choose(const std::string& name) {
        return fw::MenuCommands::Dispatch(*Item(name), window_);
    }

    static void Type(QWidget* widget, const std::string& text) {
        // Qt's codes for letters equal their capital code points, so "a" is sent with the code of
        // "A" while the text keeps its case.
        for (const QChar c : QString::fromStdString(text)) {
            SendKey(widget, Qt::Key(c.toUpper().unicode()), QString(c));
        }
    }

    static void Click(TextAreaUndo& area) { testsupport::Click(area.viewport(), 5, 5); }

    // A tick is a sixtieth of a second. The extra microsecond guards against rounding down: 1061
    // ticks are 17683333.3 microseconds, and 17683333 whole ones make just under 1061 ticks.
    static void SetTicks(int64_t ticks) {
        fw::SetMicrosecondsSourceForTesting([ticks] { return ticks * 1e6 / 60 + 1; });
    }

    fw::Application app_;
    fw::Window* window_ = new fw::Window();
    fw::TextArea* elsewhere_ = new fw::TextArea(*window_);
};

TEST_F(TextAreaUndoTest, MultiLineEditableAreaUndoesThroughTheTextViewsOwnStack) {
    TextAreaUndo* area = NewArea(true, "start");
    Open();
    Focus(*area);
    // The text set by the program is no undo step, so there is nothing to undo until a key is
    // typed.
    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_TRUE(Enabled("EditFind"));
    EXPECT_TRUE(Enabled("FindNext"));
    EXPECT_TRUE(Enabled("FindPrevious"));

    area->moveCursor(QTextCursor::End);
    Type(area, "ed");
    EXPECT_EQ(area->Text(), "started");
    EXPECT_TRUE(Enabled("EditUndo"));
    EXPECT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(area->Text(), "start");
    EXPECT_FALSE(Enabled("EditUndo"));
}

TEST_F(TextAreaUndoTest, MultiLineReadOnlyAreaGetsNeitherUndoNorFind) {
    TextAreaUndo* area = NewArea(true, "fixed");
    area->SetReadOnly(true);
    Open();
    Focus(*area);
    // The area is writable for one keystroke, which leaves something undoable behind; the disabled
    // item below therefore comes from read-only and not from an empty undo stack.
    area->SetReadOnly(false);
    area->moveCursor(QTextCursor::End);
    Type(area, "!");
    area->SetReadOnly(true);

    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_FALSE(Enabled("EditFind"));
    EXPECT_FALSE(Enabled("FindNext"));
    // Choose returns true because the command is taken, but nothing is done: the text stays and no
    // find panel is created.
    EXPECT_TRUE(Choose("EditUndo"));
    EXPECT_TRUE(Choose("EditFind"));
    EXPECT_EQ(area->Text(), "fixed!");
    EXPECT_EQ(area->FindPanel(), nullptr);
    EXPECT_EQ(area->LastText(), "");
}

TEST_F(TextAreaUndoTest, SingleLineAreaKeepsOneSnapshotAndNeverUndoes) {
    TextAreaUndo* area = NewArea(false, "first");
    Open();
    EXPECT_EQ(area->LastText(), "first");
    Focus(*area);
    area->moveCursor(QTextCursor::End);
    // Neither typing nor SetText touches the snapshot "first"; ResetHistory replaces it, but not
    // while DisableUndo is set, so "third" does not get in.
    Type(area, "ly");
    area->SetText("second");

    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_FALSE(Enabled("EditFind"));
    EXPECT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(area->Text(), "second");
    EXPECT_EQ(area->LastText(), "first");

    area->ResetHistory();
    EXPECT_EQ(area->LastText(), "second");
    EXPECT_FALSE(Enabled("EditUndo"));

    area->DisableUndo = true;
    area->SetText("third");
    area->ResetHistory();
    EXPECT_EQ(area->LastText(), "second");
}

TEST_F(TextAreaUndoTest, MultiLineAreaHasNoHistoryOfItsOwn) {
    TextAreaUndo* area = NewArea(true, "text");
    Open();
    area->ResetHistory();
    EXPECT_EQ(area->LastText(), "");
}

TEST_F(TextAreaUndoTest, PastedTrailingLineEndsAreRemovedOneActionEach) {
    struct Case {
        const char* pasted;
        int actions;
    };
    // A \r\n pair counts as one line end, so "abc\r\n\r\n" gives two actions and not four.
    for (const Case& c : {Case{"abc\r\n", 1}, Case{"abc\r", 1}, Case{"abc\n", 1},
                          Case{"abc\r\n\r\n", 2}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.pasted);
        TextAreaUndo* area = NewArea(false);
        Open();
        Focus(*area);
        int actions = 0;
        int changes = 0;
        area->Action.Handle([&] { ++actions; });
        area->TextChange.Handle([&] { ++changes; });
        QApplication::clipboard()->setText(c.pasted);
        EXPECT_TRUE(Choose("EditPaste"));
        EXPECT_EQ(area->Text(), "abc");
        EXPECT_EQ(area->SelStart(), 3);
        EXPECT_EQ(area->ScrollPosition(), 0);
        EXPECT_EQ(actions, c.actions);
        // The paste itself is one change and each removed line end another, for example 2 + 1 = 3
        // for two line ends.
        EXPECT_EQ(changes, c.actions + 1);
        delete area;
    }
}

TEST_F(TextAreaUndoTest, MultiLineAreaKeepsLineEndsAndRaisesNoAction) {
    TextAreaUndo* area = NewArea(true);
    Open();
    int actions = 0;
    int changes = 0;
    area->Action.Handle([&] { ++actions; });
    area->TextChange.Handle([&] { ++changes; });
    area->SetText("abc\n");
    EXPECT_EQ(changes, 1);
    area->moveCursor(QTextCursor::End);
    SendKey(area, Qt::Key_Return, "\r");
    EXPECT_EQ(area->Text(), "abc\n\n");
    EXPECT_EQ(actions, 0);
    EXPECT_GE(changes, 2);
}

TEST_F(TextAreaUndoTest, SingleLineReturnAndEnterRaiseActionAndReachTheArea) {
    TextAreaUndo* area = NewArea(false, "abc");
    Open();
    int actions = 0;
    std::vector<std::string> keys;
    area->Action.Handle([&] { ++actions; });
    area->KeyDown.Handle([&](const std::string& key) {
        keys.push_back(key);
        return false;
    });
    // The keypad's Enter carries \x03, yet the KeyDown handler is expected to get "\r" for it, the
    // same as for Return.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\x03");
    QApplication::sendEvent(area, &enter);
    SendKey(area, Qt::Key_Return, "\r");
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"\r", "\r"}));
    EXPECT_EQ(area->Text(), "abc");

    // A handler that returns true claims the key, so Return raises no Action and "x" is not
    // inserted.
    area->KeyDown.Handle([](const std::string&) { return true; });
    SendKey(area, Qt::Key_Return, "\r");
    Type(area, "x");
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(area->Text(), "abc");
}

TEST_F(TextAreaUndoTest, NumberAndCurrencyModesFilterTypedKeys) {
    enum Mode { Currency, Number, NumberNegative, NumberDecimal, Plain };
    struct Case {
        Mode mode;
        const char* before;
        int caret;
        const char* typed;
        const char* after;
    };
    // Currency lets digits and a single point through and refuses the sign. In the number modes
    // the point needs NumberFieldAllowDecimal, and the minus needs NumberFieldAllowNegative with
    // the caret at 0: "5" turns into "-5" at caret 0 but stays "5" at caret 1.
    for (const Case& c : {
             Case{Currency, "", 0, "12.5", "12.5"},
             Case{Currency, "12.5", 4, ".", "12.5"},
             Case{Currency, "12", 0, "-", "12"},
             Case{Currency, "12", 2, "a,+", "12"},
             Case{Number, "", 0, "7.-", "7"},
             Case{NumberDecimal, "1", 1, ".5.", "1.5"},
             Case{NumberNegative, "5", 0, "-", "-5"},
             Case{NumberNegative, "5", 1, "-", "5"},
             Case{NumberNegative, "-5", 0, "-", "--5"},
             Case{NumberNegative, "5", 0, "+", "5"},
             Case{Plain, "", 0, "a-+.", "a-+."},
         }) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        TextAreaUndo* area = NewArea(false, c.before);
        area->CurrencyField = c.mode == Currency;
        area->NumberField = c.mode != Currency && c.mode != Plain;
        area->NumberFieldAllowNegative = c.mode == NumberNegative;
        area->NumberFieldAllowDecimal = c.mode == NumberDecimal;
        area->SetSelection(c.caret, 0);
        Type(area, c.typed);
        EXPECT_EQ(area->Text(), c.after);
        delete area;
    }
}

TEST_F(TextAreaUndoTest, ControlKeysPassInEveryMode) {
    TextAreaUndo* area = NewArea(false, "123");
    area->CurrencyField = true;
    area->moveCursor(QTextCursor::End);
    SendKey(area, Qt::Key_Backspace, "\b");
    EXPECT_EQ(area->Text(), "12");
    SendKey(area, Qt::Key_Left, "");
    SendKey(area, Qt::Key_Backspace, "\b");
    EXPECT_EQ(area->Text(), "2");
}

TEST_F(TextAreaUndoTest, LosingTheFocusValidatesTheModes) {
    struct Case {
        bool currency, allowNegative, allowDecimal, allowEmpty;
        const char* text;
        const char* validated;
    };
    // Currency is written with two decimals, and text without a number gives 0.00. Without
    // decimals the value is rounded down: "-3.7" first loses its sign and 3.7 gives 3, while -2.5
    // with the sign allowed gives -3. With decimals at most two places remain, "4.256x" becoming
    // 4.26. An empty number field turns into 0 unless NumberFieldAllowEmpty is set.
    for (const Case& c : {
             Case{true, false, false, false, "12.5", "12.50"},
             Case{true, false, false, false, "", "0.00"},
             Case{true, false, false, false, "abc", "0.00"},
             Case{false, false, false, false, "-3.7", "3"},
             Case{false, true, true, false, "-2.5", "-2.5"},
             Case{false, true, false, false, "-2.5", "-3"},
             Case{false, false, true, false, "4.256x", "4.26"},
             Case{false, false, false, true, "", ""},
             Case{false, false, false, false, "", "0"},
         }) {
        SCOPED_TRACE(c.text);
        TextAreaUndo* area = NewArea(false, c.text);
        area->CurrencyField = c.currency;
        area->NumberField = !c.currency;
        area->NumberFieldAllowNegative = c.allowNegative;
        area->NumberFieldAllowDecimal = c.allowDecimal;
        area->NumberFieldAllowEmpty = c.allowEmpty;
        Focus(*area);
        int lost = 0;
        // The check sits inside the handler because validation must be finished before the owner
        // hears of the lost focus.
        area->LostFocus.Handle([&] {
            EXPECT_EQ(area->Text(), c.validated);
            ++lost;
        });
        elsewhere_->SetFocus();
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(area->Text(), c.validated);
        delete area;
    }
}

TEST_F(TextAreaUndoTest, PlainAreaIsNotValidated) {
    TextAreaUndo* area = NewArea(true, " 12.5 apples");
    area->ValidateFieldTVX();
    EXPECT_EQ(area->Text(), " 12.5 apples");
}

TEST_F(TextAreaUndoTest, LosingTheFocusCollapsesTheSelectionUnlessKept) {
    TextAreaUndo* area = NewArea(true, "hello world");
    Open();
    Focus(*area);
    area->SetSelection(6, 5);
    elsewhere_->SetFocus();
    // The caret stays at the start of the old selection, 6, not at its end, 11.
    EXPECT_EQ(area->SelStart(), 6);
    EXPECT_EQ(area->SelLength(), 0);

    area->SetKeepSelectionOnLosingFocus(true);
    area->SetFocus();
    area->SetSelection(0, 5);
    elsewhere_->SetFocus();
    EXPECT_EQ(area->SelStart(), 0);
    EXPECT_EQ(area->SelLength(), 5);
}

TEST_F(TextAreaUndoTest, DoubleClicksComeFromMouseDownsAtMostSixtyTicksApart) {
    TextAreaUndo* area = NewArea(true, "text");
    Open();
    int doubles = 0;
    area->DoubleClick.Handle([&](int64_t, int64_t) { ++doubles; });

    SetTicks(1000);
    Click(*area);
    // 61 ticks after the first press is one too many; this press then counts as a first one, and
    // the press at 1121, 60 ticks later, completes the pair.
    SetTicks(1061);
    Click(*area);
    EXPECT_EQ(doubles, 0);
    SetTicks(1121);
    Click(*area);
    EXPECT_EQ(doubles, 1);
    // The -1 forgets the finished pair. Otherwise the press at 1122, one tick later, would count
    // as another double-click.
    EXPECT_EQ(area->LastMouseDownTicks, -1);
    SetTicks(1122);
    Click(*area);
    EXPECT_EQ(doubles, 1);

    // The press at 1122 is a fresh first one, so 1123 would complete a pair if the handler did not
    // claim it by returning true.
    area->MouseDown.Handle([](int64_t, int64_t) { return true; });
    SetTicks(1123);
    Click(*area);
    EXPECT_EQ(doubles, 1);
}

TEST_F(TextAreaUndoTest, SelectAllIsEnabledOnlyWhenThereIsMoreToSelect) {
    TextAreaUndo* area = NewArea(true);
    Open();
    Focus(*area);
    EXPECT_FALSE(Enabled("EditSelectAll"));
    area->SetText("some text");
    area->SetSelection(0, 4);
    EXPECT_TRUE(Enabled("EditSelectAll"));
    EXPECT_TRUE(Choose("EditSelectAll"));
    EXPECT_EQ(area->SelLength(), 9);
    EXPECT_FALSE(Enabled("EditSelectAll"));
}

TEST_F(TextAreaUndoTest, SingleLineCutAndDeleteEditTheSelectionUnlessReadOnly) {
    TextAreaUndo* area = NewArea(false, "one two three");
    Open();
    Focus(*area);
    area->SetSelection(4, 4);
    EXPECT_TRUE(Choose("EditCut"));
    EXPECT_EQ(area->Text(), "one three");
    EXPECT_EQ(QApplication::clipboard()->text(), "two ");
    area->SetSelection(0, 4);
    EXPECT_TRUE(Choose("EditClear"));
    EXPECT_EQ(area->Text(), "three");

    area->SetReadOnly(true);
    area->SetSelection(0, 2);
    EXPECT_TRUE(Choose("EditCut"));
    EXPECT_TRUE(Choose("EditClear"));
    EXPECT_EQ(area->Text(), "three");
}

TEST_F(TextAreaUndoTest, MultiLineCommandsAreTheTextViewsOwn) {
    TextAreaUndo* area = NewArea(true, "one two three");
    Open();
    Focus(*area);
    area->SetSelection(4, 4);
    EXPECT_TRUE(Choose("EditCut"));
    EXPECT_EQ(area->Text(), "one three");
    area->SetSelection(0, 4);
    EXPECT_TRUE(Choose("EditClear"));
    EXPECT_EQ(area->Text(), "three");
    // EditClear does not touch the clipboard, so the paste brings back the "two " from the cut, at
    // the caret left at 0.
    EXPECT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(area->Text(), "two three");
    EXPECT_TRUE(Choose("EditUndo"));
    EXPECT_EQ(area->Text(), "three");
}

TEST_F(TextAreaUndoTest, FindPanelFindsForwardAndBackwardGoingRound) {
    TextAreaUndo* area = NewArea(true, "Cat and cat and CAT");
    Open();
    Focus(*area);
    EXPECT_TRUE(Choose("EditFind"));
    TextAreaUndoFindPanel* panel = area->FindPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    // Searching starts from the caret. The matches stand at 0, 8 and 16, whatever their case:
    // Return finds 0, then FindNext goes to 8, 16 and round to 0, and FindPrevious round to 16.
    area->SetSelection(0, 0);
    const auto selection = [area] { return std::pair{area->SelStart(), area->SelLength()}; };
    auto* field = panel->findChild<QLineEdit*>();
    Type(field, "cat");
    SendKey(field, Qt::Key_Return, "\r");
    EXPECT_EQ(selection(), (std::pair<int64_t, int64_t>{0, 3}));
    EXPECT_TRUE(Choose("FindNext"));
    EXPECT_EQ(selection(), (std::pair<int64_t, int64_t>{8, 3}));
    Choose("FindNext");
    Choose("FindNext");
    EXPECT_EQ(selection(), (std::pair<int64_t, int64_t>{0, 3}));
    Choose("FindPrevious");
    EXPECT_EQ(selection(), (std::pair<int64_t, int64_t>{16, 3}));

    panel->SetSearchText("dog");
    // A search without a match leaves the selection where it was and reports the failure in the
    // status text.
    EXPECT_FALSE(panel->FindNext());
    EXPECT_EQ(selection(), (std::pair<int64_t, int64_t>{16, 3}));
    EXPECT_EQ(panel->Status(), "Not found");
    SendKey(field, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(TextAreaUndoTest, SpeechItemsNeedASpeechCommand) {
    // With PATH pointing at a directory that does not exist no speech command is found, so even
    // the text "words" does not enable the items; choosing one is still taken.
    ScopedEnv noCommand("PATH", "/nonexistent");
    TextAreaUndo* area = NewArea(true, "words");
    Open();
    Focus(*area);
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));
    EXPECT_FALSE(Enabled("SpeechStopSpeaking"));
    EXPECT_TRUE(Choose("SpeechStartSpeaking"));
}

TEST_F(TextAreaUndoTest, SpeechSpeaksTheSelectionOrTheWholeTextInterrupting) {
    FakeSpeech speech;
    TextAreaUndo* area = NewArea(true);
    Open();
    Focus(*area);
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));
    EXPECT_TRUE(Enabled("SpeechStopSpeaking"));

    area->SetText("-n hello world");
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));
    EXPECT_TRUE(Choose("SpeechStartSpeaking"));
    // The text begins like an option; the "--" before it marks the end of the options, so it is
    // spoken and not interpreted. "--cancel" cuts off what is being said.
    std::vector<std::string> expected{"[--cancel][--][-n hello world]"};
    EXPECT_EQ(speech.SpokenLines(1), expected);
    area->SetSelection(3, 5);
    Choose("SpeechStartSpeaking");
    expected.push_back("[--cancel][--][hello]");
    EXPECT_EQ(speech.SpokenLines(2), expected);
    // Stopping is itself a call that cancels the running speech and speaks a single space.
    Choose("SpeechStopSpeaking");
    expected.push_back("[--cancel][--][ ]");
    EXPECT_EQ(speech.SpokenLines(3), expected);
}

TEST_F(TextAreaUndoTest, SelectionStylesNeedASelection) {
    TextAreaUndo* area = NewArea(true, "plain words");
    area->SetStyled(true);
    // With an empty selection the four setters have no effect, as selecting the whole text
    // afterwards shows: it is not bold, and the alignment is still the default one.
    area->SetSelection(0, 0);
    area->SetSelBold(true);
    area->SetSelItalic(true);
    area->SetSelUnderline(true);
    area->SetSelAlignment(fw::TextArea::AlignCenter);
    EXPECT_FALSE(area->SelBold());
    EXPECT_FALSE(area->SelItalic());
    EXPECT_FALSE(area->SelUnderline());
    EXPECT_EQ(area->SelAlignment(), fw::TextArea::AlignLeft);
    area->SetSelection(0, 11);
    EXPECT_FALSE(area->SelBold());
    EXPECT_EQ(area->SelAlignment(), fw::TextArea::AlignDefault);

    area->SetSelection(0, 5);
    area->SetSelBold(true);
    area->SetSelUnderline(true);
    EXPECT_TRUE(area->SelBold());
    EXPECT_TRUE(area->SelUnderline());
    EXPECT_FALSE(area->SelItalic());
    // Characters 3 and 4 are bold, 5 to 7 are plain; a mixed selection reads as not bold.
    area->SetSelection(3, 5);
    EXPECT_FALSE(area->SelBold());
    EXPECT_NE(area->StyledTextRTF().find("{\\b\\ul plain}"), std::string::npos);
}

TEST_F(TextAreaUndoTest, ParagraphAlignmentsReachOnlyWhatTheListCovers) {
    TextAreaUndo* area = NewArea(true, "one\ntwo\nthree");
    EXPECT_TRUE(area->ParaghraphAlignments().empty());
    // Without styling the alignments are ignored and not remembered: after SetStyled the three
    // paragraphs read 0, not 3.
    area->SetParaghraphAlignments({3, 3, 3});
    area->SetStyled(true);
    EXPECT_EQ(area->ParaghraphAlignments(), (std::vector<int64_t>{0, 0, 0}));

    // A shorter list leaves the remaining paragraphs as they are, a longer one loses its surplus.
    area->SetParaghraphAlignments({fw::TextArea::AlignCenter, fw::TextArea::AlignRight});
    EXPECT_EQ(area->ParaghraphAlignments(), (std::vector<int64_t>{2, 3, 0}));
    area->SetParaghraphAlignments({1, 1, 1, 1, 1});
    EXPECT_EQ(area->ParaghraphAlignments(), (std::vector<int64_t>{1, 1, 1}));
    EXPECT_EQ(area->StyledTextRTF().substr(area->StyledTextRTF().find("\\pard")),
              "\\pard\\ql one\\par\n\\pard\\ql two\\par\n\\pard\\ql three}");
}

TEST_F(TextAreaUndoTest, ReplacingIgnoresCaseAndResumesAfterEachReplacement) {
    TextAreaUndo* area = NewArea(true, "aXa");
    // The search goes on behind the inserted text. If it looked at the new "aa" again, it would
    // find "a" in it without end.
    area->StyleReplaceAll("a", "aa");
    EXPECT_EQ(area->Text(), "aaXaa");
    area->StyleReplace("X", "{b}");
    EXPECT_EQ(area->Text(), "aa{b}aa");
    area->StyleReplace("A", "c");
    EXPECT_EQ(area->Text(), "ca{b}aa");
    area->StyleReplaceAll("", "z");
    area->StyleReplaceAll("missing", "z");
    EXPECT_EQ(area->Text(), "ca{b}aa");

    area->SetReadOnly(true);
    area->StyleReplaceAll("a", "b");
    area->StyleReplace("c", "b");
    EXPECT_EQ(area->Text(), "ca{b}aa");
}

TEST_F(TextAreaUndoTest, SavedSelectionComesBackWithinTheText) {
    TextAreaUndo* area = NewArea(true, "0123456789");
    area->SetSelection(4, 3);
    area->SaveSelectionTVX();
    area->SetSelection(0, 0);
    area->RestoreSelectionTVX();
    EXPECT_EQ(area->SelStart(), 4);
    EXPECT_EQ(area->SelLength(), 3);
    area->SetText("01234");
    // Start 4 fits into five characters, but length 3 does not, so it is cut to 1.
    area->RestoreSelectionTVX();
    EXPECT_EQ(area->SelStart(), 4);
    EXPECT_EQ(area->SelLength(), 1);
}

TEST_F(TextAreaUndoTest, EditingBatchIsOneChangeAndOneUndoStep) {
    TextAreaUndo* area = NewArea(true, "base");
    Open();
    Focus(*area);
    int changes = 0;
    area->TextChange.Handle([&] { ++changes; });
    // Ending a batch that was not begun must change nothing; the 0 checked below covers this call
    // too.
    area->CocoaEndEditingTVX();
    area->CocoaBeginEditingTVX();
    area->moveCursor(QTextCursor::End);
    // Both insertions stay silent until the batch ends and then count as one change, and one undo
    // removes both.
    area->SetSelText(" one");
    area->SetSelText(" two");
    EXPECT_EQ(changes, 0);
    area->CocoaEndEditingTVX();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(area->Text(), "base one two");
    Choose("EditUndo");
    EXPECT_EQ(area->Text(), "base");
}

TEST_F(TextAreaUndoTest, ContextualMenuIsTheTextViewsOwn) {
    TextAreaUndo* area = NewArea(true);
    bool asked = false;
    area->ConstructContextualMenu.Handle([&](fw::MenuItem&, int64_t, int64_t) {
        asked = true;
        return true;
    });
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    // False means that the area did not consume the request, so it is left to the text view's own
    // menu and the owner's handler is not asked.
    EXPECT_FALSE(area->DeliverInput(&request));
    EXPECT_FALSE(asked);
}

}  // namespace
