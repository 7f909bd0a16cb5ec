// The list control behind every list of the program: the framework list box with private row
// and cell records, header rows, an entire-list header that sorts, count badges, row levels and
// pictures, check-box cells, ten painted background styles and type-to-select.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/ListBox.h"
#include "ui/sidebar/SidebarListboxCellData.h"
#include "ui/sidebar/SidebarListboxData.h"

namespace fw {
class MenuItem;
}

// Row and cell state belongs in the records, not in members of this class; the members hold
// settings of the whole list and the state of the current interaction. A new per-row property
// should go into the row record, so that it is reached through PrivateRowData like the others.
class SidebarListbox : public fw::ListBox {
public:
    // The owner is required, while the parent may be left out; explicit keeps an owner from being
    // converted into a list silently.
    explicit SidebarListbox(fw::ControlOwner& owner, fw::Control* parent = nullptr);

    // ---- Properties ----
    int64_t BackgroundStyle() const { return mBackgroundStyle; }
    // The style is stored without a range check. Styles 2 and 9 also change the indents, so column
    // widths fitted earlier by AdjustColumnWidths may no longer match.
    void SetBackgroundStyle(int64_t style);
    bool HasRightBorder() const { return mHasRightBorder; }
    void SetHasRightBorder(bool on);
    bool ShowGridLines() const { return mShowGridLines; }
    void SetShowGridLines(bool on);
    bool ColumnsResizableFromRows() const { return mColumnsResizableFromRows; }
    // Stores the flag without asking for a repaint, unlike the setters above.
    void SetColumnsResizableFromRows(bool on) { mColumnsResizableFromRows = on; }
    int64_t CellTextSize() const { return mCellTextSize; }
    // AdjustColumnWidths measures with this size and with CellTextFont. Changing either repaints
    // the list but leaves the column widths alone until that method is called.
    void SetCellTextSize(int64_t size);
    const std::string& CellTextFont() const { return mCellTextFont; }
    void SetCellTextFont(const std::string& font);
    // Set by the focus events; read by the painters and the text style.
    bool HasFocus() const { return mHasFocus; }
    // Changes the flag without redrawing; the focus events below set the member and invalidate the
    // list themselves.
    void SetHasFocus(bool on) { mHasFocus = on; }

    // The public members from here to the row methods are plain storage: assigning one neither
    // checks the value nor requests a repaint.
    int64_t MouseDownX = 0;
    int64_t MouseDownY = 0;
    bool SearchOnKeydown = false;
    int64_t DefaultSearchColumn = 0;
    double LastKeyPressedAt = 0;
    std::string LastKeyPressed;
    int64_t CustomRowPictureColumn = 0;
    int64_t LastCellClickColumn = 0;
    int64_t LastCellClickRow = 0;
    // Matters to the indent in style 2 only, where true drops the extra 12 of non-header rows in
    // the first column.
    bool SkipDefaultIndent = false;
    bool MouseWithinBounds = false;
    int64_t LastClickedRow = 0;
    int64_t LastClickedColumn = 0;
    fw::Color TextShadowColor;
    bool TextShadowEnabled = false;
    fw::Color OddRowColor{0xFFFFFF, 0};
    fw::Color EvenRowColor{0xF2F2F2, 0};
    bool CompareRowsCellTag = false;
    bool CurrentlyResizingColumn = false;
    int64_t ColumnDownDistToEnd = 0;
    int64_t ColumnDownLocalStart = 0;
    int64_t ColumnDownNum = 0;
    bool CurrentlyPressingHeader = false;
    // The scroll position at which UpdateScrollbar last had the entire-list header redrawn. The
    // starting -1 differs from a scroll position of 0, so the first update with such a header
    // already triggers the redraw.
    int64_t LastCustomHeaderRowDrawnAs = -1;
    std::string SmallTextFontFont;
    double SmallTextFontSize = 0;
    fw::Color SmallTextShadowColor;
    bool SmallTextShadowEnabled = false;
    fw::Color SmallTextColor;
    bool RowPicturesAreInvertable = false;

    // ---- Rows (the plain forms attach a fresh record) ----
    void AddRow(const std::vector<std::string>& texts) override;
    using fw::ListBox::AddRow;
    void AddFolder(const std::string& text) override;
    // The default indent is chosen by the static type of the object, as with any virtual function,
    // so an override should repeat the same 0.
    void InsertRow(int64_t row, const std::string& text, int64_t indent = 0) override;
    // Collapses an expanded folder before removing it and pulls the scroll position back if the
    // list has become too short.
    void RemoveRow(int64_t row) override;
    void DeleteAllRows() override;
    // The picture may be empty; the owner can then supply one through GetCustomRowIcon when the
    // row is measured.
    virtual void AddRowSmartTVX(const std::string& text, bool isHeader, const fw::Variant& rowTag,
                                PictureTVXRef picture, int64_t indent);
    // The entire-list header flag has its full effect on row 0, because the scrolling code looks
    // only at that row's record.
    virtual void InsertRowSmartTVX(int64_t row, const std::string& text, bool isHeader,
                                   const fw::Variant& rowTag, PictureTVXRef picture, int64_t indent,
                                   bool isEntireListHeader);
    virtual void AddFolderSmartTVX(const std::string& text, bool isHeader,
                                   const fw::Variant& rowTag, PictureTVXRef picture,
                                   int64_t indent);
    // Takes its place beside the framework's InsertFolder, which the using declaration below keeps
    // callable under the same name.
    void InsertFolder(int64_t row, const std::string& text, bool isHeader,
                      const fw::Variant& rowTag, PictureTVXRef picture, int64_t indent);
    using fw::ListBox::InsertFolder;
    virtual void AddRowWithCellTagsTVX(const std::string& text,
                                       const std::vector<fw::Variant>& cellTags);
    virtual void AddRowWithRowTagAndCellTagsTVX(const std::string& text, const fw::Variant& rowTag,
                                                const std::vector<fw::Variant>& cellTags);
    // The first text creates the row and the others fill the columns to its right; an empty vector
    // adds nothing.
    virtual void AddRowWithColumnsTVX(const std::vector<std::string>& texts);

    // ---- Bounds ----
    virtual bool RowInBounds(int64_t row) const;
    // Valid columns run from 0 to ColumnCount() - 1, so -1, used elsewhere for no column, is out
    // of bounds.
    virtual bool ColumnInBounds(int64_t column) const;
    // The geometry methods test this first and return 0 for a cell outside the list.
    virtual bool CellInBounds(int64_t row, int64_t column) const;

    // ---- Row and cell records ----
    std::shared_ptr<SidebarListboxData> PrivateRowData(int64_t row);
    // Replaces the whole record, including the caller's tag, level and picture, and does not
    // repaint.
    void SetPrivateRowData(int64_t row, std::shared_ptr<SidebarListboxData> data);
    // Creates the record on first use, so merely asking whether a cell has a check box stores one.
    std::shared_ptr<SidebarListboxCellData> PrivateCellData(int64_t row, int64_t column);
    // Replaces the tag and the check-box flag together; SetCellTag changes the tag alone.
    void SetPrivateCellData(int64_t row, int64_t column,
                            std::shared_ptr<SidebarListboxCellData> data);
    // Returns the tag set by the caller, not the private record that occupies the framework's
    // slot.
    fw::Variant RowTag(int64_t row) const override;
    void SetRowTag(int64_t row, const fw::Variant& tag) override;
    fw::Variant CellTag(int64_t row, int64_t column) const override;
    // Keeps the cell's check-box flag, since both are fields of the same record.
    void SetCellTag(int64_t row, int64_t column, const fw::Variant& tag) override;
    // Raises CellAction on every call, also when the value does not change.
    void SetCellCheck(int64_t row, int64_t column, bool checked) override;
    // Gives 0 for a row added as plain and 1 for one added as a folder.
    virtual int64_t RowTypeForIndex(int64_t row);
    virtual bool RowShowCount(int64_t row);
    virtual void SetRowShowCount(int64_t row, bool on);
    virtual fw::Variant RowCountBoxValue(int64_t row);
    // Keeps the value even while the badge is off, so value and visibility can be set in either
    // order.
    virtual void SetRowCountBoxValue(int64_t row, const fw::Variant& value);
    // False for a row outside the list.
    virtual bool RowIsHeader(int64_t row);
    // A header row is refused by SetListIndex from then on, but a selection already on the row is
    // not cleared here.
    virtual void SetRowIsHeader(int64_t row, bool on);
    virtual int64_t LastListIndex() const { return mLastListIndex; }
    virtual void SetRowPictureRetina(int64_t row, PictureTVXRef picture);
    // With askOwner, a row without a picture asks the owner's GetCustomRowIcon.
    virtual PictureTVXRef RowPictureRetina(int64_t row, bool askOwner);
    virtual bool UseAltRowTextColor(int64_t row);
    virtual void SetUseAltRowTextColor(int64_t row, bool on);
    virtual fw::Color RowTextColor(int64_t row);
    virtual void SetRowTextColor(int64_t row, fw::Color color);
    virtual bool ActualRowIsEntireListHeaderTVX(int64_t row);
    // Writes to exactly the given row, while the getter may answer for row 0 when asked about the
    // row at the scroll position.
    virtual void SetActualRowIsEntireListHeaderTVX(int64_t row, bool on);
    virtual bool VisualRowIsEntireListHeaderTVX(int64_t row);
    virtual int64_t RowLevelTVX(int64_t row);
    // Each level moves the first column in by 12. A negative level is stored as given but counts
    // as 0 in the indent.
    virtual void SetRowLevelTVX(int64_t row, int64_t level);
    // This is the setter; the getter below differs from it only in the case of one letter.
    virtual void CellHasCheckBoxTVX(int64_t row, int64_t column, bool on);
    virtual bool CellHasCheckboxTVX(int64_t row, int64_t column);
    // Refuses rows outside the list and header rows; -1 clears the selection.
    void SetListIndex(int64_t row) override;

    // ---- Columns, header and scrolling ----
    virtual void AdjustColumnWidths();
    // Returns the widths as a comma-separated list with each one raised to the minimum: widths of
    // 30 and 120 with a minimum of 50 give 50,120. The columns themselves are not changed.
    virtual std::string GetActualColumnWidths(int64_t minimumWidth);
    // Throws OutOfBoundsException for a count below 1. Heading and sorted column are both reset to
    // -1 if either would fall outside the new count.
    void SetColumnCount(int64_t count) override;
    // Moves the heading index along with the sorted column. A column past the last one is turned
    // into -1, meaning none.
    void SetSortedColumn(int64_t column) override;
    // Sets the sorted column to the same value, so the two stay in step whichever setter is used.
    void SetHeadingIndex(int64_t column) override;
    // Does nothing for the column that is already sorted.
    void PressHeader(int64_t column) override;
    // Has to run after the number of rows or the scroll position changes; the methods here that
    // add or remove rows call it themselves.
    virtual void UpdateScrollbar();

    // ---- Geometry ----
    virtual int64_t AbsoluteCellTextIndentTVX(int64_t row, int64_t column);
    // Covers the space before a cell's picture and private check box; AbsoluteCellExtrasWidthTVX
    // adds the width of those two.
    virtual int64_t AbsoluteCellIndentTVX(int64_t row, int64_t column);
    // Each image counts with a gap of 4 after it. A picture 16 wide in the first column gives 20,
    // or 40 together with a check-box image of the same width.
    virtual int64_t AbsoluteCellExtrasWidthTVX(int64_t row, int64_t column);
    virtual int64_t VisibleRowCountTVX();
    virtual int64_t GetTotalColumnWidths();
    // Space kept free at the right: 4 in a right-aligned column, a quarter of the row height plus
    // 4 in the last column of a selected row in style 9, otherwise 0.
    virtual int64_t AbsoluteCellTextRightIndentTVX(int64_t row, int64_t column);

    // ---- Selection, hit testing and type-to-select ----
    virtual void SetSelectionFromXY(int64_t x, int64_t y);
    virtual void SetHighlightRow(int64_t row);
    virtual int64_t GetHighlightRow() const { return mDragHighlightRow; }
    // With askFramework, the framework list's own answer.
    virtual int64_t ColumnFromXY(int64_t x, int64_t y, bool askFramework);
    virtual void SetListboxSelection(const fw::Variant& tag, const fw::Variant& fallbackTag,
                                     int64_t fallbackRow);
    virtual int64_t SelEndIndex();
    // Sets the list's text size and the cells' text size together.
    virtual void SetTextSize(double size);

    virtual void SetProperListTextStyle(fw::Graphics& g, int64_t row, int64_t column);

    // ---- Events raised to the owner (besides those of the framework list it reuses:
    // KeyDown, Change, DoubleClick, Open, CellTextPaint, CellBackgroundPaint, DragReorderRows,
    // MouseUp, MouseDrag, CellClick, CollapseRow, DragRow, CompareRows, MouseMove,
    // ConstructContextualMenu, HeaderPressed, ExpandRow, KeyUp, CellAction, MouseWheel) ----
    fw::Event<PictureTVXRef(int64_t row)> GetCustomRowIcon;
    fw::Event<bool(int64_t x, int64_t y, int64_t columnX, int64_t row, int64_t column)> MouseDown;
    // A handler returns true to have its width used. With false the width is ignored and the
    // cell's text is measured.
    fw::Event<bool(int64_t row, int64_t column, int64_t& width)> GetCustomCellWidth;
    // Raised at the start of UpdateScrollbar, before the scroll position is limited to the row
    // count.
    fw::Event<void()> UpdateScrollbarEvent;

    // Answers a move of the selected row to a new position by drag: refused with a beep when
    // the move would cross a header row.
    bool HandleDragReorderRows(int64_t newPosition, int64_t parentRow);

protected:
    bool OnCellBackgroundPaint(fw::Graphics& g, int64_t row, int64_t column) override;
    bool OnCellTextPaint(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                         int64_t y) override;
    bool OnKeyDown(const std::string& key) override;
    void OnKeyUp(const std::string& key) override;
    void OnChange() override;
    bool OnCellClick(int64_t row, int64_t column, int64_t x, int64_t y) override;
    void OnDoubleClick() override;
    void OnOpen() override;
    // The selection is drawn in the focused or the unfocused colour, so it is drawn again.
    void OnGotFocus() override {
        mHasFocus = true;
        Invalidate(false);
    }
    void OnLostFocus() override {
        mHasFocus = false;
        Invalidate(false);
    }
    void OnExpandRow(int64_t row) override;
    void OnCollapseRow(int64_t row) override;
    bool OnMouseDown(int64_t x, int64_t y) override;
    void OnMouseDrag(int64_t x, int64_t y) override;
    void OnMouseUp(int64_t x, int64_t y) override;
    void OnMouseMove(int64_t x, int64_t y) override;
    bool OnMouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override;
    void OnMouseEnter() override { MouseWithinBounds = true; }
    void OnMouseExit() override { MouseWithinBounds = false; }
    bool OnCompareRows(int64_t row1, int64_t row2, int64_t column, int64_t& result) override;
    bool OnDragRow(DragItem& item, int64_t row) override;
    // Passes the framework's event to the public method, so a drag and a direct call follow the
    // same rules.
    bool OnDragReorderRows(int64_t newPosition, int64_t parentRow) override {
        return HandleDragReorderRows(newPosition, parentRow);
    }
    // The triangle moves in with the row's level, ahead of the first cell's content.
    int64_t DisclosureLeft(int64_t row) override;

private:
    // Has to come before AfterRowAdded for the same row, which relies on the record.
    void AttachRecord(int64_t row, std::shared_ptr<SidebarListboxData> data);
    void AfterRowAdded(int64_t row);

    // Paint pipeline
    void PaintBackgroundForStyle(fw::Graphics& g, int64_t row, int64_t column);
    void PaintRightBorder(fw::Graphics& g, int64_t column);
    int64_t PaintCheckbox(fw::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t scale);
    int64_t PaintCountBadge(fw::Graphics& g, int64_t row, int64_t column, int64_t x,
                            bool highlighted);
    void PaintRowPicture(fw::Graphics& g, int64_t row, int64_t column, int64_t x, int64_t scale);
    void PaintGradient(fw::Graphics& g, fw::Color line, fw::Color top, fw::Color bottom);
    void PaintCellText(fw::Graphics& g, int64_t row, int64_t column, bool skipOwner);
    // The width of the unchecked image also enters the text indent, so a change of image size
    // shifts the text and the fitted column widths.
    PictureTVXRef GetCheckboxImage(bool checked);
    bool IsHighlighted(int64_t row);
    int64_t WindowScale() const;

    // Text style by background style
    void ApplyStripedTextStyle(fw::Graphics& g, int64_t row, int64_t column, bool dark);
    void ApplySourceListTextStyle(fw::Graphics& g, int64_t row, bool dark);
    void ApplyMessagesTextStyle(fw::Graphics& g, int64_t row, bool dark);

    // Painters
    void PaintBackground_Striped(fw::Graphics& g, int64_t row, int64_t column,
                                 bool allRowsAsHeaders);
    void PaintStripedHeaderCell(fw::Graphics& g, int64_t row, int64_t column);
    void PaintStripedGridLines(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_Dark(fw::Graphics& g, int64_t row, int64_t column);
    void PaintDarkHeaderCell(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_Minimal(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_MinimalRounded(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_MessagesApp(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_Duranium(fw::Graphics& g, int64_t row, int64_t column,
                                  bool roundedSelection);
    void PaintRoundedDuraniumSelection(fw::Graphics& g);
    void PaintBackground_SourcesList(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_Default(fw::Graphics& g, int64_t row, int64_t column);
    void PaintBackground_SourcesListLegacy(fw::Graphics& g, int64_t row, int64_t column);
    void PaintRoundedDragHighlight(fw::Graphics& g, int64_t row);
    bool IsControlActive() const;
    bool IsControlFocused() const;
    bool IsSelectedInRange(int64_t row);

    // Input
    bool HandleArrowUp();
    bool HandleArrowDown();
    bool HandleKeyDownSearch(const std::string& key);
    void Handle_DoubleClick();
    bool ClickWasInCheckbox(int64_t row, int64_t column, int64_t x, int64_t y);
    int64_t GetRowCellIndent(int64_t row, int64_t column);
    bool ClickHitsCheckbox(int64_t row, int64_t column, int64_t x, int64_t y);
    bool StartColumnResize(int64_t x);
    void EndHeaderPress();
    bool CompareEntireListHeader(int64_t row1, int64_t row2, int64_t& result);
    bool CompareCellTexts(int64_t row1, int64_t row2, int64_t column, int64_t& result);
    bool CompareCellTags(int64_t row1, int64_t row2, int64_t column, int64_t& result);

    int64_t mBackgroundStyle = 0;
    bool mHasRightBorder = false;
    bool mShowGridLines = false;
    bool mColumnsResizableFromRows = false;
    int64_t mCellTextSize = 0;
    std::string mCellTextFont;
    bool mHasFocus = false;
    // Holds the row that GetHighlightRow returns; -1 stands for no row.
    int64_t mDragHighlightRow = -1;
    int64_t mLastListIndex = -1;
};
