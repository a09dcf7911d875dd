/*
 * Checks that MissingProgramFiles returns an empty message when a program folder holds what it
 * needs, and otherwise a message that names the missing piece. Each case builds a fresh temporary
 * folder with a Languages directory, an optional config.ini and one language file. It then calls
 * MissingProgramFiles with that folder's path plus a trailing slash and a skin archive, which may
 * be null.
 */
#include "ui/windows/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/fixtures.h"
#include "toolkit_test_window.h"
#include "ui/skin/program_skin.h"

namespace korvane::ui {
namespace {

TEST(ProgramFiles, AMissingLanguageFileOrLayoutIsNamed) {
    // A skin archive holding only xml/other.xml, so it opens yet lacks xml/skin.xml.
    const std::vector<std::byte> emptySkinBytes =
        toolkit::test::MakeZip({{"xml/other.xml", "<Window/>"}});
    const auto emptySkin = toolkit::SkinArchive::Open(emptySkinBytes);
    struct Case {
        const char* what;
        const char* config;    // config.ini's text; none: no file
        const char* language;  // the language file made in Languages/
        const toolkit::SkinArchive* skin;
        const char* named;  // what the message names; none: nothing is missing
    };
    // With no DefaultLanguage section, English is expected as the default, so an English.ini alone
    // satisfies it.
    const Case cases[] = {
        {"everything there", "[DefaultLanguage]\nDefault=Deutsch\n", "Deutsch", ProgramSkin().get(),
         nullptr},
        {"no config.ini", nullptr, "English", ProgramSkin().get(), "config.ini"},
        {"no file of the default language", "[DefaultLanguage]\nDefault=Deutsch\n", "English",
         ProgramSkin().get(), "Languages/Deutsch.ini"},
        {"no default named: English", "[Languages]\nEnglish=English\n", "English",
         ProgramSkin().get(), nullptr},
        {"a skin without the main window", "[DefaultLanguage]\nDefault=English\n", "English",
         emptySkin.get(), "xml/skin.xml"},
        {"no skin", "[DefaultLanguage]\nDefault=English\n", "English", nullptr, "xml/skin.xml"},
    };
    for (const Case& check : cases) {
        korvane::test::TemporaryFolder folder;
        std::filesystem::create_directories(folder.Join("Languages"));
        const auto write = [](const std::string& path, std::string_view text) {
            korvane::test::WriteWholeFile(path,
                                          std::vector<std::uint8_t>(text.begin(), text.end()));
        };
        if (check.config != nullptr) write(folder.Join("config.ini"), check.config);
        // Each case writes exactly one language file, so a config naming another language leaves
        // that file missing.
        write(folder.Join("Languages/" + std::string(check.language) + ".ini"), "[Messages]\n");
        const std::string message = MissingProgramFiles(folder.Path() + "/", check.skin);
        if (check.named == nullptr) {
            EXPECT_EQ(message, "") << check.what;
        } else {
            // Only a substring is checked, so the wording around the named file may change freely.
            EXPECT_NE(message.find(check.named), std::string::npos)
                << check.what << ": " << message;
        }
    }
}

}  // namespace
}  // namespace korvane::ui
