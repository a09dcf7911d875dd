#pragma once

#include <memory>

#include "ui/toolkit/skin_archive.h"

namespace korvane::ui {

// The skin built into the program, opened once: where the program's
// windows take their layouts and images from.
std::shared_ptr<const toolkit::SkinArchive> ProgramSkin();

}  // namespace korvane::ui
