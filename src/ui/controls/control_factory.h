#pragma once

#include <string_view>

#include "ui/toolkit/control.h"

namespace korvane::ui {

// The program's own controls for the layout tags "Pagination", "FileTree",
// "DiskList" and "ButtonEx" (what a window's CreateControl answers);
// nullptr for any other tag.
toolkit::CControlUI* CreateProgramControl(std::string_view tag);

}  // namespace korvane::ui
