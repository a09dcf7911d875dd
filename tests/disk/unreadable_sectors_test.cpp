/*
 * Checks that UnreadableSectors widens added byte ranges to whole sectors and counts each sector
 * once when ranges overlap or touch. It also checks that merging a set in twice adds nothing, and
 * that Failed sees failed ranges but not skipped ones.
 */
#include "disk/unreadable_sectors.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::disk {
namespace {

// One AddFailed or AddSkipped call of a case, chosen by failed.
struct Added {
    std::uint64_t offset;
    std::uint64_t bytes;
    bool failed;
};

TEST(UnreadableSectors, CountsEachSectorOnceHoweverItWasAdded) {
    const struct {
        const char* name;
        std::uint32_t sectorSize;
        std::vector<Added> added;
        std::uint64_t count;
    } cases[] = {
        {"nothing", 512, {}, 0},
        {"one sector twice", 512, {{1024, 512, true}, {1024, 512, true}}, 1},
        {"failed, then skipped", 512, {{1024, 512, true}, {1024, 512, false}}, 1},
        {"apart", 512, {{0, 512, true}, {4096, 512, true}}, 2},
        {"touching ranges join", 512, {{0, 1024, true}, {1024, 512, false}}, 3},
        {"a range within another", 512, {{0, 8192, false}, {1024, 512, true}}, 16},
        {"a range over two others", 512,
         {{1024, 512, true}, {4096, 512, true}, {512, 8192, false}}, 16},
        {"widened to whole sectors", 4096, {{512, 512, true}, {4096 + 3584, 1024, true}}, 3},
        {"a larger sector over a smaller one", 512, {{4608, 512, true}, {4096, 2048, true}}, 4},
        {"an empty range", 512, {{4096, 0, true}}, 0},
    };
    // In "widened to whole sectors" the range 512 plus 512 lies in sector 0, and 7680 to 8704
    // crosses 8192 into a second sector, so three in all. In "a range over two others", 512 to
    // 8704 is sixteen 512-byte sectors and swallows both earlier ones.
    for (const auto& c : cases) {
        UnreadableSectors sectors(c.sectorSize);
        for (const Added& a : c.added) {
            if (a.failed) {
                sectors.AddFailed(a.offset, a.bytes);
            } else {
                sectors.AddSkipped(a.offset, a.bytes);
            }
        }
        EXPECT_EQ(sectors.Count(), c.count) << c.name;
        UnreadableSectors merged(c.sectorSize);
        merged.Merge(sectors);
        // A second merge of the same set must not raise the count, so ranges are joined rather
        // than counts added.
        merged.Merge(sectors);
        EXPECT_EQ(merged.Count(), c.count) << c.name << ", merged twice";
    }
}

TEST(UnreadableSectors, OnlyFailedBytesAreNotAskedForAgain) {
    UnreadableSectors sectors;
    sectors.AddFailed(4096, 512);
    sectors.AddSkipped(8192, 4096);
    const struct {
        std::uint64_t offset;
        std::uint64_t bytes;
        bool failed;
    } cases[] = {
        {4096, 512, true},  {4096 + 511, 1, true}, {3584, 512, false}, {4608, 512, false},
        {0, 8192, true},    {4096 - 1, 2, true},   {8192, 512, false}, {0, 4096, false},
    };
    // Failed is true when any byte overlaps a failed range: 4095 plus 2 reaches byte 4096, while
    // 3584 plus 512 stops just short of it, and the skipped range at 8192 never counts.
    for (const auto& c : cases) {
        EXPECT_EQ(sectors.Failed(c.offset, c.bytes), c.failed) << c.offset << "+" << c.bytes;
    }
    UnreadableSectors merged;
    merged.Merge(sectors);
    EXPECT_TRUE(merged.Failed(4096, 512)) << "merging keeps what failed";
    EXPECT_FALSE(merged.Failed(8192, 512)) << "and what was skipped";
    // One sector for the failed 512 bytes and eight for the skipped 4096 make nine, so sectors are
    // 512 bytes by default.
    EXPECT_EQ(merged.Count(), 9u);
}

}  // namespace
}  // namespace korvane::disk
