#include "ui/controls/menu_wnd.h"

#include "ui/controls/menu_placement.h"
#include "ui/skin/program_skin.h"

namespace korvane::ui {

using toolkit::CControlUI;
using toolkit::LResult;
using toolkit::MessageId;
using toolkit::Point;
using toolkit::Rect;
using toolkit::WParam;

namespace {

// Posted to the outermost menu after it stopped being the active window:
// by the time it arrives, a window of the menu may have become active.
constexpr MessageId WM_MENU_CHECK_ACTIVE = toolkit::WM_USER + 200;

}  // namespace

CMenuWnd::CMenuWnd(CMenuWnd* parent, CMenuElementUI* item)
    : parentMenu_(parent), parentItem_(item), layout_(parent->layout_) {}

bool CMenuWnd::Init(toolkit::WindowImplBase* owner, const std::string& layout, Point screenPoint) {
    layout_ = "xml/" + layout;
    if (!Create(owner, std::string()) || GetMenu() == nullptr) return false;
    anchor_ = {screenPoint.x, screenPoint.y, screenPoint.x, screenPoint.y};
    layoutWidth_ = m_pm.GetInitSize().cx;
    shadow_.SetLook(kSoftShadow);
    shadow_.Create(this);
    PlaceBeside(anchor_, false);
    ShowWindow(true);
    return true;
}

CMenuUI* CMenuWnd::GetMenu() const { return toolkit::As<CMenuUI>(m_pm.GetRoot()); }

CMenuWnd::WindowStyle CMenuWnd::GetWindowStyle() const {
    return {.popup = true};
}

std::shared_ptr<const toolkit::SkinArchive> CMenuWnd::GetSkinArchive() { return ProgramSkin(); }

CControlUI* CMenuWnd::CreateControl(std::string_view tag) {
    if (tag == "Menu") return new CMenuUI();
    if (tag == "MenuElement") return new CMenuElementUI();
    return nullptr;
}

CMenuWnd* CMenuWnd::Root() {
    CMenuWnd* menu = this;
    while (menu->parentMenu_ != nullptr) menu = menu->parentMenu_;
    return menu;
}

CMenuWnd* CMenuWnd::KeyboardMenu() {
    CMenuWnd* menu = Root();
    while (menu->subMenu_ != nullptr && menu->subMenu_->SelectedElement() != nullptr)
        menu = menu->subMenu_;
    return menu;
}

CMenuElementUI* CMenuWnd::SelectedElement() const {
    CMenuUI* menu = GetMenu();
    return menu != nullptr ? toolkit::As<CMenuElementUI>(menu->GetItemAt(menu->GetCurSel()))
                           : nullptr;
}

void CMenuWnd::PlaceBeside(const Rect& anchor, bool preferLeft) {
    CMenuUI* menu = GetMenu();
    if (menu == nullptr) return;
    const toolkit::Size size = menu->NeededSize(layoutWidth_);
    ResizeClient(size.cx, size.cy);
    // The outermost menu opens at the point it was asked for, on the
    // screen's work area; sub-menus stay where they can be seen.
    const Point corner{anchor.left, anchor.top};
    const Rect subMenuArea = PopupAreaAt(corner);
    const Rect area = parentMenu_ != nullptr ? subMenuArea : WorkAreaAt(corner);
    const MenuPlacement placement = PlaceMenu(anchor, size, area, preferLeft);
    MoveWindow(placement.rect.left, placement.rect.top);
    // Sub-menus keep going the way this one went, and go left where one as
    // wide as the layout would not fit on the right.
    menu->SetSubMenusOpenLeft(placement.left || placement.rect.right + layoutWidth_ > subMenuArea.right);
}

void CMenuWnd::Notify(toolkit::TNotifyUI& msg) {
    if (msg.sType == "windowinit") {
        if (parentMenu_ == nullptr) {
            OnMenuInit();
            PlaceBeside(anchor_, false);
        }
    } else if (msg.sType == "itemselect" && msg.pSender == GetMenu()) {
        CMenuElementUI* selected = SelectedElement();
        if (subMenu_ != nullptr && subMenu_->parentItem_ != selected) CloseSubMenu();
        if (selected != nullptr && subMenu_ == nullptr && selected->HasSubMenu())
            OpenSubMenu(selected);
    } else if (msg.sType == "itemclick") {
        Root()->ItemClicked(msg);
    }
}

void CMenuWnd::ItemClicked(toolkit::TNotifyUI& msg) {
    auto* element = toolkit::As<CMenuElementUI>(msg.pSender);
    if (element == nullptr || element->HasSubMenu()) return;
    OnItemClick(msg);
    CloseMenu();
}

void CMenuWnd::CloseMenu() {
    // Closing is posted, so that it never happens inside an event of one of
    // the menu's own controls; the outermost menu closes its sub-menus.
    Root()->Close(toolkit::IDOK);
}

void CMenuWnd::OpenSubMenu(CMenuElementUI* item) {
    auto* sub = new CMenuWnd(this, item);
    if (!sub->Create(this, std::string()) || sub->GetMenu() == nullptr) {
        delete sub;
        return;
    }
    // The sub-menu's window is built from the same layout, for the same
    // look; its elements are the item's children while it is open.
    CMenuUI* menu = sub->GetMenu();
    menu->RemoveAll();
    for (CMenuElementUI* child : item->GetSubItems()) {
        item->Detach(child);
        child->SetVisible(true);
        menu->Add(child);
    }
    item->SetSubMenuOpen(true);
    subMenu_ = sub;
    sub->layoutWidth_ = layoutWidth_;
    sub->shadow_.SetLook(kSoftShadow);
    sub->shadow_.Create(sub);
    // Beside the item, overlapping this menu by 2 pixels, with the
    // sub-menu's first element level with the item.
    const Rect& itemPos = item->GetPos();
    const int insetTop = menu->GetInset().top + menu->GetBorderSize();
    const Rect menuRect = GetWindowRect();
    const Point itemTop = ClientToScreen({itemPos.right - 2, itemPos.top - insetTop});
    const Point itemBottom = ClientToScreen({itemPos.right - 2, itemPos.bottom + insetTop});
    sub->PlaceBeside({menuRect.left + 2, itemTop.y, itemTop.x, itemBottom.y},
                     GetMenu()->SubMenusOpenLeft());
    sub->ShowWindow(true, false);
}

void CMenuWnd::CloseSubMenu() {
    if (subMenu_ == nullptr) return;
    CMenuWnd* sub = subMenu_;
    subMenu_ = nullptr;
    sub->SendMessage(toolkit::WM_CLOSE, toolkit::IDCANCEL);
}

void CMenuWnd::OnFinalMessage() {
    CloseSubMenu();
    if (parentItem_ != nullptr) {
        // The elements go back into their item, hidden, for the next time.
        CMenuUI* menu = GetMenu();
        while (menu != nullptr && menu->GetCount() > 0)
            parentItem_->Add(menu->GetList()->DetachAt(0));
        parentItem_->SetSubMenuOpen(false);
        if (parentMenu_->subMenu_ == this) parentMenu_->subMenu_ = nullptr;
    }
    delete this;
}

LResult CMenuWnd::MessageHandler(MessageId message, WParam wParam, toolkit::LParam, bool& handled) {
    if (message == toolkit::WM_KEYDOWN) {
        OnKey(wParam);
        handled = true;
    }
    return 0;
}

void CMenuWnd::OnKey(WParam key) {
    CMenuWnd* menu = KeyboardMenu();
    CMenuElementUI* selected = menu->SelectedElement();
    switch (key) {
        case toolkit::VK_ESCAPE:
            if (menu->subMenu_ != nullptr)
                menu->CloseSubMenu();
            else if (menu->parentMenu_ != nullptr)
                menu->parentMenu_->CloseSubMenu();
            else
                CloseMenu();
            return;
        case toolkit::VK_LEFT:
            if (menu->parentMenu_ != nullptr)
                menu->parentMenu_->CloseSubMenu();
            else
                menu->CloseSubMenu();
            return;
        case toolkit::VK_UP:
        case toolkit::VK_DOWN: {
            toolkit::TEventUI event;
            event.Type = toolkit::EventType::KeyDown;
            event.wParam = key;
            menu->GetMenu()->DoEvent(event);
            return;
        }
        case toolkit::VK_RIGHT:
            // Enters the selected element's sub-menu, opening it if the
            // mouse has not.
            if (selected != nullptr && selected->HasSubMenu()) {
                if (menu->subMenu_ == nullptr) menu->OpenSubMenu(selected);
                if (CMenuWnd* sub = menu->subMenu_) {
                    toolkit::TEventUI event;
                    event.Type = toolkit::EventType::KeyDown;
                    event.wParam = toolkit::VK_HOME;
                    sub->GetMenu()->DoEvent(event);
                }
            }
            return;
        case toolkit::VK_RETURN:
        case toolkit::VK_SPACE:
            if (selected != nullptr && !selected->HasSubMenu()) {
                toolkit::TNotifyUI msg{"itemclick", selected};
                Root()->ItemClicked(msg);
            }
            return;
        default:
            return;
    }
}

LResult CMenuWnd::HandleMessage(MessageId message, WParam wParam, toolkit::LParam, bool& handled) {
    handled = false;
    // The system's close of any menu window (a press outside the menus)
    // closes the whole menu.
    if (message == toolkit::WM_SYSCOMMAND && wParam == toolkit::SC_CLOSE) {
        CloseMenu();
        handled = true;
        return 0;
    }
    if (parentMenu_ != nullptr) return 0;
    if (message == toolkit::WM_ACTIVATE && wParam == toolkit::WA_INACTIVE) {
        PostMessage(WM_MENU_CHECK_ACTIVE);
        handled = true;
    } else if (message == WM_MENU_CHECK_ACTIVE) {
        if (!IsActiveWindow()) CloseMenu();
        handled = true;
    }
    return 0;
}

}  // namespace korvane::ui
