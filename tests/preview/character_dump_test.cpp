/*
 * Checks the character dump of raw bytes. Each byte becomes one character: zero as a dot, and
 * bytes above 0x7F as their Latin-1 character written in UTF-8. A newline follows every 1024
 * characters, and a final newline is added unless the count is one short of a multiple of 1024.
 */
#include "preview/character_dump.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::preview {
namespace {

std::string DumpOf(const std::vector<std::uint8_t>& bytes) { return CharacterDump(bytes); }

std::vector<std::uint8_t> Letters(std::size_t count) {
    return std::vector<std::uint8_t>(count, 'a');
}

TEST(CharacterDump, BreaksLinesAfterEvery1024CharactersAndEndsAsTheCountSays) {
    const std::string line(1024, 'a');
    struct Case {
        std::size_t bytes;
        std::string dump;
    };
    // 1023 and 2047 bytes end without a newline. 1024 gets the line break plus a final newline,
    // and 0 gives just the final newline.
    const Case cases[] = {
        {0, "\n"},
        {1, "a\n"},
        {1022, std::string(1022, 'a') + "\n"},
        {1023, std::string(1023, 'a')},
        {1024, line + "\n\n"},
        {1025, line + "\na\n"},
        {2047, line + "\n" + std::string(1023, 'a')},
        {2048, line + "\n" + line + "\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DumpOf(Letters(c.bytes)), c.dump) << c.bytes << " bytes";
}

TEST(CharacterDump, ZeroBytesAreDotsAndHighBytesTheirLatin1CharactersInUtf8) {
    EXPECT_EQ(DumpOf({'A', 0, 'B', 0, 0}), "A.B..\n");
    EXPECT_EQ(DumpOf({0xE9, 't', 0xE9}), "\xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(DumpOf({0x7F, 0x80, 0xA0, 0xFF}), "\x7F\xC2\x80\xC2\xA0\xC3\xBF\n");
    // Control bytes other than zero pass through unchanged.
    EXPECT_EQ(DumpOf({'\r', '\n', '\t'}), "\r\n\t\n");
    // Two-byte characters count as one towards the line length.
    std::vector<std::uint8_t> high(1024, 0xFF);
    const std::string dump = DumpOf(high);
    // 1024 bytes of 0xFF give 2048 bytes of text. Because they count as 1024 characters, the line
    // break and final newline follow exactly as they would for 1024 letters.
    EXPECT_EQ(dump.size(), 2048u + 2);
    EXPECT_EQ(dump.substr(2048), "\n\n");
}

}  // namespace
}  // namespace korvane::preview
