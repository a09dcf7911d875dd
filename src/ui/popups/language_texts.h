#pragma once

#include <string>

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

// Gives every control of a window that a section of the current language
// names (by its key) the section's text.
void ApplyLanguageSection(toolkit::CPaintManagerUI& manager, const std::string& sectionName);

// The text of a key of the current language's Messages section; empty for
// a key it does not have.
const std::string& MessageText(const char* key);

// The mark between the whole and the fraction of a number in the current
// language ("," in German); "." when the language names none.
std::string DecimalSeparator();

}  // namespace korvane::ui
