/*
 * Implements a list made of a header row of column items and a scrolling body of rows, held by a
 * CListUI that forwards its item methods to the body. The body reports each insert, removal and
 * clear back to the list, so that curSel_, the selected row index, keeps pointing at the same row.
 * Rows mix in CListElementUI, which turns presses, double clicks and Enter into selection,
 * activation and notifications on the owning list, and paints backgrounds from the list's shared
 * TListInfoUI. Container rows place their cells under the header columns' current positions, and
 * keys reaching the body or a row come back to CListUI::DoEvent for navigation.
 */
#include "ui/toolkit/list.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

// ---- header ------------------------------------------------------------

CListHeaderItemUI::CListHeaderItemUI() { mouseChild_ = true; }

std::string CListHeaderItemUI::GetClass() const { return "ListHeaderItemUI"; }

void* CListHeaderItemUI::GetInterface(std::string_view name) {
    return name == "ListHeaderItem" ? this : CHorizontalLayoutUI::GetInterface(name);
}

// Known attributes end in the repaint below; any other goes to the layout, hence the early return
// that skips it.
void CListHeaderItemUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "font") {
        font_ = ParseInt(value);
    } else if (name == "textcolor") {
        textColor_ = ParseColor(value);
    } else if (name == "textpadding") {
        textPadding_ = ParseRect(value);
    } else if (name == "sepcolor") {
        sepColor_ = ParseColor(value);
    } else if (name == "align") {
        // Both horizontal bits are cleared first, so any value other than "center" or "right"
        // means left.
        textStyle_ &= ~(DT_CENTER | DT_RIGHT);
        if (value == "center") textStyle_ |= DT_CENTER;
        if (value == "right") textStyle_ |= DT_RIGHT;
    } else {
        CHorizontalLayoutUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        // A press only marks the item pushed. headerclick is sent on release, and only if the
        // release is still inside the item.
        case EventType::ButtonDown:
            if (IsEnabled()) pushed_ = true, Invalidate();
            return;
        case EventType::ButtonUp:
            if (pushed_) {
                pushed_ = false;
                Invalidate();
                if (pos_.Contains(event.ptMouse) && manager_ != nullptr) manager_->SendNotify(this, "headerclick");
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

void CListHeaderItemUI::PaintStatusImage(PaintContext& context) {
    // Pushed takes precedence over hot, and the fill is drawn before the status image.
    if (pushed_) context.FillRect(pos_, 0x14000000);
    else if (hot_) context.FillRect(pos_, 0x0A000000);
    CHorizontalLayoutUI::PaintStatusImage(context);
    if (sepColor_ != 0) {
        // The separator is a one-pixel line at the right edge, inset 6 pixels from the top and the
        // bottom.
        context.FillRect({pos_.right - 1, pos_.top + 6, pos_.right, pos_.bottom - 6}, sepColor_);
    }
}

void CListHeaderItemUI::PaintText(PaintContext& context) {
    const std::string text = LockedText();
    if (text.empty()) return;
    const Color color = textColor_ != 0 ? textColor_ : context.Manager().GetDefaultFontColor();
    // Header text always gets an end ellipsis when it is cut, whatever its alignment.
    context.DrawText(pos_.Deflate(textPadding_), text, color, font_, textStyle_ | DT_END_ELLIPSIS);
}

std::string CListHeaderUI::GetClass() const { return "ListHeaderUI"; }

void* CListHeaderUI::GetInterface(std::string_view name) {
    return name == "ListHeader" ? this : CHorizontalLayoutUI::GetInterface(name);
}

// Only the height is estimated: the fixed height, or 28 when none is set.
Size CListHeaderUI::EstimateSize(Size) { return {0, fixedSize_.cy > 0 ? fixedSize_.cy : 28}; }

// ---- body --------------------------------------------------------------

CListBodyUI::CListBodyUI(CListUI* owner) : owner_(owner) {}

// Keys and wheel turns go to the list, which holds the selection and the scrolling rules.
void CListBodyUI::DoEvent(TEventUI& event) {
    if (event.Type == EventType::KeyDown || event.Type == EventType::ScrollWheel) {
        owner_->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

bool CListBodyUI::AddAt(CControlUI* control, int index) {
    // The owner is set before adding, so the row is already linked to the list; the list hears of
    // the insert only when the add succeeds.
    if (auto* row = dynamic_cast<CListElementUI*>(control)) row->SetOwner(owner_);
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    owner_->OnRowInserted(index);
    return true;
}

bool CListBodyUI::RemoveAt(int index) {
    if (!CVerticalLayoutUI::RemoveAt(index)) return false;
    owner_->OnRowRemoved(index);
    return true;
}

CControlUI* CListBodyUI::DetachAt(int index) {
    CControlUI* control = CVerticalLayoutUI::DetachAt(index);
    if (control == nullptr) return nullptr;
    // A detached row is handed back to the caller, so it loses its selected look and its owner
    // before the list shifts or clears curSel_.
    if (auto* row = dynamic_cast<CListElementUI*>(control)) {
        row->SetSelectedState(false);
        row->SetOwner(nullptr);
    }
    owner_->OnRowRemoved(index);
    return control;
}

void CListBodyUI::RemoveAll() {
    CVerticalLayoutUI::RemoveAll();
    owner_->OnRowsCleared();
}

// ---- rows ----------------------------------------------------------------

int CListElementUI::GetIndex(const CControlUI* self) const {
    // -1 when the row has no owning list.
    return owner_ != nullptr ? owner_->GetItemIndex(const_cast<CControlUI*>(self)) : -1;
}

// Returns true when the row has taken the event. A row without an owner, or a disabled row, leaves
// every event to its base class.
bool CListElementUI::HandleRowEvent(CControlUI* self, TEventUI& event) {
    if (owner_ == nullptr || !self->IsEnabled()) return false;
    CPaintManagerUI* manager = self->GetManager();
    switch (event.Type) {
        case EventType::ButtonDown:
        case EventType::RightButtonDown:
            // Left and right presses both select the row and give it focus, then send itemclick.
            owner_->SelectItem(GetIndex(self), true);
            if (manager != nullptr) manager->SendNotify(self, "itemclick");
            return true;
        case EventType::DoubleClick:
            self->Activate();
            return true;
        case EventType::ButtonUp:
            // Releases are reported as taken, so the caller stops handling them.
            return true;
        case EventType::KeyDown:
            // Enter activates the row; every other key goes to the list for navigation.
            if (event.wParam == VK_RETURN) {
                self->Activate();
                return true;
            }
            owner_->DoEvent(event);
            return true;
        default:
            return false;
    }
}

void CListElementUI::PaintRowBackground(CControlUI* self, PaintContext& context, bool hot) {
    const TListInfoUI* info = owner_ != nullptr ? owner_->GetListInfo() : nullptr;
    if (info == nullptr) return;
    Color color = info->bkColor;
    // A selected colour wins over hot, and hot applies only to enabled rows; when the chosen
    // colour is 0 nothing is filled.
    if (selected_ && info->selectedBkColor != 0) color = info->selectedBkColor;
    else if (hot && self->IsEnabled() && info->hotBkColor != 0) color = info->hotBkColor;
    if (color != 0) context.FillRect(self->GetPos(), color);
}

std::string CListLabelElementUI::GetClass() const { return "ListLabelElementUI"; }

void* CListLabelElementUI::GetInterface(std::string_view name) {
    if (name == "ListLabelElement" || name == "ListItem") return this;
    return CLabelUI::GetInterface(name);
}

bool CListLabelElementUI::Activate() {
    // itemactivate is sent only when the base activation succeeds.
    if (!CControlUI::Activate()) return false;
    if (manager_ != nullptr) manager_->SendNotify(this, "itemactivate");
    return true;
}

Size CListLabelElementUI::EstimateSize(Size) {
    if (fixedSize_.cy > 0) return {fixedSize_.cx, fixedSize_.cy};
    // The row height is that of "Ag" in the list's item font plus 8 (a font 16 high gives 24), or
    // 24 without a manager.
    const int font = owner_ != nullptr ? owner_->GetListInfo()->font : font_;
    const int height = manager_ != nullptr ? manager_->MeasureText("Ag", font).cy + 8 : 24;
    return {fixedSize_.cx, height};
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (event.Type == EventType::MouseEnter || event.Type == EventType::MouseLeave) {
        // Hover only toggles hot_ and repaints; the background and text painting read hot_.
        hot_ = event.Type == EventType::MouseEnter;
        Invalidate();
        return;
    }
    // Links are tested first because HandleRowEvent would take every button up.
    if (event.Type == EventType::ButtonUp && manager_ != nullptr) {
        for (std::size_t index = 0; index < links_.size(); ++index) {
            if (links_[index].area.Contains(event.ptMouse)) {
                manager_->SendNotify(this, "link", index);
                return;
            }
        }
    }
    if (HandleRowEvent(this, event)) return;
    CLabelUI::DoEvent(event);
}

void CListLabelElementUI::SetSelectedState(bool selected) {
    CListElementUI::SetSelectedState(selected);
    Invalidate();
}

void CListLabelElementUI::PaintBkColor(PaintContext& context) {
    PaintRowBackground(this, context, hot_);
    CLabelUI::PaintBkColor(context);
}

void CListLabelElementUI::PaintText(PaintContext& context) {
    const std::string text = LockedText();
    // Without an owner there are no list colours, so nothing is drawn and links are cleared.
    if (text.empty() || owner_ == nullptr) {
        links_.clear();
        return;
    }
    const TListInfoUI& info = *owner_->GetListInfo();
    Color color = info.textColor != 0 ? info.textColor : context.Manager().GetDefaultFontColor();
    // Precedence is disabled, then selected, then hot, then the list's normal colour or the
    // manager's default.
    if (!IsEnabled()) {
        color = info.disabledTextColor != 0 ? info.disabledTextColor : context.Manager().GetDefaultDisabledColor();
    } else if (selected_ && info.selectedTextColor != 0) {
        color = info.selectedTextColor;
    } else if (hot_ && info.hotTextColor != 0) {
        color = info.hotTextColor;
    }
    // The list's item padding is applied first, then the row's own padding.
    const Rect area = pos_.Deflate(info.textPadding).Deflate(textPadding_);
    if (info.showHtml || showHtml_) {
        // The list's text style is used, taking only the end-ellipsis bit from the row's own
        // style.
        links_ = context.DrawMarkupText(area, text, color, info.font, info.textStyle | (textStyle_ & DT_END_ELLIPSIS));
    } else {
        context.DrawText(area, text, color, info.font, info.textStyle | (textStyle_ & DT_END_ELLIPSIS));
    }
}

void CListLabelElementUI::PaintBorder(PaintContext& context) {
    // A line colour draws a one-pixel line along the row's bottom edge.
    if (owner_ != nullptr && owner_->GetListInfo()->lineColor != 0) {
        context.FillRect({pos_.left, pos_.bottom - 1, pos_.right, pos_.bottom}, owner_->GetListInfo()->lineColor);
    }
    CLabelUI::PaintBorder(context);
}

std::string CListContainerElementUI::GetClass() const { return "ListContainerElementUI"; }

void* CListContainerElementUI::GetInterface(std::string_view name) {
    if (name == "ListContainerElement" || name == "ListItem") return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (manager_ != nullptr) manager_->SendNotify(this, "itemactivate");
    return true;
}

Size CListContainerElementUI::EstimateSize(Size) { return {fixedSize_.cx, fixedSize_.cy > 0 ? fixedSize_.cy : 30}; }

void CListContainerElementUI::SetPos(const Rect& pos) {
    CListHeaderUI* header = owner_ != nullptr ? owner_->GetHeader() : nullptr;
    // With no header, or a header without columns, the cells use the ordinary horizontal layout.
    if (header == nullptr || header->GetCount() == 0) {
        CHorizontalLayoutUI::SetPos(pos);
        return;
    }
    CControlUI::SetPos(pos);
    // Cells follow the columns of the header.
    const Rect area = ChildArea();
    for (int index = 0; index < GetCount(); ++index) {
        CControlUI* cell = GetItemAt(index);
        if (!cell->IsVisible()) continue;
        if (cell->IsFloat()) {
            SetFloatPos(index);
            continue;
        }
        // Cell i goes under header column i. A cell with no matching visible column collapses to
        // an empty rectangle at the child area's top-left.
        CControlUI* column = header->GetItemAt(index);
        if (column == nullptr || !column->IsVisible()) {
            cell->SetPos({area.left, area.top, area.left, area.top});
            continue;
        }
        const Rect& columnPos = column->GetPos();
        // A cell spans its column horizontally and the child area vertically, less its padding.
        // Example: column 100..250, area 10..40 and padding 2 on each side give 102,12,248,38.
        cell->SetPos(Rect{columnPos.left, area.top, columnPos.right, area.bottom}.Deflate(cell->GetPadding()));
    }
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    // Hover only repaints, because IsHotRow reads the manager's hot control at paint time.
    if (event.Type == EventType::MouseEnter || event.Type == EventType::MouseLeave) {
        Invalidate();
        return;
    }
    if (HandleRowEvent(this, event)) return;
    CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetSelectedState(bool selected) {
    CListElementUI::SetSelectedState(selected);
    Invalidate();
}

bool CListContainerElementUI::IsHotRow() const {
    if (manager_ == nullptr) return false;
    // The row counts as hot when the manager's hot control is the row itself or any control inside
    // it, found by walking up the parents.
    for (const CControlUI* control = manager_->GetHot(); control != nullptr; control = control->GetParent()) {
        if (control == this) return true;
    }
    return false;
}

void CListContainerElementUI::PaintBkColor(PaintContext& context) {
    PaintRowBackground(this, context, IsHotRow());
    CHorizontalLayoutUI::PaintBkColor(context);
}

void CListContainerElementUI::PaintBorder(PaintContext& context) {
    if (owner_ != nullptr && owner_->GetListInfo()->lineColor != 0) {
        context.FillRect({pos_.left, pos_.bottom - 1, pos_.right, pos_.bottom}, owner_->GetListInfo()->lineColor);
    }
    CHorizontalLayoutUI::PaintBorder(context);
}

// ---- list ----------------------------------------------------------------

CListUI::CListUI() : header_(new CListHeaderUI()), body_(new CListBodyUI(this)) {
    // Header and body are this layout's only children. The list's item methods act on the body's
    // rows, not on these two.
    CVerticalLayoutUI::AddAt(header_, 0);
    CVerticalLayoutUI::AddAt(body_, 1);
    body_->EnableScrollBar(true);
}

std::string CListUI::GetClass() const { return "ListUI"; }

void* CListUI::GetInterface(std::string_view name) {
    if (name == "List" || name == "IList" || name == "IListOwner") return this;
    return CVerticalLayoutUI::GetInterface(name);
}

bool CListUI::Add(CControlUI* control) {
    if (control == nullptr) return false;
    // Header items join the current header.
    if (As<CListHeaderItemUI>(control) != nullptr) return header_->Add(control);
    if (auto* header = As<CListHeaderUI>(control)) {
        // A layout's own <ListHeader>: its attributes and items replace ours.
        const int index = CVerticalLayoutUI::GetItemIndex(header_);
        // The new header takes the old one's slot, so it stays above the body.
        CVerticalLayoutUI::RemoveAt(index);
        header_ = header;
        return CVerticalLayoutUI::AddAt(header, index);
    }
    return body_->Add(control);
}

bool CListUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr) return false;
    // Header parts ignore the index and go through Add.
    if (As<CListHeaderItemUI>(control) != nullptr || As<CListHeaderUI>(control) != nullptr) {
        return Add(control);
    }
    return body_->AddAt(control, index);
}

bool CListUI::Remove(CControlUI* control) { return body_->Remove(control); }
bool CListUI::RemoveAt(int index) { return body_->RemoveAt(index); }
void CListUI::RemoveAll() { body_->RemoveAll(); }
CControlUI* CListUI::GetItemAt(int index) const { return body_->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const { return body_->GetItemIndex(control); }
int CListUI::GetCount() const { return body_->GetCount(); }

void CListUI::OnRowInserted(int index) {
    // An insert at or before the selected row moves the selection down one. Example: selection 3,
    // insert at 2, selection becomes 4.
    if (curSel_ >= index) ++curSel_;
}

void CListUI::OnRowRemoved(int index) {
    // Removing the selected row clears the selection; removing a row before it shifts it up by
    // one.
    if (curSel_ == index) curSel_ = -1;
    else if (curSel_ > index) --curSel_;
}

void CListUI::OnRowsCleared() { curSel_ = -1; }

bool CListUI::SelectItem(int index, bool takeFocus) {
    CControlUI* row = GetItemAt(index);
    if (index == curSel_) {
        // A click on the row already selected (by the program, say) still
        // sends the keys to it.
        if (takeFocus && row != nullptr) row->SetFocus();
        return true;
    }
    // A non-negative index must name a visible, enabled row. Index -1 passes: the old row is
    // deselected, curSel_ becomes -1, false is returned and no itemselect is sent.
    if (index >= 0 && (row == nullptr || !row->IsVisible() || !row->IsEnabled())) return false;
    // The old row is deselected while curSel_ still names it.
    if (auto* old = dynamic_cast<CListElementUI*>(GetItemAt(curSel_))) old->SetSelectedState(false);
    const int previous = curSel_;
    curSel_ = index;
    if (row == nullptr) return false;
    if (auto* element = dynamic_cast<CListElementUI*>(row)) element->SetSelectedState(true);
    EnsureVisible(index);
    if (takeFocus) row->SetFocus();
    // itemselect carries the new index and the previous one.
    if (manager_ != nullptr) manager_->SendNotify(this, "itemselect", static_cast<WParam>(index), previous);
    return true;
}

void CListUI::EnsureVisible(int index) { body_->EnsureVisible(GetItemAt(index)); }

void CListUI::DoEvent(TEventUI& event) {
    // The wheel scrolls the body when there is range and the scroll is taken; otherwise it falls
    // through to the layout.
    if (event.Type == EventType::ScrollWheel && IsEnabled() && body_->GetScrollRange() > 0 &&
        body_->ScrollByWheel(event.wheel)) {
        return;
    }
    if (event.Type == EventType::KeyDown && IsEnabled()) {
        // The next visible, enabled row in a direction.
        const auto step = [this](int from, int direction, int count) {
            int found = from;
            for (int index = from + direction; index >= 0 && index < GetCount() && count > 0; index += direction) {
                CControlUI* row = GetItemAt(index);
                if (row->IsVisible() && row->IsEnabled()) found = index, --count;
            }
            return found;
        };
        // A page counts 30 pixels per row: a body 300 high gives 10 rows, and never fewer than 1.
        const int page = std::max(1, body_->GetPos().Height() / 30);
        int target = curSel_;
        switch (event.wParam) {
            case VK_UP: target = step(curSel_, -1, 1); break;
            case VK_DOWN: target = step(curSel_, +1, 1); break;
            case VK_PRIOR: target = step(curSel_, -1, page); break;
            case VK_NEXT: target = step(curSel_, +1, page); break;
            // Home starts just before the first row and End just after the last, so the first or
            // last selectable row is found.
            case VK_HOME: target = step(-1, +1, 1); break;
            case VK_END: target = step(GetCount(), -1, 1); break;
            default: CVerticalLayoutUI::DoEvent(event); return;
        }
        // When nothing selectable lies that way, target stays curSel_ or -1, and no selection is
        // made.
        if (target >= 0 && target != curSel_) SelectItem(target, true);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "header") {
        // Only the value "hidden" hides the header; any other value shows it.
        header_->SetVisible(value != "hidden");
    } else if (name == "vscrollbar") {
        body_->EnableScrollBar(ParseBool(value));
    } else if (name == "itemfont") {
        // Item attributes fill info_, which rows read when they paint and measure, so a change
        // shows after the repaint below.
        info_.font = ParseInt(value);
    } else if (name == "itemalign") {
        info_.textStyle &= ~(DT_CENTER | DT_RIGHT);
        if (value == "center") info_.textStyle |= DT_CENTER;
        if (value == "right") info_.textStyle |= DT_RIGHT;
    } else if (name == "itemendellipsis") {
        info_.textStyle = ParseBool(value) ? info_.textStyle | DT_END_ELLIPSIS : info_.textStyle & ~DT_END_ELLIPSIS;
    } else if (name == "itemtextpadding") {
        info_.textPadding = ParseRect(value);
    } else if (name == "itemtextcolor") {
        info_.textColor = ParseColor(value);
    } else if (name == "itembkcolor") {
        info_.bkColor = ParseColor(value);
    } else if (name == "itemselectedtextcolor") {
        info_.selectedTextColor = ParseColor(value);
    } else if (name == "itemselectedbkcolor") {
        info_.selectedBkColor = ParseColor(value);
    } else if (name == "itemhottextcolor") {
        info_.hotTextColor = ParseColor(value);
    } else if (name == "itemhotbkcolor") {
        info_.hotBkColor = ParseColor(value);
    } else if (name == "itemdisabledtextcolor") {
        info_.disabledTextColor = ParseColor(value);
    } else if (name == "itemlinecolor") {
        info_.lineColor = ParseColor(value);
    } else if (name == "itemshowhtml") {
        info_.showHtml = ParseBool(value);
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

}  // namespace korvane::toolkit
