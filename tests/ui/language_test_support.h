#pragma once

#include <string>

#include "ui/languages/language_manager.h"

namespace korvane::ui::test {

// Switches the process's language for one test and back. The test program
// keeps the user's configuration in a temporary folder
// (language_test_support.cpp), so that switching never touches the real one.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::string& key) {
        LanguageManager::Instance().SetLanguage(key);
    }
    ~ScopedLanguage() { LanguageManager::Instance().SetLanguage("English"); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

}  // namespace korvane::ui::test
