#pragma once

#include <string>

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

// Gives every control of a window that a section of the current language
// names (by its key) the section's text.
void ApplyLanguageSection(toolkit::CPaintManagerUI& manager, const std::string& sectionName);

// The mark between the whole and the fraction of a number in the current
// language ("," in German); "." when the language names none.
std::string DecimalSeparator();

}  // namespace korvane::ui
