// The undoable text field's input: the key filters of its number and currency modes, captured
// Return and Enter, the validation when it loses the focus, double-clicks and link clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

#include "fw/Clock.h"
#include "fw/Colors.h"
#include "fw/TextField.h"
#include "fw/Window.h"
#include "support/OpenWindows.h"
#include "ui/text/TextFieldUndo.h"

namespace {

// Takes the links the field opens in place of the desktop's handlers.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so "Open" has to match a slot taking a QUrl, and the
    // moc include at the end of the file is what makes it callable. The "file" scheme is covered
    // too, so a file link that did open would be recorded here and not started on the desktop.
    LinkRecorder() {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(scheme, this, "Open");
        }
    }
    // URL handlers are registered for the whole process, so the schemes are given back here; later
    // tests then get Qt's default handling and not this recorder.
    ~LinkRecorder() override {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    std::vector<std::string> opened;

public slots:
    // The fully encoded form keeps escapes such as %20, which the expected strings in the link
    // test spell out.
    void Open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }
};

// Everything is off by default, so a case names just the modes it turns on. Designated
// initialisers must follow the declaration order: reordering these members breaks cases such as
// {.number = true, .negative = true, .decimal = true}.
struct Modes {
    bool currency = false;
    bool number = false;
    bool negative = false;
    bool decimal = false;
    bool empty = false;
    bool plus = false;
};

class TextFieldUndoInputTest : public ::testing::Test {
protected:
    // The window is shown and made active before any focus is set, because Qt gives a widget the
    // keyboard focus only in an active window. The clock is replaced by one that reads `ticks` in
    // sixtieths of a second: 60 ticks come out as 1,000,000 microseconds. Time therefore stands
    // still until a test changes `ticks`.
    void SetUp() override {
        window = fw::Window::Create<fw::Window>();
        window->Show();
        QApplication::setActiveWindow(window);
        field = new TextFieldUndo(*window);
        field->SetBounds(10, 10, 200, 24);
        other = new fw::TextField(*window);
        other->SetBounds(10, 50, 200, 24);
        field->Action.Handle([this] { ++actions; });
        field->DoubleClick.Handle([this](int64_t, int64_t) { ++doubleClicks; });
        fw::SetMicrosecondsSourceForTesting([this] { return ticks * 1e6 / 60.0; });
    }
    // The clock source captures this fixture, so it is taken out before the fixture is destroyed;
    // left in place, it would read `ticks` from a dead object.
    void TearDown() override {
        fw::SetMicrosecondsSourceForTesting({});
        testsupport::CloseAllWindows();
    }

    // All six flags are assigned, so no mode of an earlier case survives when a loop calls this
    // again on the same field. The modes are in place before the open event is raised, and the
    // focus comes last, which also brings it back after a case that moved it to `other`.
    void Open(const Modes& modes) {
        field->CurrencyField = modes.currency;
        field->NumberField = modes.number;
        field->NumberFieldAllowNegative = modes.negative;
        field->NumberFieldAllowDecimal = modes.decimal;
        field->NumberFieldAllowEmpty = modes.empty;
        field->NumberFieldAllowFirstPlus = modes.plus;
        field->RaiseOpen();
        field->SetFocus();
    }
    // The event is delivered straight to the field and handled before sendEvent returns, so the
    // caller can check the text at once. `text` is what the key types and is passed separately
    // from the key code.
    void Press(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &press);
    }
    // Press and release use the same point inside the field, so a pair makes a click without a
    // drag. `type` lets a test send the double-click event that Qt delivers for a second press.
    void MouseDown(Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   QEvent::Type type = QEvent::MouseButtonPress) {
        const QPoint at(20, 12);
        QMouseEvent press(type, at, field->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(field, &press);
    }
    // On a release Qt reports the buttons still held afterwards, hence NoButton next to the
    // LeftButton that was let go.
    void MouseUp() {
        const QPoint at(20, 12);
        QMouseEvent release(QEvent::MouseButtonRelease, at, field->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(field, &release);
    }

    fw::Window* window = nullptr;
    TextFieldUndo* field = nullptr;
    fw::TextField* other = nullptr;
    int actions = 0;
    int doubleClicks = 0;
    std::vector<std::string> seen;
    // The fake clock's time in sixtieths of a second. Tests move it by hand, far forward when two
    // mouse-downs must not pair up.
    double ticks = 100000;
};

// Each case sets a text and a caret, presses one key and compares the whole text, so a refused key
// shows as an unchanged text. With both currency and number on, the currency rules win: the minus
// is refused at the start although negative numbers are allowed.
TEST_F(TextFieldUndoInputTest, ModesLetThroughOnlyTheKeysOfANumber) {
    const Modes none;
    const Modes currency{.currency = true};
    const Modes number{.number = true};
    const Modes negative{.number = true, .negative = true};
    const Modes decimal{.number = true, .decimal = true};
    const Modes plus{.number = true, .plus = true};
    const Modes both{.currency = true, .number = true, .negative = true};
    // The caret matters for signs: with "5", a minus at 0 gives "-5" but at 1 is refused. A second
    // decimal point is refused wherever the caret stands, as in "1.5" with the caret at 0.
    const struct {
        const char* name;
        Modes modes;
        const char* text;
        int caret;
        int key;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"plain letter", none, "ab", 2, Qt::Key_C, "c", "abc"},
        {"currency digit", currency, "12", 2, Qt::Key_5, "5", "125"},
        {"currency first point", currency, "12", 2, Qt::Key_Period, ".", "12."},
        {"currency second point", currency, "1.2", 3, Qt::Key_Period, ".", "1.2"},
        {"currency minus", currency, "12", 0, Qt::Key_Minus, "-", "12"},
        {"currency comma", currency, "12", 2, Qt::Key_Comma, ",", "12"},
        {"currency letter", currency, "12", 2, Qt::Key_A, "a", "12"},
        {"currency backspace", currency, "12", 2, Qt::Key_Backspace, "\b", "1"},
        {"currency delete", currency, "12", 0, Qt::Key_Delete, "\x7f", "12"},
        {"currency over number", both, "12", 0, Qt::Key_Minus, "-", "12"},
        {"number digit", number, "1", 1, Qt::Key_7, "7", "17"},
        {"number point", number, "1", 1, Qt::Key_Period, ".", "1"},
        {"number minus", number, "1", 0, Qt::Key_Minus, "-", "1"},
        {"number plus", number, "1", 0, Qt::Key_Plus, "+", "1"},
        {"number backspace", number, "12", 2, Qt::Key_Backspace, "\b", "1"},
        {"decimal point", decimal, "1", 1, Qt::Key_Period, ".", "1."},
        {"decimal second point", decimal, "1.5", 0, Qt::Key_Period, ".", "1.5"},
        {"negative at start", negative, "5", 0, Qt::Key_Minus, "-", "-5"},
        {"negative before a sign", negative, "-5", 0, Qt::Key_Minus, "-", "--5"},
        {"negative later", negative, "5", 1, Qt::Key_Minus, "-", "5"},
        {"plus at start", plus, "5", 0, Qt::Key_Plus, "+", "+5"},
        {"plus later", plus, "5", 1, Qt::Key_Plus, "+", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.modes);
        // The text goes in before the caret, since a caret position is only meaningful within the
        // text it points into.
        field->SetText(c.text);
        field->setCursorPosition(c.caret);
        Press(c.key, c.typed);
        EXPECT_EQ(field->Text(), c.expected);
    }
}

// QLineEdit's returnPressed signal is the evidence that a key got through to the Qt field, while
// `actions` counts the captured ones. A captured key must raise the second count and leave the
// first at 1.
TEST_F(TextFieldUndoInputTest, CapturedReturnAndEnterRaiseActionInsteadOfReachingTheField) {
    int returns = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++returns; });
    Open({.number = true});
    Press(Qt::Key_Return, "\r");
    EXPECT_EQ(returns, 1);  // passed through, even in number mode
    EXPECT_EQ(actions, 0);

    field->CaptureEnterKey = true;
    Press(Qt::Key_Return, "\r");
    Press(Qt::Key_Enter, "\r");
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(returns, 1);
    Press(Qt::Key_C, "\x03", Qt::ControlModifier);  // copying is no Enter
    EXPECT_EQ(actions, 2);

    // The owner sees every key first, and claiming one ends the field's handling.
    std::vector<std::string> keys;
    // Number mode and CaptureEnterKey are both still on. That "x" arrives here shows the owner is
    // asked before the number filter, and the unchanged action count shows that a claimed Return
    // no longer raises Action.
    field->KeyDown.Handle([&](const std::string& key) {
        keys.push_back(key);
        return key == "\r" || key == "x";
    });
    Press(Qt::Key_Return, "\r");
    Press(Qt::Key_X, "x");
    EXPECT_EQ(keys, (std::vector<std::string>{"\r", "x"}));
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(field->Text(), "");
}

// Whole numbers are rounded down, after a sign that is not allowed has been dropped: "-3.7"
// becomes 3.7 and then 3, whereas "-2.5" with negatives allowed becomes -3. Currency keeps two
// places, so "3.456kg" is read up to its letters and gives 3.46. An empty text turns into zero
// unless empty is allowed.
TEST_F(TextFieldUndoInputTest, LeavingTheFieldNormalisesANumber) {
    const struct {
        const char* name;
        Modes modes;
        const char* text;
        const char* expected;
    } cases[] = {
        {"currency", {.currency = true}, "12.5", "12.50"},
        {"currency empty", {.currency = true}, "", "0.00"},
        {"currency words", {.currency = true}, "abc", "0.00"},
        {"currency leading number", {.currency = true}, "3.456kg", "3.46"},
        {"number", {.number = true}, "-3.7", "3"},
        {"number empty", {.number = true}, "", "0"},
        {"number allows empty", {.number = true, .empty = true}, "", ""},
        {"number zero with empty allowed", {.number = true, .empty = true}, "0", "0"},
        {"negative decimal", {.number = true, .negative = true, .decimal = true}, "-2.5", "-2.5"},
        {"negative whole", {.number = true, .negative = true}, "-2.5", "-3"},
        {"decimal", {.number = true, .decimal = true}, "7.25", "7.25"},
        {"plus sign", {.number = true, .plus = true}, "+4", "4"},
        {"no mode", {}, "x1", "x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.modes);
        field->SetText(c.text);
        // Moving the focus away is what starts the validation; Open gave it to the field, so this
        // is a real loss of focus in every case.
        other->SetFocus();
        EXPECT_EQ(field->Text(), c.expected);
    }
}

TEST_F(TextFieldUndoInputTest, LosingTheFocusCollapsesTheSelectionThenValidatesThenTells) {
    // Both handlers are attached before Open, because Open sets the focus and the first "got"
    // would be missed otherwise.
    field->GotFocus.Handle([&] { seen.push_back(field->HasFocus() ? "got" : "got unfocused"); });
    field->LostFocus.Handle([&] { seen.push_back("lost " + field->Text()); });
    Open({.currency = true});
    field->SetText("1.5");
    field->selectAll();
    // A pop-up menu over the field does not count as leaving it.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field, &popupOut);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->SelLength(), 3);

    // "lost 1.50" carries the text as the handler saw it, so the validation has already run when
    // LostFocus is raised. The single "got" and "lost" also show that the pop-up raised neither
    // event.
    other->SetFocus();
    EXPECT_FALSE(field->HasFocus());
    EXPECT_EQ(field->SelLength(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"got", "lost 1.50"}));
    field->SetFocus();
    // The validation is an ordinary change that can be undone.
    EXPECT_TRUE(field->HandleMenuCommand("EditUndo"));
    EXPECT_EQ(field->Text(), "1.5");
}

// Two mouse-downs up to 60 ticks, one second, apart make a double-click. A completed pair is used
// up, so a third quick click starts a new pair: three clicks give 1 and four give 2. The cases lie
// hundreds of ticks apart, so the last click of one does not pair with the first of the next.
TEST_F(TextFieldUndoInputTest, QuickMouseDownsRaiseDoubleClickOnce) {
    Open({});
    const struct {
        const char* name;
        std::vector<double> times;
        int expected;
    } cases[] = {
        {"60 ticks apart", {1000, 1060}, 1},
        {"61 ticks apart", {2000, 2061}, 0},
        {"three quick clicks", {3000, 3001, 3002}, 1},
        {"four quick clicks", {4000, 4001, 4002, 4003}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doubleClicks = 0;
        for (const double at : c.times) {
            ticks = at;
            MouseDown();
            MouseUp();
        }
        EXPECT_EQ(doubleClicks, c.expected);
    }
    // Qt hands over the second press of a quick pair as a double-click event.
    doubleClicks = 0;
    // Both presses happen at the same tick, and the pair must count once even though its second
    // half arrives as a different event type.
    ticks = 5000;
    MouseDown();
    MouseUp();
    MouseDown(Qt::NoModifier, QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicks, 1);
    // A mouse-down that the owner claims goes no further.
    field->MouseDown.Handle([](int64_t, int64_t) { return true; });
    doubleClicks = 0;
    ticks = 6000;
    MouseDown();
    MouseDown();
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(TextFieldUndoInputTest, ALinkOpensOnACtrlClickByTheKindOfText) {
    LinkRecorder links;
    field->URLField = true;
    Open({});
    EXPECT_TRUE(field->Underline());
    EXPECT_EQ(field->TextColor(), fw::Colors::RGB(0, 0, 255));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"jo hn@example.com", "mailto:jo%20hn@example.com"},
        {"http://me@example.com", "mailto:http%3A%2F%2Fme@example.com"},
        {"example.com/a b", "http://example.com/a%20b"},
        {"https://example.com/x?y=1", "https://example.com/x?y=1"},
        {"HTTP://example.com", "http://example.com"},
        {"file:///etc/passwd", nullptr},  // only web and mail links open
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        links.opened.clear();
        field->SetText(c.text);
        // The jump of 1000 ticks keeps this mouse-down from pairing with the previous one as a
        // double-click.
        ticks += 1000;
        MouseDown(Qt::ControlModifier);
        // Holding Ctrl and the button turns the text red until the release, even for the file link
        // that does not open; the empty text is left out of this check.
        if (*c.text != '\0') {
            EXPECT_EQ(field->TextColor(), fw::Colors::RGB(255, 0, 0));
        }
        MouseUp();
        EXPECT_EQ(field->TextColor(), fw::Colors::RGB(0, 0, 255));
        EXPECT_EQ(links.opened, c.expected == nullptr ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.expected});
    }
    // A plain click places the caret and opens nothing.
    links.opened.clear();
    field->SetText("example.com");
    ticks += 1000;
    MouseDown();
    MouseUp();
    EXPECT_TRUE(links.opened.empty());
    // A click that the owner claims opens the link even without Ctrl.
    field->MouseDown.Handle([](int64_t, int64_t) { return true; });
    ticks += 1000;
    MouseDown();
    MouseUp();
    EXPECT_EQ(links.opened, std::vector<std::string>{"http://example.com"});
}

}  // namespace

#include "TextFieldUndoInputTest.moc"
