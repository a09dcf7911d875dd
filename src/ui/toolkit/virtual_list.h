#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/container.h"
#include "ui/toolkit/row_selection.h"
#include "ui/toolkit/virtual_list_column.h"
#include "ui/toolkit/virtual_list_model.h"

namespace korvane::toolkit {

// A list that draws its rows from a model (IVirtualListModel) as it paints
// them: no control per row, so the memory it needs follows the rows in
// view, not the rows of the model. Its children are its columns
// (<VirtualColumn>), which form the header.
//
// Mouse and keys: a click selects a row, Ctrl+click adds or removes one,
// Shift+click selects from the anchor; Up, Down, PageUp, PageDown, Home
// and End move the current row (with Shift: extend the selection); Space
// and a click on a check box toggle the row's check mark. Scroll bars
// appear down the right and along the bottom when the rows or columns do
// not fit. An elided cell shows its whole text as the tooltip.
//
// Notifications: "itemselect" from the list (wParam the current row,
// lParam the previous one), "itemclick" and "itemactivate" (double click,
// Enter) with the row in wParam, "list_check_click" (wParam the row, lParam
// 1 when now checked), and "headerclick" from a column after the model
// sorted by it (wParam the column, lParam 1 ascending or -1 descending).
//
// Attributes: "itemheight", "headerheight", "itemfont", "itemtextcolor",
// "itemselectedtextcolor", "itembkcolor", "itemaltbkcolor",
// "itemselectedbkcolor", "itemhotbkcolor", "itemlinecolor",
// "itemtextpadding", "headerbkcolor", "sortarrowcolor", "checkimage" and
// "uncheckimage" (drawn in the check column), and the container's.
class CVirtualListUI : public CContainerUI {
public:
    CVirtualListUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // The model is the caller's and must outlive the list or be replaced.
    void SetModel(IVirtualListModel* model);
    IVirtualListModel* GetModel() const { return model_; }
    // The model's rows changed (count or order): the selection is dropped
    // and the list drawn again.
    void ModelReset();
    int GetRowCount() const;

    // Columns (the list's children that are columns).
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    int GetColumnCount() const { return GetCount(); }
    CVirtualColumnUI* GetColumn(int index) const;
    int GetColumnIndex(const CVirtualColumnUI* column) const;
    // The width the column has on screen (a stretching column's spare
    // width included).
    int GetColumnWidth(int index) const;
    // The user's width, kept at or above the column's minimum. Spare width
    // goes to the stretching column until the user resizes it or a column
    // right of it, then to the last column, so that a dragged divider
    // follows the mouse.
    void SetColumnWidth(int index, int width);
    // Sorts the model by a column (ascending or descending) and shows the
    // arrow; false when the model does not sort by it.
    bool SortByColumn(int index, bool ascending);
    int GetSortColumn() const { return sortColumn_; }
    bool IsSortAscending() const { return sortAscending_; }
    // A click on a column's header: the other direction when the list is
    // sorted by it already, else the column's first direction; then
    // "headerclick".
    void OnColumnClicked(CVirtualColumnUI* column);

    // Selection.
    int GetCurSel() const { return current_; }
    // Makes the row the only selected one and the current row.
    bool SelectItem(int row);
    bool IsRowSelected(int row) const { return selection_.Contains(row); }
    const RowSelection& GetSelection() const { return selection_; }
    void SelectAll();

    // Scrolling, in pixels.
    std::int64_t GetScrollPos() const { return scrollY_; }
    std::int64_t GetScrollRange() const;
    void SetScrollPos(std::int64_t position);
    int GetHorizontalScrollPos() const { return scrollX_; }
    int GetHorizontalScrollRange() const;
    void SetHorizontalScrollPos(int position);
    void EnsureRowVisible(int row);
    bool IsVerticalScrollBarShown() const { return vBarShown_; }
    bool IsHorizontalScrollBarShown() const { return hBarShown_; }
    Color GetSortArrowColor() const { return sortArrowColor_; }

    // Geometry, in window coordinates.
    int GetRowHeight() const { return rowHeight_; }
    Rect GetHeaderArea() const;
    Rect GetRowsArea() const;
    // The row at a point of the rows area, or -1.
    int RowAt(Point point) const;
    // The column at a window x, or -1.
    int ColumnAt(int x) const;
    Rect CellRect(int row, int column) const;

    CControlUI* FindControlAt(Point point) override;
    void SetPos(const Rect& pos) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(PaintContext& context, const Rect& dirty) override;

    static constexpr int kScrollBarSize = 12;
    static constexpr int kWheelRows = 3;

private:
    // The widths of the columns as they show, and the sum of them.
    void ComputeColumnWidths(int viewWidth);
    int TotalColumnWidth() const;
    // The first column that takes the spare width, or -1.
    int StretchColumn() const;
    void PlaceColumns();
    Rect VerticalTrack() const;
    Rect HorizontalTrack() const;
    Rect VerticalThumb() const;
    Rect HorizontalThumb() const;
    int VisibleRowCount() const;
    // The area of a cell's check box in the check column.
    Rect CheckBoxArea(const Rect& cell) const;
    // The text area of a cell (without padding and icon).
    Rect TextArea(int row, int column, const Rect& cell) const;

    void PaintRows(PaintContext& context, const Rect& area);
    void PaintCell(PaintContext& context, int row, int column, const Rect& cell, bool selected);
    void PaintCheckBox(PaintContext& context, const Rect& box, bool checked);
    void PaintScrollBars(PaintContext& context);

    void ClickRow(int row, bool shift, bool control);
    void MoveCurrent(int target, bool shift, bool control);
    void SetCurrent(int row);
    void ToggleCheck(int row);
    int CheckColumn() const;
    void UpdateHotAndTip(Point point);
    bool HandleScrollBarPress(Point point);

    IVirtualListModel* model_ = nullptr;
    RowSelection selection_;
    int current_ = -1;
    int anchor_ = -1;
    int hot_ = -1;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    std::int64_t scrollY_ = 0;
    int scrollX_ = 0;
    bool vBarShown_ = false;
    bool hBarShown_ = false;
    enum class Drag { None, Vertical, Horizontal };
    Drag drag_ = Drag::None;
    Point dragStart_;
    std::int64_t dragStartPos_ = 0;
    std::vector<int> widths_;
    // Set once the user resized a column at or right of the stretching
    // one.
    bool spareToLast_ = false;

    int rowHeight_ = 24;
    int headerHeight_ = 28;
    int font_ = -1;
    Rect textPadding_{6, 0, 6, 0};
    Color textColor_ = 0;
    Color selectedTextColor_ = 0;
    Color itemBkColor_ = 0;
    Color altBkColor_ = 0;
    Color selectedBkColor_ = 0xFFCCE4F7;
    Color hotBkColor_ = 0xFFE9F3FB;
    Color lineColor_ = 0;
    Color headerBkColor_ = 0xFFF7F9FB;
    Color sortArrowColor_ = 0xFF505A66;
    std::string checkImage_;
    std::string uncheckImage_;
};

}  // namespace korvane::toolkit
