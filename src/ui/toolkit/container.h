#pragma once

#include <memory>
#include <vector>

#include "ui/toolkit/control.h"

namespace korvane::toolkit {

// A control with children, which it owns. A plain container gives every
// child its whole inner area (stacked); the layouts below arrange them.
// With "vscrollbar" the content may be taller than the container and
// scrolls (wheel, keys, the scroll bar at the right edge).
class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;
    bool SetItemIndex(CControlUI* control, int index);
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Takes ownership; false (and the control deleted) when it cannot be added.
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    // Removes and deletes the child.
    virtual bool Remove(CControlUI* control);
    virtual bool RemoveAt(int index);
    virtual void RemoveAll();
    // Takes the child out without deleting it: the caller owns it and may
    // add it to another container, of this window or another. nullptr when
    // there is no such child.
    virtual CControlUI* DetachAt(int index);
    CControlUI* Detach(CControlUI* control) { return DetachAt(GetItemIndex(control)); }

    const Rect& GetInset() const { return inset_; }
    void SetInset(const Rect& inset);
    int GetChildPadding() const { return childPadding_; }
    void SetChildPadding(int padding);

    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(const FindPredicate& predicate, unsigned flags) override;
    CControlUI* FindControlAt(Point point) override;
    void SetPos(const Rect& pos) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(PaintContext& context, const Rect& dirty) override;

    // Scrolling (vertical).
    bool IsVScrollEnabled() const { return vScroll_; }
    void EnableScrollBar(bool vertical = true);
    int GetScrollPos() const { return scrollPos_; }
    int GetScrollRange() const { return scrollRange_; }
    virtual void SetScrollPos(int position);
    // Scrolls by the wheel's vertical movement: a notch is a line, a pixel
    // a pixel. False when the wheel moved only sideways, which nothing here
    // scrolls.
    bool ScrollByWheel(const WheelDelta& delta);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    // Scrolls as little as needed to show the child's whole rectangle.
    void EnsureVisible(CControlUI* child);

    static constexpr int kScrollBarWidth = 10;
    static constexpr int kLineStep = 24;

protected:
    // The area left for children: the position less the inset and the
    // scroll bar.
    Rect ChildArea() const;
    // Lays out floating children by their "pos".
    void SetFloatPos(int index);
    // Sets the scroll range from the content height the layout needed.
    void ProcessScrollBar(int contentHeight);
    Rect ScrollBarTrack() const;
    Rect ScrollBarThumb() const;

    std::vector<std::unique_ptr<CControlUI>> items_;
    Rect inset_;
    int childPadding_ = 0;
    // "mousechild": false makes the container the target of the mouse
    // everywhere inside it.
    bool mouseChild_ = true;
    bool vScroll_ = false;
    bool scrollBarShown_ = false;
    int scrollPos_ = 0;
    int scrollRange_ = 0;
    bool draggingThumb_ = false;
    int dragStartY_ = 0;
    int dragStartPos_ = 0;
};

// Children one under the other: fixed heights are kept, the others share
// what is left; widths fill the container unless fixed.
class CVerticalLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void SetPos(const Rect& pos) override;
};

// Children side by side, the same rules across.
class CHorizontalLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void SetPos(const Rect& pos) override;
};

// Pages: only the selected child shows.
class CTabLayoutUI : public CContainerUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    int GetCurSel() const { return currentSel_; }
    // Shows the page; sends "tabselect" (wParam new, lParam old page).
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control);
    void SetPos(const Rect& pos) override;
    void SetAttribute(std::string_view name, std::string_view value) override;

private:
    void ShowOnly(int index);
    int currentSel_ = -1;
};

}  // namespace korvane::toolkit
