/*
 * Checks reading and writing of profile files made of sections and key=value lines. It covers
 * lookups by section and key, listings of sections and of a section's entries, UTF-16 input, and
 * writes that change one line and keep the rest of the file.
 */
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/text_encoding.h"
#include "support/fixtures.h"

namespace korvane::platform {
namespace {

class PrivateProfile : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" and byte order marks exactly as written, so they reach the code
    // under test unchanged.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_.Join(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    test::TemporaryFolder folder_;
};

TEST_F(PrivateProfile, ReadsValuesWithTheRulesOfProfileFiles) {
    const std::string path = Write("a.ini",
                                   "orphan=before any section\n"
                                   "; a comment\n"
                                   "[Main]\n"
                                   "  Title =  Korvane  \n"
                                   "Quoted=\"  spaced  \"\n"
                                   "Single='x'\n"
                                   "Half=\"open\n"
                                   "Equals=a=b\n"
                                   "Title=second\n"
                                   "[main]\n"
                                   "Other=ignored\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Main", "Title", "Korvane"},            // blanks around key and value
        {"MAIN", "title", "Korvane"},            // names ignore case; first entry wins
        {"Main", "Quoted", "  spaced  "},        // one pair of quotes goes
        {"Main", "Single", "x"},
        {"Main", "Half", "\"open"},              // an unmatched quote stays
        {"Main", "Equals", "a=b"},               // split at the first "="
        {"Main", "Other", "default"},            // only the first [Main] answers
        {"Main", "orphan", "default"},
        {"Missing", "Title", "default"},
    };
    // Each lookup falls back to "default" when the section or key is not found, as the last three
    // cases do.
    for (const Case& entry : cases) {
        EXPECT_EQ(GetProfileString(path, entry.section, entry.key, "default"), entry.expected)
            << entry.section << "/" << entry.key;
    }
    // A missing file also gives the default, with no error.
    EXPECT_EQ(GetProfileString(folder_.Join("absent.ini"), "Main", "Title", "English"), "English");
}

TEST_F(PrivateProfile, ListsSectionsAndEntriesInFileOrder) {
    const std::string path = Write("b.ini",
                                   "\xEF\xBB\xBF[Languages]\r\n"
                                   "English = English\r\n"
                                   "\r\n"
                                   "; not an entry\r\n"
                                   "Deutsch\r\n"
                                   "[Messages]\r\n"
                                   "MSG0101=Hello\r\n"
                                   "[Languages]\r\n"
                                   "Late=late\r\n");
    // Section names keep their file order and their repeats. The byte order mark does not end up
    // in the first name, and CRLF ends are not part of the names.
    EXPECT_EQ(GetProfileSectionNames(path),
              (std::vector<std::string>{"Languages", "Messages", "Languages"}));
    // Only the first Languages section is listed, and it is found regardless of case. Blanks
    // around "=" are dropped, a line with no "=" is kept as it is, and blank and comment lines are
    // skipped. Late does not appear.
    EXPECT_EQ(GetProfileSection(path, "languages"),
              (std::vector<std::string>{"English=English", "Deutsch"}));
    EXPECT_TRUE(GetProfileSection(path, "Nothing").empty());
    EXPECT_TRUE(GetProfileSectionNames(folder_.Join("absent.ini")).empty());
}

TEST_F(PrivateProfile, ReadsUtf16FilesWithByteOrderMark) {
    const std::string text = "[S]\r\nK=\xC3\xA9t\xC3\xA9\r\n";
    std::string bytes = "\xFF\xFE";
    // The file is built as UTF-16 little-endian: the FF FE mark, then each unit's low byte before
    // its high byte.
    for (const char16_t unit : Utf8ToUtf16(text)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The value comes back as UTF-8.
    EXPECT_EQ(GetProfileString(Write("w.ini", bytes), "S", "K", ""), "\xC3\xA9t\xC3\xA9");
}

TEST_F(PrivateProfile, WritesInPlaceKeepingTheRestOfTheFile) {
    const std::string path = Write("c.ini",
                                   "; keep me\n"
                                   "[DefaultLanguage]\n"
                                   "Default=English\n"
                                   "\n"
                                   "[Languages]\n"
                                   "English=English\n");
    // The key, found ignoring case, is rewritten on its own line with the spelling given here,
    // DEFAULT. Its section header keeps its old case.
    ASSERT_EQ(WriteProfileString(path, "defaultlanguage", "DEFAULT", "Deutsch"), kSuccess);
    // A new key goes at the end of its section.
    ASSERT_EQ(WriteProfileString(path, "Languages", "Deutsch", "Deutsch"), kSuccess);
    // A new section is added at the end of the file after one blank line.
    ASSERT_EQ(WriteProfileString(path, "New", "Key", "Value"), kSuccess);
    EXPECT_EQ(Read(path),
              "; keep me\n"
              "[DefaultLanguage]\n"
              "DEFAULT=Deutsch\n"
              "\n"
              "[Languages]\n"
              "English=English\n"
              "Deutsch=Deutsch\n"
              "\n"
              "[New]\n"
              "Key=Value\n");
    EXPECT_EQ(GetProfileString(path, "DefaultLanguage", "Default", ""), "Deutsch");
}

TEST_F(PrivateProfile, WritingCreatesTheFileAndKeepsCrLfLineEnds) {
    const std::string created = folder_.Join("new.ini");
    ASSERT_EQ(WriteProfileString(created, "DefaultLanguage", "Default", "English"), kSuccess);
    // A file that did not exist is created with LF line ends.
    EXPECT_EQ(Read(created), "[DefaultLanguage]\nDefault=English\n");

    const std::string crlf = Write("crlf.ini", "[A]\r\nx=1\r\n");
    // The new line takes the CRLF ends the file already uses.
    ASSERT_EQ(WriteProfileString(crlf, "A", "y", "2"), kSuccess);
    EXPECT_EQ(Read(crlf), "[A]\r\nx=1\r\ny=2\r\n");

    // A missing folder is not created, so the write fails.
    EXPECT_NE(WriteProfileString(folder_.Join("no/such/folder.ini"), "A", "x", "1"), kSuccess);
}

}  // namespace
}  // namespace korvane::platform
