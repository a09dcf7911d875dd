#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/geometry.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

struct ShadowLook {
    int darkness = 150;  // alpha at the shadow's darkest, 0-255
    int sharpness = 5;   // width of the fall-off, 0-20
    int size = 0;        // how far the shadow reaches past the window, 0-20
    int offsetX = 5;     // where the shadow sits relative to the window, -20-20
    int offsetY = 5;
    toolkit::Color color = 0xFF000000;
};

// The shadow of the program's windows and menus: wide, faint and a little
// below the window, so that it reads as depth rather than as an outline.
inline constexpr ShadowLook kSoftShadow{
    .darkness = 40, .sharpness = 14, .size = 14, .offsetX = 0, .offsetY = 3, .color = 0xFF000000};

// The picture of a drop shadow for a window whose shape has the given
// spans (one per row, client coordinates, the client width being width).
// The picture is (width + 2 size) x (rows + 2 size) pixels and belongs at
// (offsetX - size, offsetY - size) in client coordinates: the window's
// shape moved by the offsets, shrunk by (sharpness - size) when the
// sharpness is larger, its outline blurred by a round kernel and its
// inside filled with the full darkness; the pixels the window covers are
// left clear.
toolkit::Picture MakeShadowPicture(const std::vector<toolkit::RowSpan>& windowSpans, int width,
                                   const ShadowLook& look);

}  // namespace korvane::ui
