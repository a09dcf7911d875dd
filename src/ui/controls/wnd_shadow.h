#pragma once

#include "ui/controls/shadow_picture.h"
#include "ui/toolkit/notify.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

// A soft drop shadow around a window, drawn in a translucent margin of the
// window itself so that it moves, shows and hides with it. The shadow is
// drawn again when the window's size changes; while the window is
// maximised there is none. Where the desktop cannot show translucent
// windows (an X server without a compositor) there is no shadow.
class CWndShadow : public toolkit::IMessageFilterUI {
public:
    CWndShadow() = default;
    ~CWndShadow() override;
    CWndShadow(const CWndShadow&) = delete;
    CWndShadow& operator=(const CWndShadow&) = delete;

    // Attaches the shadow to a created window that has not been shown yet.
    // False where there can be no shadow.
    bool Create(toolkit::WindowImplBase* target);
    bool IsShown() const { return target_ != nullptr; }

    // Each setter draws the shadow again at once; false (and nothing
    // changed) for a value out of its range.
    bool SetSize(int size);
    bool SetSharpness(int sharpness);
    bool SetDarkness(int darkness);
    bool SetPosition(int offsetX, int offsetY);
    bool SetColor(toolkit::Color color);
    // All of a look at once; false (and nothing changed) when a value is
    // out of its range.
    bool SetLook(const ShadowLook& look);
    const ShadowLook& GetLook() const { return look_; }

    toolkit::LResult MessageHandler(toolkit::MessageId message, toolkit::WParam wParam,
                                    toolkit::LParam lParam, bool& handled) override;

private:
    // The margin the shadow needs around the window.
    toolkit::Rect Margin() const;
    void Update();

    toolkit::WindowImplBase* target_ = nullptr;
    ShadowLook look_;
};

}  // namespace korvane::ui
