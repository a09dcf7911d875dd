#pragma once

#include "ui/toolkit/label.h"

namespace korvane::toolkit {

// A label that can be clicked: "click" when the mouse is released over it
// (or on Space or Enter while it has the focus). Images and colours per
// state: normal, hot (under the mouse), pushed, focused and disabled.
// The window's default button (default="true") takes Enter when no button
// has the focus.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;

    bool IsHot() const { return (state_ & kHot) != 0; }
    bool IsPushed() const { return (state_ & kPushed) != 0; }
    bool IsDefault() const { return default_; }
    void SetNormalImage(std::string image) { normalImage_ = std::move(image), Invalidate(); }
    void SetHotImage(std::string image) { hotImage_ = std::move(image), Invalidate(); }
    void SetPushedImage(std::string image) { pushedImage_ = std::move(image), Invalidate(); }
    void SetDisabledImage(std::string image) { disabledImage_ = std::move(image), Invalidate(); }

protected:
    static constexpr unsigned kHot = 0x1;
    static constexpr unsigned kPushed = 0x2;
    static constexpr unsigned kCaptured = 0x4;

    void PaintBkColor(PaintContext& context) override;
    void PaintStatusImage(PaintContext& context) override;
    Color CurrentTextColor() const override;

    unsigned state_ = 0;
    std::string normalImage_;
    std::string hotImage_;
    std::string pushedImage_;
    std::string focusedImage_;
    std::string disabledImage_;
    std::string hotForeImage_;
    std::string pushedForeImage_;
    Color hotTextColor_ = 0;
    Color pushedTextColor_ = 0;
    Color focusedTextColor_ = 0;
    Color hotBkColor_ = 0;
    Color pushedBkColor_ = 0;
    bool default_ = false;
};

}  // namespace korvane::toolkit
