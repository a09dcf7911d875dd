/*
 * Implements the owning child list, vertical scrolling and painting for containers, plus the box
 * and tab layouts built on them. Each child is held in a unique_ptr in items_: AddAt takes
 * ownership, RemoveAt and RemoveAll destroy, and DetachAt hands a child back to the caller. Layout
 * runs through the virtual SetPos: a plain container stacks children over its whole inner area,
 * the vertical and horizontal layouts share LayOutBox, and the tab layout gives every page the
 * full area while ShowOnly leaves only the selected page visible. For the vertical layout,
 * ProcessScrollBar turns the content length into scrollRange_ and lays out again when the bar
 * appears, disappears or the position has to be clamped.
 */
#include "ui/toolkit/container.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {
namespace {

// If maximum is below minimum, minimum wins: Clamp(50, 10, 0) gives max(10, min(50, 10)) = 10, and
// Clamp(5, 10, 0) also gives 10.
int Clamp(int value, int minimum, int maximum) {
    return std::max(minimum, std::min(value, std::max(minimum, maximum)));
}

}  // namespace

CContainerUI::CContainerUI() = default;

// Clearing in the body destroys the children before the base destructor runs, and each child's
// destructor reaps itself from the manager.
CContainerUI::~CContainerUI() {
    // Children go first, while the window still knows them.
    items_.clear();
}

std::string CContainerUI::GetClass() const { return "ContainerUI"; }

void* CContainerUI::GetInterface(std::string_view name) {
    if (name == "Container" || name == "IContainer") return this;
    return CControlUI::GetInterface(name);
}

// Out-of-range indexes, including -1 from GetItemIndex, give nullptr instead of touching the
// vector.
CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].get() == control) return static_cast<int>(index);
    }
    return -1;
}

// The target index is checked against the count before removal, so it stays valid for the insert:
// with three items, moving item 0 to 2 erases it and inserts it at the end.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    auto item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + index, std::move(item));
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// The control is owned from the first line, so a rejected one (bad index) is deleted when owned
// goes out of scope; index may equal the count, which appends.
bool CContainerUI::AddAt(CControlUI* control, int index) {
    std::unique_ptr<CControlUI> owned(control);
    if (control == nullptr || index < 0 || index > GetCount()) return false;
    // The new child takes the container's combined visibility, so a child added to a hidden
    // container starts hidden.
    control->SetInternVisible(IsVisible());
    // DoInit runs only when there is a manager; without one the child just records this container
    // as its parent.
    if (manager_ != nullptr) control->SetManager(manager_, this, true);
    else control->SetManager(nullptr, this, false);
    items_.insert(items_.begin() + index, std::move(owned));
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) { return RemoveAt(GetItemIndex(control)); }

// Erasing destroys the child, whose destructor calls ReapObjects on its manager.
bool CContainerUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    NeedUpdate();
    return true;
}

// release() comes before erase so the erased slot holds null and the child survives; passing a
// null manager then reaps it from its old window.
CControlUI* CContainerUI::DetachAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    CControlUI* control = items_[static_cast<std::size_t>(index)].release();
    items_.erase(items_.begin() + index);
    control->SetManager(nullptr, nullptr, false);
    NeedUpdate();
    return control;
}

// The scroll position returns to the top; scrollRange_ is recomputed by the next layout.
void CContainerUI::RemoveAll() {
    items_.clear();
    scrollPos_ = 0;
    NeedUpdate();
}

void CContainerUI::SetInset(const Rect& inset) {
    inset_ = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    childPadding_ = padding;
    NeedUpdate();
}

// IsVisible combines visible_ and the internal flag, so children follow the container's effective
// visibility, not the raw argument.
void CContainerUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    CControlUI::SetVisible(visible);
    for (auto& item : items_) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (auto& item : items_) item->SetInternVisible(IsVisible());
}

// Children are moved first, with this container as their parent, so their DoInit runs before the
// container's own.
void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (auto& item : items_) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

// Depth-first over items_ in order; with UIFIND_ME_FIRST the container is tested before its
// children, otherwise only after none of them matched.
CControlUI* CContainerUI::FindControl(const FindPredicate& predicate, unsigned flags) {
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_ME_FIRST) != 0 && predicate(this)) return this;
    for (auto& item : items_) {
        if (CControlUI* found = item->FindControl(predicate, flags)) return found;
    }
    if ((flags & UIFIND_ME_FIRST) == 0 && predicate(this)) return this;
    return nullptr;
}

// A point over the scroll bar track belongs to the container so the bar gets the click; with
// mouseChild_ false the children are never searched.
CControlUI* CContainerUI::FindControlAt(Point point) {
    if (!IsVisible() || !pos_.Contains(point)) return nullptr;
    if (scrollBarShown_ && ScrollBarTrack().Contains(point)) return this;
    if (!mouseChild_) return mouseEnabled_ ? this : nullptr;
    // Later children are drawn over earlier ones.
    const Rect area = ChildArea();
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
        // Non-floating children are hit only inside the child area, so parts scrolled under the
        // inset or the bar cannot be clicked; floating ones anywhere within pos_.
        if (!(*item)->IsFloat() && !area.Contains(point)) continue;
        if (CControlUI* found = (*item)->FindControlAt(point)) return found;
    }
    return mouseEnabled_ ? this : nullptr;
}

// Example: pos (0,0,200,100) with inset 5 on every side gives (5,5,195,95), and with the bar shown
// the right edge drops by kScrollBarWidth to 185.
Rect CContainerUI::ChildArea() const {
    Rect area = pos_.Deflate(inset_);
    if (scrollBarShown_) area.right -= kScrollBarWidth;
    return area;
}

// Every visible non-floating child gets the whole child area less its padding, shrunk from the
// top-left corner to its estimated width or height where those are positive; a zero fills that
// direction.
void CContainerUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    const Rect area = ChildArea();
    for (int index = 0; index < GetCount(); ++index) {
        CControlUI* item = GetItemAt(index);
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(index);
            continue;
        }
        const Rect& padding = item->GetPadding();
        const Size size = item->EstimateSize({area.Width(), area.Height()});
        Rect child = area.Deflate(padding);
        if (size.cx > 0) child.right = child.left + size.cx;
        if (size.cy > 0) child.bottom = child.top + size.cy;
        item->SetPos(child);
    }
}

// The float position is relative to the container's top-left corner: pos (10,20,...) in a
// container at (100,50) lands at (110,70,...).
void CContainerUI::SetFloatPos(int index) {
    CControlUI* item = GetItemAt(index);
    const Rect& relative = item->GetFloatPos();
    item->SetPos(relative.Offset(pos_.left, pos_.top));
}

// Example: content 500 high in a 300-high view gives a range of 200, and a scrollPos_ of 250 is
// clamped to 200.
void CContainerUI::ProcessScrollBar(int contentHeight) {
    if (!vScroll_) {
        scrollRange_ = 0;
        scrollPos_ = 0;
        return;
    }
    const int viewHeight = pos_.Deflate(inset_).Height();
    scrollRange_ = std::max(0, contentHeight - viewHeight);
    const bool show = scrollRange_ > 0;
    const int position = Clamp(scrollPos_, 0, scrollRange_);
    if (show != scrollBarShown_ || position != scrollPos_) {
        // The children move or get narrower: lay them out again.
        scrollBarShown_ = show;
        scrollPos_ = position;
        // SetPos is virtual, so a layout runs again and calls back here; on that pass show and
        // position already match, which ends the recursion.
        SetPos(pos_);
    }
}

// Switching scrolling off hides the bar at once; range and position are reset to zero by the next
// ProcessScrollBar.
void CContainerUI::EnableScrollBar(bool vertical) {
    vScroll_ = vertical;
    if (!vertical) scrollBarShown_ = false;
    NeedUpdate();
}

// Clamping to 0..scrollRange_ means any out-of-range request, such as from LineUp at the top,
// stops at the edge; SetPos(pos_) lays the children out again at the new offset.
void CContainerUI::SetScrollPos(int position) {
    position = Clamp(position, 0, scrollRange_);
    if (position == scrollPos_) return;
    scrollPos_ = position;
    SetPos(pos_);
    Invalidate();
}

bool CContainerUI::ScrollByWheel(const WheelDelta& delta) {
    if (delta.notches.y == 0 && delta.pixels.y == 0) return false;
    // A positive notch count scrolls up: one notch subtracts kLineStep (24) from the position, and
    // pixel deltas are subtracted one for one.
    SetScrollPos(scrollPos_ - delta.notches.y * kLineStep - delta.pixels.y);
    return true;
}

void CContainerUI::LineUp() { SetScrollPos(scrollPos_ - kLineStep); }
void CContainerUI::LineDown() { SetScrollPos(scrollPos_ + kLineStep); }
// A page is the child area height less one line, but at least one line: 300 high gives 276, 30
// high gives 24.
void CContainerUI::PageUp() { SetScrollPos(scrollPos_ - std::max(kLineStep, ChildArea().Height() - kLineStep)); }
void CContainerUI::PageDown() { SetScrollPos(scrollPos_ + std::max(kLineStep, ChildArea().Height() - kLineStep)); }
void CContainerUI::HomeUp() { SetScrollPos(0); }
void CContainerUI::EndDown() { SetScrollPos(scrollRange_); }

// Nothing happens without a scroll range. When the child's top is above the area the top is
// aligned; only otherwise is the bottom aligned.
void CContainerUI::EnsureVisible(CControlUI* child) {
    if (child == nullptr || scrollRange_ == 0) return;
    const Rect area = ChildArea();
    const Rect& rect = child->GetPos();
    if (rect.top < area.top) {
        // Example: a child whose top is 40 pixels above the area scrolls the content up by exactly
        // 40.
        SetScrollPos(scrollPos_ - (area.top - rect.top));
    } else if (rect.bottom > area.bottom) {
        SetScrollPos(scrollPos_ + (rect.bottom - area.bottom));
    }
}

// A kScrollBarWidth-wide strip at the right of the inner area, as tall as the inset allows; it
// does not move with the scroll position.
Rect CContainerUI::ScrollBarTrack() const {
    const Rect inner = pos_.Deflate(inset_);
    return {inner.right - kScrollBarWidth, inner.top, inner.right, inner.bottom};
}

// Thumb length is proportional to view/content with a 24-pixel minimum. Example: view 300, range
// 200 gives content 500, thumb 180, travel 120, and at scrollPos_ 100 the thumb starts 60 pixels
// down the track.
Rect CContainerUI::ScrollBarThumb() const {
    const Rect track = ScrollBarTrack();
    const int view = track.Height();
    const int content = view + scrollRange_;
    const int thumb = std::max(24, content > 0 ? view * view / content : view);
    const int travel = std::max(0, view - thumb);
    const int top = track.top + (scrollRange_ > 0 ? travel * scrollPos_ / scrollRange_ : 0);
    return {track.left + 2, top, track.right - 2, top + std::min(thumb, view)};
}

void CContainerUI::DoEvent(TEventUI& event) {
    // Only a shown, enabled bar takes events here; everything else goes straight to the base
    // handler.
    if (scrollBarShown_ && IsEnabled()) {
        switch (event.Type) {
            case EventType::ScrollWheel:
                if (ScrollByWheel(event.wheel)) return;
                break;
            // A button press is consumed whether or not it hits the bar; on the track outside the
            // thumb it pages toward the click.
            case EventType::ButtonDown:
                if (ScrollBarThumb().Contains(event.ptMouse)) {
                    draggingThumb_ = true;
                    dragStartY_ = event.ptMouse.y;
                    dragStartPos_ = scrollPos_;
                } else if (ScrollBarTrack().Contains(event.ptMouse)) {
                    event.ptMouse.y < ScrollBarThumb().top ? PageUp() : PageDown();
                }
                return;
            case EventType::MouseMove:
                if (draggingThumb_) {
                    // Dragged pixels scale by range over travel: travel 120 and range 200 turn a
                    // 30-pixel drag into 50 scroll positions from where the drag began.
                    const int travel = ScrollBarTrack().Height() - ScrollBarThumb().Height();
                    if (travel > 0) {
                        SetScrollPos(dragStartPos_ +
                                     (event.ptMouse.y - dragStartY_) * scrollRange_ / travel);
                    }
                }
                return;
            case EventType::ButtonUp:
                draggingThumb_ = false;
                return;
            case EventType::KeyDown:
                switch (event.wParam) {
                    case VK_UP: LineUp(); return;
                    case VK_DOWN: LineDown(); return;
                    case VK_PRIOR: PageUp(); return;
                    case VK_NEXT: PageDown(); return;
                    case VK_HOME: HomeUp(); return;
                    case VK_END: EndDown(); return;
                    default: break;
                }
                break;
            default:
                break;
        }
    }
    CControlUI::DoEvent(event);
}

// Nothing is painted when the container misses the dirty rectangle; all drawing is clipped to the
// part of pos_ that needs it.
void CContainerUI::DoPaint(PaintContext& context, const Rect& dirty) {
    if (!pos_.Intersects(dirty)) return;
    const Rect area = ChildArea().Intersect(dirty);
    context.PushClip(pos_.Intersect(dirty));
    PaintContent(context);
    for (auto& item : items_) {
        if (!item->IsVisible()) continue;
        // Floating children are clipped only to the container; the others are clipped to the child
        // area so scrolled content stays off the inset and the bar.
        if (item->IsFloat()) {
            item->DoPaint(context, pos_.Intersect(dirty));
        } else if (item->GetPos().Intersects(area)) {
            context.PushClip(area);
            item->DoPaint(context, area);
            context.PopClip();
        }
    }
    // The bar is drawn after the children so it sits on top of them, and the thumb darkens while
    // dragged.
    if (scrollBarShown_) {
        context.FillRoundRect(ScrollBarTrack().Deflate({3, 2, 3, 2}), 2, 2, 0x18000000);
        context.FillRoundRect(ScrollBarThumb(), 3, 3, draggingThumb_ ? 0xA0404040 : 0x70404040);
    }
    PaintBorder(context);
    PaintFocusRing(context);
    context.PopClip();
}

void CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "inset") {
        SetInset(ParseRect(value));
    } else if (name == "childpadding") {
        SetChildPadding(ParseInt(value));
    } else if (name == "vscrollbar") {
        EnableScrollBar(ParseBool(value));
    } else if (name == "mousechild") {
        mouseChild_ = ParseBool(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// ---- vertical and horizontal layouts ------------------------------------

namespace {

// One axis of a box layout: "main" is the direction children follow.
struct Axis {
    // True lays children out top to bottom; every accessor maps main and cross onto height and
    // width accordingly.
    bool vertical;
    int Main(Size size) const { return vertical ? size.cy : size.cx; }
    int Cross(Size size) const { return vertical ? size.cx : size.cy; }
    int MainMin(const CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int MainMax(const CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int CrossMin(const CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int CrossMax(const CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    int PadBefore(const Rect& p) const { return vertical ? p.top : p.left; }
    int PadAfter(const Rect& p) const { return vertical ? p.bottom : p.right; }
    int CrossPadBefore(const Rect& p) const { return vertical ? p.left : p.top; }
    int CrossPadAfter(const Rect& p) const { return vertical ? p.right : p.bottom; }
};

// Places the children along the axis and returns the content length.
int LayOutBox(const Axis& axis, const Rect& area, int scroll, int childPadding,
              const std::vector<std::unique_ptr<CControlUI>>& items,
              const std::function<void(std::size_t)>& placeFloat) {
    // First pass over visible non-floating children: an estimate of zero along the main axis marks
    // a child that shares the spare space; others count their size clamped to min and max, plus
    // main-axis padding.
    const Size available{area.Width(), area.Height()};
    const int mainAvailable = axis.Main(available);
    int adjustables = 0;
    int fixedTotal = 0;
    int count = 0;
    for (const auto& item : items) {
        if (!item->IsVisible() || item->IsFloat()) continue;
        const int wanted = axis.Main(item->EstimateSize(available));
        if (wanted == 0) {
            ++adjustables;
        } else {
            fixedTotal += Clamp(wanted, axis.MainMin(item.get()), axis.MainMax(item.get()));
        }
        fixedTotal += axis.PadBefore(item->GetPadding()) + axis.PadAfter(item->GetPadding());
        ++count;
    }
    if (count > 1) fixedTotal += (count - 1) * childPadding;
    // Example: 310 available, one 100 child, two adjustable ones and childPadding 5 gives
    // fixedTotal 105, spare 205, share 102, remainder 1.
    const int spare = std::max(0, mainAvailable - fixedTotal);
    const int share = adjustables > 0 ? spare / adjustables : 0;
    int remainder = adjustables > 0 ? spare - share * adjustables : 0;

    // Starting at the area edge minus the scroll offset moves the whole column up as the content
    // scrolls.
    int position = (axis.vertical ? area.top : area.left) - scroll;
    const int start = position;
    bool first = true;
    for (std::size_t index = 0; index < items.size(); ++index) {
        CControlUI* item = items[index].get();
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            placeFloat(index);
            continue;
        }
        if (!first) position += childPadding;
        first = false;
        const Rect& padding = item->GetPadding();
        const Size wanted = item->EstimateSize(available);
        int main = axis.Main(wanted);
        if (main == 0) {
            main = share;
            // The adjustable counter falls to zero at the last adjustable child, which takes the
            // remainder: in the example above the sizes are 102 and 103.
            if (--adjustables == 0) main += remainder, remainder = 0;
        }
        // Min and max still apply to shared sizes, so the children can fall short of the area or
        // run past it.
        main = Clamp(main, axis.MainMin(item), axis.MainMax(item));
        const int crossRoom = (axis.vertical ? area.Width() : area.Height()) -
                              axis.CrossPadBefore(padding) - axis.CrossPadAfter(padding);
        // A zero cross estimate fills the area less cross padding, within the child's min and max.
        int cross = axis.Cross(wanted) > 0 ? axis.Cross(wanted) : crossRoom;
        cross = Clamp(cross, axis.CrossMin(item), axis.CrossMax(item));
        position += axis.PadBefore(padding);
        Rect rect;
        if (axis.vertical) {
            rect = {area.left + padding.left, position, area.left + padding.left + cross, position + main};
        } else {
            rect = {position, area.top + padding.top, position + main, area.top + padding.top + cross};
        }
        item->SetPos(rect);
        position += main + axis.PadAfter(padding);
    }
    // start already includes the scroll offset, so the length returned is the same at any scroll
    // position.
    return position - start;
}

}  // namespace

std::string CVerticalLayoutUI::GetClass() const { return "VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(std::string_view name) {
    return name == "VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

// The base CControlUI::SetPos is called so the plain container's stacking layout does not run
// before the box layout.
void CVerticalLayoutUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    const int content = LayOutBox(Axis{true}, ChildArea(), scrollPos_, childPadding_, items_,
                                  [this](std::size_t index) { SetFloatPos(static_cast<int>(index)); });
    ProcessScrollBar(content);
}

std::string CHorizontalLayoutUI::GetClass() const { return "HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(std::string_view name) {
    return name == "HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

// No scroll offset is applied and the content length is dropped, so this layout never shows a
// scroll bar.
void CHorizontalLayoutUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    LayOutBox(Axis{false}, ChildArea(), 0, childPadding_, items_,
              [this](std::size_t index) { SetFloatPos(static_cast<int>(index)); });
}

// ---- tab layout ------------------------------------------------------------

std::string CTabLayoutUI::GetClass() const { return "TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(std::string_view name) {
    return name == "TabLayout" ? this : CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// The base AddAt has already taken ownership, so a failed add has deleted the control before this
// returns false.
bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    // Inserting before the shown page keeps that page shown; a selection
    // made before the pages exist (a layout's "selectedid") stays.
    if (currentSel_ < 0) currentSel_ = index;
    else if (index <= currentSel_ && currentSel_ < GetCount() - 1) ++currentSel_;
    // Hides the new page unless it is the selected one.
    ShowOnly(currentSel_);
    return true;
}

void CTabLayoutUI::SetVisible(bool visible) {
    CContainerUI::SetVisible(visible);
    ShowOnly(currentSel_);
}

void CTabLayoutUI::SetInternVisible(bool visible) {
    CContainerUI::SetInternVisible(visible);
    ShowOnly(currentSel_);
}

// An unknown control gives index -1, which RemoveAt rejects.
bool CTabLayoutUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    if (!CContainerUI::RemoveAt(index)) return false;
    // Removing a page before the selection shifts it down; removing the selected last page moves
    // to the new last. Example: three pages, page 2 selected and removed, leaves page 1 selected.
    if (index < currentSel_ || currentSel_ >= GetCount()) --currentSel_;
    // Removing the only page leaves currentSel_ at -1.
    if (currentSel_ < 0 && GetCount() > 0) currentSel_ = 0;
    ShowOnly(currentSel_);
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // Reset before clearing so an empty layout selects nothing and the next AddAt selects its
    // page.
    currentSel_ = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Selecting the current page again sends no notification.
    if (index == currentSel_) return true;
    const int old = currentSel_;
    currentSel_ = index;
    ShowOnly(index);
    NeedUpdate();
    if (manager_ != nullptr) {
        // Clearing the focus keeps it off a page that is now hidden; old may be -1 when nothing
        // was selected before.
        manager_->SetFocus(nullptr);
        manager_->SendNotify(this, "tabselect", static_cast<WParam>(index), old);
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

// A page is visible only when the tab layout itself is visible and the index matches, so -1 hides
// every page.
void CTabLayoutUI::ShowOnly(int index) {
    for (int item = 0; item < GetCount(); ++item) {
        GetItemAt(item)->SetInternVisible(IsVisible() && item == index);
    }
}

// Every visible page gets the whole child area less its padding, with no scroll offset.
void CTabLayoutUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    const Rect area = ChildArea();
    for (auto& item : items_) {
        if (!item->IsVisible()) continue;
        item->SetPos(area.Deflate(item->GetPadding()));
    }
}

void CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "selectedid") {
        // The index is not checked against the page count, so it can be set before the pages are
        // added and AddAt keeps it.
        const int index = ParseInt(value);
        currentSel_ = index;
        ShowOnly(index);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace korvane::toolkit
