#pragma once

#include "ui/toolkit/container.h"

namespace korvane::toolkit {

class CVirtualListUI;

// One column of a virtual list, drawn as its header cell: the title, the
// sort arrow while the list is sorted by it, and a divider at its right
// edge that the mouse drags to resize the column. It may hold controls
// (a "check all" box over the check column). Attributes: "text", "width"
// (the width it starts with), "minwidth", "stretch" (takes the list's
// spare width), "align", "sortable", "sortfirst" ("descending" when the
// first click should sort downwards), "check" (the rows' check boxes),
// "font", "textcolor", "textpadding", "sepcolor".
class CVirtualColumnUI : public CHorizontalLayoutUI {
public:
    CVirtualColumnUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    bool IsStretch() const { return stretch_; }
    bool IsSortable() const { return sortable_ && !check_; }
    bool SortsDescendingFirst() const { return descendingFirst_; }
    bool IsCheckColumn() const { return check_; }
    unsigned GetAlign() const { return align_; }
    // The width before the list adds spare width to a stretching column.
    int GetBaseWidth() const;
    // 0 none, 1 ascending, -1 descending; set by the list.
    void SetSortIndicator(int direction);
    int GetSortIndicator() const { return sortIndicator_; }

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(PaintContext& context) override;
    void PaintText(PaintContext& context) override;

    // Pixels left of the right edge that grab the divider.
    static constexpr int kDividerGrip = 5;
    static constexpr int kDefaultWidth = 100;

private:
    CVirtualListUI* OwnerList() const;
    Rect ArrowArea() const;

    bool stretch_ = false;
    bool sortable_ = true;
    bool descendingFirst_ = false;
    bool check_ = false;
    unsigned align_ = DT_LEFT;
    int font_ = -1;
    Color textColor_ = 0;
    Rect textPadding_{8, 0, 4, 0};
    Color sepColor_ = 0xFFDDDDDD;
    int sortIndicator_ = 0;
    bool pushed_ = false;
    bool hot_ = false;
    // A divider drag: where it started and the width then.
    bool resizing_ = false;
    int resizeStartX_ = 0;
    int resizeStartWidth_ = 0;
};

}  // namespace korvane::toolkit
