/*
 * A list row tied to a tree-list node, which draws and handles its own expand mark. ExpandMarkArea
 * places the mark from the node's level and the row's position. DoEvent and DoPaint both use that
 * area. The toggle goes through the owning CListExUI, so the descendants' rows are shown or hidden
 * with it.
 */
#include "ui/controls/list_container_node.h"

namespace korvane::ui {

using toolkit::EventType;
using toolkit::Rect;

std::string CListContainerNodeUI::GetClass() const { return "ListContainerNodeUI"; }

void* CListContainerNodeUI::GetInterface(std::string_view name) {
    return name == "ListContainerNodeUI" ? this : CListContainerElementUI::GetInterface(name);
}

Rect CListContainerNodeUI::ExpandMarkArea() const {
    if (node_ == nullptr || node_->children.empty()) return {};
    // For example, at level 1 with pos_.left 0 the mark starts at 4 + 30 = 34. With pos_ from 100
    // to 130, top is (230 - 16) / 2 = 107, giving 34,107,50,123.
    const int left = pos_.left + 4 + node_->level * kLevelIndent;
    const int top = (pos_.top + pos_.bottom - kMarkSize) / 2;
    return {left, top, left + kMarkSize, top + kMarkSize};
}

void CListContainerNodeUI::DoEvent(toolkit::TEventUI& event) {
    // Both clicks of a double click on the mark toggle, as two clicks do.
    const bool press = event.Type == EventType::ButtonDown || event.Type == EventType::DoubleClick;
    auto* list = toolkit::As<CListExUI>(GetOwner());
    // Needs an owner that is a CListExUI; under any other list the mark is drawn but clicks reach
    // the base row.
    if (press && list != nullptr && IsEnabled() && ExpandMarkArea().Contains(event.ptMouse)) {
        list->SetChildVisible(node_, !node_->expanded);
        // Returning here keeps the press from also selecting the row.
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CListContainerNodeUI::DoPaint(toolkit::PaintContext& context, const Rect& dirty) {
    CListContainerElementUI::DoPaint(context, dirty);
    const Rect mark = ExpandMarkArea();
    if (mark.IsEmpty() || !mark.Intersects(dirty)) return;
    // The skin's two frames: pointing right, pointing down.
    context.PushClip(pos_.Intersect(dirty));
    context.DrawImage(mark, node_->expanded ? "file='expand_flag.png' source='16,0,32,16'"
                                            : "file='expand_flag.png' source='0,0,16,16'");
    context.PopClip();
}

}  // namespace korvane::ui
