#pragma once

#include <memory>
#include <string>

#include "ui/controls/menu.h"
#include "ui/controls/wnd_shadow.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

// A pop-up menu over an owner window, built from a layout of the skin
// whose root control is a <Menu> of <MenuElement>s. The element under the
// mouse is selected; an element with a sub-menu opens it beside itself (a
// menu window of its own, holding the element's child elements while it is
// open). Menu windows are pop-ups of their owner, with a soft shadow where
// the desktop shows translucent windows; they stay inside the screen's
// available area, opening on the left and upwards where they must. A click
// on an element without a sub-menu runs the OnItemClick handlers of the
// outermost menu ("itemclick", the element as sender) and closes the menu.
// Escape, a press outside the menu, or another window becoming active,
// closes it too; the arrow keys and Enter work the menu from the keyboard.
// A menu window deletes itself when it has closed.
class CMenuWnd : public toolkit::WindowImplBase {
public:
    CMenuWnd() = default;

    // Builds the menu from "xml/<layout>" and shows it with its top-left
    // corner at a point of the screen (kept on the screen). False when the
    // layout cannot be built; the caller then deletes the window.
    bool Init(toolkit::WindowImplBase* owner, const std::string& layout,
              toolkit::Point screenPoint);

    CMenuUI* GetMenu() const;
    // The open sub-menu, or nullptr.
    CMenuWnd* GetSubMenu() const { return subMenu_; }
    // Closes the whole menu, sub-menus included.
    void CloseMenu();

    // Run with every "itemclick" of an element without a sub-menu, before
    // the menu closes.
    toolkit::NotifySource OnItemClick;

protected:
    // The outermost menu is showing for the first time ("windowinit"); its
    // size follows what this sets.
    virtual void OnMenuInit() {}

    WindowStyle GetWindowStyle() const override;
    std::string GetWindowClassName() const override { return "MenuWnd"; }
    std::string GetSkinFile() override { return layout_; }
    std::shared_ptr<const toolkit::SkinArchive> GetSkinArchive() override;
    toolkit::CControlUI* CreateControl(std::string_view tag) override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult MessageHandler(toolkit::MessageId message, toolkit::WParam wParam,
                                    toolkit::LParam lParam, bool& handled) override;
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override;
    HitTest OnNcHitTest(toolkit::Point) override { return HitTest::Client; }
    void OnFinalMessage() override;

private:
    // A sub-menu of an element of parent.
    CMenuWnd(CMenuWnd* parent, CMenuElementUI* item);

    CMenuWnd* Root();
    // The menu the keys work: the innermost open menu that has a selected
    // element (a sub-menu the mouse opened is entered by the Right key).
    CMenuWnd* KeyboardMenu();
    CMenuElementUI* SelectedElement() const;
    // Sizes the window to its menu and places it beside the anchor (screen
    // coordinates) within the screen's work area.
    void PlaceBeside(const toolkit::Rect& anchor, bool preferLeft);
    void OpenSubMenu(CMenuElementUI* item);
    void CloseSubMenu();
    void ItemClicked(toolkit::TNotifyUI& msg);
    void OnKey(toolkit::WParam key);

    CMenuWnd* parentMenu_ = nullptr;
    CMenuElementUI* parentItem_ = nullptr;
    CMenuWnd* subMenu_ = nullptr;
    std::string layout_;
    toolkit::Rect anchor_;
    int layoutWidth_ = 0;
    CWndShadow shadow_;
};

}  // namespace korvane::ui
