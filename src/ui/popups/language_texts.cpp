/*
 * Provides helpers that fetch sections of the current language through LanguageManager::Instance
 * and either apply their texts to controls or read single texts.
 */
#include "ui/popups/language_texts.h"

#include "ui/languages/language_manager.h"

namespace korvane::ui {

void ApplyLanguageSection(toolkit::CPaintManagerUI& manager, const std::string& sectionName) {
    // Entries returns a copy, so the section's lock is not held while the controls change their
    // texts.
    for (const auto& [key, value] : LanguageManager::Instance().GetSection(sectionName).Entries()) {
        if (toolkit::CControlUI* control = manager.FindControl(key)) control->SetText(value);
    }
}

const std::string& MessageText(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

std::string DecimalSeparator() {
    const std::string& separator =
        LanguageManager::Instance().GetSection("Format")["DecimalSeparator"];
    return separator.empty() ? "." : separator;
}

}  // namespace korvane::ui
