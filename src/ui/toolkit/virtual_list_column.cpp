/*
 * Draws and drives one header cell of a virtual list. SetAttribute sets how the cell looks and
 * sorts. DoEvent turns a press near the right edge into a divider drag and any other press into a
 * click. The paint methods draw the pressed or hot shade, the separator, the sort triangle and the
 * title. The column reaches its list through its parent: each move of a drag calls the list's
 * SetColumnWidth, and a release inside the cell calls OnColumnClicked. ArrowArea places the arrow
 * and also trims the title's right edge, so the two never overlap.
 */
#include "ui/toolkit/virtual_list_column.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"
#include "ui/toolkit/virtual_list.h"

namespace korvane::toolkit {

namespace {
constexpr int kArrowWidth = 9;
constexpr int kArrowMargin = 6;
}  // namespace

CVirtualColumnUI::CVirtualColumnUI() { mouseChild_ = true; }

std::string CVirtualColumnUI::GetClass() const { return "VirtualColumnUI"; }

void* CVirtualColumnUI::GetInterface(std::string_view name) {
    return name == "VirtualColumn" ? this : CHorizontalLayoutUI::GetInterface(name);
}

// Example: with no fixed width and a minimum of 120, the result is max(100, 120) = 120; a fixed
// width of 80 with a minimum of 50 gives 80.
int CVirtualColumnUI::GetBaseWidth() const {
    const int width = GetFixedWidth() > 0 ? GetFixedWidth() : kDefaultWidth;
    return std::max(width, GetMinWidth());
}

void CVirtualColumnUI::SetSortIndicator(int direction) {
    // Repaints only when the direction changes, so the list can reset every column's indicator
    // without redrawing the unchanged ones.
    if (sortIndicator_ != direction) sortIndicator_ = direction, Invalidate();
}

CVirtualListUI* CVirtualColumnUI::OwnerList() const {
    // Null when there is no parent or the parent is not a virtual list; the event and paint code
    // checks for this.
    return dynamic_cast<CVirtualListUI*>(parent_);
}

void CVirtualColumnUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "stretch") {
        stretch_ = ParseBool(value);
    } else if (name == "sortable") {
        sortable_ = ParseBool(value);
    } else if (name == "sortfirst") {
        // Any value other than "descending" means the first click sorts ascending.
        descendingFirst_ = value == "descending";
    } else if (name == "check") {
        check_ = ParseBool(value);
    } else if (name == "align") {
        // Unknown values fall back to left alignment.
        align_ = value == "center" ? DT_CENTER : value == "right" ? DT_RIGHT : DT_LEFT;
    } else if (name == "font") {
        font_ = ParseInt(value);
    } else if (name == "textcolor") {
        textColor_ = ParseColor(value);
    } else if (name == "textpadding") {
        textPadding_ = ParseRect(value);
    } else if (name == "sepcolor") {
        sepColor_ = ParseColor(value);
    } else {
        CHorizontalLayoutUI::SetAttribute(name, value);
        // Attributes handled by the base class return here, so they skip this class's NeedUpdate.
        return;
    }
    NeedUpdate();
}

void CVirtualColumnUI::DoEvent(TEventUI& event) {
    CVirtualListUI* list = OwnerList();
    switch (event.Type) {
        case EventType::ButtonDown:
            if (!IsEnabled() || list == nullptr) return;
            // The rightmost kDividerGrip pixels start a resize: if the right edge is 300, a press
            // at x 295 or more grabs the divider. The start x and width are saved so each move
            // sets the width from the total offset instead of adding up steps.
            if (event.ptMouse.x >= pos_.right - kDividerGrip) {
                resizing_ = true;
                resizeStartX_ = event.ptMouse.x;
                resizeStartWidth_ = pos_.Width();
            } else {
                pushed_ = true;
            }
            Invalidate();
            return;
        case EventType::MouseMove:
            if (resizing_ && list != nullptr) {
                // Example: a drag that started at x 300 on a width of 120 and is now at x 340 asks
                // for 160; the list keeps the result at or above the minimum.
                list->SetColumnWidth(list->GetColumnIndex(this),
                                     resizeStartWidth_ + event.ptMouse.x - resizeStartX_);
            }
            return;
        case EventType::ButtonUp:
            // Ending a drag is not a click, so resizing never sorts.
            if (resizing_) {
                resizing_ = false;
                return;
            }
            if (pushed_) {
                pushed_ = false;
                Invalidate();
                // A click counts only if the button is released inside the cell, so pressing and
                // then leaving the cell cancels it.
                if (pos_.Contains(event.ptMouse) && list != nullptr) list->OnColumnClicked(this);
            }
            return;
        case EventType::MouseEnter:
            hot_ = true, Invalidate();
            return;
        case EventType::MouseLeave:
            hot_ = false, Invalidate();
            return;
        default:
            CHorizontalLayoutUI::DoEvent(event);
    }
}

Rect CVirtualColumnUI::ArrowArea() const {
    // The arrow sits kArrowMargin pixels in from the right edge. It is 9 wide and (9+1)/2 = 5 rows
    // tall, with its top two pixels above the vertical middle.
    const int left = pos_.right - kArrowMargin - kArrowWidth;
    const int top = (pos_.top + pos_.bottom) / 2 - 2;
    return {left, top, left + kArrowWidth, top + (kArrowWidth + 1) / 2};
}

void CVirtualColumnUI::PaintStatusImage(PaintContext& context) {
    if (pushed_)
        context.FillRect(pos_, 0x14000000);
    else if (hot_)
        context.FillRect(pos_, 0x0A000000);
    CHorizontalLayoutUI::PaintStatusImage(context);
    if (sepColor_ != 0)
        context.FillRect({pos_.right - 1, pos_.top + 6, pos_.right, pos_.bottom - 6}, sepColor_);
    if (sortIndicator_ == 0) return;
    // A filled triangle, one row of pixels at a time: its point up while
    // ascending, down while descending.
    const Rect arrow = ArrowArea();
    // Without an owner list, it uses the same colour the list starts with.
    const Color color = OwnerList() != nullptr ? OwnerList()->GetSortArrowColor() : 0xFF505A66;
    const int rows = arrow.Height();
    for (int row = 0; row < rows; ++row) {
        // Ascending: half grows from 0 to 4, so row 0 is one pixel and row 4 is nine, pointing up;
        // descending reverses the order. The centre is left + 4, so centre ± 4 covers all 9
        // pixels.
        const int half = sortIndicator_ > 0 ? row : rows - 1 - row;
        const int centre = (arrow.left + arrow.right) / 2;
        context.FillRect({centre - half, arrow.top + row, centre + half + 1, arrow.top + row + 1},
                         color);
    }
}

void CVirtualColumnUI::PaintText(PaintContext& context) {
    const std::string text = LockedText();
    if (text.empty()) return;
    Rect area = pos_.Deflate(textPadding_);
    // Leaves a 2-pixel gap before the arrow so an elided title never touches it.
    if (sortIndicator_ != 0) area.right = std::min(area.right, ArrowArea().left - 2);
    // A colour of 0 means unset, so the manager's default font colour is used.
    const Color color = textColor_ != 0 ? textColor_ : context.Manager().GetDefaultFontColor();
    context.DrawText(area, text, color, font_,
                     align_ | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace korvane::toolkit
