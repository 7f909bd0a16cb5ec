// In-place editing of a ListBox cell.
#include <QKeyEvent>
#include <QLineEdit>

#include "fw/Application.h"
#include "fw/ListBox.h"

namespace fw {

void ListBox::EditCell(int64_t row, int64_t column) {
    CellAt(row, column);
    FinishEdit(true);
    ScrollToShow(row);
    editRow_ = row;
    editColumn_ = column;
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setText(QString::fromStdString(Cell(row, column)));
    const int64_t top = ContentTop() + (row - ScrollPosition()) * DefaultRowHeight();
    editor_->setGeometry(static_cast<int>(ColumnLeft(column)), static_cast<int>(top),
                         static_cast<int>(columns_[column].width),
                         static_cast<int>(DefaultRowHeight()));
    QObject::connect(editor_, &QLineEdit::editingFinished, editor_, [this] { FinishEdit(true); });
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

// Committing a changed text raises CellAction, as the framework does for an edited cell.
void ListBox::FinishEdit(bool commit) {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    const std::string text = editor->text().toStdString();
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    if (!commit || editRow_ >= ListCount() || editColumn_ >= ColumnCount()) return;
    if (Cell(editRow_, editColumn_) == text) return;
    SetCell(editRow_, editColumn_, text);
    OnCellAction(editRow_, editColumn_);
}

// Return and Enter end the edit here and go no further: the list's own key handling would
// otherwise take the same key as a command (an owner that edits on Return would reopen it).
bool ListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            Application::Guard([&] { FinishEdit(false); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Application::Guard([&] { FinishEdit(true); });
            return true;
        default:
            return false;
    }
}

}  // namespace fw
