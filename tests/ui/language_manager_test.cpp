#include "ui/languages/language_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/private_profile.h"
#include "support/fixtures.h"

namespace korvane::ui {
namespace {

// A program folder with config.ini and two language files, and a user
// configuration path that does not exist yet.
class LanguageManagerTest : public ::testing::Test {
protected:
    LanguageManagerTest() {
        std::filesystem::create_directories(program_ + "Languages");
        Write(program_ + "config.ini",
              "[DefaultLanguage]\nDefault=English\n"
              "[Languages]\nEnglish=English\nDeutsch=Deutsch (German)\nBare\n");
        Write(program_ + "Languages/English.ini",
              "[Messages]\nMSG0401=Error\nMSG0401=Second\nMSG0709=Stop the scan?\n"
              "[MessageBox]\nokbtn=OK\n");
        Write(program_ + "Languages/Deutsch.ini", "[Messages]\nMSG0401=Fehler\n");
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    test::TemporaryFolder folder_;
    const std::string program_ = folder_.Path() + "/program/";
    const std::string userConfig_ = folder_.Path() + "/user/Korvane/config.ini";
};

TEST_F(LanguageManagerTest, ReadsTheCurrentLanguageAndItsSections) {
    LanguageManager manager(program_, userConfig_);
    EXPECT_EQ(manager.CurrentLanguage(), "English");
    const auto languages = manager.Languages();
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[1].key, "Deutsch");
    EXPECT_EQ(languages[1].displayName, "Deutsch (German)");
    // An entry without "=" is both key and name.
    EXPECT_EQ(languages[2].key, "Bare");
    EXPECT_EQ(languages[2].displayName, "Bare");

    SectionMap& messages = manager.GetSection("Messages");
    EXPECT_EQ(messages["MSG0401"], "Error");  // the first of two entries wins
    EXPECT_EQ(manager.GetSection("MessageBox")["okbtn"], "OK");
}

TEST_F(LanguageManagerTest, MissingFilesSectionsAndKeysGiveEmptyTexts) {
    LanguageManager manager(program_, userConfig_);
    EXPECT_EQ(manager.GetSection("Messages")["MSG9999"], "");
    // The lookup added the key and the section with empty texts.
    const auto entries = manager.GetSection("Messages").Entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::pair<std::string, std::string>{"MSG9999", ""}),
              entries.end());
    EXPECT_TRUE(manager.GetSection("NoSuchSection").Entries().empty());

    // config.ini names a language whose file is missing.
    Write(program_ + "config.ini", "[DefaultLanguage]\nDefault=Klingon\n");
    LanguageManager missingFile(program_, userConfig_);
    EXPECT_EQ(missingFile.CurrentLanguage(), "Klingon");
    EXPECT_EQ(missingFile.GetSection("Messages")["MSG0401"], "");

    // No config.ini at all: English, and no languages to choose from.
    std::filesystem::remove(program_ + "config.ini");
    LanguageManager noConfig(program_, userConfig_);
    EXPECT_EQ(noConfig.CurrentLanguage(), "English");
    EXPECT_TRUE(noConfig.Languages().empty());
    EXPECT_EQ(noConfig.GetSection("Messages")["MSG0401"], "Error");
}

TEST_F(LanguageManagerTest, SwitchingWritesTheUsersConfigAndReloadsTheTexts) {
    LanguageManager manager(program_, userConfig_);
    SectionMap& before = manager.GetSection("Messages");
    EXPECT_EQ(before["MSG0401"], "Error");

    ASSERT_EQ(manager.SetLanguage("Deutsch"), platform::kSuccess);
    EXPECT_EQ(manager.CurrentLanguage(), "Deutsch");
    EXPECT_EQ(manager.GetSection("Messages")["MSG0401"], "Fehler");
    EXPECT_EQ(manager.GetSection("Messages")["MSG0709"], "");
    // A section fetched before the change still answers (with the old texts).
    EXPECT_EQ(before["MSG0709"], "Stop the scan?");

    // The user's copy holds the choice and the list; the program's file is untouched.
    EXPECT_EQ(manager.ConfigPath(), userConfig_);
    EXPECT_EQ(platform::GetProfileString(userConfig_, "DefaultLanguage", "Default", ""), "Deutsch");
    EXPECT_EQ(platform::GetProfileSection(userConfig_, "Languages").size(), 3u);
    EXPECT_EQ(platform::GetProfileString(program_ + "config.ini", "DefaultLanguage", "Default", ""),
              "English");

    // The next start uses the new language.
    LanguageManager nextStart(program_, userConfig_);
    EXPECT_EQ(nextStart.CurrentLanguage(), "Deutsch");
    EXPECT_EQ(nextStart.GetSection("Messages")["MSG0401"], "Fehler");
    EXPECT_EQ(nextStart.Languages().size(), 3u);
}

TEST_F(LanguageManagerTest, CutsOverlongEntriesAndKeepsKeysInsideTheFolder) {
    const std::string longText(3000, 'x');
    Write(program_ + "Languages/English.ini", "[Messages]\nMSG0101=" + longText + "\n");
    Write(program_ + "config.ini",
          "[DefaultLanguage]\nDefault=English\n[Languages]\n" + std::string(200, 'k') + "=name\n");
    LanguageManager manager(program_, userConfig_);
    // 1,023 characters per entry: "MSG0101=" and 1,015 of the text.
    EXPECT_EQ(manager.GetSection("Messages")["MSG0101"].size(), 1023u - 8u);
    // 127 characters per language entry: a key without its "=".
    EXPECT_EQ(manager.Languages().at(0).key, std::string(127, 'k'));

    std::filesystem::create_directories(folder_.Path() + "/elsewhere");
    Write(folder_.Path() + "/elsewhere/evil.ini", "[Messages]\nMSG0401=outside\n");
    Write(program_ + "config.ini", "[DefaultLanguage]\nDefault=../../elsewhere/evil\n");
    EXPECT_EQ(LanguageManager(program_, userConfig_).GetSection("Messages")["MSG0401"], "");
}

TEST_F(LanguageManagerTest, LookupsFromSeveralThreadsAreSafe) {
    LanguageManager manager(program_, userConfig_);
    SectionMap& messages = manager.GetSection("Messages");
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&messages, worker] {
            for (int index = 0; index < 500; ++index) {
                (void)messages["MSG" + std::to_string(worker * 1000 + index)];
                EXPECT_EQ(messages["MSG0401"], "Error");
            }
        });
    }
    for (auto& thread : workers) thread.join();
    EXPECT_EQ(messages.Entries().size(), 2u + 2000u);
}

}  // namespace
}  // namespace korvane::ui
