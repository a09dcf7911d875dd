/*
 * Checks, in order, that config.ini is readable, that the language file it names is readable, and
 * that the skin holds xml/skin.xml; the first one found missing is named in a message for the
 * user.
 */
#include "ui/windows/program_files.h"

#include <unistd.h>

#include "platform/private_profile.h"

namespace korvane::ui {
namespace {

// access with R_OK tests read permission for this process; a file that does not exist also gives
// false.
bool Readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

std::string MissingProgramFiles(const std::string& programFolder,
                                const toolkit::SkinArchive* skin) {
    const std::string config = programFolder + "config.ini";
    std::string missing;
    if (!Readable(config)) {
        missing = config;
    } else {
        // Without the entry the default English is used. For a folder "/opt/k/" the file checked
        // is then "/opt/k/Languages/English.ini".
        const std::string language =
            platform::GetProfileString(config, "DefaultLanguage", "Default", "English");
        const std::string languageFile = programFolder + "Languages/" + language + ".ini";
        if (!Readable(languageFile)) missing = languageFile;
    }
    // The skin is checked only after both files passed. A null skin counts as missing.
    if (missing.empty() && (skin == nullptr || !skin->ReadFile("xml/skin.xml")))
        missing = "the skin's xml/skin.xml";
    if (missing.empty()) return {};
    return "Korvane cannot start: " + missing +
           " is missing. Please install Korvane again; its language files belong beside the "
           "program.";
}

}  // namespace korvane::ui
