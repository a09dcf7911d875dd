/*
 * Loads the language chosen in config.ini, the list of offered languages and every section of that
 * language's file, and builds a new set of sections when SetLanguage stores another choice. The
 * constructor must load the current language before the sections, since LoadSections reads it. One
 * mutex guards the choice, the list and the section table. Sections are built outside the lock and
 * then swapped in, and replaced sections move to retired_ instead of being freed.
 */
#include "ui/languages/language_manager.h"

#include <filesystem>
#include <map>

#include "platform/app_folders.h"
#include "platform/paths.h"
#include "platform/private_profile.h"
#include "platform/text_encoding.h"

namespace korvane::ui {
namespace {

// The capacities the language files were written for, in wide characters:
// longer texts are cut there.
constexpr std::size_t kLanguageKeyLength = 63;
constexpr std::size_t kLanguageEntryLength = 127;
constexpr std::size_t kSectionNameLength = 255;
constexpr std::size_t kTextEntryLength = 1023;

std::string Cut(std::string_view text, std::size_t units) {
    return std::string(platform::TruncateUtf16Units(text, units));
}

std::pair<std::string, std::string> SplitEntry(const std::string& entry) {
    const auto equals = entry.find('=');
    // The entry is split at the first "=", so a value may itself contain "=": "de=Deutsch" gives
    // {"de", "Deutsch"}, and an entry with none, such as "English", becomes both key and name.
    if (equals == std::string::npos) return {entry, entry};
    return {entry.substr(0, equals), entry.substr(equals + 1)};
}

}  // namespace

LanguageManager& LanguageManager::Instance() {
    static LanguageManager manager(platform::ProgramFolder(),
                                   platform::UserConfigFolder() + "/Korvane/config.ini");
    return manager;
}

LanguageManager::LanguageManager(std::string programFolder, std::string userConfigPath)
    : programFolder_(std::move(programFolder)),
      languagesFolder_(programFolder_ + "Languages/"),
      userConfigPath_(std::move(userConfigPath)) {
    LoadCurrentLanguage();
    LoadLanguages();
    LoadSections();
}

std::string LanguageManager::ConfigPath() const {
    std::error_code error;
    // The error_code overload does not throw; an error counts as not existing, so the program's
    // config.ini is read instead.
    if (std::filesystem::exists(userConfigPath_, error)) return userConfigPath_;
    return programFolder_ + "config.ini";
}

void LanguageManager::LoadCurrentLanguage() {
    current_ = Cut(platform::GetProfileString(ConfigPath(), "DefaultLanguage", "Default", "English"),
                   kLanguageKeyLength);
}

void LanguageManager::LoadLanguages() {
    for (const std::string& entry : platform::GetProfileSection(ConfigPath(), "Languages")) {
        auto [key, name] = SplitEntry(Cut(entry, kLanguageEntryLength));
        languages_.push_back({std::move(key), std::move(name)});
    }
}

void LanguageManager::LoadSections() {
    std::map<std::string, std::unique_ptr<SectionMap>, std::less<>> sections;
    const std::string language = CurrentLanguage();
    // A key with a path in it must not reach outside the languages folder.
    if (language.find('/') == std::string::npos) {
        const std::string file = languagesFolder_ + language + ".ini";
        for (const std::string& rawName : platform::GetProfileSectionNames(file)) {
            const std::string name = Cut(rawName, kSectionNameLength);
            // Names that become equal once cut share one section, and within it the first entry of
            // each key wins through AddIfMissing.
            auto& section = sections[name];
            if (!section) section = std::make_unique<SectionMap>();
            for (const std::string& entry : platform::GetProfileSection(file, name)) {
                auto [key, value] = SplitEntry(Cut(entry, kTextEntryLength));
                section->AddIfMissing(std::move(key), std::move(value));
            }
        }
    }
    const std::lock_guard lock(mutex_);
    // Every old section stays alive in retired_, so references GetSection handed out before this
    // rebuild remain valid; a name missing from the new table is made anew, empty, by GetSection.
    for (auto& [name, section] : sections_) retired_.push_back(std::move(section));
    sections_ = std::move(sections);
}

SectionMap& LanguageManager::GetSection(const std::string& name) {
    const std::lock_guard lock(mutex_);
    auto& section = sections_[name];
    if (!section) section = std::make_unique<SectionMap>();
    return *section;
}

std::string LanguageManager::CurrentLanguage() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

std::vector<LanguageManager::Language> LanguageManager::Languages() const {
    const std::lock_guard lock(mutex_);
    return languages_;
}

platform::Status LanguageManager::SetLanguage(const std::string& key) {
    // Creates the user's configuration folder with mode 0700; if this fails, the copy and the
    // write are skipped but the reload still runs.
    platform::Status status = platform::CreateDirectoryTree(platform::DirectoryPart(userConfigPath_), 0700);
    std::error_code error;
    if (status == platform::kSuccess && !std::filesystem::exists(userConfigPath_, error)) {
        // The user's copy starts as the program's, so that it keeps the list
        // of languages next to the choice.
        std::filesystem::copy_file(programFolder_ + "config.ini", userConfigPath_, error);
    }
    if (status == platform::kSuccess) {
        status = platform::WriteProfileString(userConfigPath_, "DefaultLanguage", "Default", key);
    }
    {
        const std::lock_guard lock(mutex_);
        // Reads the choice back through ConfigPath, which now finds the user's copy; if the write
        // failed, whatever that file holds becomes current.
        LoadCurrentLanguage();
    }
    // This runs outside the lock because LoadSections takes mutex_ itself, through CurrentLanguage
    // and for the swap, and std::mutex is not recursive.
    LoadSections();
    return status;
}

}  // namespace korvane::ui
