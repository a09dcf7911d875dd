/*
 * A label that can be clicked. Mouse and key events set the pushed, hot and captured bits in
 * state_, and painting picks the background colour, images and text colour from those bits. A
 * press inside captures the button, and a release inside activates it, which sends "click" through
 * the paint manager.
 */
#include "ui/toolkit/button.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

// Text is single-line and centred both ways unless a layout attribute changes it.
CButtonUI::CButtonUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

std::string CButtonUI::GetClass() const { return "ButtonUI"; }

void* CButtonUI::GetInterface(std::string_view name) {
    return name == "Button" ? this : CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
    // A click is sent only when the base Activate succeeds, and only when a manager is attached.
    if (!CControlUI::Activate()) return false;
    if (manager_ != nullptr) manager_->SendNotify(this, "click");
    return true;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // Disabling clears every state bit, so no hot or pushed look is left behind.
    if (!enabled) state_ = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, only key-down and timer events reach the button's own handling;
    // everything else goes to the label.
    if (!IsMouseEnabled() && event.Type != EventType::KeyDown && event.Type != EventType::Timer) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case EventType::SetFocus:
        case EventType::KillFocus:
            // Focus events skip the label and go straight to the base control.
            CControlUI::DoEvent(event);
            return;
        case EventType::KeyDown:
            // Space or Return activate the button; other keys fall through to the label.
            if (IsKeyboardEnabled() && (event.wParam == VK_SPACE || event.wParam == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case EventType::ButtonDown:
        case EventType::DoubleClick:
            // Press and double-click both start a capture, but only on an enabled button and
            // inside its bounds.
            if (IsEnabled() && pos_.Contains(event.ptMouse)) {
                state_ |= kPushed | kCaptured;
                Invalidate();
            }
            return;
        case EventType::MouseMove:
            // While captured, the pushed look follows the pointer, so dragging out releases it
            // visually.
            if ((state_ & kCaptured) != 0) {
                const bool inside = pos_.Contains(event.ptMouse);
                state_ = inside ? state_ | kPushed : state_ & ~kPushed;
                Invalidate();
            }
            return;
        case EventType::ButtonUp:
            if ((state_ & kCaptured) != 0) {
                const bool inside = pos_.Contains(event.ptMouse);
                // Capture ends on every release, but activation happens only when the release is
                // inside.
                state_ &= ~(kPushed | kCaptured);
                Invalidate();
                if (inside) Activate();
            }
            return;
        case EventType::MouseEnter:
            // Hover is tracked only while enabled.
            if (IsEnabled()) {
                state_ |= kHot;
                Invalidate();
            }
            return;
        case EventType::MouseLeave:
            if (IsEnabled()) {
                state_ &= ~kHot;
                Invalidate();
            }
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string text(value);
    if (name == "normalimage") {
        normalImage_ = text;
    } else if (name == "hotimage") {
        hotImage_ = text;
    } else if (name == "pushedimage") {
        pushedImage_ = text;
    } else if (name == "focusedimage") {
        focusedImage_ = text;
    } else if (name == "disabledimage") {
        disabledImage_ = text;
    } else if (name == "hotforeimage") {
        hotForeImage_ = text;
    } else if (name == "pushedforeimage") {
        pushedForeImage_ = text;
    } else if (name == "hottextcolor") {
        hotTextColor_ = ParseColor(value);
    } else if (name == "pushedtextcolor") {
        pushedTextColor_ = ParseColor(value);
    } else if (name == "focusedtextcolor") {
        focusedTextColor_ = ParseColor(value);
    } else if (name == "hotbkcolor") {
        hotBkColor_ = ParseColor(value);
    } else if (name == "pushedbkcolor") {
        pushedBkColor_ = ParseColor(value);
    } else if (name == "default") {
        default_ = ParseBool(value);
    } else {
        // Unknown names go to the label, which handles its own repaint.
        CLabelUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

void CButtonUI::PaintBkColor(PaintContext& context) {
    // The background colour is swapped just for the label's painter and then restored. A colour of
    // 0 means none is set.
    const Color saved = bkColor_;
    if (IsEnabled() && IsPushed() && pushedBkColor_ != 0) bkColor_ = pushedBkColor_;
    else if (IsEnabled() && IsHot() && hotBkColor_ != 0) bkColor_ = hotBkColor_;
    CLabelUI::PaintBkColor(context);
    bkColor_ = saved;
}

void CButtonUI::PaintStatusImage(PaintContext& context) {
    const auto draw = [&](const std::string& image) { return !image.empty() && context.DrawImage(pos_, image); };
    bool drawn = false;
    // The first matching state picks the image. If it is empty or fails to draw, the normal image
    // is drawn instead.
    if (!IsEnabled()) drawn = draw(disabledImage_);
    else if (IsPushed()) drawn = draw(pushedImage_);
    else if (IsHot()) drawn = draw(hotImage_);
    else if (IsFocused()) drawn = draw(focusedImage_);
    if (!drawn) draw(normalImage_);

    // The foreground is the pushed image, else the hot image, else the plain foreImage_.
    if (IsEnabled() && IsPushed() && draw(pushedForeImage_)) return;
    if (IsEnabled() && IsHot() && draw(hotForeImage_)) return;
    draw(foreImage_);
}

Color CButtonUI::CurrentTextColor() const {
    if (IsEnabled()) {
        // Priority is pushed, then hot, then focused; 0 means unset and falls back to the label's
        // colour.
        if (IsPushed() && pushedTextColor_ != 0) return pushedTextColor_;
        if (IsHot() && hotTextColor_ != 0) return hotTextColor_;
        if (IsFocused() && focusedTextColor_ != 0) return focusedTextColor_;
    }
    return CLabelUI::CurrentTextColor();
}

}  // namespace korvane::toolkit
