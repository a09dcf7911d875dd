#pragma once

#include <string>
#include <string_view>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

// An image as the layouts name it: "Controls.png", or
// "file='Controls.png' source='1,159,33,191' dest='49,5,81,37' corner='4,4,4,4'":
// the part of the picture to take (source), where in the control to draw it
// (dest, relative to the control's top-left), which edges keep their size
// when stretched (corner), its opacity (fade, 0-255), whether the middle is
// left out (hole) and whether it is tiled instead of stretched.
struct ImageDescriptor {
    std::string file;
    bool hasSource = false;
    Rect source;
    bool hasDest = false;
    Rect dest;
    Rect corner;
    int fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;

    static ImageDescriptor Parse(std::string_view text);
};

}  // namespace korvane::toolkit
