// Stands in for the framework's list box: rows of cells with texts, tags, cell types and
// checks, headings, column widths, selection, sorting and folder rows, drawn cell by cell on a
// custom-painted scroll area so that a subclass can take over any cell's drawing.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/ControlWidget.h"
#include "fw/Event.h"
#include "fw/Graphics.h"
#include "fw/Variant.h"

class QLineEdit;

namespace fw {

class ListBox : public ControlWidget<QAbstractScrollArea> {
public:
    enum CellType : int64_t {
        TypeDefault = 0,
        TypeNormal = 1,
        TypeCheckBox = 2,
        TypeEditable = 3,
        TypeTextField = 4
    };
    enum Alignment : int64_t {
        AlignDefault = 0,
        AlignLeft = 1,
        AlignCenter = 2,
        AlignRight = 3,
        AlignDecimal = 4
    };
    enum class SelectionKind { Single, Multiple };
    static constexpr int64_t kNoSortHeaderType = 1;

    // What a drag of rows carries, filled in DragRow. The drag itself stays inside the list
    // (a move of rows), so nothing hands the item to other applications.
    struct DragItem {
        std::string Text;
    };

    explicit ListBox(ControlOwner& owner, Control* parent = nullptr);
    ~ListBox() override;

    // ---- Rows ----
    // Each text fills the next cell of the new row; none adds an empty row.
    virtual void AddRow(const std::vector<std::string>& texts);
    void AddRow(const std::string& text) { AddRow(std::vector<std::string>{text}); }
    virtual void AddFolder(const std::string& text);
    // indent is the first cell's alignment offset in pixels.
    virtual void InsertRow(int64_t row, const std::string& text, int64_t indent = 0);
    virtual void InsertFolder(int64_t row, const std::string& text, int64_t indent = 0);
    virtual void RemoveRow(int64_t row);
    virtual void DeleteAllRows();
    int64_t ListCount() const { return static_cast<int64_t>(rows_.size()); }
    // The row most recently added or inserted, -1 before any.
    int64_t LastIndex() const { return lastIndex_; }

    // ---- Columns ----
    int64_t ColumnCount() const { return static_cast<int64_t>(columns_.size()); }
    // At least one column; fails with the out-of-bounds error below 1.
    virtual void SetColumnCount(int64_t count);
    // Comma-separated widths: pixels, "n%" of the list's width, or "*" for a share of the rest.
    std::string ColumnWidths() const;
    void SetColumnWidths(const std::string& widths);
    int64_t ColumnWidthActual(int64_t column) const;
    void SetColumnWidthActual(int64_t column, int64_t width);
    // -1 means no limit.
    int64_t ColumnMinWidthActual(int64_t column) const;
    void SetColumnMinWidthActual(int64_t column, int64_t width);
    int64_t ColumnMaxWidthActual(int64_t column) const;
    void SetColumnMaxWidthActual(int64_t column, int64_t width);
    bool ColumnUserResizable(int64_t column) const;
    void SetColumnUserResizable(int64_t column, bool on);
    int64_t ColumnAlignment(int64_t column) const;
    void SetColumnAlignment(int64_t column, int64_t alignment);
    bool ColumnsResizable() const { return columnsResizable_; }
    void SetColumnsResizable(bool on) { columnsResizable_ = on; }

    // ---- Heading ----
    bool HasHeading() const { return hasHeading_; }
    void SetHasHeading(bool on);
    std::string Heading(int64_t column) const;
    void SetHeading(int64_t column, const std::string& text);
    int64_t HeaderType(int64_t column) const;
    void SetHeaderType(int64_t column, int64_t type);
    int64_t HeadingHeight() const;

    // ---- Cells ----
    std::string Cell(int64_t row, int64_t column) const;
    void SetCell(int64_t row, int64_t column, const std::string& text);
    int64_t CellType(int64_t row, int64_t column) const;
    void SetCellType(int64_t row, int64_t column, int64_t type);
    virtual bool CellCheck(int64_t row, int64_t column) const;
    virtual void SetCellCheck(int64_t row, int64_t column, bool checked);
    virtual Variant CellTag(int64_t row, int64_t column) const;
    virtual void SetCellTag(int64_t row, int64_t column, const Variant& tag);
    virtual Variant RowTag(int64_t row) const;
    virtual void SetRowTag(int64_t row, const Variant& tag);
    int64_t CellAlignment(int64_t row, int64_t column) const;
    void SetCellAlignment(int64_t row, int64_t column, int64_t alignment);
    int64_t CellAlignmentOffset(int64_t row, int64_t column) const;
    void SetCellAlignmentOffset(int64_t row, int64_t column, int64_t offset);
    bool CellBold(int64_t row, int64_t column) const;
    void SetCellBold(int64_t row, int64_t column, bool on);
    bool CellItalic(int64_t row, int64_t column) const;
    void SetCellItalic(int64_t row, int64_t column, bool on);
    bool CellUnderline(int64_t row, int64_t column) const;
    void SetCellUnderline(int64_t row, int64_t column, bool on);
    // Starts editing a cell in place: Return or the focus leaving commits, Escape cancels.
    void EditCell(int64_t row, int64_t column);
    // Ends an open in-place edit as Return does, so that what was typed is not lost.
    void CommitEdit() { FinishEdit(true); }

    // ---- Folder rows ----
    bool Hierarchical() const { return hierarchical_; }
    void SetHierarchical(bool on) { hierarchical_ = on; }
    bool RowIsFolder(int64_t row) const;
    bool Expanded(int64_t row) const;
    // Opening raises ExpandRow (the owner adds the children); closing removes the rows below
    // that are deeper than the folder, then raises CollapseRow.
    void SetExpanded(int64_t row, bool expanded);
    // Width of the room at the start of a folder row's first cell that holds its triangle.
    static constexpr int64_t kDisclosureWidth = 16;
    // Extra indent of each hierarchy level below the top.
    static constexpr int64_t kLevelIndent = 16;

    // ---- Selection ----
    SelectionKind SelectionType() const { return selectionType_; }
    void SetSelectionType(SelectionKind kind) { selectionType_ = kind; }
    bool RequiresSelection() const { return requiresSelection_; }
    void SetRequiresSelection(bool on) { requiresSelection_ = on; }
    // The lowest selected row, -1 for none.
    int64_t ListIndex() const;
    // Selects that row alone and scrolls it into view; -1 clears the selection.
    virtual void SetListIndex(int64_t row);
    bool Selected(int64_t row) const;
    void SetSelected(int64_t row, bool selected);
    int64_t SelCount() const;

    // ---- Scrolling and geometry ----
    // The top visible row; held within 0 .. ListCount.
    int64_t ScrollPosition() const;
    void SetScrollPosition(int64_t row);
    int64_t ScrollPositionX() const;
    void SetScrollPositionX(int64_t pixels);
    // Pixels; -1 sizes rows to the font.
    int64_t DefaultRowHeight() const;
    void SetDefaultRowHeight(int64_t height) {
        rowHeight_ = height;
        Relayout();
    }
    int64_t RowFromXY(int64_t x, int64_t y) const;
    int64_t ColumnFromXY(int64_t x, int64_t y) const;
    // -1 for the row or column means all of them.
    void InvalidateCell(int64_t row, int64_t column);
    // The list's window is the active one.
    bool Active() const;
    // The window's scale factor.
    double ScaleFactor() const;

    // ---- Sorting ----
    int64_t SortedColumn() const { return sortedColumn_; }
    virtual void SetSortedColumn(int64_t column);
    int64_t HeadingIndex() const { return headingIndex_; }
    virtual void SetHeadingIndex(int64_t column);
    // 1 ascending, -1 descending.
    int64_t ColumnSortDirection(int64_t column) const;
    void SetColumnSortDirection(int64_t column, int64_t direction);
    // Stable; each row keeps its cells, tags, checks and selection.
    void Sort();
    // As a click on that column's heading.
    virtual void PressHeader(int64_t column);

    // A press on a selected row and a move past the platform's drag distance drags the
    // selected rows; DragRow decides whether the drag happens.
    bool EnableDrag = false;
    // A drag of rows dropped inside the list moves them there.
    bool EnableDragReorder = false;

    // ---- Events raised to the owner ----
    Event<bool(Graphics& g, int64_t row, int64_t column)> CellBackgroundPaint;
    Event<bool(Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y)> CellTextPaint;
    Event<bool(int64_t row, int64_t column, int64_t x, int64_t y)> CellClick;
    Event<void(int64_t row, int64_t column)> CellAction;
    Event<void()> Change;
    Event<void()> DoubleClick;
    Event<bool(int64_t row1, int64_t row2, int64_t column, int64_t& result)> CompareRows;
    Event<bool(int64_t column)> HeaderPressed;
    Event<void(int64_t row)> ExpandRow;
    Event<void(int64_t row)> CollapseRow;
    Event<void(const std::string& key)> KeyUp;
    // True lets the drag go ahead.
    Event<bool(DragItem& item, int64_t row)> DragRow;
    // newPosition is the row the first moved row will have; true stops the move.
    Event<bool(int64_t newPosition, int64_t parentRow)> DragReorderRows;

protected:
    virtual bool OnCellBackgroundPaint(Graphics& g, int64_t row, int64_t column) {
        return CellBackgroundPaint.Raise(g, row, column);
    }
    virtual bool OnCellTextPaint(Graphics& g, int64_t row, int64_t column, int64_t x, int64_t y) {
        return CellTextPaint.Raise(g, row, column, x, y);
    }
    virtual bool OnCellClick(int64_t row, int64_t column, int64_t x, int64_t y) {
        return CellClick.Raise(row, column, x, y);
    }
    virtual void OnCellAction(int64_t row, int64_t column) { CellAction.Raise(row, column); }
    virtual void OnChange() { Change.Raise(); }
    virtual void OnDoubleClick() { DoubleClick.Raise(); }
    virtual bool OnCompareRows(int64_t row1, int64_t row2, int64_t column, int64_t& result) {
        return CompareRows.Raise(row1, row2, column, result);
    }
    virtual bool OnHeaderPressed(int64_t column) { return HeaderPressed.Raise(column); }
    virtual void OnExpandRow(int64_t row) { ExpandRow.Raise(row); }
    virtual void OnCollapseRow(int64_t row) { CollapseRow.Raise(row); }
    virtual void OnKeyUp(const std::string& key) { KeyUp.Raise(key); }
    virtual bool OnDragRow(DragItem& item, int64_t row) { return DragRow.Raise(item, row); }
    virtual bool OnDragReorderRows(int64_t newPosition, int64_t parentRow) {
        return DragReorderRows.Raise(newPosition, parentRow);
    }
    // Where a folder row's triangle starts in its first cell, in pixels.
    virtual int64_t DisclosureLeft(int64_t row);
    // A touchpad scrolls a row per row height.
    double WheelStepPixels() const override;

    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CellData {
        std::string text;
        Variant tag;
        int64_t type = TypeDefault;
        bool check = false;
        int64_t alignment = AlignDefault;
        int64_t offset = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct RowData {
        std::vector<CellData> cells;
        Variant tag;
        bool selected = false;
        bool folder = false;
        bool expanded = false;
        int64_t depth = 0;
    };
    struct ColumnData {
        std::string widthText;
        int64_t width = 100;
        int64_t minWidth = -1;
        int64_t maxWidth = -1;
        bool userResizable = true;
        int64_t alignment = AlignDefault;
        std::string heading;
        int64_t headerType = 0;
        int64_t sortDirection = 1;
    };

    RowData& RowAt(int64_t row);
    const RowData& RowAt(int64_t row) const;
    CellData& CellAt(int64_t row, int64_t column);
    const CellData& CellAt(int64_t row, int64_t column) const;
    void CheckColumn(int64_t column) const;
    RowData NewRow(const std::string& text, bool folder, int64_t indent) const;
    void InsertRowData(int64_t row, RowData data);

    void ApplyColumnWidths();
    void Relayout();
    int64_t TotalColumnWidth() const;
    int64_t ContentTop() const { return hasHeading_ ? HeadingHeight() : 0; }
    int64_t ColumnLeft(int64_t column) const;

    bool ReplaceSelection(const std::vector<bool>& selection);
    void SelectFromClick(int64_t row, Qt::KeyboardModifiers modifiers);
    void ScrollToShow(int64_t row);

    void PaintHeading(QPainter& painter);
    void PaintCell(QPainter& painter, int64_t row, int64_t column, const QRect& cell);
    void DrawDefaultBackground(Graphics& g, int64_t row);
    void DrawCheckIndicator(Graphics& g, int64_t row, int64_t column);
    void DrawDefaultText(Graphics& g, int64_t row, int64_t column);
    QRect CheckIndicatorRect(int64_t row, int64_t column);
    bool ShowsDisclosure(int64_t row, int64_t column) const;
    int64_t ContentLeft(int64_t row, int64_t column);
    void DrawDisclosureTriangle(Graphics& g, int64_t row);
    bool DisclosureHit(int64_t row, int64_t column, int64_t cellX);
    Color RowTextColor(int64_t row) const;
    void PaintInsertionLine(QPainter& painter);

    bool HandlePress(QMouseEvent* event);
    void HandleUncapturedMove(Qt::MouseButtons buttons, const QPoint& at);
    void HandleHeadingPress(int64_t x);
    void ClickHeading(int64_t column);
    bool HandleRowPress(QMouseEvent* event);
    bool HandleNavigationKey(int key, Qt::KeyboardModifiers modifiers);
    bool HandleWheel();
    void HandleDoubleClick(const QPoint& at);
    int64_t ResizableEdgeAt(int64_t x) const;

    bool DragEnabled() const { return EnableDrag || EnableDragReorder; }
    void NoteDragCandidate(int64_t row, const QPoint& at, Qt::KeyboardModifiers modifiers);
    void TrackRowDrag(const QPoint& at);
    void StartRowDrag(const QPoint& at);
    void HandleRelease(const QPoint& at);
    void EndRowDrag();
    int64_t DropPositionAt(const QPoint& at) const;
    std::vector<int64_t> RowsToMove() const;
    int64_t ParentRowBefore(const std::vector<bool>& moving, int64_t target) const;
    void MoveSelectedRows(int64_t position);

    std::vector<int64_t> SortedOrder(int64_t column);
    int CompareForSort(int64_t row1, int64_t row2, int64_t column);
    void FinishEdit(bool commit);

    std::vector<RowData> rows_;
    std::vector<ColumnData> columns_;
    int64_t lastIndex_ = -1;
    int64_t rowHeight_ = -1;
    bool hasHeading_ = false;
    bool hierarchical_ = false;
    bool columnsResizable_ = false;
    bool requiresSelection_ = false;
    SelectionKind selectionType_ = SelectionKind::Single;
    int64_t sortedColumn_ = -1;
    int64_t headingIndex_ = -1;
    int64_t anchorRow_ = -1;
    // The row a click or arrow key reached last: the moving end of a Shift range.
    int64_t extentRow_ = -1;
    int64_t resizingColumn_ = -1;
    int64_t resizeGrabOffset_ = 0;
    bool pressHandledByList_ = false;
    int64_t dragRow_ = -1;
    QPoint dragStart_;
    bool dragging_ = false;
    int64_t dropPosition_ = -1;
    // A press on a row of a multiple selection selects that row alone only when no drag follows.
    int64_t pendingSelectRow_ = -1;
    QLineEdit* editor_ = nullptr;
    int64_t editRow_ = -1;
    int64_t editColumn_ = -1;
};

}  // namespace fw
