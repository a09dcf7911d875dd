/*
 * Keeps a drop shadow in the outer margin of a window. Create attaches to an already created
 * window, gives it the margin the look needs and registers the object as a message filter of its
 * paint manager. Each setter copies the whole look, changes one part and passes it to SetLook,
 * which checks every range, stores the look and redraws through Update. Update resizes the margin
 * only when it changed and sets the shadow picture built from the window's shape. The filter
 * redraws after a restore to normal size or at the end of a move or resize.
 */
#include "ui/controls/wnd_shadow.h"

#include <algorithm>

namespace korvane::ui {

using toolkit::MessageId;

namespace {

constexpr int kMaxExtent = 20;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

CWndShadow::~CWndShadow() {
    // The filter is only registered when Create succeeded, so only then is it removed.
    if (target_ != nullptr) target_->GetPaintManager().RemoveMessageFilter(this);
}

bool CWndShadow::Create(toolkit::WindowImplBase* target) {
    // Refuses a null window, a second attach and a window not yet created; target_ then stays
    // null, so IsShown() stays false.
    if (target == nullptr || target_ != nullptr || !target->IsCreated()) return false;
    // The margin is set before anything is kept, so a window that refuses it gets no filter and no
    // shadow.
    if (!target->SetOuterMargin(Margin())) return false;
    target_ = target;
    target_->GetPaintManager().AddMessageFilter(this);
    Update();
    return true;
}

toolkit::Rect CWndShadow::Margin() const {
    // Each side is the size moved by the offset, never below zero: size 10 with offsetX 3 gives
    // left 7 and right 13; offsetY -12 gives top 22 and bottom 0.
    return {std::max(0, look_.size - look_.offsetX), std::max(0, look_.size - look_.offsetY),
            std::max(0, look_.size + look_.offsetX), std::max(0, look_.size + look_.offsetY)};
}

bool CWndShadow::SetSize(int size) {
    ShadowLook look = look_;
    look.size = size;
    return SetLook(look);
}

bool CWndShadow::SetSharpness(int sharpness) {
    ShadowLook look = look_;
    look.sharpness = sharpness;
    return SetLook(look);
}

bool CWndShadow::SetDarkness(int darkness) {
    ShadowLook look = look_;
    look.darkness = darkness;
    return SetLook(look);
}

bool CWndShadow::SetPosition(int offsetX, int offsetY) {
    ShadowLook look = look_;
    look.offsetX = offsetX;
    look.offsetY = offsetY;
    return SetLook(look);
}

bool CWndShadow::SetColor(toolkit::Color color) {
    ShadowLook look = look_;
    look.color = color;
    return SetLook(look);
}

bool CWndShadow::SetLook(const ShadowLook& look) {
    // Every field is checked before anything is stored, so a rejected look leaves look_ unchanged.
    if (!InRange(look.size, 0, kMaxExtent) || !InRange(look.sharpness, 0, kMaxExtent) ||
        !InRange(look.darkness, 0, 255) || !InRange(look.offsetX, -kMaxExtent, kMaxExtent) ||
        !InRange(look.offsetY, -kMaxExtent, kMaxExtent))
        return false;
    look_ = look;
    Update();
    return true;
}

void CWndShadow::Update() {
    if (target_ == nullptr || !target_->IsCreated()) return;
    // Compares first, so the margin is set again only when the look changed it.
    if (target_->GetOuterMargin() != Margin()) target_->SetOuterMargin(Margin());
    const toolkit::Size client = target_->GetClientSize();
    // The picture starts at offset minus size from the client corner: size 10 and offset (3,3) put
    // it at (-7,-7), matching a left and top margin of 7.
    target_->SetOuterPicture(MakeShadowPicture(target_->GetShapeSpans(), client.cx, look_),
                             {look_.offsetX - look_.size, look_.offsetY - look_.size});
}

toolkit::LResult CWndShadow::MessageHandler(MessageId message, toolkit::WParam wParam,
                                            toolkit::LParam, bool& handled) {
    // Never marks the message handled, so it still reaches the window's other handlers.
    handled = false;
    // A minimised or maximised window shows no margin; a restored or
    // resized one needs the shadow of its new size.
    if ((message == toolkit::WM_SIZE && wParam == toolkit::SIZE_RESTORED) ||
        message == toolkit::WM_EXITSIZEMOVE) {
        Update();
    }
    return 0;
}

}  // namespace korvane::ui
