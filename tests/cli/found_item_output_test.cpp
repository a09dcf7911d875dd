// How korvane-cli shows a found item in its text lines: names and paths
// from the scanned media with their control characters escaped, the JSON
// object with them as they are.
#include "cli/found_item_output.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::cli {
namespace {

TEST(VisibleText, ControlCharactersAreEscapedAndTheRestKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"title\x1b]0;pwned\x07.txt", "title\\x1b]0;pwned\\x07.txt"},
        {"row\nfake\tcolumn\r.txt", "row\\nfake\\tcolumn\\r.txt"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7F.txt", "del\\x7f.txt"},
        {"c1\xC2\x9B[31m\xC2\x80.txt", "c1\\x9b[31m\\x80.txt"},  // C1: U+009B, U+0080
        {"nbsp\xC2\xA0\xC3\xA9t\xC3\xA9.txt", "nbsp\xC2\xA0\xC3\xA9t\xC3\xA9.txt"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"bad\xFF\xC2.txt", "bad\xEF\xBF\xBD\xEF\xBF\xBD.txt"},  // no characters: U+FFFD
        {"Documents\\Reports\\", "Documents\\Reports\\"},
        {"", ""},
    };
    for (const auto& [text, visible] : cases) EXPECT_EQ(VisibleText(text), visible) << text;
}

TEST(ItemLine, AHostileNameStaysInItsRowAndColumn) {
    FoundItem found;
    found.path = "Esc\x1b[7m\\";
    found.name = "row\nfake\tcol\x1b]0;t\x07.txt";
    const std::string line = ItemLine(found);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("\tEsc\\x1b[7m\\\trow\\nfake\\tcol\\x1b]0;t\\x07.txt")) << line;
    // JSON escapes by itself: the object keeps the name as it is.
    EXPECT_EQ(ItemJson(found)["name"], "row\nfake\tcol\x1b]0;t\x07.txt");
}

}  // namespace
}  // namespace korvane::cli
