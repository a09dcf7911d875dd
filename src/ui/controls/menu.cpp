/*
 * Draws a menu as a headerless list of menu elements. Elements size themselves from their text and
 * the owner list's item info, and the menu sums them in NeededSize. Child elements of an element
 * form its sub-menu and stay hidden inside it. The mouse-enter selection and the button-up
 * notification drive the menu window.
 */
#include "ui/controls/menu.h"

#include <algorithm>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

using toolkit::EventType;
using toolkit::Rect;
using toolkit::Size;

// A menu has no column header.
CMenuUI::CMenuUI() { GetHeader()->SetVisible(false); }

std::string CMenuUI::GetClass() const { return "MenuUI"; }

void* CMenuUI::GetInterface(std::string_view name) {
    return name == "Menu" ? this : CListUI::GetInterface(name);
}

Size CMenuUI::NeededSize(int minimumWidth) {
    int width = 0;
    int height = 0;
    // Hidden rows, such as sub-menu elements, add neither width nor height.
    for (int index = 0; index < GetCount(); ++index) {
        toolkit::CControlUI* row = GetItemAt(index);
        if (!row->IsOwnVisible()) continue;
        if (auto* element = toolkit::As<CMenuElementUI>(row))
            width = std::max(width, element->NeededWidth());
        // For example, two elements and one separator sum to 28 + 9 + 28 = 65, before the inset's
        // top and bottom are added.
        height += row->EstimateSize({}).cy;
    }
    // The inset holds the border too.
    const Rect& inset = GetInset();
    // minimumWidth is a floor, so a menu never gets narrower than its layout.
    return {std::max(minimumWidth, width + inset.left + inset.right),
            height + inset.top + inset.bottom};
}

void CMenuUI::SetSubMenusOpenLeft(bool left) {
    subMenusOpenLeft_ = left;
    // Repainting updates every element's sub-menu mark to the new direction.
    Invalidate();
}

// The whole row takes the mouse, its check mark or icon included.
CMenuElementUI::CMenuElementUI() { mouseChild_ = false; }

std::string CMenuElementUI::GetClass() const { return "MenuElementUI"; }

void* CMenuElementUI::GetInterface(std::string_view name) {
    return name == "MenuElement" ? this : CListContainerElementUI::GetInterface(name);
}

std::vector<CMenuElementUI*> CMenuElementUI::GetSubItems() const {
    std::vector<CMenuElementUI*> items;
    for (int index = 0; index < GetCount(); ++index) {
        if (auto* item = toolkit::As<CMenuElementUI>(GetItemAt(index))) items.push_back(item);
    }
    return items;
}

bool CMenuElementUI::AddAt(toolkit::CControlUI* control, int index) {
    if (auto* item = toolkit::As<CMenuElementUI>(control)) {
        // Only children that are menu elements join the sub-menu; other controls stay ordinary row
        // content.
        item->parentItem_ = this;
        item->SetVisible(false);
    }
    return CListContainerElementUI::AddAt(control, index);
}

int CMenuElementUI::NeededWidth() const {
    // A separator, or an element not yet in a menu, asks for no width.
    if (manager_ == nullptr || owner_ == nullptr || separator_) return 0;
    const toolkit::TListInfoUI& info = *owner_->GetListInfo();
    const int text = manager_->MeasureText(LockedText(), info.font).cx;
    // The 24 pixels hold the 16-pixel mark drawn 22 from the right edge. For example, text 80 wide
    // with padding 10 and 10 and a sub-menu needs 124.
    return text + info.textPadding.left + info.textPadding.right + (HasSubMenu() ? 24 : 0);
}

Size CMenuElementUI::EstimateSize(Size) {
    // A fixed height overrides the defaults; the width is the fixed width, or 0.
    if (fixedSize_.cy > 0) return {fixedSize_.cx, fixedSize_.cy};
    return {fixedSize_.cx, separator_ ? kSeparatorHeight : kDefaultHeight};
}

void CMenuElementUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "line") {
        separator_ = toolkit::ParseBool(value);
        // A separator is never selected or clicked.
        SetEnabled(!separator_);
        // The height switches between 9 and 28, so the menu must lay out again.
        NeedParentUpdate();
    } else {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

void CMenuElementUI::DoEvent(toolkit::TEventUI& event) {
    switch (event.Type) {
        case EventType::MouseEnter:
            // The element under the mouse is the selected one; the menu
            // window opens its sub-menu on "itemselect".
            if (owner_ != nullptr && IsEnabled()) owner_->SelectItem(GetIndex(this));
            Invalidate();
            return;
        case EventType::MouseLeave:
            Invalidate();
            return;
        // Presses do nothing; the click acts on button-up inside the element, and a release
        // outside it is ignored.
        case EventType::ButtonDown:
        case EventType::RightButtonDown:
        case EventType::DoubleClick:
            return;
        case EventType::ButtonUp:
            if (IsEnabled() && pos_.Contains(event.ptMouse) && manager_ != nullptr) {
                manager_->SendNotify(this, "itemclick");
            }
            return;
        case EventType::KeyDown:
            // Keys go to the menu list, which moves the selection.
            if (owner_ != nullptr) owner_->DoEvent(event);
            return;
        default:
            CListContainerElementUI::DoEvent(event);
    }
}

void CMenuElementUI::PaintStatusImage(toolkit::PaintContext& context) {
    CListContainerElementUI::PaintStatusImage(context);
    if (!HasSubMenu()) return;
    // The sub-menu mark: the collapsed frame of the expand mark, or its
    // mirror image where the sub-menu opens on the left.
    const auto* menu = toolkit::As<CMenuUI>(owner_);
    const bool left = menu != nullptr && menu->SubMenusOpenLeft();
    // The mark is centred vertically, with dest relative to pos_. For example, 200 by 28 gives
    // dest 178,6,194,22.
    const int top = (pos_.Height() - 16) / 2;
    const int markLeft = pos_.Width() - 22;
    context.DrawImage(pos_, std::string(left ? "file='expand_flag_left.png'" : "file='expand_flag.png'") +
                                " source='0,0,16,16' dest='" +
                                std::to_string(markLeft) + "," + std::to_string(top) + "," +
                                std::to_string(markLeft + 16) + "," + std::to_string(top + 16) + "'");
}

void CMenuElementUI::PaintBorder(toolkit::PaintContext& context) {
    // Calls the grandparent's PaintBorder, skipping CListContainerElementUI's own version.
    CHorizontalLayoutUI::PaintBorder(context);
}

void CMenuElementUI::PaintText(toolkit::PaintContext& context) {
    const toolkit::TListInfoUI* info = owner_ != nullptr ? owner_->GetListInfo() : nullptr;
    if (info == nullptr) return;
    if (separator_) {
        // The line is one pixel high, mid-row, inset 8 on each side. For example, top 100 and
        // height 9 give y 104.
        const int middle = pos_.top + pos_.Height() / 2;
        context.FillRect({pos_.left + 8, middle, pos_.right - 8, middle + 1},
                         info->lineColor != 0 ? info->lineColor : 0xFFE3E5E8);
        return;
    }
    const std::string text = LockedText();
    if (text.empty()) return;
    toolkit::Color color =
        info->textColor != 0 ? info->textColor : context.Manager().GetDefaultFontColor();
    // A disabled element's colour wins over the selected colour. A zero colour in the info falls
    // back to the manager's default.
    if (!IsEnabled()) {
        color = info->disabledTextColor != 0 ? info->disabledTextColor
                                             : context.Manager().GetDefaultDisabledColor();
    } else if (selected_ && info->selectedTextColor != 0) {
        color = info->selectedTextColor;
    }
    context.DrawText(pos_.Deflate(info->textPadding), text, color, info->font,
                     toolkit::DT_VCENTER | toolkit::DT_SINGLELINE | toolkit::DT_END_ELLIPSIS);
}

}  // namespace korvane::ui
