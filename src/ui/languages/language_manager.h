#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "ui/languages/section_map.h"

namespace korvane::ui {

// The texts of the current language. The language files live in the
// program's folder ("Languages/<key>.ini"); the choice of language is kept
// in config.ini, read from the user's configuration folder when the user
// has one there and from the program's folder otherwise.
class LanguageManager {
public:
    struct Language {
        std::string key;          // names the language file
        std::string displayName;  // what the language menu shows
    };

    // The process's manager, made on first use: program folder and
    // $XDG_CONFIG_HOME/Korvane/config.ini.
    static LanguageManager& Instance();

    // programFolder ends with "/"; userConfigPath is where SetLanguage writes.
    LanguageManager(std::string programFolder, std::string userConfigPath);

    // The section of the current language file, made empty when missing. The
    // reference stays valid for the life of the manager; after a language
    // change it keeps the old texts, so holders fetch it again.
    SectionMap& GetSection(const std::string& name);
    std::string CurrentLanguage() const;
    std::vector<Language> Languages() const;
    // Stores the key as the user's choice, reads it back and loads that
    // language's file. The status is the write's; the table is rebuilt
    // whatever it says.
    platform::Status SetLanguage(const std::string& key);

    // The config.ini being read: the user's copy when it exists.
    std::string ConfigPath() const;

private:
    void LoadCurrentLanguage();
    void LoadLanguages();
    void LoadSections();

    const std::string programFolder_;
    const std::string languagesFolder_;
    const std::string userConfigPath_;
    mutable std::mutex mutex_;
    std::string current_;
    std::vector<Language> languages_;
    std::map<std::string, std::unique_ptr<SectionMap>, std::less<>> sections_;
    // Sections of earlier languages, kept so that a reference a window still
    // holds never dangles.
    std::vector<std::unique_ptr<SectionMap>> retired_;
};

}  // namespace korvane::ui
