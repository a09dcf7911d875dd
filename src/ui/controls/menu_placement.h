#pragma once

#include "ui/toolkit/geometry.h"

namespace korvane::ui {

struct MenuPlacement {
    toolkit::Rect rect;
    // The menu went to the left of its anchor; its own sub-menus go left too.
    bool left = false;
};

// Where a menu of the given size goes beside an anchor (screen
// coordinates): to the right of the anchor's right edge, its top at the
// anchor's top. Where it does not fit on that side of the available area
// (or when it prefers the left, as the sub-menus of a menu that went left
// do), it goes to the left of the anchor's left edge; where it does not
// fit below, its bottom is the anchor's bottom. Whatever still overhangs
// is moved inside the area.
MenuPlacement PlaceMenu(const toolkit::Rect& anchor, toolkit::Size size, const toolkit::Rect& area,
                        bool preferLeft);

}  // namespace korvane::ui
