/*
 * Drives a sidebar list with synthetic keys and clicks and compares the selected rows along the
 * way. The fixture class adds to SidebarListboxFixture what these tests need: mixed header and
 * plain rows, Shift keys, and access to the in-place cell editor. The first four tests cover
 * growing, moving and toggling the selection around header rows; the last two cover opening,
 * cancelling and committing a cell edit. Rows are 20 pixels high, so a click at y picks row y /
 * 20.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "SidebarListboxFixture.h"

namespace {

class SidebarListboxSelectionTest : public SidebarListboxFixture {
protected:
    void AddRows(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            // With start 0 rfind can match only at the front, so this is a prefix test: "Header 2"
            // becomes a header row, "My Header" a plain one.
            if (text.rfind("Header", 0) == 0)
                list->AddRowSmartTVX(text, true, fw::Variant(), nullptr, 0);
            else
                list->AddRow(text);
        }
    }
    // The list asks the keyboard state, which follows the modifiers of the key being handled.
    void ShiftKey(int key) { Key(key, QString(), Qt::ShiftModifier); }
    // Treats a hidden editor as closed, so nullptr means that no cell is being edited.
    QLineEdit* OpenEditor() const {
        for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
            if (!editor->isHidden()) return editor;
        return nullptr;
    }
    // Goes straight to the given widget, so the list sees the key only if the editor passes it on.
    void TypeInto(QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(SidebarListboxSelectionTest, ShiftArrowsGrowTheSelectionOverHeaderRows) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    AddRows({"a", "b", "Header", "c", "d", "e"});
    list->SetListIndex(1);
    ShiftKey(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{1, 3}));
    ShiftKey(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{1, 3, 4}));
    // Growth upwards starts from the topmost selected row, not from the row reached last: the
    // first press adds row 0, the second finds nothing above it.
    ShiftKey(Qt::Key_Up);
    ShiftKey(Qt::Key_Up);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{0, 1, 3, 4})) << "nothing above row 0";
    Key(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{5}) << "without Shift the row below alone";
}

TEST_F(SidebarListboxSelectionTest, ShiftDownPutsTheAddedRowOnTheLastVisibleLine) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    for (int i = 0; i < 30; ++i) list->AddRow("r" + std::to_string(i));
    list->SetListIndex(24);
    ShiftKey(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{24, 25}));
    // Row 25 on the last of 10 visible lines puts row 25 - 10 + 1 = 16 at the top.
    EXPECT_EQ(list->ScrollPosition(), 16) << "200 pixels of 20-pixel rows show 10 rows";
}

TEST_F(SidebarListboxSelectionTest, SingleSelectionMovesInsteadOfGrowing) {
    AddRows({"a", "b", "c"});
    list->SetListIndex(0);
    ShiftKey(Qt::Key_Down);
    ShiftKey(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{2});
    ShiftKey(Qt::Key_Up);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{1});
    Click(50, 5, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{0});
    Click(50, 45, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int64_t>{2});
}

TEST_F(SidebarListboxSelectionTest, ShiftAndControlClicksNeverLeaveAHeaderRowSelected) {
    list->SetSelectionType(fw::ListBox::SelectionKind::Multiple);
    AddRows({"a", "Header", "b", "c"});
    bool headerSeenByOwner = false;
    list->Change.Handle([&] { headerSeenByOwner |= list->Selected(1); });
    Click(50, 5);
    // The range from row 0 to row 3 (y 65) spans the header in row 1, which has to drop out before
    // Change is raised.
    Click(50, 65, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{0, 2, 3}));
    Click(50, 45, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{0, 3}));
    Click(50, 25, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{0, 3}));
    Click(50, 45, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int64_t>{0, 2, 3}));
    EXPECT_FALSE(headerSeenByOwner);
}

TEST_F(SidebarListboxSelectionTest, DoubleClickEditsOnlyEditableCells) {
    AddRows({"pattern", "plain", "box"});
    list->SetCellType(0, 0, fw::ListBox::TypeEditable);
    list->SetCellType(2, 0, fw::ListBox::TypeCheckBox);
    DoubleClick(100, 30);
    EXPECT_EQ(OpenEditor(), nullptr);
    DoubleClick(100, 50);
    EXPECT_EQ(OpenEditor(), nullptr);
    DoubleClick(100, 10);
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "pattern");
    TypeInto(editor, Qt::Key_Escape);
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(list->Cell(0, 0), "pattern");
}

// As the watcher editor's title lists: Return edits the selected row, CellAction marks a change.
TEST_F(SidebarListboxSelectionTest, ReturnCommitsTheEditOnceAndDoesNotReopenIt) {
    AddRows({"*.txt", "other"});
    list->SetCellType(0, 0, fw::ListBox::TypeEditable);
    int changes = 0;
    list->CellAction.Handle([&](int64_t, int64_t) { ++changes; });
    list->KeyDown.Handle([&](const std::string& key) {
        if (key != "\r" || list->ListIndex() < 0) return false;
        list->EditCell(list->ListIndex(), 0);
        return true;
    });
    list->SetListIndex(0);
    list->SetFocus();
    Key(Qt::Key_Return);
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // One Backspace empties the five characters of "*.txt", so the editor must open with its whole
    // text selected.
    TypeInto(editor, Qt::Key_Backspace);
    TypeInto(editor, Qt::Key_A, "a");
    // This Return must stay in the editor: if it reached the KeyDown handler above, EditCell would
    // open the cell again.
    TypeInto(editor, Qt::Key_Return);
    EXPECT_EQ(list->Cell(0, 0), "a");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(list->ListIndex(), 0);
}

}  // namespace
