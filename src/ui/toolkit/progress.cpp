/*
 * Draws a progress bar on top of a label by cutting a rectangle from the control's position in
 * proportion to where the value lies between min and max. The setters and SetAttribute store the
 * bounds, colour and orientation and then call Invalidate. GetValue and SetValue both go through
 * Locked, so painting reads the same guarded value that SetValue writes.
 */
#include "ui/toolkit/progress.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

CProgressUI::CProgressUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

std::string CProgressUI::GetClass() const { return "ProgressUI"; }

void* CProgressUI::GetInterface(std::string_view name) {
    return name == "Progress" ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetMinValue(int value) { min_ = value, Invalidate(); }
void CProgressUI::SetMaxValue(int value) { max_ = value, Invalidate(); }

int CProgressUI::GetValue() const {
    return Locked([this] { return value_; });
}

void CProgressUI::SetValue(int value) {
    Locked([&] { value_ = value; });
    Invalidate();
}

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "hor") {
        horizontal_ = ParseBool(value);
    } else if (name == "min") {
        SetMinValue(ParseInt(value));
    } else if (name == "max") {
        SetMaxValue(ParseInt(value));
    } else if (name == "value") {
        SetValue(ParseInt(value));
    } else if (name == "forecolor") {
        foreColor_ = ParseColor(value);
    } else {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    // Attributes handed on to the label return before this line, so only the ones handled here are
    // repainted by this call.
    Invalidate();
}

void CProgressUI::PaintStatusImage(PaintContext& context) {
    // When the bounds are equal or inverted, there is no span to divide by, so no part is drawn.
    if (max_ <= min_) return;
    const int value = std::clamp(GetValue(), min_, max_);
    const long long span = max_ - min_;
    Rect done = pos_;
    if (horizontal_) {
        // Horizontal bars fill from the left. With min 0, max 200 and value 50 on a bar 300 pixels
        // wide, right becomes left + 300 * 50 / 200 = left + 75.
        done.right = pos_.left + static_cast<int>(pos_.Width() * (value - min_) / span);
    } else {
        // Vertical bars fill upward from the bottom edge, so the top moves up as the value grows.
        done.top = pos_.bottom - static_cast<int>(pos_.Height() * (value - min_) / span);
    }
    // At the minimum value the rectangle has no area, and nothing is drawn over the background.
    if (done.IsEmpty()) return;
    // The picture is stretched over the part done; its "corner" keeps the
    // rounded ends round.
    if (!foreImage_.empty()) context.DrawImage(done, foreImage_);
    else if (foreColor_ != 0) context.FillRect(done, foreColor_);
}

}  // namespace korvane::toolkit
