#pragma once

#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/markup_text.h"

namespace korvane::toolkit {

// A text on one line: font, colours, alignment, padding, end ellipsis and
// markup ("showhtml").
class CLabelUI : public CControlUI {
public:
    CLabelUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    void SetTextStyle(unsigned style);
    unsigned GetTextStyle() const { return textStyle_; }
    void SetTextColor(Color color);
    Color GetTextColor() const;
    void SetDisabledTextColor(Color color);
    void SetFont(int index);
    int GetFont() const { return font_; }
    void SetTextPadding(const Rect& padding);
    const Rect& GetTextPadding() const { return textPadding_; }
    void SetShowHtml(bool show = true);
    bool IsShowHtml() const { return showHtml_; }
    // "autocalcwidth": the width follows the text.
    void SetAutoCalcWidth(bool automatic);

    // True when the whole text fits the control's text area as drawn: no
    // end ellipsis, nothing cut off.
    bool IsTextFitting() const;
    // The rectangle the text is drawn in: the control less its text padding.
    Rect TextArea() const;
    // The size the text needs when it wraps at that width.
    Size TextSizeAt(int width) const;
    // Each piece of the text where it is drawn.
    std::vector<PlacedText> PlacedTextPieces() const;

    Size EstimateSize(Size available) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(PaintContext& context) override;

protected:
    // The colour the text is drawn in, by state.
    virtual Color CurrentTextColor() const;

    unsigned textStyle_ = DT_VCENTER | DT_SINGLELINE;
    Color textColor_ = 0;
    Color disabledTextColor_ = 0;
    int font_ = -1;
    Rect textPadding_;
    bool showHtml_ = false;
    bool autoCalcWidth_ = false;
    std::vector<TextLink> links_;
};

// A text that wraps over several lines, top-aligned; its links ("<a>")
// send "link" with the link's index when clicked.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void DoEvent(TEventUI& event) override;
    const std::vector<TextLink>& GetLinks() const { return links_; }
};

}  // namespace korvane::toolkit
