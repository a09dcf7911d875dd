/*
 * Tests of LongNameAccumulator, which gathers long-name parts, stored last part first, into one
 * UTF-8 name. Each test feeds parts built by LongNamePart, whose first argument is the ordinal
 * byte with 0x40 marking the name's last part, then takes the name, which empties the accumulator.
 */
#include "fat/long_name_accumulator.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/fat_directory_entry_builder.h"
#include "platform/little_endian.h"

namespace korvane::fat {
namespace {

using test::LongNamePart;

TEST(LongNameAccumulator, JoinsPartsStoredLastFirst) {
    LongNameAccumulator accumulator;
    EXPECT_FALSE(accumulator.HasPendingParts());
    ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x42, "2026.txt", 0)));
    ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x01, "Meeting notes", 0)));
    EXPECT_TRUE(accumulator.HasPendingParts());
    EXPECT_EQ(accumulator.TakeName(), "Meeting notes2026.txt");
    EXPECT_FALSE(accumulator.HasPendingParts());
    ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x41, "a.b", 0)));
    EXPECT_EQ(accumulator.TakeName(), "a.b") << "a taken name leaves nothing behind";
}

TEST(LongNameAccumulator, ANameFillingWholePartsNeedsNoTerminator) {
    LongNameAccumulator accumulator;
    // Thirteen characters fill a part exactly, so no terminator follows and the whole part is the
    // name.
    ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x41, "exactly13char", 0)));
    EXPECT_EQ(accumulator.TakeName(), "exactly13char");
}

TEST(LongNameAccumulator, TwentyPartsFitAndATwentyFirstEndsTheDirectory) {
    // 254 characters, the last part first: 20 parts, the most a name of
    // 248 to 255 characters takes.
    LongNameAccumulator accumulator;
    // 0x54 is part 20 flagged as last: its 7 characters and 19 parts of 13 make 7 + 247 = 254.
    ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x54, "lmn.txt", 0)));
    for (int part = 0; part < 19; ++part) {
        ASSERT_TRUE(accumulator.AddPart(LongNamePart(0x01, "abcdefghijklm", 0))) << part;
    }
    // A 21st part is refused.
    EXPECT_FALSE(accumulator.AddPart(LongNamePart(0x01, "abcdefghijklm", 0)));
    const std::string name = accumulator.TakeName();
    EXPECT_EQ(name.size(), 254u);
    EXPECT_TRUE(name.ends_with("klmlmn.txt")) << name;
}

TEST(LongNameAccumulator, NamesAreCutAtACharacterBoundaryWithin259Bytes) {
    // 19 parts of U+00E9 (two bytes of UTF-8 each): 247 characters, 494
    // bytes, cut to 129 whole characters.
    LongNameAccumulator accumulator;
    std::array<std::uint8_t, 32> part = LongNamePart(0x01, "abcdefghijklm", 0);
    // The 13 two-byte character slots of a part, all set to U+00E9.
    for (const std::size_t offset : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) {
        platform::StoreLe16(&part[offset], 0x00E9);
    }
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(accumulator.AddPart(part));
    const std::string name = accumulator.TakeName();
    // 130 characters would take 260 bytes, one past 259, so 129 characters of two bytes each give
    // 258.
    EXPECT_EQ(name.size(), 258u);
    EXPECT_EQ(name.substr(0, 2), "\xC3\xA9");
}

}  // namespace
}  // namespace korvane::fat
