#pragma once

#include <string>

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

// Gives every control of a window that a section of the current language
// names (by its key) the section's text.
void ApplyLanguageSection(toolkit::CPaintManagerUI& manager, const std::string& sectionName);

}  // namespace korvane::ui
