/*
 * Checks the text form of a relation map and the parser that reads it back. Each key and its index
 * list is written as " | key - [a,b]", with no separator or terminator. The parser skips damage
 * and stops once a given number of indexes is held.
 */
#include "results/relation_text.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace korvane::results {
namespace {

std::string TextOf(const RelationMap& relations) {
    std::string text;
    // Entries come out in the map's iteration order, which the expected strings show to be
    // ascending by key.
    for (const auto& [key, indexes] : relations) AppendRelationText(text, key, indexes);
    return text;
}

TEST(RelationText, WritesKeysInOrderWithoutSeparatorsOrTerminator) {
    EXPECT_EQ(TextOf({{kNtfsRootKey, {1}}}), " | 5 - [1]");
    const RelationKey folder38AtLevel1 = MakeRelationKey(38, 1);
    // The level sits above bit 32 and the id below it: 1 × 4294967296 + 38 = 4294967334.
    EXPECT_EQ(folder38AtLevel1, 4294967334u);
    EXPECT_EQ(TextOf({{folder38AtLevel1, {3}}, {kNtfsRootKey, {1, 2}}}),
              " | 5 - [1,2] | 4294967334 - [3]");
    // Indexes are written as signed numbers and come back as themselves.
    EXPECT_EQ(TextOf({{0, {0x80000000u, 0xFFFFFFFFu}}}), " | 0 - [-2147483648,-1]");
    EXPECT_EQ(ParseRelationText(" | 0 - [-2147483648,-1]"),
              (RelationMap{{0, {0x80000000u, 0xFFFFFFFFu}}}));
}

TEST(RelationText, ReadsWhatItWrote) {
    RelationMap relations;
    const std::vector<std::uint8_t> noise = test::RandomBytes(3000, 7);
    for (std::size_t i = 0; i + 3 < noise.size(); i += 3) {
        // There are only 40 ids and 3 levels, so most keys gather several indexes. The largest
        // index, 255 × 65599, still fits in 32 bits.
        const RelationKey key = MakeRelationKey(noise[i] % 40, noise[i + 1] % 3);
        relations[key].push_back(static_cast<std::uint32_t>(noise[i + 2]) * 65599u);
    }
    EXPECT_EQ(ParseRelationText(TextOf(relations)), relations);
}

TEST(RelationText, StopsAfterTheIndexesAStoreCanHold) {
    const std::string text = " | 5 - [1,2] | 6 - [3,4] | 7 - [5]";
    // With a cap of 3, the parser keeps 1,2 for key 5 and only 3 for key 6, then stops. A cap of 4
    // keeps 4 as well but still never reaches key 7.
    EXPECT_EQ(ParseRelationText(text, 3), (RelationMap{{5, {1, 2}}, {6, {3}}}));
    EXPECT_EQ(ParseRelationText(text, 4), (RelationMap{{5, {1, 2}}, {6, {3, 4}}}));
}

TEST(RelationText, DamagedTexts) {
    // Overlong numbers saturate at their type's maximum, which is all ones for the key. A number
    // cut off by a missing "]" is dropped, while one ended by a comma is kept.
    const struct {
        const char* name;
        std::string text;
        RelationMap expected;
    } cases[] = {
        {"empty", "", {}},
        {"garbage", "\x01\xff no entries here ]]] ,,,", {}},
        {"garbage before and between entries",
         "xx | 5 - [1,2]yy\n | 7 - [3]",
         {{5, {1, 2}}, {7, {3}}}},
        {"a repeated key replaces its list",
         " | 5 - [1,2] | 6 - [4] | 5 - [3]",
         {{5, {3}}, {6, {4}}}},
        {"no closing bracket keeps the numbers ended by a comma", " | 5 - [1,2,3", {{5, {1, 2}}}},
        {"no closing bracket and no complete number", " | 5 - [1", {}},
        {"a key takes the next list, even past another entry start",
         " | 5 - [1] | 6 | 7 - [2]",
         {{5, {1}}, {6, {2}}}},
        {"no list start at all", " | 5 ", {}},
        {"an empty list changes nothing", " | 5 - [1] | 5 - []", {{5, {1}}}},
        {"numbers without digits are left out", " | 5 - [,x,2,,-,3]", {{5, {2, 3}}}},
        {"text after the digits is ignored", " | 5 - [12abc, 7 ]", {{5, {12, 7}}}},
        {"negative values keep their low 32 bits", " | 5 - [-5]", {{5, {0xFFFFFFFBu}}}},
        {"overlong index saturates", " | 5 - [99999999999999999999999999]", {{5, {0xFFFFFFFFu}}}},
        {"overlong key saturates", " | 99999999999999999999999 - [1]", {{~RelationKey{0}, {1}}}},
        {"a key without digits is 0", " | - [4]", {{0, {4}}}},
    };
    for (const auto& c : cases) {
        // The case name is printed when a case fails.
        EXPECT_EQ(ParseRelationText(c.text), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvane::results
