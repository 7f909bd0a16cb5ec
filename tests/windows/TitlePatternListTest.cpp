// A list of window-title patterns with its Add and Remove buttons, on a plain window, driven by
// real mouse and key events: adding and typing rows in place, removing, keys, the placeholder of
// empty rows and which edits count as a change.
#include "windows/editor/TitlePatternListTVX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ImageResources.h"
#include "fw/Colors.h"
#include "fw/Picture.h"
#include "support/OpenWindows.h"
#include "support/WidgetInput.h"
#include "ui/controls/UtilityButtonBar.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window/CoreBasicUI.h"
#include "ui/window/WindowTVX.h"

namespace {

using testsupport::Click;
using testsupport::SendKey;
using testsupport::SendMouse;

using Patterns = std::vector<std::string>;

// Set as the list's default row height, and used to turn a row number into a y position for clicks
// and picture crops. All of them must agree.
constexpr int kRowHeight = 20;

// A pixel clearly darker than the light row backgrounds: ink of some text.
bool IsInk(QRgb pixel) {
    return qGray(pixel) < 230;
}

// Puts the pattern list together from a real list box and two buttons. The object under test talks
// back through two callbacks only: one counts changes, the other tells it whether the surrounding
// editor is being filled.
class TitlePatternListTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoreBasicUI::DarkHighlightColor = fw::Colors::AlternateSelectedControlColor();
        CoreBasicUI::InactiveHighlightColor = fw::Colors::SecondarySelectedControlColor();
        window = fw::Window::Create<WindowTVX>();
        window->SetWidth(260);
        window->SetHeight(200);
        list = new SidebarListbox(*window);
        // The list ends at y = 20 + 125 = 145, where the buttons begin. The Add button spans x
        // from 20 to 53, and Remove starts right there.
        list->SetBounds(20, 20, 160, 125);
        list->SetColumnCount(1);
        list->SetHasHeading(false);
        list->SetSelectionType(fw::ListBox::SelectionKind::Single);
        list->SetDefaultRowHeight(kRowHeight);
        list->SetBackgroundStyle(1);
        list->SearchOnKeydown = true;
        list->DefaultSearchColumn = 0;
        list->CustomRowPictureColumn = -1;
        add = Segment(20, 33);
        remove = Segment(53, 32);
        // Built before the controls are opened below. Both callbacks read the fixture's members
        // when they are called, so a test can change assigning at any time.
        patterns = std::make_unique<TitlePatternListTVX>(
            *list, *add, *remove, [this] { ++changes; }, [this] { return assigning; });
        list->RaiseOpen();
        add->RaiseOpen();
        remove->RaiseOpen();
        window->Show("", false);
        QApplication::setActiveWindow(window);
    }
    void TearDown() override {
        // One test swaps the picture loader. Putting it back is not enough: pictures already
        // loaded are remembered, so they are dropped too.
        ImageResources::SetLoaderForTesting(nullptr);
        ImageResources::ForgetAllForTesting();
        // The object was given the list and buttons by reference, so it goes before the window
        // they sit on is closed.
        patterns.reset();
        testsupport::CloseAllWindows();
    }

    UtilityButtonBar* Segment(int64_t left, int64_t width) {
        auto* bar = new UtilityButtonBar(*window);
        bar->SetBounds(left, 145, width, 23);
        bar->IsButton = true;
        bar->HasTopBorder = true;
        bar->HasRightBorder = true;
        return bar;
    }

    void ClickRow(int64_t row) {
        // Aims at the middle of the row: row 1 gives y = 1 * 20 + 10 = 30. This holds while the
        // list has no heading and is not scrolled.
        Click(list->viewport(), 30, static_cast<int>(row * kRowHeight + kRowHeight / 2));
    }
    bool Key(int key, const QString& text = QString()) { return SendKey(list, key, text); }
    QLineEdit* Editor() const { return list->viewport()->findChild<QLineEdit*>(); }
    // Visibility counts as well as existence, because a closed editor may live on as a child until
    // its deferred deletion runs.
    bool Editing() const { return Editor() != nullptr && Editor()->isVisible(); }
    // Types into the open cell editor and commits with Return.
    void TypeAndCommit(const std::string& text) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Editing());
        Editor()->setText(QString::fromStdString(text));
        SendKey(Editor(), Qt::Key_Return, "\r");
        // Carries out the pending deletion of the closed editor now, so that Editor() cannot find
        // the old one when the next cell is opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QImage RowImage(int64_t row) {
        // Grabs the whole viewport and cuts out one strip; row 3, for example, is the 20 pixels
        // from y = 60.
        return list->viewport()->grab().toImage().copy(0, static_cast<int>(row * kRowHeight),
                                                       list->viewport()->width(), kRowHeight);
    }

    WindowTVX* window = nullptr;
    SidebarListbox* list = nullptr;
    UtilityButtonBar* add = nullptr;
    UtilityButtonBar* remove = nullptr;
    std::unique_ptr<TitlePatternListTVX> patterns;
    int changes = 0;
    bool assigning = false;
};

TEST_F(TitlePatternListTest, AddOpensAnEmptyRowForTypingAndMarksTheEditorChanged) {
    patterns->Fill({"Mail*"});
    Click(add, 10, 10);

    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->CellType(1, 0), fw::ListBox::TypeEditable);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(list->SelCount(), 0);
    // Adding the row counts at once, before anything is typed. Committing a text then counts a
    // second time.
    EXPECT_EQ(changes, 1);

    TypeAndCommit("Inbox *");
    EXPECT_EQ(patterns->Patterns(), (Patterns{"Mail*", "Inbox *"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(TitlePatternListTest, ANewRowCommittedEmptyStaysAndCounts) {
    Click(add, 10, 10);
    TypeAndCommit("");

    EXPECT_EQ(patterns->Patterns(), Patterns{""});
    EXPECT_FALSE(Editing());
    // The one change is the added row; committing the empty text leaves the cell as it was and
    // adds none.
    EXPECT_EQ(changes, 1);
}

TEST_F(TitlePatternListTest, FillKeepsEveryPatternAsGivenWithoutMarkingAChange) {
    // Duplicates, empty texts and blanks are all included, so any trimming, merging or dropping of
    // rows would show.
    const Patterns odd{"Untitled", "", "   ", "*", "Untitled"};
    patterns->Fill(odd);

    EXPECT_EQ(patterns->Patterns(), odd);
    for (int64_t row = 0; row < list->ListCount(); ++row)
        EXPECT_EQ(list->CellType(row, 0), fw::ListBox::TypeEditable) << row;
    EXPECT_EQ(changes, 0);

    // Filling anew replaces the rows rather than adding to them.
    patterns->Fill({"Only"});
    EXPECT_EQ(patterns->Patterns(), Patterns{"Only"});
    EXPECT_EQ(changes, 0);
}

TEST_F(TitlePatternListTest, RemoveStartsEnabledYetRemovesNothingWithoutASelection) {
    patterns->Fill({"a", "b"});
    ASSERT_TRUE(remove->Enabled());

    Click(remove, 10, 10);
    // The key is consumed even though there is nothing to remove.
    EXPECT_TRUE(Key(Qt::Key_Backspace, "\b"));

    EXPECT_EQ(patterns->Patterns(), (Patterns{"a", "b"}));
    EXPECT_EQ(changes, 0);
}

TEST_F(TitlePatternListTest, RemoveFollowsTheSelectionAndRemovesTheSelectedRow) {
    patterns->Fill({"a", "b", "c"});

    ClickRow(1);
    EXPECT_TRUE(remove->Enabled());
    Click(remove, 10, 10);

    EXPECT_EQ(patterns->Patterns(), (Patterns{"a", "c"}));
    EXPECT_EQ(changes, 1);
    // The removal took the selection with it.
    EXPECT_FALSE(remove->Enabled());
    EXPECT_TRUE(add->Enabled());

    ClickRow(0);
    EXPECT_TRUE(remove->Enabled());
    // A selection cleared by code must switch the button off just as a removal does.
    list->SetListIndex(-1);
    EXPECT_FALSE(remove->Enabled());
}

TEST_F(TitlePatternListTest, RemoveTakesEverySelectedRow) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    patterns->Fill({"a", "b", "c", "d"});
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    list->SetSelected(3, true);
    // With three rows selected the button is off, so the removal is called directly below.
    EXPECT_FALSE(remove->Enabled());

    patterns->RemoveSelected();

    // Row numbers shift as rows go. Removing 0, 2 and 3 upwards by their old numbers would leave
    // "b" and "c": after row 0 goes, number 2 is "d" and number 3 no longer exists. The whole call
    // counts as one change, not three.
    EXPECT_EQ(patterns->Patterns(), Patterns{"b"});
    EXPECT_EQ(changes, 1);
}

TEST_F(TitlePatternListTest, BackspaceAndForwardDeleteRemoveTheSelectedRow) {
    struct Case {
        int key;
        QString text;
    };
    for (const Case& c : {Case{Qt::Key_Backspace, "\b"}, Case{Qt::Key_Delete, "\x7f"}}) {
        // Both keys share one fixture, so the count starts again for each; Fill replaces the rows
        // but leaves the count alone.
        changes = 0;
        patterns->Fill({"a", "b"});
        ClickRow(0);
        EXPECT_TRUE(Key(c.key, c.text)) << c.key;
        EXPECT_EQ(patterns->Patterns(), Patterns{"b"}) << c.key;
        EXPECT_EQ(changes, 1) << c.key;
    }
}

TEST_F(TitlePatternListTest, ReturnAndEnterEditTheSelectedRowAndAreAlwaysConsumed) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        patterns->Fill({"Mail", "Notes"});
        list->SetListIndex(-1);
        // Without a selected row the key is still consumed, but no editor opens.
        EXPECT_TRUE(Key(key, "\r")) << key;
        EXPECT_FALSE(Editing()) << key;

        ClickRow(1);
        EXPECT_TRUE(Key(key, "\r")) << key;
        ASSERT_TRUE(Editing()) << key;
        EXPECT_EQ(Editor()->text().toStdString(), "Notes");
        TypeAndCommit("Notes - *");
        EXPECT_EQ(patterns->Patterns(), (Patterns{"Mail", "Notes - *"})) << key;
    }
    // One for each key's committed edit. The fills and the presses without a selection add
    // nothing.
    EXPECT_EQ(changes, 2);
}

TEST_F(TitlePatternListTest, LettersGoOnToTypeToSelect) {
    patterns->Fill({"Mail", "Notes", "Safari"});

    // The pattern list handles only some keys itself. A letter reaches the list box's own search,
    // which moves the selection to "Notes" and edits nothing.
    EXPECT_TRUE(Key(Qt::Key_N, "n"));

    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(patterns->Patterns(), (Patterns{"Mail", "Notes", "Safari"}));
    EXPECT_EQ(changes, 0);
}

TEST_F(TitlePatternListTest, AnEditThatEndsWhileTheEditorFillsIsNoChange) {
    patterns->Fill({"Mail"});
    ClickRow(0);
    Key(Qt::Key_Return, "\r");

    // The flag is raised after the editor has opened, so what matters is its state when the edit
    // ends. The typed text still reaches the cell; only the change report is held back.
    assigning = true;
    TypeAndCommit("Mail *");
    EXPECT_EQ(patterns->Patterns(), Patterns{"Mail *"});
    EXPECT_EQ(changes, 0);

    assigning = false;
    Key(Qt::Key_Return, "\r");
    TypeAndCommit("Mail **");
    EXPECT_EQ(changes, 1);
}

TEST_F(TitlePatternListTest, EmptyRowsShowThePlaceholderInDisabledTextOnly) {
    // One row of each kind: empty, only blanks, ordinary text, and an empty one that will be
    // selected.
    patterns->Fill({"", "   ", "Mail", ""});
    ClickRow(3);

    const QImage empty = RowImage(0);
    const QImage blanks = RowImage(1);
    int darkestEmpty = 255;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) {
            // Blanks are a pattern in their own right, so their row must show no placeholder.
            EXPECT_FALSE(IsInk(blanks.pixel(x, y))) << x << "," << y;
            darkestEmpty = std::min(darkestEmpty, qGray(empty.pixel(x, y)));
        }
    // Drawn in the disabled-text colour, not in the darker colour of ordinary text.
    const int disabled = qGray(fw::Colors::ToQColor(fw::Colors::DisabledTextColor()).rgb());
    EXPECT_LT(darkestEmpty, 230);
    // The first bound proves that something was drawn. This one allows 40 grey levels below the
    // disabled colour, so text much darker than that fails.
    EXPECT_GE(darkestEmpty, disabled - 40);

    // The selected empty row shows it too: it looks different from a row of blanks.
    const QImage selectedEmpty = RowImage(3);
    // The row stays selected while its text changes from empty to blanks, so the background is the
    // same in both pictures and only the placeholder can make them differ.
    list->SetCell(3, 0, "   ");
    EXPECT_NE(selectedEmpty, RowImage(3));
    // It is only drawn: the cells keep their own texts.
    EXPECT_EQ(patterns->Patterns(), (Patterns{"", "   ", "Mail", "   "}));
}

TEST_F(TitlePatternListTest, RowsCannotBeDraggedIntoAnotherOrder) {
    // Dragging is switched on at the list itself, so that rows staying put is not merely the
    // result of a list with dragging off.
    list->EnableDrag = true;
    list->EnableDragReorder = true;
    patterns->Fill({"a", "b", "c"});

    QWidget* viewport = list->viewport();
    const int start = kRowHeight / 2;
    // 3 * 20 - 2 = 58, just inside the bottom edge of the last row. The first move covers Qt's
    // drag distance, so the gesture counts as a drag before it goes on to this point.
    const int drop = 3 * kRowHeight - 2;
    SendMouse(viewport, QEvent::MouseButtonPress, 30, start);
    SendMouse(viewport, QEvent::MouseMove, 30, start + QApplication::startDragDistance());
    SendMouse(viewport, QEvent::MouseMove, 30, drop);
    SendMouse(viewport, QEvent::MouseButtonRelease, 30, drop);

    EXPECT_EQ(patterns->Patterns(), (Patterns{"a", "b", "c"}));
    EXPECT_EQ(changes, 0);
}

TEST_F(TitlePatternListTest, TheButtonsShowTheirGlyphsAndPaintWithoutThem) {
    ImageResources::SetLoaderForTesting([](const std::string& fileName) {
        const QImage image(QDir::cleanPath(ORVANEL_TEST_DATA_DIR "/../../resources/") + '/' +
                           QString::fromStdString(fileName));
        return image.isNull() ? nullptr : fw::Picture::FromImage(image);
    });
    // Pictures remembered from earlier would be handed out without asking the new loader.
    ImageResources::ForgetAllForTesting();
    struct Case {
        UtilityButtonBar* button;
        fw::PictureRef pic;
        fw::PictureRef pic2x;
    };
    for (const Case& c : {Case{add, picGlyphAdd(), picGlyphAdd2x()},
                          Case{remove, picGlyphRemove(), picGlyphRemove2x()}}) {
        // Needed before the comparisons below, which would also hold if both sides were null.
        ASSERT_NE(c.pic, nullptr);
        const PictureTVXRef glyph = c.button->ProvideIcons.Raise();
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->Pic, c.pic);
        EXPECT_EQ(glyph->Pic2x, c.pic2x);
    }

    // Without its picture files a button still paints, just without an icon.
    ImageResources::SetLoaderForTesting([](const std::string&) { return fw::PictureRef(); });
    ImageResources::ForgetAllForTesting();
    // With no picture to show, the provider gives null rather than an empty glyph, and the grab
    // below makes the button paint in that state.
    EXPECT_EQ(add->ProvideIcons.Raise(), nullptr);
    EXPECT_FALSE(add->grab().isNull());
}

}  // namespace
