/*
 * Shows a list whose rows are never controls: every row number is asked of an IVirtualListModel
 * when it is measured, painted or hit, and only the column headers are child controls. SetPos is
 * the layout step: it derives each column's width, decides which scroll bars show, clamps both
 * scroll offsets and places the headers, and the geometry helpers then map points to rows and
 * cells from scrollY_, scrollX_ and rowHeight_. The selection, the current row, the anchor and the
 * hot row are all row numbers, changed by DoEvent's mouse and key handling and reported through
 * the manager's notifications. Swapping the model or sorting it drops them all, since the same
 * numbers would then name other rows.
 */
#include "ui/toolkit/virtual_list.h"

#include <algorithm>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/key_modifiers.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

namespace {
// Pixel sizes for the drawn check box and cell icons, the smallest scroll thumb length, and the
// step for Left and Right arrow scrolling; kKeyA is compared with the virtual key code so that
// Ctrl+A selects all.
constexpr int kCheckBoxSize = 14;
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kMinimumThumb = 20;
constexpr int kHorizontalStep = 24;
constexpr WParam kKeyA = 'A';
}  // namespace

CVirtualListUI::CVirtualListUI() = default;

std::string CVirtualListUI::GetClass() const { return "VirtualListUI"; }

void* CVirtualListUI::GetInterface(std::string_view name) {
    // "List" puts it in the Tab order with the other lists.
    return name == "VirtualList" || name == "List" ? this : CContainerUI::GetInterface(name);
}

// A new model starts unsorted and scrolled to the top; the column's own sort arrows are cleared
// too, because the indicator belongs to the old model's order.
void CVirtualListUI::SetModel(IVirtualListModel* model) {
    model_ = model;
    sortColumn_ = -1;
    for (int index = 0; index < GetColumnCount(); ++index) GetColumn(index)->SetSortIndicator(0);
    scrollY_ = 0;
    ModelReset();
}

// Call after the model's rows change: row numbers held for selection, current, anchor and hot may
// no longer exist. NeedUpdate makes the next layout recount rows and scroll bars.
void CVirtualListUI::ModelReset() {
    selection_.Clear();
    current_ = anchor_ = hot_ = -1;
    NeedUpdate();
}

// With no model there are zero rows, so the geometry, painting and key code all work on an empty
// list.
int CVirtualListUI::GetRowCount() const { return model_ != nullptr ? model_->RowCount() : 0; }

// ---- columns ---------------------------------------------------------------

bool CVirtualListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// A rejected control is deleted here, so the caller must not touch the pointer once this returns
// false.
bool CVirtualListUI::AddAt(CControlUI* control, int index) {
    // Rows come from the model; only columns are children.
    if (As<CVirtualColumnUI>(control) == nullptr) {
        delete control;
        return false;
    }
    return CContainerUI::AddAt(control, index);
}

CVirtualColumnUI* CVirtualListUI::GetColumn(int index) const {
    return As<CVirtualColumnUI>(GetItemAt(index));
}

int CVirtualListUI::GetColumnIndex(const CVirtualColumnUI* column) const {
    return GetItemIndex(const_cast<CVirtualColumnUI*>(column));
}

// Reads the widths from the last ComputeColumnWidths; a hidden column, or an index out of range,
// gives 0.
int CVirtualListUI::GetColumnWidth(int index) const {
    return index >= 0 && index < static_cast<int>(widths_.size())
               ? widths_[static_cast<std::size_t>(index)]
               : 0;
}

// The width is raised to the column's minimum first, and a width equal to the current base width
// changes nothing. For example, with column 1 stretching and column 2 dragged, column 1 is frozen
// at the width it shows now and spareToLast_ sends any leftover to the last visible column.
// SetPos(pos_) then re-lays the columns and scroll bars.
void CVirtualListUI::SetColumnWidth(int index, int width) {
    CVirtualColumnUI* column = GetColumn(index);
    if (column == nullptr) return;
    const int wanted = std::max(width, column->GetMinWidth());
    if (wanted == column->GetBaseWidth()) return;
    // A divider at or right of the stretching column must follow the
    // mouse: that column keeps the width it shows, and the spare width
    // goes to the last column from now on.
    const int stretch = StretchColumn();
    if (stretch >= 0 && index >= stretch && !spareToLast_) {
        spareToLast_ = true;
        if (stretch != index) GetColumn(stretch)->SetFixedWidth(GetColumnWidth(stretch));
    }
    column->SetFixedWidth(wanted);
    SetPos(pos_);
    Invalidate();
}

// The first visible column marked to stretch, or -1 when there is none.
int CVirtualListUI::StretchColumn() const {
    for (int index = 0; index < GetColumnCount(); ++index) {
        if (GetColumn(index)->IsVisible() && GetColumn(index)->IsStretch()) return index;
    }
    return -1;
}

// Each visible column gets its base width and any hidden column gets 0; the room left over goes to
// one column. For example, a 500-pixel view with visible base widths 100, 150 and 80 (total 330)
// and column 1 stretching gives 100, 320 and 80. When the columns already fill or overflow the
// view, nothing is added and the horizontal bar takes over.
void CVirtualListUI::ComputeColumnWidths(int viewWidth) {
    widths_.assign(static_cast<std::size_t>(GetColumnCount()), 0);
    int total = 0;
    int last = -1;
    for (int index = 0; index < GetColumnCount(); ++index) {
        const CVirtualColumnUI* column = GetColumn(index);
        if (!column->IsVisible()) continue;
        widths_[static_cast<std::size_t>(index)] = column->GetBaseWidth();
        total += column->GetBaseWidth();
        last = index;
    }
    const int spare = spareToLast_ ? last : StretchColumn();
    if (spare >= 0 && total < viewWidth) widths_[static_cast<std::size_t>(spare)] += viewWidth - total;
}

int CVirtualListUI::TotalColumnWidth() const {
    int total = 0;
    for (const int width : widths_) total += width;
    return total;
}

// Columns start scrollX_ left of the header, so the header scrolls sideways with the rows; a
// hidden column gets a zero-width rectangle at the running x.
void CVirtualListUI::PlaceColumns() {
    const Rect header = GetHeaderArea();
    int x = header.left - scrollX_;
    for (int index = 0; index < GetColumnCount(); ++index) {
        const int width = GetColumnWidth(index);
        GetColumn(index)->SetPos({x, header.top, x + width, header.bottom});
        x += width;
    }
}

// The model can refuse the sort, and then the indicators and sort state stay as they were. The
// indicator is 1 for ascending and -1 for descending, on the sorted column only.
bool CVirtualListUI::SortByColumn(int index, bool ascending) {
    CVirtualColumnUI* column = GetColumn(index);
    if (model_ == nullptr || column == nullptr || !column->IsSortable()) return false;
    if (!model_->Sort(index, ascending)) return false;
    for (int other = 0; other < GetColumnCount(); ++other) GetColumn(other)->SetSortIndicator(0);
    column->SetSortIndicator(ascending ? 1 : -1);
    sortColumn_ = index;
    sortAscending_ = ascending;
    // The rows moved: a selection by row number would now name others.
    ModelReset();
    return true;
}

// A second click on the sorted column flips its direction; a click on another column starts in
// that column's preferred first direction. The headerclick notification is sent even when no sort
// happened, with 0 as its second value.
void CVirtualListUI::OnColumnClicked(CVirtualColumnUI* column) {
    const int index = GetColumnIndex(column);
    if (index < 0) return;
    const bool ascending = sortColumn_ == index ? !sortAscending_ : !column->SortsDescendingFirst();
    const bool sorted = SortByColumn(index, ascending);
    if (manager_ != nullptr) {
        manager_->SendNotify(column, "headerclick", static_cast<WParam>(index),
                             sorted ? (ascending ? 1 : -1) : 0);
    }
}

// ---- geometry ----------------------------------------------------------------

Rect CVirtualListUI::GetHeaderArea() const {
    // With no columns the header takes no height; its right edge stops short of a shown vertical
    // bar, so the bar runs from the rows' top down.
    const Rect inner = pos_.Deflate(inset_);
    const int height = GetColumnCount() > 0 ? headerHeight_ : 0;
    return {inner.left, inner.top, inner.right - (vBarShown_ ? kScrollBarSize : 0),
            inner.top + height};
}

// The bottom never rises above the header, so the rows area's height never goes below zero even in
// a very short control.
Rect CVirtualListUI::GetRowsArea() const {
    const Rect inner = pos_.Deflate(inset_);
    const Rect header = GetHeaderArea();
    return {inner.left, header.bottom, header.right,
            std::max(header.bottom, inner.bottom - (hBarShown_ ? kScrollBarSize : 0))};
}

// The content height is 64-bit because row count times row height can pass the int range.
void CVirtualListUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    const Rect inner = pos_.Deflate(inset_);
    const int headerHeight = GetColumnCount() > 0 ? headerHeight_ : 0;
    const std::int64_t content = static_cast<std::int64_t>(GetRowCount()) * rowHeight_;
    int rowsHeight = inner.Height() - headerHeight;
    // Each bar takes room from the other direction: decide them together.
    vBarShown_ = content > rowsHeight;
    ComputeColumnWidths(inner.Width() - (vBarShown_ ? kScrollBarSize : 0));
    hBarShown_ = TotalColumnWidth() > inner.Width() - (vBarShown_ ? kScrollBarSize : 0);
    if (hBarShown_) rowsHeight -= kScrollBarSize;
    if (!vBarShown_ && content > rowsHeight) {
        vBarShown_ = true;
        ComputeColumnWidths(inner.Width() - kScrollBarSize);
        hBarShown_ = TotalColumnWidth() > inner.Width() - kScrollBarSize;
    }
    // The content or the view may have shrunk, so both offsets are pulled back into their new
    // ranges before the headers are placed with scrollX_.
    scrollY_ = std::clamp<std::int64_t>(scrollY_, 0, GetScrollRange());
    scrollX_ = std::clamp(scrollX_, 0, GetHorizontalScrollRange());
    PlaceColumns();
}

// For example, 1000 rows of 20 pixels in a 400-pixel rows area can scroll from 0 to 19600.
std::int64_t CVirtualListUI::GetScrollRange() const {
    const std::int64_t content = static_cast<std::int64_t>(GetRowCount()) * rowHeight_;
    return std::max<std::int64_t>(0, content - GetRowsArea().Height());
}

int CVirtualListUI::GetHorizontalScrollRange() const {
    return std::max(0, TotalColumnWidth() - GetRowsArea().Width());
}

void CVirtualListUI::SetScrollPos(std::int64_t position) {
    position = std::clamp<std::int64_t>(position, 0, GetScrollRange());
    if (position == scrollY_) return;
    scrollY_ = position;
    Invalidate();
}

void CVirtualListUI::SetHorizontalScrollPos(int position) {
    position = std::clamp(position, 0, GetHorizontalScrollRange());
    if (position == scrollX_) return;
    scrollX_ = position;
    PlaceColumns();
    Invalidate();
}

// For example, with 20-pixel rows, row 10 has top 200; with scrollY_ 0 and a 100-pixel view its
// bottom 220 is below the view, so the offset becomes 120 and the row sits at the view's bottom
// edge.
void CVirtualListUI::EnsureRowVisible(int row) {
    if (row < 0) return;
    const std::int64_t top = static_cast<std::int64_t>(row) * rowHeight_;
    const int view = GetRowsArea().Height();
    if (top < scrollY_)
        SetScrollPos(top);
    else if (top + rowHeight_ > scrollY_ + view)
        SetScrollPos(top + rowHeight_ - view);
}

// At least 1, so paging still moves when the rows area is shorter than a row.
int CVirtualListUI::VisibleRowCount() const {
    return std::max(1, GetRowsArea().Height() / rowHeight_);
}

// For example, with scrollY_ 95, 20-pixel rows and a point 10 pixels below the rows area's top,
// (95 + 10) / 20 gives row 5. A point below the last row gives -1.
int CVirtualListUI::RowAt(Point point) const {
    const Rect rows = GetRowsArea();
    if (!rows.Contains(point)) return -1;
    const std::int64_t row = (scrollY_ + point.y - rows.top) / rowHeight_;
    return row < GetRowCount() ? static_cast<int>(row) : -1;
}

// A hidden column has zero width and so never matches.
int CVirtualListUI::ColumnAt(int x) const {
    int left = GetRowsArea().left - scrollX_;
    for (int index = 0; index < GetColumnCount(); ++index) {
        const int right = left + GetColumnWidth(index);
        if (x >= left && x < right) return index;
        left = right;
    }
    return -1;
}

Rect CVirtualListUI::CellRect(int row, int column) const {
    const Rect rows = GetRowsArea();
    int left = rows.left - scrollX_;
    for (int index = 0; index < column; ++index) left += GetColumnWidth(index);
    // Only rows near the view are asked for, so the offset fits an int.
    const std::int64_t top = rows.top + static_cast<std::int64_t>(row) * rowHeight_ - scrollY_;
    // The clamp keeps the cast to int defined and leaves room to add rowHeight_ for the bottom.
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(top, -(1 << 30), 1 << 30));
    return {left, clamped, left + GetColumnWidth(column), clamped + rowHeight_};
}

// A kCheckBoxSize square centred in the cell.
Rect CVirtualListUI::CheckBoxArea(const Rect& cell) const {
    const int left = (cell.left + cell.right - kCheckBoxSize) / 2;
    const int top = (cell.top + cell.bottom - kCheckBoxSize) / 2;
    return {left, top, left + kCheckBoxSize, top + kCheckBoxSize};
}

// The icon is placed in the padded cell's left part, so the text starts after the icon and the
// gap.
Rect CVirtualListUI::TextArea(int row, int column, const Rect& cell) const {
    Rect area = cell.Deflate(textPadding_);
    if (model_ != nullptr && !model_->CellIcon(row, column).empty())
        area.left += kIconSize + kIconGap;
    return area;
}

// The first column marked as a check column; ToggleCheck does nothing without one.
int CVirtualListUI::CheckColumn() const {
    for (int index = 0; index < GetColumnCount(); ++index) {
        if (GetColumn(index)->IsCheckColumn()) return index;
    }
    return -1;
}

// The tracks sit just outside the rows area, in the strips that GetHeaderArea and GetRowsArea left
// out for the bars.
Rect CVirtualListUI::VerticalTrack() const {
    const Rect rows = GetRowsArea();
    return {rows.right, rows.top, rows.right + kScrollBarSize, rows.bottom};
}

Rect CVirtualListUI::HorizontalTrack() const {
    const Rect rows = GetRowsArea();
    return {rows.left, rows.bottom, rows.right, rows.bottom + kScrollBarSize};
}

namespace {

// The thumb's offset and length along a track for a view of a content.
std::pair<int, int> Thumb(int track, std::int64_t view, std::int64_t range, std::int64_t position) {
    // The thumb's length is the track's share of view over content, kept between kMinimumThumb and
    // the track. For example, track 200, view 400 and range 1600 give content 2000, length 40 and
    // travel 160; position 800 then gives offset 80. With no range the thumb rests at offset 0.
    const std::int64_t content = view + range;
    const int length = std::min(
        track, std::max<int>(kMinimumThumb,
                             static_cast<int>(content > 0 ? track * view / content : track)));
    const int travel = track - length;
    const int offset = range > 0 ? static_cast<int>(travel * position / range) : 0;
    return {offset, length};
}

}  // namespace

// The thumb is inset 2 pixels across the track on each side.
Rect CVirtualListUI::VerticalThumb() const {
    const Rect track = VerticalTrack();
    const auto [offset, length] =
        Thumb(track.Height(), GetRowsArea().Height(), GetScrollRange(), scrollY_);
    return {track.left + 2, track.top + offset, track.right - 2, track.top + offset + length};
}

Rect CVirtualListUI::HorizontalThumb() const {
    const Rect track = HorizontalTrack();
    const auto [offset, length] =
        Thumb(track.Width(), GetRowsArea().Width(), GetHorizontalScrollRange(), scrollX_);
    return {track.left + offset, track.top + 2, track.left + offset + length, track.bottom - 2};
}

// Only the headers are child controls, so a point in the rows or the bars lands on the list
// itself, and on nothing when the mouse is disabled.
CControlUI* CVirtualListUI::FindControlAt(Point point) {
    if (!IsVisible() || !pos_.Contains(point)) return nullptr;
    if (GetHeaderArea().Contains(point)) {
        for (int index = GetColumnCount() - 1; index >= 0; --index) {
            if (CControlUI* found = GetColumn(index)->FindControlAt(point)) return found;
        }
    }
    return mouseEnabled_ ? this : nullptr;
}

// ---- selection and checks ----------------------------------------------------

void CVirtualListUI::SetCurrent(int row) {
    // The notification carries the new row and the previous one; the selection is left as it is.
    const int previous = current_;
    current_ = row;
    EnsureRowVisible(row);
    Invalidate();
    if (manager_ != nullptr)
        manager_->SendNotify(this, "itemselect", static_cast<WParam>(row), previous);
}

// A row out of range clears the selection and the current row without an itemselect notification
// and returns false.
bool CVirtualListUI::SelectItem(int row) {
    if (row < 0 || row >= GetRowCount()) {
        selection_.Clear();
        current_ = anchor_ = -1;
        Invalidate();
        return false;
    }
    selection_.Clear();
    selection_.Add(row, row);
    anchor_ = row;
    SetCurrent(row);
    return true;
}

// The anchor and current row stay, so the notification repeats current_ in both of its values.
void CVirtualListUI::SelectAll() {
    if (GetRowCount() == 0) return;
    selection_.Add(0, GetRowCount() - 1);
    Invalidate();
    if (manager_ != nullptr)
        manager_->SendNotify(this, "itemselect", static_cast<WParam>(current_), current_);
}

// Shift with an anchor selects from the anchor to the row and keeps the anchor, adding to the old
// selection when Ctrl is also held. Without an anchor, Shift is ignored and the click acts as a
// Ctrl click or a plain click.
void CVirtualListUI::ClickRow(int row, bool shift, bool control) {
    if (shift && anchor_ >= 0) {
        if (!control) selection_.Clear();
        selection_.Add(anchor_, row);
    } else if (control) {
        selection_.Toggle(row);
        anchor_ = row;
    } else {
        selection_.Clear();
        selection_.Add(row, row);
        anchor_ = row;
    }
    SetCurrent(row);
}

// The target is clamped, so Up from no current row (-1) goes to row 0, and End in an empty list
// does nothing.
void CVirtualListUI::MoveCurrent(int target, bool shift, bool control) {
    const int count = GetRowCount();
    if (count == 0) return;
    target = std::clamp(target, 0, count - 1);
    if (shift) {
        // Shift with no anchor extends from the current row, or from row 0 when there is none.
        if (anchor_ < 0) anchor_ = std::max(current_, 0);
        selection_.Clear();
        selection_.Add(anchor_, target);
    } else if (!control) {
        selection_.Clear();
        selection_.Add(target, target);
        anchor_ = target;
    }
    // Ctrl alone moves the current row and leaves the selection.
    SetCurrent(target);
}

// The new state is written to the model and sent as 1 or 0 with the row in list_check_click.
void CVirtualListUI::ToggleCheck(int row) {
    if (model_ == nullptr || row < 0 || row >= GetRowCount() || CheckColumn() < 0) return;
    const bool checked = !model_->IsChecked(row);
    model_->SetChecked(row, checked);
    Invalidate();
    if (manager_ != nullptr)
        manager_->SendNotify(this, "list_check_click", static_cast<WParam>(row), checked ? 1 : 0);
}

void CVirtualListUI::UpdateHotAndTip(Point point) {
    const int row = RowAt(point);
    // Repainting only when the hot row changes keeps moves within one row from redrawing.
    if (row != hot_) hot_ = row, Invalidate();
    const int column = ColumnAt(point.x);
    std::string tip;
    if (row >= 0 && column >= 0 && model_ != nullptr && manager_ != nullptr &&
        !GetColumn(column)->IsCheckColumn()) {
        // Only a cell that shows less than its text explains itself.
        std::string text = model_->CellText(row, column);
        if (manager_->MeasureText(text, font_).cx >
            TextArea(row, column, CellRect(row, column)).Width()) {
            tip = std::move(text);
        }
    }
    // The tooltip is set only when it changes, so an unchanged tip is not set again on every mouse
    // move.
    if (tip != GetToolTip()) SetToolTip(tip);
}

// A press on a thumb starts a drag from the current offset; a press elsewhere on a track pages
// towards the press, by whole visible rows vertically and by the rows area's width horizontally.
// Returns true whenever a track took the press.
bool CVirtualListUI::HandleScrollBarPress(Point point) {
    if (vBarShown_ && VerticalTrack().Contains(point)) {
        if (VerticalThumb().Contains(point)) {
            drag_ = Drag::Vertical, dragStart_ = point, dragStartPos_ = scrollY_;
        } else {
            const std::int64_t page = static_cast<std::int64_t>(VisibleRowCount()) * rowHeight_;
            SetScrollPos(scrollY_ + (point.y < VerticalThumb().top ? -page : page));
        }
        return true;
    }
    if (hBarShown_ && HorizontalTrack().Contains(point)) {
        if (HorizontalThumb().Contains(point)) {
            drag_ = Drag::Horizontal, dragStart_ = point, dragStartPos_ = scrollX_;
        } else {
            const int page = GetRowsArea().Width();
            SetHorizontalScrollPos(scrollX_ + (point.x < HorizontalThumb().left ? -page : page));
        }
        return true;
    }
    return false;
}

// ---- events ------------------------------------------------------------------

void CVirtualListUI::DoEvent(TEventUI& event) {
    // A disabled list takes no input; only the base handling runs.
    if (!IsEnabled()) {
        CControlUI::DoEvent(event);
        return;
    }
    const KeyModifiers modifiers = CurrentKeyModifiers();
    switch (event.Type) {
        case EventType::MouseMove:
            if (drag_ == Drag::Vertical) {
                // Pixels dragged scale by range over travel: with travel 160 and range 1600, a
                // 10-pixel drag scrolls 100.
                const int travel = VerticalTrack().Height() - VerticalThumb().Height();
                if (travel > 0)
                    SetScrollPos(dragStartPos_ +
                                 (event.ptMouse.y - dragStart_.y) * GetScrollRange() / travel);
            } else if (drag_ == Drag::Horizontal) {
                const int travel = HorizontalTrack().Width() - HorizontalThumb().Width();
                if (travel > 0) {
                    SetHorizontalScrollPos(
                        static_cast<int>(dragStartPos_ + (event.ptMouse.x - dragStart_.x) *
                                                             GetHorizontalScrollRange() / travel));
                }
            } else {
                UpdateHotAndTip(event.ptMouse);
            }
            return;
        case EventType::MouseLeave:
            if (hot_ >= 0) hot_ = -1, Invalidate();
            return;
        case EventType::ButtonDown:
        // Focus moves on either button, but only the left button works the scroll bars and check
        // boxes.
        case EventType::RightButtonDown: {
            SetFocus();
            if (event.Type == EventType::ButtonDown && HandleScrollBarPress(event.ptMouse)) return;
            const int row = RowAt(event.ptMouse);
            if (row < 0) return;
            const int column = ColumnAt(event.ptMouse.x);
            if (event.Type == EventType::ButtonDown && column >= 0 &&
                GetColumn(column)->IsCheckColumn() &&
                CheckBoxArea(CellRect(row, column)).Contains(event.ptMouse)) {
                ToggleCheck(row);
                return;
            }
            // A right click keeps a selection it falls into, for a menu on it.
            if (event.Type == EventType::ButtonDown || !selection_.Contains(row)) {
                // Shift is ignored on a right click, and itemclick is sent for both buttons.
                ClickRow(row, modifiers.shift && event.Type == EventType::ButtonDown,
                         modifiers.control);
            }
            if (manager_ != nullptr)
                manager_->SendNotify(this, "itemclick", static_cast<WParam>(row));
            return;
        }
        case EventType::ButtonUp:
            drag_ = Drag::None;
            return;
        case EventType::DoubleClick: {
            const int row = RowAt(event.ptMouse);
            if (row >= 0 && manager_ != nullptr)
                manager_->SendNotify(this, "itemactivate", static_cast<WParam>(row));
            return;
        }
        case EventType::ScrollWheel: {
            // SB_LINEUP scrolls up; any other wheel value scrolls down kWheelRows rows.
            const std::int64_t step = static_cast<std::int64_t>(kWheelRows) * rowHeight_;
            SetScrollPos(scrollY_ + (event.wParam == SB_LINEUP ? -step : step));
            return;
        }
        case EventType::KeyDown: {
            // A page is one row less than fits, so one row stays in view from the last page.
            const int page = std::max(1, VisibleRowCount() - 1);
            switch (event.wParam) {
                case VK_UP:
                    MoveCurrent(current_ - 1, modifiers.shift, modifiers.control);
                    return;
                case VK_DOWN:
                    MoveCurrent(current_ + 1, modifiers.shift, modifiers.control);
                    return;
                case VK_PRIOR:
                    MoveCurrent(current_ - page, modifiers.shift, modifiers.control);
                    return;
                case VK_NEXT:
                    MoveCurrent(current_ + page, modifiers.shift, modifiers.control);
                    return;
                case VK_HOME:
                    MoveCurrent(0, modifiers.shift, modifiers.control);
                    return;
                case VK_END:
                    MoveCurrent(GetRowCount() - 1, modifiers.shift, modifiers.control);
                    return;
                case VK_LEFT:
                    SetHorizontalScrollPos(scrollX_ - kHorizontalStep);
                    return;
                case VK_RIGHT:
                    SetHorizontalScrollPos(scrollX_ + kHorizontalStep);
                    return;
                case VK_SPACE:
                    ToggleCheck(current_);
                    return;
                case VK_RETURN:
                    if (current_ >= 0 && manager_ != nullptr) {
                        manager_->SendNotify(this, "itemactivate", static_cast<WParam>(current_));
                    }
                    return;
                case kKeyA:
                    if (modifiers.control) SelectAll();
                    return;
                default:
                    break;
            }
            // Keys not handled above fall through to the base handling.
            break;
        }
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

// ---- painting ----------------------------------------------------------------

void CVirtualListUI::DoPaint(PaintContext& context, const Rect& dirty) {
    // The rows are painted before the header, so the header is drawn over them, followed by the
    // scroll bars and the border; every step is clipped to the dirty part.
    if (!pos_.Intersects(dirty)) return;
    context.PushClip(pos_.Intersect(dirty));
    PaintContent(context);
    const Rect header = GetHeaderArea();
    const Rect rows = GetRowsArea();
    if (rows.Intersects(dirty)) {
        context.PushClip(rows.Intersect(dirty));
        PaintRows(context, rows);
        context.PopClip();
    }
    if (header.Intersects(dirty)) {
        const Rect shown = header.Intersect(dirty);
        context.PushClip(shown);
        if (headerBkColor_ != 0) context.FillRect(header, headerBkColor_);
        for (int index = 0; index < GetColumnCount(); ++index) {
            CVirtualColumnUI* column = GetColumn(index);
            if (column->IsVisible()) column->DoPaint(context, shown);
        }
        context.PopClip();
    }
    PaintScrollBars(context);
    PaintBorder(context);
    context.PopClip();
}

void CVirtualListUI::PaintRows(PaintContext& context, const Rect& area) {
    const int count = GetRowCount();
    if (count == 0 || model_ == nullptr) return;
    // Only rows from the one at scrollY_ to the one at the view's bottom are painted, whatever the
    // row count.
    const int first = static_cast<int>(scrollY_ / rowHeight_);
    const int last = static_cast<int>(
        std::min<std::int64_t>(count - 1, (scrollY_ + area.Height() - 1) / rowHeight_));
    for (int row = first; row <= last; ++row) {
        const Rect line = {area.left, CellRect(row, 0).top, area.right, CellRect(row, 0).bottom};
        const bool selected = selection_.Contains(row);
        Color background = itemBkColor_;
        // Selected comes first, then hot, then alternate odd rows, then the item colour; a colour
        // of 0 counts as unset and is skipped.
        if (selected)
            background = selectedBkColor_;
        else if (row == hot_ && hotBkColor_ != 0)
            background = hotBkColor_;
        else if (altBkColor_ != 0 && row % 2 == 1)
            background = altBkColor_;
        if (background != 0) context.FillRect(line, background);
        if (lineColor_ != 0)
            context.FillRect({line.left, line.bottom - 1, line.right, line.bottom}, lineColor_);
        for (int column = 0; column < GetColumnCount(); ++column) {
            const Rect cell = CellRect(row, column);
            // Hidden columns and cells fully outside the rows area are not painted.
            if (cell.IsEmpty() || cell.right <= area.left || cell.left >= area.right) continue;
            PaintCell(context, row, column, cell, selected);
        }
        // The current-row border shows only while the list has focus.
        if (row == current_ && IsFocused()) context.DrawBorder(line, 1, 0x80404040);
    }
}

void CVirtualListUI::PaintCell(PaintContext& context, int row, int column, const Rect& cell,
                               bool selected) {
    // A check column shows only the box, from the model's checked state, and no text.
    if (GetColumn(column)->IsCheckColumn()) {
        PaintCheckBox(context, CheckBoxArea(cell), model_->IsChecked(row));
        return;
    }
    // The clip keeps a long icon or text inside its cell.
    context.PushClip(cell);
    const std::string icon = model_->CellIcon(row, column);
    const Rect text = TextArea(row, column, cell);
    if (!icon.empty()) {
        const int top = (cell.top + cell.bottom - kIconSize) / 2;
        context.DrawImage(
            {text.left - kIconSize - kIconGap, top, text.left - kIconGap, top + kIconSize}, icon);
    }
    // Without an item text colour the manager's default font colour is used; a selected row can
    // override both.
    Color color = textColor_ != 0 ? textColor_ : context.Manager().GetDefaultFontColor();
    if (selected && selectedTextColor_ != 0) color = selectedTextColor_;
    context.DrawText(text, model_->CellText(row, column), color, font_,
                     GetColumn(column)->GetAlign() | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    context.PopClip();
}

// A skin image is used when set and drawn; otherwise the box is drawn with fixed colours.
void CVirtualListUI::PaintCheckBox(PaintContext& context, const Rect& box, bool checked) {
    const std::string& image = checked ? checkImage_ : uncheckImage_;
    if (!image.empty() && context.DrawImage(box, image)) return;
    // Without skin images: a plain box, filled and ticked when checked.
    context.FillRect(box, checked ? 0xFF0078D4 : 0xFFFFFFFF);
    context.DrawBorder(box, 1, checked ? 0xFF0078D4 : 0xFF8A949E);
    if (checked) {
        context.DrawLine({box.left + 3, box.top + 7}, {box.left + 6, box.top + 10}, 2, 0xFFFFFFFF);
        context.DrawLine({box.left + 6, box.top + 10}, {box.left + 11, box.top + 4}, 2, 0xFFFFFFFF);
    }
}

void CVirtualListUI::PaintScrollBars(PaintContext& context) {
    const auto paint = [&](const Rect& track, const Rect& thumb, bool dragging) {
        context.FillRect(track, 0xFFF3F4F6);
        // The thumb is drawn in a different colour while it is being dragged.
        context.FillRoundRect(thumb, 3, 3, dragging ? 0xA0404040 : 0x70404040);
    };
    if (vBarShown_) paint(VerticalTrack(), VerticalThumb(), drag_ == Drag::Vertical);
    if (hBarShown_) paint(HorizontalTrack(), HorizontalThumb(), drag_ == Drag::Horizontal);
    // The corner square where the two bars meet is filled to match the tracks.
    if (vBarShown_ && hBarShown_) {
        const Rect corner = {VerticalTrack().left, HorizontalTrack().top, VerticalTrack().right,
                             HorizontalTrack().bottom};
        context.FillRect(corner, 0xFFF3F4F6);
    }
}

// ---- attributes ----------------------------------------------------------------

void CVirtualListUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "itemheight") {
        // The row height is at least 1, which keeps the divisions by rowHeight_ in RowAt,
        // VisibleRowCount and PaintRows defined.
        rowHeight_ = std::max(1, ParseInt(value));
    } else if (name == "headerheight") {
        headerHeight_ = std::max(0, ParseInt(value));
    } else if (name == "itemfont") {
        font_ = ParseInt(value);
    } else if (name == "itemtextcolor") {
        textColor_ = ParseColor(value);
    } else if (name == "itemselectedtextcolor") {
        selectedTextColor_ = ParseColor(value);
    } else if (name == "itembkcolor") {
        itemBkColor_ = ParseColor(value);
    } else if (name == "itemaltbkcolor") {
        altBkColor_ = ParseColor(value);
    } else if (name == "itemselectedbkcolor") {
        selectedBkColor_ = ParseColor(value);
    } else if (name == "itemhotbkcolor") {
        hotBkColor_ = ParseColor(value);
    } else if (name == "itemlinecolor") {
        lineColor_ = ParseColor(value);
    } else if (name == "itemtextpadding") {
        textPadding_ = ParseRect(value);
    } else if (name == "headerbkcolor") {
        headerBkColor_ = ParseColor(value);
    } else if (name == "sortarrowcolor") {
        sortArrowColor_ = ParseColor(value);
    } else if (name == "checkimage") {
        checkImage_ = std::string(value);
    } else if (name == "uncheckimage") {
        uncheckImage_ = std::string(value);
    } else {
        // Names this list does not know go to the container, which handles its own update.
        CContainerUI::SetAttribute(name, value);
        return;
    }
    NeedUpdate();
}

}  // namespace korvane::toolkit
