/*
 * A button that also reports mouse enter and leave to its window as notifications, passing other
 * events to the base button.
 */
#include "ui/controls/button_ex.h"

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

using toolkit::EventType;

std::string CButtonExUI::GetClass() const { return "ButtonExUI"; }

void* CButtonExUI::GetInterface(std::string_view name) {
    return name == "ButtonEx" ? this : CButtonUI::GetInterface(name);
}

void CButtonExUI::DoEvent(toolkit::TEventUI& event) {
    const bool enter = event.Type == EventType::MouseEnter;
    if ((enter || event.Type == EventType::MouseLeave) && IsEnabled()) {
        // Enter and leave on an enabled button are handled here only and never reach the base. A
        // disabled button passes them on unchanged.
        state_ = enter ? state_ | kHot : state_ & ~kHot;
        Invalidate();
        // Without a paint manager the state still changes and is redrawn, but no notification is
        // sent.
        if (manager_ != nullptr)
            manager_->SendNotify(this, enter ? "onhot" : "offhot", event.wParam, event.lParam);
        return;
    }
    CButtonUI::DoEvent(event);
}

}  // namespace korvane::ui
