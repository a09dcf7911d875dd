/*
 * Positions a menu rectangle beside an anchor inside an area. It picks a side, then a vertical
 * start, then clamps both axes with KeepInside.
 */
#include "ui/controls/menu_placement.h"

#include <algorithm>

namespace korvane::ui {

namespace {

// For example, start 1900 and length 200 within 0 to 1920 gives 1720. A length longer than the
// area gives low.
int KeepInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

MenuPlacement PlaceMenu(const toolkit::Rect& anchor, toolkit::Size size, const toolkit::Rect& area,
                        bool preferLeft) {
    const bool fitsRight = anchor.right + size.cx <= area.right;
    const bool fitsLeft = anchor.left - size.cx >= area.left;
    // Where neither side fits, the side with more room.
    const bool moreRoomLeft = anchor.left - area.left > area.right - anchor.right;
    // With preferLeft it stays left whenever left fits; otherwise it goes left only when the right
    // side fails.
    const bool left = preferLeft ? fitsLeft || (!fitsRight && moreRoomLeft)
                                 : !fitsRight && (fitsLeft || moreRoomLeft);
    const int x = left ? anchor.left - size.cx : anchor.right;
    // For example, anchor 500 to 530, height 400 and area bottom 800 gives y = 130, bottom at 530.
    const int y = anchor.top + size.cy <= area.bottom ? anchor.top : anchor.bottom - size.cy;
    const int placedX = KeepInside(x, size.cx, area.left, area.right);
    const int placedY = KeepInside(y, size.cy, area.top, area.bottom);
    return {{placedX, placedY, placedX + size.cx, placedY + size.cy}, left};
}

}  // namespace korvane::ui
