#pragma once

#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"

namespace korvane::toolkit {

class CListUI;

// How the rows of a list draw: the list's "item..." attributes.
struct TListInfoUI {
    int font = -1;
    unsigned textStyle = DT_VCENTER | DT_SINGLELINE;
    Rect textPadding;
    Color textColor = 0;
    Color bkColor = 0;
    Color selectedTextColor = 0;
    Color selectedBkColor = 0xFFCCE4F7;
    Color hotTextColor = 0;
    Color hotBkColor = 0xFFE9F3FB;
    Color disabledTextColor = 0;
    Color lineColor = 0;
    bool showHtml = false;
};

// One header column: its text, width and children (a header may hold a
// check box). A click sends "headerclick".
class CListHeaderItemUI : public CHorizontalLayoutUI {
public:
    CListHeaderItemUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void SetTextStyle(unsigned style) { textStyle_ = style, Invalidate(); }
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(PaintContext& context) override;
    void PaintStatusImage(PaintContext& context) override;

private:
    unsigned textStyle_ = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
    int font_ = -1;
    Color textColor_ = 0;
    Rect textPadding_{6, 0, 4, 0};
    Color sepColor_ = 0xFFDDDDDD;
    bool pushed_ = false;
    bool hot_ = false;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    Size EstimateSize(Size available) override;
};

// The rows' container: sends keys and the wheel to its list, which
// scrolls it.
class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* owner);
    void DoEvent(TEventUI& event) override;
    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index) override;
    CControlUI* DetachAt(int index) override;
    void RemoveAll() override;
    using CVerticalLayoutUI::Add;

private:
    CListUI* owner_;
};

// A row of a list.
class CListElementUI {
public:
    virtual ~CListElementUI() = default;
    CListUI* GetOwner() const { return owner_; }
    void SetOwner(CListUI* owner) { owner_ = owner; }
    bool IsSelected() const { return selected_; }
    virtual void SetSelectedState(bool selected) { selected_ = selected; }
    // The row's place in its list, or -1.
    int GetIndex(const CControlUI* self) const;

protected:
    // Row behaviour shared by both row kinds: select on press, "itemclick",
    // "itemactivate" on double click; returns true when it took the event.
    bool HandleRowEvent(CControlUI* self, TEventUI& event);
    // Background of a row by its state.
    void PaintRowBackground(CControlUI* self, PaintContext& context, bool hot);

    CListUI* owner_ = nullptr;
    bool selected_ = false;
};

// A row showing one text (markup when the list says "itemshowhtml").
class CListLabelElementUI : public CLabelUI, public CListElementUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    bool Activate() override;
    Size EstimateSize(Size available) override;
    void DoEvent(TEventUI& event) override;
    void SetSelectedState(bool selected) override;

protected:
    void PaintBkColor(PaintContext& context) override;
    void PaintText(PaintContext& context) override;
    void PaintBorder(PaintContext& context) override;

private:
    bool hot_ = false;
};

// A row made of controls; with a header, its children line up with the
// header's columns, one cell per column.
class CListContainerElementUI : public CHorizontalLayoutUI, public CListElementUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    bool Activate() override;
    Size EstimateSize(Size available) override;
    void SetPos(const Rect& pos) override;
    void DoEvent(TEventUI& event) override;
    void SetSelectedState(bool selected) override;

protected:
    void PaintBkColor(PaintContext& context) override;
    void PaintBorder(PaintContext& context) override;
    bool IsHotRow() const;
};

// A list with an optional header: rows are selected by click or keys
// ("itemselect" from the list, wParam the new index, lParam the old one),
// clicked ("itemclick" from the row) and activated by double click or
// Enter ("itemactivate" from the row).
class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    CListHeaderUI* GetHeader() const { return header_; }
    CListBodyUI* GetList() const { return body_; }
    TListInfoUI* GetListInfo() { return &info_; }

    // Rows (header items go to the header).
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;
    int GetCount() const;

    int GetCurSel() const { return curSel_; }
    virtual bool SelectItem(int index, bool takeFocus = false);
    void EnsureVisible(int index);
    int GetScrollPos() const { return body_->GetScrollPos(); }
    int GetScrollRange() const { return body_->GetScrollRange(); }
    void SetScrollPos(int position) { body_->SetScrollPos(position); }

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;

    // Called by the body when its rows change, to keep the selection.
    void OnRowInserted(int index);
    void OnRowRemoved(int index);
    void OnRowsCleared();

protected:
    CListHeaderUI* header_;
    CListBodyUI* body_;
    TListInfoUI info_;
    int curSel_ = -1;
};

}  // namespace korvane::toolkit
