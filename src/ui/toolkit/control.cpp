/*
 * Provides the base control: its text, tooltip, visibility and enabled state, its size rules for
 * parent layouts, attribute parsing, event handling and painting. Text, tooltip, visibility and
 * enabled flags are read and written through Locked and the manager's recursive UiLock, while
 * layout fields are plain members. Changes report to the manager: appearance changes call
 * Invalidate, size and placement changes call NeedParentUpdate. Input events a control does not
 * handle are passed to its parent's DoEvent, and painting runs content, border and focus ring in
 * that order inside a clip.
 */
#include "ui/toolkit/control.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {
std::recursive_mutex& ManagerLock(const CPaintManagerUI& manager) { return manager.UiLock(); }

CControlUI::CControlUI() = default;

// The manager is told to drop this control, the same call SetManager makes when a control leaves a
// window.
CControlUI::~CControlUI() {
    if (manager_ != nullptr) manager_->ReapObjects(this);
}

std::string CControlUI::GetClass() const { return "ControlUI"; }

void* CControlUI::GetInterface(std::string_view name) {
    return name == "Control" ? this : nullptr;
}

std::string CControlUI::GetText() const { return LockedText(); }

std::string CControlUI::LockedText() const {
    return Locked([this] { return text_; });
}

void CControlUI::SetText(const std::string& text) {
    // Compare and assign happen in one locked call that returns whether the text changed, so an
    // unchanged text causes no repaint; Invalidate runs after that call.
    const bool changed = Locked([&] { return text_ != text ? (text_ = text, true) : false; });
    if (changed) Invalidate();
}

std::string CControlUI::GetToolTip() const {
    return Locked([this] { return toolTip_; });
}

void CControlUI::SetToolTip(const std::string& text) {
    Locked([&] { toolTip_ = text; });
}

bool CControlUI::IsVisible() const {
    return Locked([this] { return visible_ && internVisible_; });
}

void CControlUI::SetVisible(bool visible) {
    // The focus is dropped only on the window's own thread; called from elsewhere, the hidden
    // control keeps it.
    const bool changed = Locked([&] { return visible_ != visible ? (visible_ = visible, true) : false; });
    if (!changed) return;
    if (!visible && focused_ && manager_ != nullptr && manager_->IsWindowThread()) manager_->SetFocus(nullptr);
    NeedParentUpdate();
}

// No lock and no layout request here: the owning container sets this while it is already laying
// out or changing visibility.
void CControlUI::SetInternVisible(bool visible) {
    internVisible_ = visible;
    if (!visible && focused_ && manager_ != nullptr) manager_->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const {
    return Locked([this] { return enabled_; });
}

void CControlUI::SetEnabled(bool enabled) {
    const bool changed = Locked([&] { return enabled_ != enabled ? (enabled_ = enabled, true) : false; });
    if (changed) Invalidate();
}

void CControlUI::SetFocus() {
    if (manager_ != nullptr) manager_->SetFocus(this);
}

void CControlUI::SetFloat(bool value) {
    float_ = value;
    NeedParentUpdate();
}

void CControlUI::SetPos(const Rect& pos) {
    pos_ = pos;
    Invalidate();
}

// The float rectangle also becomes the fixed size: pos (10,10,110,40) makes EstimateSize report
// 100 by 30, replacing any earlier width or height.
void CControlUI::SetFloatPos(const Rect& pos) {
    floatPos_ = pos;
    fixedSize_ = {pos.Width(), pos.Height()};
    NeedParentUpdate();
}

void CControlUI::SetPadding(const Rect& padding) {
    padding_ = padding;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int width) {
    // Negatives become 0, which layouts read as no fixed size: the plain container fills that
    // direction and LayOutBox shares spare space with the child.
    fixedSize_.cx = std::max(width, 0);
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int height) {
    fixedSize_.cy = std::max(height, 0);
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int width) { minSize_.cx = std::max(width, 0), NeedParentUpdate(); }
void CControlUI::SetMaxWidth(int width) { maxSize_.cx = std::max(width, 0), NeedParentUpdate(); }
void CControlUI::SetMinHeight(int height) { minSize_.cy = std::max(height, 0), NeedParentUpdate(); }
void CControlUI::SetMaxHeight(int height) { maxSize_.cy = std::max(height, 0), NeedParentUpdate(); }

// The available size is ignored; the base control reports only its fixed size.
Size CControlUI::EstimateSize(Size) { return fixedSize_; }

void CControlUI::SetBkColor(Color color) { bkColor_ = color, Invalidate(); }
void CControlUI::SetBorderColor(Color color) { borderColor_ = color, Invalidate(); }
void CControlUI::SetBorderSize(int size) { borderSize_ = std::max(size, 0), Invalidate(); }
void CControlUI::SetBkImage(std::string image) { bkImage_ = std::move(image), Invalidate(); }
void CControlUI::SetForeImage(std::string image) { foreImage_ = std::move(image), Invalidate(); }

// The reap happens only when the manager changes, including to null; DoInit needs both init and a
// manager.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // A control that leaves its window is no longer its focus, hot control
    // or timer owner there.
    if (manager_ != nullptr && manager_ != manager) manager_->ReapObjects(this);
    manager_ = manager;
    parent_ = parent;
    if (init && manager_ != nullptr) DoInit();
}

CControlUI* CControlUI::FindControl(const FindPredicate& predicate, unsigned flags) {
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    return predicate(this) ? this : nullptr;
}

CControlUI* CControlUI::FindControlAt(Point point) {
    if (!IsVisible() || !mouseEnabled_ || !pos_.Contains(point)) return nullptr;
    return this;
}

// Unknown names are ignored; "bkcolor1" sets the same colour as "bkcolor".
void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string text(value);
    if (name == "name") {
        SetName(text);
    } else if (name == "text") {
        SetText(text);
    } else if (name == "tooltip") {
        SetToolTip(text);
    } else if (name == "userdata") {
        SetUserData(text);
    } else if (name == "visible") {
        SetVisible(ParseBool(value));
    } else if (name == "enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == "mouse") {
        SetMouseEnabled(ParseBool(value));
    } else if (name == "keyboard") {
        SetKeyboardEnabled(ParseBool(value));
    } else if (name == "float") {
        SetFloat(ParseBool(value));
    } else if (name == "pos") {
        SetFloatPos(ParseRect(value));
    } else if (name == "padding") {
        SetPadding(ParseRect(value));
    } else if (name == "width") {
        SetFixedWidth(ParseInt(value));
    } else if (name == "height") {
        SetFixedHeight(ParseInt(value));
    } else if (name == "minwidth") {
        SetMinWidth(ParseInt(value));
    } else if (name == "maxwidth") {
        SetMaxWidth(ParseInt(value));
    } else if (name == "minheight") {
        SetMinHeight(ParseInt(value));
    } else if (name == "maxheight") {
        SetMaxHeight(ParseInt(value));
    } else if (name == "bkcolor" || name == "bkcolor1") {
        SetBkColor(ParseColor(value));
    } else if (name == "bordercolor") {
        SetBorderColor(ParseColor(value));
    } else if (name == "focusbordercolor") {
        focusBorderColor_ = ParseColor(value);
    } else if (name == "bordersize") {
        SetBorderSize(ParseInt(value));
    } else if (name == "borderround") {
        borderRound_ = ParseSize(value);
    } else if (name == "bkimage") {
        SetBkImage(text);
    } else if (name == "foreimage") {
        SetForeImage(text);
    } else if (name == "style" && manager_ != nullptr) {
        ApplyAttributeList(manager_->GetStyle(value));
    }
}

void CControlUI::ApplyAttributeList(std::string_view list) {
    for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// An OnEvent handler that returns false consumes the event before DoEvent sees it.
void CControlUI::Event(TEventUI& event) {
    if (OnEvent && !OnEvent(event)) return;
    DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case EventType::SetFocus:
            focused_ = true;
            Invalidate();
            return;
        case EventType::KillFocus:
            focused_ = false;
            Invalidate();
            return;
        case EventType::Timer:
            if (manager_ != nullptr) manager_->SendNotify(this, "timer", event.wParam, event.lParam);
            return;
        case EventType::ContextMenu:
            if (manager_ != nullptr) manager_->SendNotify(this, "menu", event.wParam, event.lParam);
            return;
        case EventType::ScrollWheel:
        case EventType::KeyDown:
        case EventType::ButtonDown:
        case EventType::ButtonUp:
        case EventType::DoubleClick:
        case EventType::RightButtonDown:
            // What a control does not handle goes to its parent: a click on
            // a cell selects its row, the wheel over a row scrolls the list.
            if (parent_ != nullptr) parent_->DoEvent(event);
            return;
        default:
            return;
    }
}

void CControlUI::DoPaint(PaintContext& context, const Rect& dirty) {
    if (!pos_.Intersects(dirty)) return;
    context.PushClip(pos_.Intersect(dirty));
    PaintContent(context);
    PaintBorder(context);
    PaintFocusRing(context);
    context.PopClip();
}

void CControlUI::PaintContent(PaintContext& context) {
    PaintBkColor(context);
    PaintBkImage(context);
    PaintStatusImage(context);
    PaintText(context);
}

void CControlUI::PaintBkColor(PaintContext& context) {
    // A colour of 0 means none and draws nothing.
    if (bkColor_ == 0) return;
    if (borderRound_.cx > 0 || borderRound_.cy > 0) {
        // The radii are half the borderround size: borderround 8,8 gives corners of radius 4.
        context.FillRoundRect(pos_, borderRound_.cx / 2, borderRound_.cy / 2, bkColor_);
    } else {
        context.FillRect(pos_, bkColor_);
    }
}

void CControlUI::PaintBkImage(PaintContext& context) {
    if (!bkImage_.empty()) context.DrawImage(pos_, bkImage_);
}

void CControlUI::PaintStatusImage(PaintContext& context) {
    if (!foreImage_.empty()) context.DrawImage(pos_, foreImage_);
}

void CControlUI::PaintText(PaintContext&) {}

void CControlUI::PaintBorder(PaintContext& context) {
    // The focus border colour replaces the normal one only while focused and when it is non-zero.
    const Color color = focused_ && focusBorderColor_ != 0 ? focusBorderColor_ : borderColor_;
    if (borderSize_ > 0 && color != 0) {
        context.DrawBorder(pos_, borderSize_, color, borderRound_.cx / 2, borderRound_.cy / 2);
    }
}

void CControlUI::PaintFocusRing(PaintContext& context) {
    if (manager_ != nullptr && manager_->ShowsFocusRingOn(this)) {
        context.DrawFocusRing(pos_, manager_->GetFocusRingColor());
    }
}

void CControlUI::Invalidate() {
    if (manager_ != nullptr) manager_->Invalidate();
}

void CControlUI::NeedUpdate() {
    if (manager_ != nullptr) manager_->NeedUpdate();
}

// Asks for the same window-wide layout pass as NeedUpdate.
void CControlUI::NeedParentUpdate() { NeedUpdate(); }

}  // namespace korvane::toolkit
