/*
 * Implements CLabelUI, a control that draws its text inside a padded area, and CTextUI, a wrapping
 * variant whose drawn links send notifications. Setters store a field and then either repaint with
 * Invalidate, or call NeedParentUpdate when the change can alter the control's size (font,
 * padding, auto width). The text colour is chosen by enabled state from the set colours, where 0
 * means unset, or else from the manager's defaults. PaintText keeps the areas of markup links in
 * links_, which CTextUI::DoEvent hit-tests on button up.
 */
#include "ui/toolkit/label.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/markup_text.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

CLabelUI::CLabelUI() = default;

std::string CLabelUI::GetClass() const { return "LabelUI"; }

void* CLabelUI::GetInterface(std::string_view name) {
    return name == "Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(unsigned style) { textStyle_ = style, Invalidate(); }

void CLabelUI::SetTextColor(Color color) {
    // The colour is written inside Locked, and PaintText reads it through Locked as well.
    Locked([&] { textColor_ = color; });
    Invalidate();
}

Color CLabelUI::GetTextColor() const { return textColor_; }

void CLabelUI::SetDisabledTextColor(Color color) { disabledTextColor_ = color, Invalidate(); }
// Font and padding change the size the text needs, so the parent must lay out again rather than
// only repaint.
void CLabelUI::SetFont(int index) { font_ = index, NeedParentUpdate(); }
void CLabelUI::SetTextPadding(const Rect& padding) { textPadding_ = padding, NeedParentUpdate(); }
void CLabelUI::SetShowHtml(bool show) { showHtml_ = show, Invalidate(); }
void CLabelUI::SetAutoCalcWidth(bool automatic) { autoCalcWidth_ = automatic, NeedParentUpdate(); }

Rect CLabelUI::TextArea() const { return pos_.Deflate(textPadding_); }

// A colour of 0 means unset: the control's own colour is used first, then the manager's default,
// then a fixed colour when there is no manager.
Color CLabelUI::CurrentTextColor() const {
    if (!IsEnabled()) {
        if (disabledTextColor_ != 0) return disabledTextColor_;
        return manager_ != nullptr ? manager_->GetDefaultDisabledColor() : 0xFFA7A6AA;
    }
    if (textColor_ != 0) return textColor_;
    return manager_ != nullptr ? manager_->GetDefaultFontColor() : 0xFF000000;
}

Size CLabelUI::EstimateSize(Size available) {
    Size size = fixedSize_;
    // With autocalcwidth the width is the text's unwrapped width (wrap width 0) plus left and
    // right padding. For example, text 80 wide with padding 4,0,6,0 gives 90; the height stays the
    // fixed one.
    if (autoCalcWidth_ && manager_ != nullptr) {
        const Size text = MeasureMarkup(*manager_, LockedText(), font_, 0, showHtml_);
        size.cx = text.cx + textPadding_.left + textPadding_.right;
    }
    (void)available;
    return size;
}

bool CLabelUI::IsTextFitting() const {
    if (manager_ == nullptr) return true;
    const Rect area = TextArea();
    const std::string text = LockedText();
    if (text.empty()) return true;
    // The area's width limits the measurement only when word break is set and single-line is not;
    // otherwise the text is measured on one line. Either way it must fit both width and height.
    const bool wraps = (textStyle_ & DT_WORDBREAK) != 0 && (textStyle_ & DT_SINGLELINE) == 0;
    const Size needed = MeasureMarkup(*manager_, text, font_, wraps ? area.Width() : 0, showHtml_);
    return needed.cx <= area.Width() && needed.cy <= area.Height();
}

Size CLabelUI::TextSizeAt(int width) const {
    if (manager_ == nullptr) return {};
    return MeasureMarkup(*manager_, LockedText(), font_, width, showHtml_);
}

std::vector<PlacedText> CLabelUI::PlacedTextPieces() const {
    if (manager_ == nullptr) return {};
    return PlaceMarkup(*manager_, TextArea(), LockedText(), font_, textStyle_, showHtml_);
}

void CLabelUI::SetAttribute(std::string_view name, std::string_view value) {
    const auto setAlign = [this](std::string_view words) {
        // Words are matched as substrings anywhere in the value; for left/right and top/bottom the
        // later check wins when both are present.
        if (words.find("left") != std::string_view::npos) textStyle_ &= ~(DT_CENTER | DT_RIGHT);
        // "vcenter" contains "center", so horizontal centring is skipped whenever "vcenter"
        // appears in the value.
        if (words.find("center") != std::string_view::npos && words.find("vcenter") == std::string_view::npos) {
            textStyle_ = (textStyle_ & ~DT_RIGHT) | DT_CENTER;
        }
        if (words.find("right") != std::string_view::npos) textStyle_ = (textStyle_ & ~DT_CENTER) | DT_RIGHT;
        if (words.find("top") != std::string_view::npos) textStyle_ &= ~(DT_VCENTER | DT_BOTTOM);
        if (words.find("vcenter") != std::string_view::npos) {
            textStyle_ = (textStyle_ & ~DT_BOTTOM) | DT_VCENTER;
        }
        if (words.find("bottom") != std::string_view::npos) textStyle_ = (textStyle_ & ~DT_VCENTER) | DT_BOTTOM;
    };
    if (name == "align" || name == "valign") {
        setAlign(value);
        Invalidate();
    } else if (name == "endellipsis") {
        SetTextStyle(ParseBool(value) ? textStyle_ | DT_END_ELLIPSIS : textStyle_ & ~DT_END_ELLIPSIS);
    } else if (name == "wordbreak" || name == "multiline") {
        // Switching word break on clears single-line, and switching it off sets single-line, so
        // this attribute never leaves both flags set.
        SetTextStyle(ParseBool(value) ? (textStyle_ & ~DT_SINGLELINE) | DT_WORDBREAK
                                      : (textStyle_ & ~DT_WORDBREAK) | DT_SINGLELINE);
    } else if (name == "font") {
        SetFont(ParseInt(value));
    } else if (name == "textcolor") {
        SetTextColor(ParseColor(value));
    } else if (name == "disabledtextcolor") {
        SetDisabledTextColor(ParseColor(value));
    } else if (name == "textpadding") {
        SetTextPadding(ParseRect(value));
    } else if (name == "showhtml") {
        SetShowHtml(ParseBool(value));
    } else if (name == "autocalcwidth") {
        SetAutoCalcWidth(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::DoEvent(TEventUI& event) {
    // Labels take no focus of their own.
    if (event.Type == EventType::SetFocus || event.Type == EventType::KillFocus) return;
    CControlUI::DoEvent(event);
}

void CLabelUI::PaintText(PaintContext& context) {
    const std::string text = LockedText();
    const Color color = Locked([this] { return CurrentTextColor(); });
    // Empty text clears the stored links, so no old link area stays clickable.
    if (text.empty()) {
        links_.clear();
        return;
    }
    if (showHtml_) {
        // Only markup drawing returns link areas; CTextUI::DoEvent hit-tests them on button up.
        links_ = context.DrawMarkupText(TextArea(), text, color, font_, textStyle_);
    } else {
        context.DrawText(TextArea(), text, color, font_, textStyle_);
    }
}

// Replaces the label's default of vertical centre on one line with word break alone, so the text
// wraps from the top.
CTextUI::CTextUI() { textStyle_ = DT_WORDBREAK; }

std::string CTextUI::GetClass() const { return "TextUI"; }

void* CTextUI::GetInterface(std::string_view name) {
    return name == "Text" ? this : CLabelUI::GetInterface(name);
}

void CTextUI::DoEvent(TEventUI& event) {
    // A button up over a link sends "link" with that link's index and stops. Clicks outside links,
    // disabled controls and other events take the label's handling.
    if (event.Type == EventType::ButtonUp && manager_ != nullptr && IsEnabled()) {
        for (std::size_t index = 0; index < links_.size(); ++index) {
            if (links_[index].area.Contains(event.ptMouse)) {
                manager_->SendNotify(this, "link", index);
                return;
            }
        }
    }
    CLabelUI::DoEvent(event);
}

}  // namespace korvane::toolkit
