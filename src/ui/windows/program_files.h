#pragma once

#include <string>

#include "ui/toolkit/skin_archive.h"

namespace korvane::ui {

// What the program cannot run without: config.ini and the file of its
// default language in the program folder (ending in "/"), and the main
// window's layout in the skin. Empty when all is there; else a message for
// the user naming what is missing.
std::string MissingProgramFiles(const std::string& programFolder, const toolkit::SkinArchive* skin);

}  // namespace korvane::ui
