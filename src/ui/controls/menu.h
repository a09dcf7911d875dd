#pragma once

#include <vector>

#include "ui/toolkit/list.h"

namespace korvane::ui {

// A menu of a menu window: a list of menu elements. The mouse selects the
// element under it ("itemselect"); a click on an element sends
// "itemclick" from the element.
class CMenuUI : public toolkit::CListUI {
public:
    CMenuUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    // The size that shows every element: the widest text and the sum of the
    // heights, with the menu's inset (which holds its border).
    toolkit::Size NeededSize(int minimumWidth);
    // Whether the sub-menus of this menu open on its left; their elements'
    // marks then point left.
    void SetSubMenusOpenLeft(bool left);
    bool SubMenusOpenLeft() const { return subMenusOpenLeft_; }

private:
    bool subMenusOpenLeft_ = false;
};

// One element of a menu: a text (drawn with the menu's item attributes),
// an optional sub-menu made of the element's own menu elements (which stay
// hidden inside it), or, with line="true", a separator.
class CMenuElementUI : public toolkit::CListContainerElementUI {
public:
    static constexpr int kDefaultHeight = 28;
    static constexpr int kSeparatorHeight = 9;

    CMenuElementUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    bool IsSeparator() const { return separator_; }
    // The elements of the sub-menu: child elements, in order (none while
    // they are lent to the open sub-menu's window).
    std::vector<CMenuElementUI*> GetSubItems() const;
    bool HasSubMenu() const { return subMenuOpen_ || !GetSubItems().empty(); }
    // While the sub-menu is open its elements live in its window.
    void SetSubMenuOpen(bool open) { subMenuOpen_ = open; }
    // The element whose sub-menu this element belongs to, or nullptr.
    CMenuElementUI* GetParentItem() const { return parentItem_; }
    // The width the text needs, with the padding and the sub-menu mark.
    int NeededWidth() const;

    // A child menu element joins the sub-menu, hidden here.
    bool AddAt(toolkit::CControlUI* control, int index) override;
    using CListContainerElementUI::Add;
    toolkit::Size EstimateSize(toolkit::Size available) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(toolkit::TEventUI& event) override;

protected:
    void PaintText(toolkit::PaintContext& context) override;
    void PaintStatusImage(toolkit::PaintContext& context) override;
    // No line under each row: the menu's line colour is its separators'.
    void PaintBorder(toolkit::PaintContext& context) override;

private:
    bool separator_ = false;
    bool subMenuOpen_ = false;
    CMenuElementUI* parentItem_ = nullptr;
};

}  // namespace korvane::ui
